// A data set's Filter text: parsed, bound to three columns and tested on
// rows of a number, a text and a Null.
#include "fuzz_support.h"

#include "platform/data/filter_expression.h"
#include "platform/rtl/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExpectAnswer([&] {
    TFilterExpression filter(FuzzText(data, size));
    filter.Bind([](const QString& name) { return static_cast<int>(name.size() % 3); });
    const Variant row[] = {Variant(12), Variant(QStringLiteral("Ab%_*")), Variant::Null()};
    for (const bool caseInsensitive : {false, true})
      filter.Matches([&row](int column) { return row[column]; }, {caseInsensitive, true});
  });
  return 0;
}
