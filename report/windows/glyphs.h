// The report windows' button glyphs, drawn in code on olive, the glyphs'
// transparent colour.
#pragma once

#include <memory>

class TBitmap;

// A small arrow, 7 x 4 on 7 x 5, pointing up or down (the copies and paging buttons).
std::unique_ptr<TBitmap> ArrowGlyph(bool up);
// Three dots, 10 x 6 (the button of an edit that opens a builder or chooser).
std::unique_ptr<TBitmap> EllipsisGlyph();
// The printer glyph is platform/ui/graphics/print_pictures.h's.
// The preview toolbar's commands, 16 x 16: an opened folder, a diskette, a
// page with its margins, a magnifier, a door left through.
std::unique_ptr<TBitmap> OpenGlyph();
std::unique_ptr<TBitmap> SaveGlyph();
std::unique_ptr<TBitmap> PageSetupGlyph();
std::unique_ptr<TBitmap> FindGlyph();
std::unique_ptr<TBitmap> ExitGlyph();
