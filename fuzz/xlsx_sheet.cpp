// .xlsx workbooks: any file lists its sheets and reads each of them, or
// raises the spreadsheet error.
#include "spreadsheet_file.h"

#include "platform/spreadsheet/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadEverySheet(data, size, "input.xlsx", XlsxSheetNames, ReadXlsxSheet);
  return 0;
}
