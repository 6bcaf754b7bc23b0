// Placeable metafile pictures (WMF), drawn by a reader program of ours
// (velmora-wmf-reader, over libwmf) in a process of its own, so that a
// damaged or hostile picture cannot harm the program that shows it.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtGui/QImage>

// True when the bytes begin with a placeable metafile's key.
bool IsPlaceableMetafile(const QByteArray& bytes);

struct TPlaceableMetafile {
  QSize Size;      // on screen, at 96 dots per inch
  QImage Drawing;  // drawn with more detail, for print
};

// Raises EInvalidGraphic when the picture cannot be read.
TPlaceableMetafile ReadPlaceableMetafile(const QByteArray& bytes);
