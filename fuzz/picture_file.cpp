// Picture files: wallpapers, staff photos, pictures in templates. The first
// byte picks the reader (bitmap, JPEG, metafile, icon); the picture is then
// turned into an image as drawing does, which must stay within the limit.
#include "child_reports.h"
#include "fuzz_support.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/icon.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <memory>

namespace {

std::unique_ptr<TGraphic> Reader(std::uint8_t choice) {
  switch (choice % 4) {
    case 0: return std::make_unique<TBitmap>();
    case 1: return std::make_unique<TJPEGImage>();
    case 2: return std::make_unique<TMetafile>();
    default: return std::make_unique<TIcon>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);  // fonts for metafile text
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TChildSanitizerReports childReports;
  if (size == 0) return 0;
  std::unique_ptr<TGraphic> graphic = Reader(data[0]);
  TBytesStream stream(FuzzBytes(data + 1, size - 1));
  ExpectAnswer([&] {
    graphic->LoadFromStream(stream);
    const QImage image = graphic->ToImage();
    Require(qint64(image.width()) * image.height() <= kMaxPicturePixels);
  });
  childReports.CrashOnAnyReport();
  return 0;
}
