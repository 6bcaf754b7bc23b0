// One-line ReportXml objects: any text creates an object, gives none, or
// raises the library's error, and a created object writes its own line.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/component.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/db_data_set.h"
#include "xmlreport/xml/xml_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Names the report's data-set classes, so that their registrations are linked in.
  static const bool linked = ReportDataSets().empty() && TxrDBDataSet(nullptr).FieldsCount() == 0;
  (void)linked;
  TComponent owner;
  ExpectAnswer([&] {
    TxrXMLSerializer serializer(nullptr);
    if (TComponent* object = serializer.TextToObject(FuzzText(data, size), &owner)) serializer.ObjectToText(object);
  });
  return 0;
}
