// Named bitmaps from the program's resources.
#include "platform/ui/graphics/bitmap_resources.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QImage LoadBitmapResource(const QString& name) {
  if (name.isEmpty()) return {};
  const QDir folder(QStringLiteral(":/bitmaps"));
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
    if (file.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return QImage(file.filePath());
  }
  return {};
}
