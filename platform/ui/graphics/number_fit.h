// How a number too wide for its cell is shown: whole where it fits, else as
// the cell filled with '#', so that the digits a cell has room for are never
// read as the value. Grids (on screen) and the band report engine
// (preview and paper) use this one rule for numeric values (amounts,
// quantities, prices); other texts keep their clipping, digits or not: a
// code or a document number held as text must stay readable.
#pragma once

#include <QtCore/QString>
#include <functional>

class TCanvas;

// Width of a text where it is drawn.
using TTextMeasure = std::function<int(const QString&)>;

// The text reads as a number: digits with group and decimal separators,
// a sign, parentheses, a currency sign, a percent sign or an exponent.
bool IsNumberText(const QString& text);

// The text to draw in a space width pixels wide: the text itself, unless it
// is a number wider than that, then as many '#' as fill the space (one at
// least, so that even a cell too narrow for any shows the mark).
QString FitNumberText(const QString& text, int width, const TTextMeasure& measure);
// The same on a canvas, which measures only a text that may be too wide.
QString FitNumberText(const QString& text, int width, TCanvas* canvas);
