// Text drawn with each character at an advance of the caller's choosing, as
// device-independent layouts need. Characters that map to one glyph of a
// font are drawn as glyph runs (found once per font and character); any
// other character is drawn on its own.
#pragma once

#include <QtCore/QString>
#include <span>

class QFont;
class QPainter;
class QRectF;

// Draws text from (x, baseline); advances[i] follows character i. Returns
// the sum of the advances used.
int DrawPlacedText(QPainter& painter, const QFont& font, int x, int baseline, const QString& text,
                   std::span<const int> advances);

// The box the glyphs' outlines of the same text fill, drawn as DrawPlacedText
// draws it. False where a character is not one known glyph, or a line is
// drawn under or through the text: its ink is then not known.
bool PlacedTextInk(const QFont& font, int x, int baseline, const QString& text, std::span<const int> advances,
                   QRectF& ink);
