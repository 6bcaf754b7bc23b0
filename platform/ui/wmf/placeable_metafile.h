// Placeable metafile pictures (WMF), drawn by a reader program of ours
// (velmora-wmf-reader, over libwmf) in a process of its own, so that a
// damaged or hostile picture cannot harm the program that shows it.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QSize>
#include <QtGui/QImage>

// True when the bytes begin with a placeable metafile's key.
bool IsPlaceableMetafile(QByteArrayView bytes);
// True when the bytes begin with an enhanced metafile picture (EMF): no
// library of this system draws those, so every road that reads pictures
// refuses them with the one message of RefuseEnhancedMetafile.
bool IsEnhancedMetafile(QByteArrayView bytes);
// Raises EInvalidGraphic "Enhanced metafile pictures cannot be shown on this
// system" (TPictureFault::Enhanced).
[[noreturn]] void RefuseEnhancedMetafile();

struct TPlaceableMetafile {
  QSize Size;      // on screen, at 96 dots per inch
  QImage Drawing;  // drawn with more detail, for print
};

// Raises EInvalidGraphic when the picture cannot be read (TPictureFault::TooSlow
// when the reader is not done in its time), EAbort when the user gives up
// waiting.
TPlaceableMetafile ReadPlaceableMetafile(const QByteArray& bytes);
