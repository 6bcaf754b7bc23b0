// Helpers the graphic classes share for moving pictures between streams,
// Qt images and canvases.
#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>

class TStream;

// The most pixels any picture reader decodes, and any picture is drawn into
// an image at: 256 MB of 32-bit pixels, past every photo and wallpaper and
// far below what a forged header claims.
inline constexpr qint64 kMaxPicturePixels = qint64(64) * 1024 * 1024;

// Raises EInvalidGraphic (TPictureFault::TooLarge), before anything is
// allocated, for a picture of more than kMaxPicturePixels.
void CheckPictureSize(qint64 width, qint64 height);

// The bytes from the stream's position to its end.
QByteArray ReadRest(TStream& stream);
// Decodes bytes with Qt's readers (format null: guessed); raises
// EInvalidGraphic with message when they hold no readable picture, and
// refuses pictures past kMaxPicturePixels before decoding them.
QImage DecodeImage(const QByteArray& bytes, const char* format, const QString& message);
// Encodes image with Qt's writer into stream.
void WriteImage(TStream& stream, const QImage& image, const char* format, int quality = -1);
// The picture laid over white and dropped to 32 bits without alpha.
QImage FlattenOnWhite(const QImage& image);
