// Line breaking of memo text. Output lines that end a paragraph carry the
// paragraph mark (character 1), which keeps justified alignment from
// stretching them and which prepared pages keep.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

constexpr QChar ParagraphMark = QChar(1);

// Width in pixels of a text on the measuring canvas.
using TbrTextMeasure = std::function<int(const QString&)>;

// Breaks one expanded line into lines no wider than width: at line breaks
// (a run of them counts as one), at the last blank, or before the character
// that does not fit; with wordBreak also at hyphenation points. A surrogate
// pair is never split and a character wider than the line stands alone.
QStringList WrapLine(const QString& line, int width, bool wordBreak, const TbrTextMeasure& measure);

// Positions after which a word may be hyphenated (1-based character counts).
// The syllable rule knows Russian vowels only: words in other scripts,
// Chinese among them, have none.
std::vector<int> HyphenPositions(const QString& word);
