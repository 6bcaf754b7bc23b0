// Named bitmaps from the program's resources.
#include "platform/ui/graphics/bitmap_resources.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

namespace {

// Every bitmap of ":/bitmaps", decoded once and keyed by its upper-case name:
// callers ask again at every repaint or change of selection. Libraries add
// their resources before the program starts, so one reading sees them all.
const QHash<QString, QImage>& ResourceBitmaps() {
  static const QHash<QString, QImage> bitmaps = [] {
    QHash<QString, QImage> byName;
    for (const QFileInfo& file : QDir(QStringLiteral(":/bitmaps")).entryInfoList(QDir::Files))
      byName.insert(file.completeBaseName().toUpper(), QImage(file.filePath()));
    return byName;
  }();
  return bitmaps;
}

}  // namespace

QImage LoadBitmapResource(const QString& name) { return ResourceBitmaps().value(name.toUpper()); }
