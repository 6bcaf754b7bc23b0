// The spreadsheet readers open files by path: each input is written to one
// file of the run's temporary folder, then every sheet it names is read.
#pragma once

#include "fuzz_support.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

template <typename Names, typename Read>
void ReadEverySheet(const std::uint8_t* data, std::size_t size, const char* fileName, Names names, Read read) {
  static const QTemporaryDir folder;
  const QString path = folder.filePath(QString::fromLatin1(fileName));
  QFile file(path);
  Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Require(file.write(FuzzBytes(data, size)) == static_cast<qint64>(size));
  file.close();
  ExpectAnswer([&] {
    for (const QString& name : names(path)) read(path, name);
  });
}
