// Prepared reports of the XML report engine: any bytes load into the store
// or raise its one error; a loaded store builds every page and saves again.
#include "fuzz_support.h"
#include "report_application.h"

#include "xmlreport/engine/report.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/prepared/preview_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TxrReport report(nullptr);
  TxrPreviewPages& pages = report.PreparedPages();
  ExpectAnswer([&] {
    TBytesStream input(FuzzBytes(data, size));
    pages.LoadFromStream(input);
    for (int i = 0; i < pages.Count(); ++i) Require(pages.GetPage(i) != nullptr);
    TMemoryStream saved;
    pages.SaveToStream(saved);
  });
  pages.Clear();
  return 0;
}
