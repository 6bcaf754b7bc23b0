// The SYLK writer of the grid export: number formats, column widths, title
// cells (group headers over their columns) and one row of cells per record,
// numbers and dates as numbers, text as strings. The row count and the font
// table are known only at the end (SylkFinish).
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/radio_group.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/export_run.h"
#include "controls/grid/grid_column.h"
#include "platform/data/field.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <cmath>

namespace {

// Counted in GBK bytes by CellValue: 255 ASCII characters fit, but only 127 two-byte ones, as 128
// would need 256.
constexpr int kMaxStringBytes = 255;

QString FormatOfType(TFieldType type) {
  switch (type) {
    // The doubled semicolon is one section separator in escaped form, since this string goes
    // straight into a P;P record, where a single one would end the field.
    case ftCurrency: return QStringLiteral("\"$\"#,##0.00_);;[Red]\\(\"$\"#,##0.00\\)");
    case ftDate: return QStringLiteral("m/d/yyyy");
    case ftTime: return QStringLiteral("h:mm\\ AM/PM");
    case ftDateTime: return QStringLiteral("m/d/yyyy\\ h:mm\\ AM/PM");
    default: return QStringLiteral("General");
  }
}

// An auto-increment key is an integer too.
bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint || type == ftAutoInc;
}
bool HasNumberFormat(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftDate || type == ftTime || type == ftDateTime;
}

QChar AlignmentLetter(TAlignment alignment) {
  return alignment == taRightJustify ? u'R' : alignment == taCenter ? u'C' : u'L';
}

// A SYLK string is always quoted (a reader takes an unquoted text for a
// number or formula); an inner quote is doubled.
QString SylkString(QString text) { return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// A single semicolon separates the fields of a SYLK record, so one inside a text is written twice:
// a;b becomes a;;b.
QString Doubled(QString text) { return text.replace(u';', QStringLiteral(";;")); }
QString Decimal(double value) {
  // SYLK numbers take a point whatever the locale: with a comma as separator, 1,5 becomes 1.5.
  return FloatToStr(value).replace(FormatSettings().DecimalSeparator, QChar(u'.'));
}

// The line-th piece (1-based) of a title split at "~"; empty past the
// pieces or after an empty one.
QString TitleLinePiece(const QString& title, int line) {
  const QStringList pieces = title.split(u'~');
  for (int i = 0; i < line; ++i)
    if (i >= pieces.size() || pieces[i].isEmpty()) return {};
  return pieces[line - 1];
}

// Empty cells over the rest of a title group's exported columns.
QString GroupFill(const TdcExportRun& run, int col, int last, const QString& format, int& x) {
  QString sylk;
  for (int k = col + 1; k <= last; ++k) {
    if (!run.exported[static_cast<std::size_t>(k)]) continue;
    // x is the caller's running column, advanced here so that it is right for the next title. No Y
    // is written; the row set by the preceding F record stays in force.
    sylk += format + QStringLiteral(";X%1").arg(++x) + kExportLineEnd + QStringLiteral("C;K\"\"") + kExportLineEnd;
  }
  return sylk;
}

QString TitleLine(TdcExportRun& run, int line) {
  const int lines = run.grid.TitleLines();
  // With a group, the upper half of the title lines holds the group name and the rest the column
  // title: 3 lines split into 1 and 2. A column without a group has all the lines for its title.
  const int half = lines / 2;
  const int y = line + 1;
  // Counts sheet columns, not data columns, so it starts after the record-number column and moves
  // on only for exported ones.
  int x = run.RecordNoColumns();
  QString sylk;
  if (run.Has(esoShowRecordNo))
    sylk += line == 0 ? QStringLiteral("F;SLRTM0;FG0C;Y1;X1\r\nC;K\"#\"\r\n")
                      : QStringLiteral("F;SLRBM0;FG0C;Y%1;X1").arg(y) + kExportLineEnd;
  for (int col = 0; col < run.ColumnCount(); ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    const QString group = Doubled(run.Column(col)->GetGroupName());
    const QString title = Doubled(run.Column(col)->GetDisplayLabel());
    int first = 0, last = 0;
    run.GroupSpan(col, first, last);
    if (!group.isEmpty() && line < half) {
      const QString bottom = line > 0 && y >= half ? QStringLiteral("B") : QString();
      sylk += (line == 0 ? QStringLiteral("F;SLTM0;FG0C;Y1;X%1").arg(++x)
                         : QStringLiteral("F;SL%1M0;FG0C;Y%2;X%3").arg(bottom).arg(y).arg(++x)) +
              kExportLineEnd + QStringLiteral("C;K\"") + TitleLinePiece(group, y) + u'"' + kExportLineEnd;
      const QString fill = line == 0 ? QStringLiteral("F;STM0;FG0C") : QStringLiteral("F;S%1M0;FG0C").arg(bottom);
      sylk += GroupFill(run, col, last, fill, x);
      // The fill has written the group's remaining columns, so the loop must resume after them;
      // otherwise the group name would be repeated over each one.
      col = last;
      continue;
    }
    TFont font;
    TBrush brush;
    TAlignment alignment = taLeftJustify;
    run.TitleAttributes(col, &font, alignment, &brush);
    // Numbering restarts at 1 below the group: with 4 lines, half is 2 and sheet row 3 shows piece
    // 1 of the title.
    const int titleLine = group.isEmpty() ? y : y - half;
    const QString top = (group.isEmpty() ? line == 0 : line - 1 < half) ? QStringLiteral("T") : QString();
    const QString bottom = y == lines ? QStringLiteral("B") : QString();
    sylk += QStringLiteral("F;SLR%1%2M%3;FG0%4;Y%5;X%6")
                .arg(top, bottom)
                .arg(run.SylkFontIndex(&font))
                .arg(AlignmentLetter(alignment))
                .arg(y)
                .arg(++x) +
            kExportLineEnd;
    const QString piece = TitleLinePiece(title, titleLine);
    if (!piece.isEmpty()) sylk += QStringLiteral("C;K\"") + piece + u'"' + kExportLineEnd;
  }
  return sylk;
}

// The C record's value of one cell of the current record.
QString CellValue(TdcExportRun& run, int col) {
  TField* field = run.Field(col);
  if (!field || field->IsNull()) return QStringLiteral("\"\"");
  const QString value = Doubled(run.CellText(col));
  const TFieldType type = field->DataType();
  if (IsIntegerType(type)) {
    QString controlType, parameters;
    run.ControlInfo(col, controlType, parameters);
    TWinControl* control = AnsiSameText(controlType, QStringLiteral("CustomEdit"))
                               ? run.CustomControl(parameters)
                               : nullptr;
    const bool controls = run.Has(esoAddControls);
    // An integer bound to a control goes out as display text only with esoAddControls, and for a
    // combo box only if it also maps its list; otherwise the stored number is written unquoted, so
    // that the sheet can calculate with it.
    if (auto* combo = dynamic_cast<TdcDBComboBox*>(control))
      return combo->MapList() && controls ? SylkString(value) : QString::number(field->AsInteger());
    if (auto* box = dynamic_cast<TdcCheckBox*>(control); box && controls)
      return SylkString(field->AsInteger() == 1 ? box->GetDisplayValueChecked() : box->GetDisplayValueUnchecked());
    if (dynamic_cast<TdcRadioGroup*>(control) && controls) return SylkString(value);
    if (control && (dynamic_cast<TdcCheckBox*>(control) || dynamic_cast<TdcRadioGroup*>(control)))
      return QString::number(field->AsInteger());
    return value;
  }
  switch (type) {
    case ftBoolean: return SylkString(field->AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return Decimal(field->AsFloat());
    // A TDateTime counts days, with the time of day as the fraction. A date therefore keeps only
    // the whole part and ftTime below only the fraction: 18:00 goes out as 0.75.
    case ftDate: return QString::number(static_cast<qint64>(std::trunc(field->AsDateTime())));
    case ftTime: {
      double whole = 0;
      return Decimal(std::modf(field->AsDateTime(), &whole));
    }
    default: break;
  }
  QString text = value;
  // Line breaks are flattened before the cut and the quotes added after it, so the closing quote
  // cannot be cut off.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  // The limit counts bytes of the stored text; a character is never split.
  return SylkString(GbkCut(text, kMaxStringBytes));
}

}  // namespace

QString SylkHeader(TdcExportRun& run) {
  TdcDBGrid& grid = run.grid;
  // The order fixes the numbers: the title font becomes 0, which the M0 of the group titles relies
  // on. The grid's font follows as 1 unless its entry is the same.
  run.SylkFontIndex(grid.TitleFont());
  run.SylkFontIndex(grid.Font());
  QString sylk = QStringLiteral("ID;PW2W 3000;N;E") + kExportLineEnd;
  for (int col = 0; col < run.ColumnCount(); ++col) {
    TField* field = run.Field(col);
    if (!field) continue;
    QString format = FormatOfType(field->DataType());
    run.SylkFormatOf(field, format);
    // Columns with the same format share one entry. This has to run before the first row, as
    // SylkRow reads the index stored here.
    qsizetype index = run.sylkFormats.indexOf(format);
    if (index < 0) {
      run.sylkFormats.append(format);
      index = run.sylkFormats.size() - 1;
    }
    run.sylkFormat[static_cast<std::size_t>(col)] = static_cast<int>(index);
  }
  for (const QString& format : run.sylkFormats) sylk += QStringLiteral("P;P") + format + kExportLineEnd;
  // The row count is not known yet, so Y is left empty for SylkFinish to fill in; it searches for
  // exactly this B;Y; text.
  sylk += QStringLiteral("B;Y;X%1").arg(run.ExportedCount() + run.RecordNoColumns()) + kExportLineEnd +
          QStringLiteral("F;G;M255") + kExportLineEnd;
  int counter = 0;
  if (run.Has(esoShowRecordNo)) {
    sylk += QStringLiteral("F;W1 1 10") + kExportLineEnd;
    counter = 1;
  }
  for (int col = 0; col < run.ColumnCount(); ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    const TField* field = run.Field(col);
    const int width = run.Has(esoBestColFit) && field ? field->DisplayWidth() : run.Column(col)->GetDisplayWidth();
    ++counter;
    sylk += QStringLiteral("F;W%1 %1 %2").arg(counter).arg(width) + kExportLineEnd;
  }
  if (run.Has(esoShowHeader))
    for (int line = 0; line < grid.TitleLines(); ++line) sylk += TitleLine(run, line);
  return sylk + kExportLineEnd;
}

QString SylkRow(TdcExportRun& run) {
  TdcDBGrid& grid = run.grid;
  // With 2 title lines, the third record lands in sheet row 5.
  const int y = run.recordNo + (run.Has(esoShowHeader) ? grid.TitleLines() : 0);
  QString sylk;
  int x = 0;
  if (run.Has(esoShowRecordNo)) {
    const TFont* title = grid.TitleFont();
    const bool same = SameFontLook(title, grid.Font()) && title->Style() == grid.Font()->Style();
    sylk += QStringLiteral("F;SLRTBM%1;FG0L;Y%2;X1").arg(same ? 0 : 1).arg(y) + kExportLineEnd +
            QStringLiteral("C;K%1").arg(run.recordNo) + kExportLineEnd;
    x = 1;
  }
  for (int col = 0; col < run.ColumnCount(); ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    const TField* field = run.Field(col);
    TFont font;
    font.Assign(grid.Font());
    TBrush brush;
    brush.SetColor(grid.Color());
    run.CellColors(col, &font, &brush);
    const QString format =
        field && HasNumberFormat(field->DataType())
            ? QStringLiteral("F;P%1;").arg(run.sylkFormat[static_cast<std::size_t>(col)])
            : QStringLiteral("F;");
    sylk += format +
            QStringLiteral("SLTRBM%1;FG0%2;Y%3;X%4")
                .arg(run.SylkFontIndex(&font))
                .arg(AlignmentLetter(field ? field->Alignment() : taLeftJustify))
                .arg(y)
                .arg(++x) +
            kExportLineEnd + QStringLiteral("C;K") + CellValue(run, col) + kExportLineEnd;
  }
  return sylk;
}

QString SylkFinish(TdcExportRun& run, const QString& body) {
  QString sylk = body + u'E';
  // Every row written, titles included, lies inside the declared extent.
  const int rows = run.recordNo + (run.Has(esoShowHeader) ? run.grid.TitleLines() : 0);
  const qsizetype bounds = sylk.indexOf(QStringLiteral("B;Y;"));
  // Without the header's B record there is nothing to complete, and the body is returned with just
  // the E added.
  if (bounds < 0) return sylk;
  // Ten records under 2 title lines turn B;Y; into B;Y12;. The replacement leaves the start of the
  // record where it was, so inserting the fonts at the same offset puts them directly ahead of it.
  sylk.replace(bounds, 4, QStringLiteral("B;Y%1;").arg(rows));
  QString fonts;
  for (const QString& entry : run.sylkFonts) fonts += entry + kExportLineEnd;
  return sylk.insert(bounds, fonts);
}
