// JPEG coding through libjpeg's IJG interface, with libjpeg's fatal errors
// turned into EJPEG exceptions instead of ending the program.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtGui/QImage>

// scaleDenominator is 1, 2, 4 or 8. Returns a 32-bit image; a frame past
// kMaxPicturePixels raises EInvalidGraphic before anything is allocated.
QImage DecodeJpeg(const QByteArray& data, int scaleDenominator, bool grayscale);
// The size DecodeJpeg would give, from the header alone.
QSize JpegSize(const QByteArray& data, int scaleDenominator);
// quality 1..100.
QByteArray EncodeJpeg(const QImage& image, int quality, bool grayscale, bool progressive);
