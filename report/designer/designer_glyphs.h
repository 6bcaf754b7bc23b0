// The designer's pictures carried by name: toolbar glyphs, the colour
// buttons cut from their strip, and the line tool's pencil cursor.
#pragma once

#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QString>
#include <memory>

class TBitmap;

// The line tool's cursor number; the designer registers it when it opens.
constexpr TCursor crPencil = 11;

// The glyph "BR_" + name; an empty bitmap when there is no such picture.
std::unique_ptr<TBitmap> DesignerGlyph(const QString& name);
// The colour buttons: 0 font colour, 1 fill, 2 frame colour. 32 x 16, a
// normal and a disabled frame, showing the colour (clNone: an empty bar).
std::unique_ptr<TBitmap> ColorButtonGlyph(int button, TColor color);
// Registers the pencil cursor as crPencil.
void LoadPencilCursor();
