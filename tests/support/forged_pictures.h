// Picture files made to hurt, for the tests of every layer that reads
// pictures: the bytes are valid, the sizes they claim are not.
#pragma once

#include "platform/ui/graphics/jpeg_codec.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

// A small JPEG whose frame header claims width x height pixels, as a forged
// wallpaper or staff photo would.
inline QByteArray JpegClaimingSize(int width, int height) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes = EncodeJpeg(image, 90, false, false);
  const qsizetype frame = bytes.indexOf("\xFF\xC0");  // marker, length, precision, height, width
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width);
  return bytes;
}
