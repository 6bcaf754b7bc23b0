// Twips properties of rich-text formats, stored under user property numbers
// that only this unit hands out.
#include "controls/richedit/rtf/rtf_format.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtGui/QTextOption>
#include <QtGui/QTextTable>

#include <algorithm>
#include <iterator>

namespace {

// Stores the exact twips and RTF words of a format as user properties and derives from them the
// pixel values Qt draws with. Setters for measures, tabs, line spacing and cell borders write both
// forms, so a getter can return what was stored without rounding. Most functions change only the
// format object they are given, which the caller must then apply to the document. SetBlockBullet
// and MarkFirstParagraphEnded take a block and edit the document itself.
enum RichProperty {
  kLeftIndentTwips = QTextFormat::UserProperty + 0x5200,
  kRightIndentTwips,
  kFirstIndentTwips,
  kSpaceBeforeTwips,
  kSpaceAfterTwips,
  kLineSpacingTwips,
  kLineSpacingMultiple,
  kTabStopsTwips,
  kBulletIndentTwips,
  kEmbeddedGroup,
  kDetectedLink,
  kCellBorders,
  kRowLeftTwips,
  kCellGapTwips,
  kFirstParagraphEnded,
};

int PropertyOf(ParagraphMeasure measure) {
  // The first five property numbers follow the order of ParagraphMeasure: SpaceBefore is 3 and
  // lands on kSpaceBeforeTwips. Reordering either enum alone would store measures under the wrong
  // property.
  return kLeftIndentTwips + static_cast<int>(measure);
}

// Divides as qreal to keep fractions: 100 twips are about 6.67 pixels, not 6.
qreal Pixels(int twips) { return qreal(twips) / kTwipsPerPixel; }

QTextFrameFormat::BorderStyle DrawnStyle(const QByteArray& style) {
  static const QHash<QByteArray, QTextFrameFormat::BorderStyle> drawn = {
      {"db", QTextFrameFormat::BorderStyle_Double},       {"dot", QTextFrameFormat::BorderStyle_Dotted},
      {"dash", QTextFrameFormat::BorderStyle_Dashed},     {"dashsm", QTextFrameFormat::BorderStyle_Dashed},
      {"dashd", QTextFrameFormat::BorderStyle_DotDash},   {"dashdd", QTextFrameFormat::BorderStyle_DotDotDash},
      {"inset", QTextFrameFormat::BorderStyle_Inset},     {"outset", QTextFrameFormat::BorderStyle_Outset},
      {"engrave", QTextFrameFormat::BorderStyle_Groove},  {"emboss", QTextFrameFormat::BorderStyle_Ridge}};
  // Must come before the look-up, whose fallback is a solid line: "none" or an empty style would
  // otherwise be drawn. Styles such as "s", "th" and "triple" do rely on that fallback.
  if (!DrawsBorder(style)) return QTextFrameFormat::BorderStyle_None;
  return drawn.value(style, QTextFrameFormat::BorderStyle_Solid);
}

}  // namespace

const char* ParagraphMeasureWord(ParagraphMeasure measure) {
  // Indexed by the enum's value, so the words must stay in the order of ParagraphMeasure.
  static const char* const words[] = {"li", "ri", "fi", "sb", "sa"};
  return words[static_cast<int>(measure)];
}

void SetParagraphTwips(QTextBlockFormat& format, ParagraphMeasure measure, int twips) {
  format.setProperty(PropertyOf(measure), twips);
  switch (measure) {
    case ParagraphMeasure::LeftIndent: format.setLeftMargin(Pixels(twips)); break;
    case ParagraphMeasure::RightIndent: format.setRightMargin(Pixels(twips)); break;
    case ParagraphMeasure::FirstIndent: format.setTextIndent(Pixels(twips)); break;
    case ParagraphMeasure::SpaceBefore: format.setTopMargin(Pixels(twips)); break;
    case ParagraphMeasure::SpaceAfter: format.setBottomMargin(Pixels(twips)); break;
  }
}

int ParagraphTwips(const QTextBlockFormat& format, ParagraphMeasure measure) {
  // Asks whether the property exists, not whether it is zero, so a stored 0 counts. A margin
  // changed only through Qt's own setter is not seen while the property is there.
  if (format.hasProperty(PropertyOf(measure))) return format.intProperty(PropertyOf(measure));
  qreal pixels = 0;
  switch (measure) {
    case ParagraphMeasure::LeftIndent: pixels = format.leftMargin(); break;
    case ParagraphMeasure::RightIndent: pixels = format.rightMargin(); break;
    case ParagraphMeasure::FirstIndent: pixels = format.textIndent(); break;
    case ParagraphMeasure::SpaceBefore: pixels = format.topMargin(); break;
    case ParagraphMeasure::SpaceAfter: pixels = format.bottomMargin(); break;
  }
  // Rounds because the pixels may be fractional: 6.67 pixels times 15 give 100 twips.
  return qRound(pixels * kTwipsPerPixel);
}

void SetLineSpacing(QTextBlockFormat& format, LineSpacing spacing) {
  // Both raw values are kept because the reader handles "\sl" and "\slmult" one at a time, each
  // time reading the other back through GetLineSpacing.
  format.setProperty(kLineSpacingTwips, spacing.twips);
  format.setProperty(kLineSpacingMultiple, spacing.multiple);
  // The sign decides before the multiple does, so a negative value is exact whatever the multiple
  // says. 360 with the multiple is 150 percent, 360 without it is at least 24 pixels, and -360 is
  // exactly 24 pixels.
  if (spacing.twips == 0)
    format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
  else if (spacing.twips < 0)
    format.setLineHeight(Pixels(-spacing.twips), QTextBlockFormat::FixedHeight);
  else if (spacing.multiple)
    format.setLineHeight(spacing.twips * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
  else
    format.setLineHeight(Pixels(spacing.twips), QTextBlockFormat::MinimumHeight);
}

LineSpacing GetLineSpacing(const QTextBlockFormat& format) {
  // Properties that were never set read as 0 and false, which is single spacing.
  return {format.intProperty(kLineSpacingTwips), format.boolProperty(kLineSpacingMultiple)};
}

void SetTabStops(QTextBlockFormat& format, const QList<TabStop>& stops) {
  QList<QTextOption::Tab> tabs;
  QList<int> twips;
  for (const TabStop& stop : stops) {
    tabs.append(QTextOption::Tab(Pixels(stop.twips), stop.type));
    twips.append(stop.twips);
  }
  format.setTabPositions(tabs);
  // Only positions are stored here; the tab types stay in Qt's own list, and GetTabStops pairs the
  // two by index.
  format.setProperty(kTabStopsTwips, QVariant::fromValue(twips));
}

QList<TabStop> GetTabStops(const QTextBlockFormat& format) {
  const QList<QTextOption::Tab> tabs = format.tabPositions();
  const QList<int> twips = format.property(kTabStopsTwips).value<QList<int>>();
  QList<TabStop> stops;
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    // Tabs beyond the end of the stored list, or set without one, get their position from Qt's
    // pixels.
    const int position = i < twips.size() ? twips[i] : qRound(tabs[i].position * kTwipsPerPixel);
    stops.append({position, tabs[i].type});
  }
  return stops;
}

CellPlace CellPlaceOf(const QTextBlock& block) {
  const QTextCursor cursor(block);
  const QTextTable* table = cursor.currentTable();
  if (!table) return {};
  const QTextTableCell cell = table->cellAt(cursor);
  return {table, cell.row(), cell.column()};
}

bool IsEmptyBlockBeforeLeadingTable(const QTextBlock& block) {
  // A length of 1 is the paragraph's end alone, so the block has no text. A bullet, the end mark
  // or a place inside a table each make the paragraph one that counts.
  return block.isValid() && block.position() == 0 && block.length() == 1 && !block.textList() &&
         !block.blockFormat().hasProperty(kFirstParagraphEnded) && !CellPlaceOf(block).table &&
         CellPlaceOf(block.next()).table;
}

void MarkFirstParagraphEnded(const QTextBlock& block) {
  QTextBlockFormat mark;
  mark.setProperty(kFirstParagraphEnded, true);
  // Merging adds the mark and leaves the block's other properties as they were.
  QTextCursor(block).mergeBlockFormat(mark);
}

void SetBlockBullet(const QTextBlock& block, bool on) {
  // A block already in a list stays there when the bullet is turned on, even if that list is
  // numbered; turning it off removes the block from whatever list it has.
  if (QTextList* own = block.textList(); own || !on) {
    if (own && !on) own->remove(block);
    return;
  }
  const QTextBlock previous = block.previous();
  QTextList* list = previous.isValid() ? previous.textList() : nullptr;
  // Only a disc list is continued; after a numbered paragraph the block starts a list of its own.
  if (list && list->format().style() == QTextListFormat::ListDisc) {
    list->add(block);
    return;
  }
  QTextListFormat format;
  format.setStyle(QTextListFormat::ListDisc);
  // Qt's default list indent is one step, which would be added to the paragraph's own left margin.
  format.setIndent(0);
  QTextCursor(block).createList(format);
}

void SetBulletIndent(QTextBlockFormat& format, int twips) { format.setProperty(kBulletIndentTwips, twips); }

int BulletIndent(const QTextBlockFormat& format) { return format.intProperty(kBulletIndentTwips); }

void SetEmbeddedGroup(QTextCharFormat& format, const QByteArray& group) {
  format.setProperty(kEmbeddedGroup, group);
}

QByteArray EmbeddedGroup(const QTextCharFormat& format) {
  return format.property(kEmbeddedGroup).toByteArray();
}

void SetDetectedLink(QTextCharFormat& format, const QString& url) {
  format.setAnchor(!url.isEmpty());
  format.setAnchorHref(url);
  // The separate mark tells a detected link from one that came with the text, since both carry an
  // anchor and an address.
  format.setProperty(kDetectedLink, !url.isEmpty());
}

bool IsDetectedLink(const QTextCharFormat& format) { return format.boolProperty(kDetectedLink); }

bool IsBorderStyle(QByteArrayView style) {
  static const QByteArrayView styles[] = {"s",     "th",     "sh",     "db",     "dot",     "dash",   "hair",
                                      "dashsm", "dashd", "dashdd", "triple", "wavy",    "wavydb", "inset",
                                      "outset", "emboss", "engrave", "none",  "nil",     "tbl"};
  // The whole word must match. For "brdrw" the reader asks about "w", which is not listed, so the
  // word goes on to its branch for widths.
  return std::find(std::begin(styles), std::end(styles), style) != std::end(styles);
}

bool DrawsBorder(const QByteArray& style) {
  return !style.isEmpty() && style != "none" && style != "nil" && style != "tbl";
}

void SetCellBorders(QTextTableCellFormat& format, const CellBorders& borders) {
  QVariantList kept;
  // Flattens the sides into eight entries, style then twips for each, the layout GetCellBorders
  // reads back.
  for (const CellBorder& side : borders) kept << side.style << side.twips;
  format.setProperty(kCellBorders, kept);
  const auto width = [&borders](int side) {
    // Thin lines are raised to one pixel: 10 twips would be 0.67, while 30 twips give 2. A side
    // whose style draws nothing gets 0, whatever its stored width.
    return DrawsBorder(borders[side].style) ? qMax(1.0, Pixels(borders[side].twips)) : 0.0;
  };
  // The indices follow the order of CellBorders: top, left, bottom, right.
  format.setTopBorder(width(0));
  format.setLeftBorder(width(1));
  format.setBottomBorder(width(2));
  format.setRightBorder(width(3));
  format.setTopBorderStyle(DrawnStyle(borders[0].style));
  format.setLeftBorderStyle(DrawnStyle(borders[1].style));
  format.setBottomBorderStyle(DrawnStyle(borders[2].style));
  format.setRightBorderStyle(DrawnStyle(borders[3].style));
}

std::optional<CellBorders> GetCellBorders(const QTextTableCellFormat& format) {
  const QVariantList kept = format.property(kCellBorders).toList();
  // A cell without the property yields an empty list, so any size but eight means that no sides
  // were kept.
  if (kept.size() != 2 * int(CellBorders().size())) return std::nullopt;
  CellBorders borders;
  for (std::size_t side = 0; side < borders.size(); ++side)
    borders[side] = {kept[2 * side].toByteArray(), kept[2 * side + 1].toInt()};
  return borders;
}

void SetRowLeftTwips(QTextTableFormat& format, int twips) { format.setProperty(kRowLeftTwips, twips); }

std::optional<int> RowLeftTwips(const QTextTableFormat& format) {
  // Tells rows placed at 0 from rows with no left edge given.
  if (!format.hasProperty(kRowLeftTwips)) return std::nullopt;
  return format.intProperty(kRowLeftTwips);
}

void SetCellGapTwips(QTextTableFormat& format, int twips) { format.setProperty(kCellGapTwips, twips); }

int CellGapTwips(const QTextTableFormat& format) {
  constexpr int kDefaultCellGapTwips = 30;  // the two pixels of padding the reader gives a table
  // A stored gap of 0 is returned as 0; the default stands in only when nothing was stored.
  return format.hasProperty(kCellGapTwips) ? format.intProperty(kCellGapTwips) : kDefaultCellGapTwips;
}
