// Temporary file names of the rich edit.
#include "controls/richedit/temp_file_name.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryFile>

bool MakeTempFileName(QString& name) {
  QTemporaryFile file(QDir::temp().filePath(QStringLiteral("_WWXXXXXX")));
  file.setAutoRemove(false);
  name = file.open() ? file.fileName() : QString();
  return !name.isEmpty();
}
