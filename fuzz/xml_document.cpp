// XML report documents: any bytes load or raise the library's error, a
// document that loaded saves bytes that load and save to the same bytes, and
// a partial load brings every lazy element back or raises.
#include "fuzz_support.h"

#include "xmlreport/xml/xml_document.h"

#include <memory>

namespace {

void LoadEveryLazyElement(TxrXMLDocument& document, TxrXMLItem* item) {
  document.LoadItem(item);
  for (int i = 0; i < item->Count(); ++i) LoadEveryLazyElement(document, item->Items(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireStableSave<TxrXMLDocument>(data, size);
  ExpectAnswer([&] {
    TxrXMLDocument document;
    document.LoadFromStream(std::make_unique<TBytesStream>(FuzzBytes(data, size)), true);
    LoadEveryLazyElement(document, document.Root());
    document.Root()->Prop(QStringLiteral("Name"));
  });
  return 0;
}
