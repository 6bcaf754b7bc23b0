// A picture a test leaves for a person to look at: saved in the temporary
// folder (ctest gives each test program its own) and its path printed.
#pragma once

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <cstdio>

inline bool SavePictureToLookAt(const QImage& image, const QString& fileName) {
  const QString path = QDir::temp().filePath(fileName);
  std::printf("picture: %s\n", qPrintable(path));
  return image.save(path);
}
