// PropData bytes: any bytes decode or raise the read error, and what decoded
// encodes to bytes that decode and encode to the same bytes.
#include "fuzz_support.h"

#include "xmlreport/xml/prop_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TxrPropRecords records;
  try {
    records = DecodePropData(FuzzBytes(data, size));
  } catch (const Exception&) {
    return 0;
  }
  const QByteArray first = EncodePropData(records);
  Require(EncodePropData(DecodePropData(first)) == first);
  return 0;
}
