// Report templates (.brf): any bytes load or raise the template error, and a
// template that loaded saves bytes that load and save to the same bytes.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/stream.h"
#include "report/engine/report_template.h"

namespace {

QByteArray Saved(TbrReportTemplate& report) {
  TMemoryStream stream;
  report.SaveToStream(stream);
  return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TbrReportTemplate report;
  TBytesStream input(FuzzBytes(data, size));
  try {
    report.LoadFromStream(input);
  } catch (const Exception&) {
    return 0;
  }
  const QByteArray first = Saved(report);
  TbrReportTemplate again;
  TBytesStream saved(first);
  again.LoadFromStream(saved);
  Require(Saved(again) == first);
  return 0;
}
