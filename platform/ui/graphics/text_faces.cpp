// Registration of the derived CJK faces (tools/derive_text_face.py writes
// them into the build's font folder).
#include "platform/ui/graphics/text_faces.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

void RegisterTextFaces(const QString& family) {
  static QSet<QString> registered;
  if (!qGuiApp || registered.contains(family)) return;
  registered.insert(family);
  const QDir folder(QStringLiteral(VELMORA_TEXT_FACE_DIR));
  const QString files = QString(family).remove(QLatin1Char(' ')) + QStringLiteral("-*.otf");
  for (const QString& file : folder.entryList({files}, QDir::Files | QDir::CaseSensitive))
    QFontDatabase::addApplicationFont(folder.filePath(file));
}
