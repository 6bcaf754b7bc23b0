// Arbitrary statement text through the filter dialog's FROM scan and WHERE
// insertion, and as a value text through its value syntax: nothing may
// crash, and criteria always land in the result.
#include "fuzz_support.h"

#include "controls/dialogs/filter_criteria.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = FuzzText(data, size);
  ScanFromTables(text);
  const QString marker = QStringLiteral("(zz = :dcFilter1)");
  if (!InsertWhereClause(text, {marker}).contains(marker)) std::abort();
  ParseFilterValue(text, TdcFieldOperators());
  return 0;
}
