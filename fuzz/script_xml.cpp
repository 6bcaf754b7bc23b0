// Script XML documents (grammars, intermediate programs, scripts' own XML)
// read from arbitrary bytes, then written and their attributes read.
#include "fuzz_support.h"

#include "script/xml_document.h"

namespace {

void ReadAttributes(const TscXMLItem& item) {
  item.Prop(QStringLiteral("text"));
  for (int i = 0; i < item.Count(); ++i) ReadAttributes(*item.Items(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TscXMLDocument document;
  TBytesStream input(FuzzBytes(data, size));
  ExpectAnswer([&] { document.LoadFromStream(input); });
  ExpectAnswer([&] { ReadAttributes(*document.Root()); });
  TMemoryStream output;
  document.SaveToStream(output);
  return 0;
}
