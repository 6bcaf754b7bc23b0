// .xls workbooks: any file lists its sheets and reads each of them, or raises
// the spreadsheet error, and the reader program reports no fault.
#include "child_reports.h"
#include "spreadsheet_file.h"

#include "platform/spreadsheet/xls_reader.h"

#include <QtCore/QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TChildSanitizerReports childReports;
  // Lambdas: the readers' last parameter has a default, which a function
  // pointer leaves behind.
  ReadEverySheet(data, size, "input.xls", [](const QString& path) { return XlsSheetNames(path); },
                 [](const QString& path, const QString& sheet) { return ReadXlsSheet(path, sheet); });
  childReports.CrashOnAnyReport();
  return 0;
}
