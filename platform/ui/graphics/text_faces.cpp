// Registration of the derived CJK faces (tools/derive_text_face.py writes
// them into the build's font folder).
#include "platform/ui/graphics/text_faces.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace {

// Fontconfig keeps a cache of a folder's faces, written at its first scan:
// later starts read that instead of parsing each face (character map
// included) as a file added to Qt alone is parsed, at every start. Qt lists
// what fontconfig holds when it first needs a font, so this comes first.
// Once per process, from whichever thread comes first.
bool FolderAddedToFontconfig() {
  static const bool added =
      FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(VELMORA_TEXT_FACE_DIR)) == FcTrue;
  return added;
}

}  // namespace

void RegisterTextFaces(const QString& family) {
  static QSet<QString> registered;
  if (!qGuiApp || registered.contains(family)) return;
  registered.insert(family);
  // Qt lists its fonts once; a program that drew text before this call
  // gets the faces file by file.
  if (FolderAddedToFontconfig() && QFontDatabase::hasFamily(family)) return;
  const QDir folder(QStringLiteral(VELMORA_TEXT_FACE_DIR));
  const QString files = QString(family).remove(QLatin1Char(' ')) + QStringLiteral("-*.otf");
  for (const QString& file : folder.entryList({files}, QDir::Files | QDir::CaseSensitive))
    QFontDatabase::addApplicationFont(folder.filePath(file));
}

std::thread StartFontConfiguration() {
  return std::thread([] {
    FcInit();
    FolderAddedToFontconfig();
  });
}
