// Test fixtures in the binary .xls format, built in memory: a compound
// document whose one stream holds a BIFF8 workbook with its sheets. Texts go
// through the shared string table, numbers as number cells, dates as number
// cells of the built-in date format; empty cells are left out.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <vector>

struct TXlsFixtureSheet {
  QString name;
  std::vector<std::vector<Variant>> rows;
};

// The file's bytes; small workbooks only (a few kilobytes of cells).
QByteArray BuildXls(const std::vector<TXlsFixtureSheet>& sheets);
// Writes BuildXls's bytes to path; false when the file cannot be written.
bool WriteXlsFile(const QString& path, const std::vector<TXlsFixtureSheet>& sheets);
