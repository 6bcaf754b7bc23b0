// Moving pictures between streams and Qt images for the graphic classes.
#include "platform/ui/graphics/image_io.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphic.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

// Decodes and encodes pictures in memory, between the program's streams and QImage, and reports
// failures as EInvalidGraphic. ReadRest gathers the bytes, and DecodeImage has the size checked
// here before it reads any pixels. The limit is divided by the height because the product of two
// large sides could overflow; sizes of zero or below pass.
void CheckPictureSize(qint64 width, qint64 height) {
  if (width <= 0 || height <= 0 || width <= kMaxPicturePixels / height) return;
  throw EInvalidGraphic(QStringLiteral("The picture is too large: %1 x %2 pixels, at most %3 pixels are allowed")
                            .arg(width)
                            .arg(height)
                            .arg(kMaxPicturePixels),
                        TPictureFault::TooLarge);
}

QByteArray ReadRest(TStream& stream) {
  // A position beyond the end counts as nothing left to read.
  const std::int64_t count = std::max<std::int64_t>(0, stream.Size() - stream.Position());
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), count);
  return bytes;
}

QImage DecodeImage(const QByteArray& bytes, const char* format, const QString& message) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer, format);
  // The limit is in megabytes, at 4 bytes a pixel, and holds for every QImageReader in the
  // process.
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)));
  const QSize size = reader.size();  // from the header alone
  CheckPictureSize(size.width(), size.height());
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic(message);
  return image;
}

void WriteImage(TStream& stream, const QImage& image, const char* format, int quality) {
  // Encoding into a buffer first leaves the stream untouched when the writer fails.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image)) throw EInvalidGraphic(QStringLiteral("Cannot write the picture"));
  stream.WriteBuffer(buffer.data().constData(), buffer.data().size());
}

QImage FlattenOnWhite(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage flat(image.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the white must come before the drawing.
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  return flat;
}
