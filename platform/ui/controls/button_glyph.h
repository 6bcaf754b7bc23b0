// Button glyphs: a bitmap holding NumGlyphs pictures side by
// side (up, disabled, clicked, down), its bottom-left pixel's colour
// transparent, and the layout of glyph and caption on a button face.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>

class QImage;
class TBitmap;
class TCanvas;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The picture of state from glyph (null image for an empty glyph). A state
// the glyph has no picture for uses the first one; bsDisabled then shows an
// embossed grey version.
QImage GlyphImage(TBitmap* glyph, int numGlyphs, TButtonState state);

// Places glyph (glyphSize, may be empty) and caption inside client by the
// old rules: margin -1 centres, spacing -1 spreads evenly.
void CalcButtonLayout(TCanvas* canvas, const TRect& client, const TSize& glyphSize,
                      const QString& caption, TButtonLayout layout, int margin, int spacing,
                      TPoint& glyphPos, TRect& textRect);

// A disabled button's caption: once in highlight one pixel right and down,
// then in shadow in place; the canvas font colour is kept.
void DrawEmbossedCaption(TCanvas* canvas, const QString& caption, const TRect& rect, unsigned flags,
                         TColor highlight = clBtnHighlight, TColor shadow = clBtnShadow);

// Draws glyph and caption on a button face, offset by offset (pressed
// buttons move one pixel); a disabled caption is embossed.
void DrawButtonGlyphAndText(TCanvas* canvas, const TRect& client, const QImage& glyph,
                            const QString& caption, TButtonLayout layout, int margin, int spacing,
                            bool enabled, const TPoint& offset);
