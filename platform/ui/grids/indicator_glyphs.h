// The small pictures of a data grid's record indicator, drawn pixel by pixel
// in one colour: the current record's arrow, the I-beam of a record being
// edited, the asterisk of a record being inserted, and the dot of a chosen
// record (alone, or beside the arrow on the current one).
#pragma once

#include "platform/ui/graphics/color.h"

class TCanvas;

enum TIndicatorGlyph { igCurrent, igEdit, igInsert, igSelected, igCurrentSelected };

constexpr int kIndicatorGlyphWidth = 8;
constexpr int kIndicatorGlyphHeight = 11;

// Draws the glyph with its top-left at (left, top); the canvas's brush
// colour is changed.
void DrawIndicatorGlyph(TCanvas* canvas, TIndicatorGlyph glyph, int left, int top, TColor color);
