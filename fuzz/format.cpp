// Format strings and number and date patterns, as report templates and
// forms carry them, applied to one value of every kind.
#include "fuzz_support.h"

#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString pattern = FuzzText(data, size);
  const std::vector<FormatArg> args = {FormatArg(-42), FormatArg(123.456), FormatArg(QStringLiteral("库存")),
                                       FormatArg(7LL), FormatArg(Currency::FromScaled(12345678))};
  ExpectAnswer([&] { Format(pattern, std::span<const FormatArg>(args)); });
  for (const double value : {0.0, -1234.5678, 1e300, 5e-324})
    ExpectAnswer([&] { FormatFloat(pattern, value); });
  ExpectAnswer([&] { FormatCurr(pattern, Currency::FromScaled(-98765)); });
  ExpectAnswer([&] { FormatDateTime(pattern, 45292.75); });
  return 0;
}
