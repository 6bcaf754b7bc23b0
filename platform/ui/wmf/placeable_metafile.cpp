/*
 * Recognises metafile bytes by their marks and has a helper process draw a placeable one.
 * ReadPlaceableMetafile checks the size and finds the helper before starting it, sorts out how the
 * child ended, and then passes its output through DecodeWmfRaster and ToImage. Failures it detects
 * itself leave as EInvalidGraphic by way of Refuse, while a wait the user gave up ends in Abort.
 */
#include "platform/ui/wmf/placeable_metafile.h"

#include "platform/rtl/child_process.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/services/busy_wait.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/wmf/wmf_transfer.h"

#include <QtCore/QtEndian>
#include <chrono>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint32 kEnhancedMark = 0x464D4520;  // " EMF", after the first record's header
constexpr qsizetype kEnhancedMarkAt = 40;

// The largest raster and its four size words.
constexpr TChildLimits kReaderLimits{std::chrono::seconds(kWmfReaderSeconds),
                                     qsizetype{4} * (4 + qsizetype{kWmfMaxRasterPixels})};

[[noreturn]] void Refuse(const QString& reason, TPictureFault fault = TPictureFault::NotReadable) {
  throw EInvalidGraphic(QStringLiteral("Metafile picture cannot be read: %1").arg(reason), fault);
}

// Pixels must hold RasterWidth * RasterHeight words, which DecodeWmfRaster has checked; the copy
// itself tests nothing. Format_ARGB32 keeps a pixel as one 32-bit word in the host's order, so
// rows are copied without conversion.
QImage ToImage(const TWmfRaster& raster) {
  QImage image(static_cast<int>(raster.RasterWidth), static_cast<int>(raster.RasterHeight), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), raster.Pixels.data() + std::size_t(y) * raster.RasterWidth,
                std::size_t{raster.RasterWidth} * sizeof(std::uint32_t));
  return image;
}

}  // namespace

bool IsPlaceableMetafile(QByteArrayView bytes) {
  // The size test comes first because the read takes four bytes; in the file they stand as D7 CD
  // C6 9A.
  return bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.data()) == kPlaceableKey;
}

bool IsEnhancedMetafile(QByteArrayView bytes) {
  // Bytes 40 to 43 are read, so anything shorter than 44 bytes is a no.
  return bytes.size() >= kEnhancedMarkAt + 4 && qFromLittleEndian<quint32>(bytes.data() + kEnhancedMarkAt) == kEnhancedMark;
}

void RefuseEnhancedMetafile() {
  throw EInvalidGraphic(QStringLiteral("Enhanced metafile pictures cannot be shown on this system"),
                        TPictureFault::Enhanced);
}

TPlaceableMetafile ReadPlaceableMetafile(const QByteArray& bytes) {
  if (bytes.size() > kWmfMaxFileBytes) Refuse(QStringLiteral("it is too large"));
  const QString program = HelperProgram(QStringLiteral("velmora-wmf-reader"), QStringLiteral(VELMORA_WMF_READER_PROGRAM));
  if (program.isEmpty()) Refuse(QStringLiteral("the program that reads it (velmora-wmf-reader) is missing"));
  // The reader ends with this program: it is told whose child it must be.
  // The picture goes to it in memory, and the program goes on painting while
  // it draws.
  TBusyWait wait(DialogTexts::ReadingPicture.toString());
  const TChildResult result = RunChildProcess(program, {QString::number(::getpid())}, kReaderLimits, bytes,
                                              [&wait] { return wait.KeepWaiting(); });
  // GivenUp and TimedOut must be sorted out before the third test, which takes every end but
  // Exited for damage.
  if (result.end == TChildResult::GivenUp) Abort();
  if (result.end == TChildResult::TimedOut) Refuse(QStringLiteral("drawing it took too long"), TPictureFault::TooSlow);
  if (result.end != TChildResult::Exited || result.exitCode != 0) Refuse(QStringLiteral("it is damaged"));
  const std::optional<TWmfRaster> raster =
      DecodeWmfRaster(std::vector<unsigned char>(result.output.begin(), result.output.end()));
  if (!raster) Refuse(QStringLiteral("it is damaged"));
  // The screen size and the image's own size may differ, so the image is to be scaled when shown.
  // The casts fit because decoding refuses sides above kWmfMaxSide.
  return {QSize(static_cast<int>(raster->Width), static_cast<int>(raster->Height)), ToImage(*raster)};
}
