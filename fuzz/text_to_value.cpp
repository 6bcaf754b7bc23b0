// Texts users type into number, money and date fields, and the date form
// statements carry.
#include "fuzz_support.h"

#include "platform/data/sql_values.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = FuzzText(data, size);
  double number = 0;
  TryStrToFloat(text, number);
  Currency money;
  TryStrToCurr(text, money);
  TDateTime date = 0;
  TryStrToDate(text, date);
  TryStrToDateTime(text, date);
  TryParseSqlDateText(text, date);
  return 0;
}
