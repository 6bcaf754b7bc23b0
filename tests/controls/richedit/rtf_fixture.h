// The bytes of a rich-text fixture: a file of the fixtures/ folder beside
// this header; empty when it cannot be read.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QString>

inline QByteArray Fixture(const char* name) {
  QFile file(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/") + QString::fromUtf8(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
