// Text drawn with each character at an advance of the caller's choosing, as
// device-independent layouts need. Characters that map to one glyph of a
// font are drawn as glyph runs (found once per font and character); any
// other character is drawn on its own.
#pragma once

#include <QtCore/QString>
#include <span>

class QFont;
class QPainter;

// Draws text from (x, baseline); advances[i] follows character i. Returns
// the sum of the advances used.
int DrawPlacedText(QPainter& painter, const QFont& font, int x, int baseline, const QString& text,
                   std::span<const int> advances);
