// JPEG data through libjpeg at every scale, in colour and in grey.
#include "fuzz_support.h"

#include "platform/ui/graphics/jpeg_codec.h"

#include <QtGui/QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int scale = 1 << (data[0] % 4);
  const bool grey = data[0] & 4;
  const QByteArray bytes = FuzzBytes(data + 1, size - 1);
  ExpectAnswer([&] {
    const QImage image = DecodeJpeg(bytes, scale, grey);
    Require(image.size() == JpegSize(bytes, scale));
  });
  return 0;
}
