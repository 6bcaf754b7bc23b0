// Report templates (.brf): any bytes load or raise the template error, and a
// template that loaded saves bytes that load and save to the same bytes.
#include "fuzz_support.h"
#include "report_application.h"

#include "report/engine/report_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RequireStableSave<TbrReportTemplate>(data, size);
  return 0;
}
