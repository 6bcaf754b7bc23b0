// One-line ReportXml objects: any text creates an object, gives none, or
// raises the library's error, and a created object writes its own line.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/component.h"
#include "xmlreport/xml/xml_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TComponent owner;
  ExpectAnswer([&] {
    TxrXMLSerializer serializer(nullptr);
    if (TComponent* object = serializer.TextToObject(FuzzText(data, size), &owner)) serializer.ObjectToText(object);
  });
  return 0;
}
