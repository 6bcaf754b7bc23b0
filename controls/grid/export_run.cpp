// TdcExportRun: the per-export state and the grid's answers for the writers.
#include "controls/grid/export_run.h"

#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <algorithm>

// Asks the grid's export handler about each column once, so the choice holds for the whole run; a
// column without a field is not asked and goes out. Exported widths of 64 and 100 give a
// totalWidth of 69 + 105 = 174. The zeros in sylkFormat point at "General", which must therefore
// stay the first format.
TdcExportRun::TdcExportRun(const TdcExportOptions& options, TdcDBGrid& grid) : options(options), grid(grid) {
  sylkFormats.append(QStringLiteral("General"));
  for (int col = 0; col < grid.FieldCount(); ++col) {
    bool accept = true;
    if (TField* field = grid.Fields(col)) grid.DoExportField(field, accept);
    exported.push_back(accept);
    if (accept) totalWidth += ColWidth(col) + 5;
    sylkFormat.push_back(0);
  }
}

int TdcExportRun::ExportedCount() const { return static_cast<int>(std::count(exported.begin(), exported.end(), true)); }

int TdcExportRun::LastExported() const {
  for (int col = ColumnCount() - 1; col >= 0; --col)
    if (exported[static_cast<std::size_t>(col)]) return col;
  return -1;
}

int TdcExportRun::ExportedBetween(int first, int last) const {
  int count = 0;
  // Both ends are clamped, so a range reaching past the columns is allowed: with three columns and
  // the middle one left out, -1 to 5 gives 2.
  for (int col = std::max(first, 0); col <= last && col < ColumnCount(); ++col)
    if (exported[static_cast<std::size_t>(col)]) ++count;
  return count;
}

void TdcExportRun::GroupSpan(int dataCol, int& first, int& last) const {
  first = last = dataCol;
  // The span also takes in columns that are not exported, which is why GroupFill filters it again.
  // With groups A, A, B, A, column 1 gives 0 to 1; the last A is not joined.
  const QString group = Column(dataCol)->GetGroupName();
  if (group.isEmpty()) return;
  while (first > 0 && Column(first - 1)->GetGroupName() == group) --first;
  while (last + 1 < ColumnCount() && Column(last + 1)->GetGroupName() == group) ++last;
}

TField* TdcExportRun::Field(int dataCol) const { return grid.Fields(dataCol); }
TdcColumn* TdcExportRun::Column(int dataCol) const { return grid.ColumnByIndex(dataCol); }
int TdcExportRun::ColWidth(int dataCol) const { return grid.ColWidths(dataCol + grid.IndicatorOffset()); }
QString TdcExportRun::CellText(int dataCol) const { return grid.GetCellText(dataCol); }

void TdcExportRun::ControlInfo(int dataCol, QString& type, QString& parameters) const {
  grid.GetControlInfo(dataCol + grid.IndicatorOffset(), type, parameters);
}

TWinControl* TdcExportRun::CustomControl(const QString& parameters) const {
  return grid.FindCustomControl(parameters.section(u';', 0, 0));
}

void TdcExportRun::TitleAttributes(int dataCol, TFont* font, TAlignment& alignment, TBrush* brush) const {
  font->Assign(grid.TitleFont());
  alignment = grid.TitleAlignment();
  brush->SetColor(grid.TitleColor());
  if (Has(esoDynamicColors) && Field(dataCol))
    grid.DoCalcTitleAttributes(Field(dataCol)->FieldName(), font, alignment, brush);
}

void TdcExportRun::CellColors(int dataCol, TFont* font, TBrush* brush) const {
  // With the option off, or without a field, font and brush stay as passed, so the caller must
  // preset them, as SylkRow does.
  if (Has(esoDynamicColors) && Field(dataCol))
    grid.CalcCellColors(Field(dataCol), TGridDrawState(), brush, font, false);
}

void TdcExportRun::SylkFormatOf(TField* field, QString& format) const { grid.DoExportSYLKFormat(field, format); }

int TdcExportRun::SylkFontIndex(const TFont* font) {
  // M holds the size times 20, so Arial in size 9, bold and italic, gives P;FArial;M180;SBI.
  // Colour is not part of the entry, so fonts differing only in colour share a number.
  QString entry = QStringLiteral("P;F%1;M%2").arg(font->Name()).arg(font->Size() * 20);
  const TFontStyles style = font->Style();
  bool styled = false;
  const auto add = [&](TFontStyle flag, const char* letter) {
    if (!(style & flag)) return;
    entry += (styled ? QString() : QStringLiteral(";S")) + QLatin1String(letter);
    styled = true;
  };
  add(fsBold, "B");
  add(fsItalic, "I");
  add(fsUnderline, "U");
  add(fsStrikeOut, "S");
  const qsizetype index = sylkFonts.indexOf(entry);
  if (index >= 0) return static_cast<int>(index);
  sylkFonts.append(entry);
  return static_cast<int>(sylkFonts.size() - 1);
}

QString TitleWithBreaks(const QString& title, const QString& lineBreak) {
  QString text = title;
  return text.replace(u'~', lineBreak);
}

QString ColorToHtmlHex(TColor color) {
  // Red is the lowest byte of a TColor but comes first in the text: 0xFF8000 gives 0080ff. clNone
  // is not a real colour and becomes white.
  const TColor rgb = color == clNone ? clWhite : ColorToRGB(color);
  const unsigned value = static_cast<unsigned>(rgb);
  return QStringLiteral("%1%2%3")
      .arg(value & 0xFF, 2, 16, QChar(u'0'))
      .arg((value >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((value >> 16) & 0xFF, 2, 16, QChar(u'0'));
}

bool SameFontLook(const TFont* a, const TFont* b) {
  // Style is not compared; SylkRow tests it separately.
  return a->Name() == b->Name() && a->Size() == b->Size() && a->Color() == b->Color();
}
