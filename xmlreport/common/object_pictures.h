// The strip of 22 x 22 pictures of the report object kinds, drawn in code on
// olive (each cell's transparent colour). Cells in order: 0 report page,
// 1 band, 2 text, 3 picture, 4 shape, 5 line, 6 sub-report, 7 system text,
// 8 dialog page, 9 data set.
#pragma once

#include <memory>

class TBitmap;

constexpr int xrObjectPictureCount = 10;

std::unique_ptr<TBitmap> ObjectPictureStrip();
