// New-report templates (.brt): any bytes are read for the gallery (description
// and picture) and loaded, or raise the template error; a template that
// loaded saves a file that loads and saves to the same bytes.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/engine/report_template.h"

namespace {

QByteArray SavedNewReportTemplate(TbrReportTemplate& report, const TStrings& description, TBitmap& picture) {
  TMemoryStream stream;
  report.SaveTemplate(stream, description, &picture);
  return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringList description;
  TBitmap picture;
  TbrReportTemplate gallery;
  TBytesStream forGallery(FuzzBytes(data, size));
  ExpectAnswer([&] { gallery.LoadTemplate(forGallery, &description, &picture, false); });

  TbrReportTemplate loaded;
  TBytesStream input(FuzzBytes(data, size));
  try {
    loaded.LoadTemplate(input, nullptr, nullptr, true);
  } catch (const Exception&) {
    return 0;
  }
  const QByteArray first = SavedNewReportTemplate(loaded, description, picture);
  TbrReportTemplate again;
  TBytesStream output(first);
  again.LoadTemplate(output, nullptr, nullptr, true);
  Require(SavedNewReportTemplate(again, description, picture) == first);
  return 0;
}
