// Format properties the rich edit keeps in twips (1/1440 inch) beside Qt's
// pixel values: paragraph indents, spacing and tab stops survive a read and
// write unchanged, dialogs show the exact values that were stored, and a
// printer lays the text out at its own resolution. Qt's values follow from
// the twips at 96 dots per inch (15 twips a pixel).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QTextFormat>

#include <array>
#include <optional>

class QTextBlock;
class QTextTable;

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;
// The size of text that states none ("\fs24"), in half points.
inline constexpr int kDefaultHalfPoints = 24;

enum class ParagraphMeasure { LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter };
inline constexpr ParagraphMeasure kParagraphMeasures[] = {
    ParagraphMeasure::LeftIndent, ParagraphMeasure::RightIndent, ParagraphMeasure::FirstIndent,
    ParagraphMeasure::SpaceBefore, ParagraphMeasure::SpaceAfter};
// The RTF control word of the measure ("li", "ri", "fi", "sb", "sa").
const char* ParagraphMeasureWord(ParagraphMeasure measure);

// Sets the measure in twips and the matching Qt margin or indent.
void SetParagraphTwips(QTextBlockFormat& format, ParagraphMeasure measure, int twips);
// The measure in twips: the stored value, else Qt's pixels converted.
int ParagraphTwips(const QTextBlockFormat& format, ParagraphMeasure measure);

// Line spacing as a rich text stores it: "\slN\slmultM". N 0: single; N > 0
// with multiple 1: N/240 lines; N > 0 with multiple 0: at least N twips;
// N < 0: exactly -N twips.
struct LineSpacing {
  int twips = 0;
  bool multiple = false;
  bool operator==(const LineSpacing&) const = default;
};
void SetLineSpacing(QTextBlockFormat& format, LineSpacing spacing);
LineSpacing GetLineSpacing(const QTextBlockFormat& format);

struct TabStop {
  int twips = 0;
  QTextOption::TabType type = QTextOption::LeftTab;
  bool operator==(const TabStop&) const = default;
};
void SetTabStops(QTextBlockFormat& format, const QList<TabStop>& stops);
QList<TabStop> GetTabStops(const QTextBlockFormat& format);

// The cell of the innermost table that holds a block; no table, row and
// column -1 outside every table.
struct CellPlace {
  const QTextTable* table = nullptr;
  int row = -1, column = -1;
  bool operator==(const CellPlace&) const = default;
};
CellPlace CellPlaceOf(const QTextBlock& block);
// Whether the block is the empty paragraph that a document opening with a
// table keeps before it (Qt puts one there): a rich text that opens with a
// table has no paragraph there, so it is neither written nor part of the
// text. An empty first paragraph that the text ended ("\par" before the
// table's rows) is the text's own: the reader marks it so, and it stays.
bool IsEmptyBlockBeforeLeadingTable(const QTextBlock& block);
void MarkFirstParagraphEnded(const QTextBlock& block);

// One side of a table cell's border as a rich text stores it
// ("\clbrdrt\brdrs\brdrw30"): the style word without "brdr" ("s", "db",
// "dot", ...) and the width in twips (0: none given). An empty style: the
// side has no border.
struct CellBorder {
  QByteArray style;
  int twips = 0;
  bool operator==(const CellBorder&) const = default;
};
// The sides in the order of their words: top, left, bottom, right.
using CellBorders = std::array<CellBorder, 4>;
inline constexpr const char* kCellSideWords[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};

// Whether "brdr" + style is a border style word; "none", "nil" and "tbl"
// are styles that draw no border.
bool IsBorderStyle(QByteArrayView style);
bool DrawsBorder(const QByteArray& style);

// The cell keeps its sides, and Qt draws them (at least a pixel wide).
void SetCellBorders(QTextTableCellFormat& format, const CellBorders& borders);
// The sides a cell keeps; none for a cell whose table's border stands for them.
std::optional<CellBorders> GetCellBorders(const QTextTableCellFormat& format);

// A table's rows as a rich text places them: the left edge of the rows
// ("\trleft", none when not given) and the gap between a cell's side and its
// text ("\trgaph", 30 when not given); Qt draws the padding the reader sets.
void SetRowLeftTwips(QTextTableFormat& format, int twips);
std::optional<int> RowLeftTwips(const QTextTableFormat& format);
void SetCellGapTwips(QTextTableFormat& format, int twips);
int CellGapTwips(const QTextTableFormat& format);

// Puts the block into a bullet list (the previous block's when it has one)
// or takes it out of its list.
void SetBlockBullet(const QTextBlock& block, bool on);

// The words of old-style paragraph numbers ("\pndec", ...) and the list
// styles they number in.
struct PnNumbering {
  const char* word;
  QTextListFormat::Style style;
};
inline constexpr PnNumbering kPnNumberings[] = {
    {"pndec", QTextListFormat::ListDecimal},      {"pnlcltr", QTextListFormat::ListLowerAlpha},
    {"pnucltr", QTextListFormat::ListUpperAlpha}, {"pnlcrm", QTextListFormat::ListLowerRoman},
    {"pnucrm", QTextListFormat::ListUpperRoman}};

// Bullet paragraphs keep their bullet's offset ("\pnindent") in twips.
void SetBulletIndent(QTextBlockFormat& format, int twips);
int BulletIndent(const QTextBlockFormat& format);

// An RTF group kept as it was read ("{\object...}", a picture no reader
// here decodes), shown as one inline character and written back unchanged.
void SetEmbeddedGroup(QTextCharFormat& format, const QByteArray& group);
QByteArray EmbeddedGroup(const QTextCharFormat& format);

// Links that URL detection marks in the text: shown and clicked as links,
// never written as link fields. An empty url takes the mark away.
void SetDetectedLink(QTextCharFormat& format, const QString& url);
bool IsDetectedLink(const QTextCharFormat& format);
