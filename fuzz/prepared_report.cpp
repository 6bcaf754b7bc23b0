// Prepared reports (.brp): any bytes load, every page's objects rebuilt, or
// raise the template error.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/stream.h"
#include "report/printing/prepared_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TbrEMFPages pages;
  TBytesStream input(FuzzBytes(data, size));
  ExpectAnswer([&] { pages.LoadFromStream(input); });
  return 0;
}
