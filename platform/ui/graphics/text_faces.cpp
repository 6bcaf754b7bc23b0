// Registration of the derived CJK faces (tools/derive_text_face.py writes
// them into the build's font folder).
#include "platform/ui/graphics/text_faces.h"

#include <QtCore/QDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

void RegisterTextFaces() {
  static bool registered = false;
  if (registered || !qGuiApp) return;
  registered = true;
  const QDir folder(QStringLiteral(VELMORA_TEXT_FACE_DIR));
  for (const QString& file : folder.entryList({QStringLiteral("*.otf")}, QDir::Files))
    QFontDatabase::addApplicationFont(folder.filePath(file));
}
