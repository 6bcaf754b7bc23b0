// Placeable metafile pictures (WMF) made by the tests of every layer that
// reads them: a frame of width x height units at 96 units an inch, filled
// with one colour by a rectangle (drawn as many times as asked, for pictures
// that take the reader long), or its left part up to right.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <initializer_list>

inline QByteArray PlaceableMetafile(int width, int height, QColor fill, int rectangles = 1, int right = -1) {
  QByteArray bytes;
  const auto words = [&bytes](std::initializer_list<int> values) {
    for (int value : values) {
      char word[2];
      qToLittleEndian<quint16>(static_cast<quint16>(value), word);
      bytes.append(word, 2);
    }
  };
  // Key, handle, frame (left, top, right, bottom), units an inch, reserved.
  words({0xCDD7, 0x9AC6, 0, 0, 0, width, height, 96, 0, 0});
  quint16 checksum = 0;
  for (int i = 0; i < 20; i += 2) checksum ^= qFromLittleEndian<quint16>(bytes.constData() + i);
  words({checksum});
  const int colour = fill.red() | fill.green() << 8;  // 0x00BBGGRR, blue in the high word
  const int size = 9 + 5 + 5 + 7 + 4 + 7 * rectangles + 3;
  // Header: memory metafile, 9 words, version 3, size in words, one object, largest record, no members.
  words({1, 9, 0x0300, size & 0xFFFF, size >> 16, 1, 7, 0, 0});
  words({5, 0, 0x020B, 0, 0});                        // window origin
  words({5, 0, 0x020C, height, width});               // window extent
  words({7, 0, 0x02FC, 0, colour, fill.blue(), 0});  // solid brush
  words({4, 0, 0x012D, 0});                           // select it
  if (right < 0) right = width;
  for (int i = 0; i < rectangles; ++i) words({7, 0, 0x041B, height, right, 0, 0});  // bottom, right, top, left
  words({3, 0, 0});                                   // end
  return bytes;
}

// An enhanced metafile picture (EMF) as far as its mark: what readers sniff.
inline QByteArray EnhancedMetafile() {
  QByteArray bytes(48, '\x7F');
  return bytes.replace(40, 4, " EMF");
}
