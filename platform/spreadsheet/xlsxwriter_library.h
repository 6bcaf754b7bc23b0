// libxlsxwriter, loaded on first use into a lookup scope of its own.
// libxlsxwriter writes its zip package through the system's minizip, and
// QuaZip (the .xlsx reader's zip layer) exports functions of the same names
// with other arguments; linked side by side, one library's calls would land
// in the other's code. Loaded with RTLD_DEEPBIND, libxlsxwriter binds to its
// own minizip while QuaZip keeps its own.
#pragma once

#include <xlsxwriter.h>

// The address sanitizer's runtime refuses libraries loaded with RTLD_DEEPBIND,
// so sanitizer builds cannot write .xlsx files.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kXlsxWriterLoadable = false;
#else
inline constexpr bool kXlsxWriterLoadable = true;
#endif

struct TXlsxWriterApi {
  decltype(&::workbook_new) workbook_new;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet;
  decltype(&::workbook_add_format) workbook_add_format;
  decltype(&::workbook_close) workbook_close;
  decltype(&::format_set_num_format) format_set_num_format;
  decltype(&::worksheet_set_column) worksheet_set_column;
  decltype(&::worksheet_write_string) worksheet_write_string;
  decltype(&::worksheet_write_number) worksheet_write_number;
  decltype(&::worksheet_write_boolean) worksheet_write_boolean;
  decltype(&::worksheet_write_datetime) worksheet_write_datetime;
  decltype(&::lxw_strerror) lxw_strerror;
};

// The library's functions; raises ESpreadsheetError when it cannot be loaded.
const TXlsxWriterApi& XlsxWriterApi();
