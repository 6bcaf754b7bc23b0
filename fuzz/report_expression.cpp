// Report expressions: any text converts to postfix and evaluates or raises.
// Names have values and one function is known, so that both hooks are reached.
#include "fuzz_support.h"

#include "report/expression/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TbrParser parser;
  parser.OnGetValue = [](const QString& name, Variant& value) {
    if (name.size() % 2) value = 7;
    else value = name;
  };
  parser.OnFunction = [](const QString& name, const QString& first, const QString&, const QString&,
                          Variant& result) {
    if (name != u"LENGTH") return false;
    result = static_cast<int>(first.size());
    return true;
  };
  ExpectAnswer([&] { parser.Evaluate(FuzzText(data, size)); });
  return 0;
}
