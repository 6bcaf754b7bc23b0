/*
 * Opens libxlsxwriter with dlopen, looks up by name the functions the writer calls and keeps their
 * addresses in one table. XlsxWriterApi builds that table on its first call and hands out the same
 * one afterwards. A failed load or a missing function raises ESpreadsheetError, so a caller never
 * gets a half-filled table.
 */
#include "platform/spreadsheet/xlsxwriter_library.h"

#include "platform/spreadsheet/sheet.h"

#include <dlfcn.h>

namespace {

template <typename Function>
void Bind(void* library, Function& function, const char* name) {
  // Function is deduced from the table's member, so the untyped address takes the signature
  // declared in xlsxwriter.h.
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) throw ESpreadsheetError(QStringLiteral("libxlsxwriter lacks ") + QLatin1String(name));
}

TXlsxWriterApi Load() {
  if (!kXlsxWriterLoadable) throw ESpreadsheetError(QStringLiteral("libxlsxwriter cannot be loaded in a sanitizer build"));
  void* library = dlopen(VELMORA_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (!library) throw ESpreadsheetError(QStringLiteral("libxlsxwriter cannot be loaded: ") + QString::fromLocal8Bit(dlerror()));
  TXlsxWriterApi api;
  Bind(library, api.workbook_new, "workbook_new");
  Bind(library, api.workbook_add_worksheet, "workbook_add_worksheet");
  Bind(library, api.workbook_add_format, "workbook_add_format");
  Bind(library, api.workbook_close, "workbook_close");
  Bind(library, api.format_set_num_format, "format_set_num_format");
  Bind(library, api.worksheet_set_column, "worksheet_set_column");
  Bind(library, api.worksheet_write_string, "worksheet_write_string");
  Bind(library, api.worksheet_write_number, "worksheet_write_number");
  Bind(library, api.worksheet_write_boolean, "worksheet_write_boolean");
  Bind(library, api.worksheet_write_datetime, "worksheet_write_datetime");
  Bind(library, api.lxw_strerror, "lxw_strerror");
  return api;  // the library stays loaded for the program's lifetime
}

}  // namespace

const TXlsxWriterApi& XlsxWriterApi() {
  // When Load throws, the static stays uninitialized and the next call tries again.
  static const TXlsxWriterApi api = Load();
  return api;
}
