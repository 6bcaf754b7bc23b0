#include "platform/spreadsheet/program/xls_workbook.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/user_file.h"
#include "platform/spreadsheet/program/compound_directory.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QFile>
#include <freexl.h>

namespace {

// freexl reads the whole workbook as it opens it, and loses 16 bytes of some
// damaged ones there. The leak checker passes over what is lost under this
// call alone (tools/lsan_suppressions.txt): nothing else may be allocated
// under it.
int OpenWithFreexl(const char* path, const void** handle) { return freexl_open(path, handle); }

// An open workbook, closed when it goes out of scope.
class XlsWorkbook {
public:
  explicit XlsWorkbook(const QString& path) : path_(path) {
    Open();
    unsigned int protection = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &protection) != FREEXL_OK ||
        protection == FREEXL_BIFF_OBFUSCATED) {
      Close();
      RaiseSpreadsheetError(path, QStringLiteral("the workbook is protected by a password"));
    }
  }
  ~XlsWorkbook() { Close(); }
  XlsWorkbook(const XlsWorkbook&) = delete;
  XlsWorkbook& operator=(const XlsWorkbook&) = delete;

  QStringList SheetNames() const {
    unsigned int count = 0;
    // Sheets are numbered in 16 bits; a larger count is a damaged file.
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF) Damaged();
    QStringList names;
    for (unsigned short i = 0; i < count; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(handle_, i, &name) != FREEXL_OK || !name) Damaged();
      names << QString::fromUtf8(name);
    }
    return names;
  }

  TSheet ReadSheet(const QString& sheetName) const {
    const int index = static_cast<int>(SheetNames().indexOf(sheetName));
    if (index < 0) RaiseSpreadsheetError(path_, QStringLiteral("the workbook has no sheet named ") + sheetName);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
      Damaged();
    CheckSheetSize(path_, rows, columns);
    TSheet sheet{sheetName, columns, std::vector<std::vector<Variant>>(rows, std::vector<Variant>(columns))};
    for (unsigned int r = 0; r < rows; ++r)
      for (unsigned short c = 0; c < columns; ++c) sheet.rows[r][c] = Cell(r, c);
    return sheet;
  }

private:
  Variant Cell(unsigned int row, unsigned short column) const {
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(handle_, row, column, &cell) != FREEXL_OK) Damaged();
    switch (cell.type) {
      case FREEXL_CELL_INT: return Variant(static_cast<double>(cell.value.int_value));
      case FREEXL_CELL_DOUBLE: return Variant(cell.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        CheckCellText(path_, text);
        return Variant(text);
      }
      case FREEXL_CELL_DATE: return Moment(cell.value.text_value, QStringLiteral("yyyy-MM-dd"));
      case FREEXL_CELL_DATETIME: return Moment(cell.value.text_value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      case FREEXL_CELL_TIME: return Moment(cell.value.text_value, QStringLiteral("HH:mm:ss"));
      default: return Variant();
    }
  }

  // freexl gives dates and times as texts in fixed formats.
  Variant Moment(const char* text, const QString& format) const {
    const QString value = QString::fromUtf8(text);
    if (format.startsWith(u'H')) {
      const QTime time = QTime::fromString(value, format);
      if (!time.isValid()) Damaged();
      return Variant::FromDate(time.msecsSinceStartOfDay() / static_cast<double>(MSecsPerDay));
    }
    const QDateTime moment = QDateTime::fromString(value, format);
    if (!moment.isValid()) Damaged();
    return Variant::FromDate(QDateTimeToDateTime(moment));
  }

  [[noreturn]] void Damaged() const { RaiseSpreadsheetError(path_, QStringLiteral("the workbook is damaged")); }

  // Through the descriptor checked by the road of files others name
  // (user_file.h): a pipe or a device put in the workbook's place since the
  // caller's check is refused, not waited for.
  void Open() {
    const TUserFile file(path_, UserFileLimit::Document);
    if (file.Failure() != 0) RaiseUnreadableFile(file);
    if (!CompoundDirectoryNamesFit(file.Descriptor())) Damaged();
    const QByteArray descriptorPath = QFile::encodeName(file.DescriptorPath());
    if (OpenWithFreexl(descriptorPath.constData(), &handle_) != FREEXL_OK) {
      Close();
      RaiseSpreadsheetError(path_, QStringLiteral("not a spreadsheet file"));
    }
  }

  void Close() {
    if (handle_) freexl_close(handle_);
    handle_ = nullptr;
  }

  QString path_;
  const void* handle_ = nullptr;
};

}  // namespace

QStringList FreexlSheetNames(const QString& path) { return XlsWorkbook(path).SheetNames(); }

TSheet FreexlReadSheet(const QString& path, const QString& sheetName) {
  return XlsWorkbook(path).ReadSheet(sheetName);
}
