// Tests that write .xlsx files skip themselves where libxlsxwriter cannot be
// loaded (sanitizer builds).
#pragma once

#include "platform/spreadsheet/xlsxwriter_library.h"

#include <gtest/gtest.h>

#define SKIP_WITHOUT_XLSX_WRITER() \
  if (!kXlsxWriterLoadable) GTEST_SKIP() << "sanitizer builds cannot load libxlsxwriter"
