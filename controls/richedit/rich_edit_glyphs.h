// The pictures of the editor window's speed buttons, drawn in code.
#pragma once

#include <QtGui/QImage>

enum class TdcRichEditGlyph {
  New, Print, Find, Spell, Cut, Copy, Paste, Undo, Redo, Load, SaveAs,
  Bold, Italic, Underline, Color, Left, Center, Right, Justify, Bullet, Highlight
};

// 16 x 16, transparent where the button shows through.
QImage RichEditGlyph(TdcRichEditGlyph glyph);
