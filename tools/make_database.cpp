// make_database <path>: writes a new application database (tables and seed
// rows) to path. An existing file is left as it is and counts as success, so
// the build may run this whenever it likes without touching a database in use.
#include "app/database/schema.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_database <path>\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QFileInfo file(path);
  if (file.exists()) return 0;
  try {
    if (!QDir().mkpath(file.absolutePath()))
      throw Exception(QStringLiteral("Cannot create folder ") + file.absolutePath());
    CreateApplicationDatabase(path);
  } catch (const Exception& e) {
    std::fprintf(stderr, "make_database: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
