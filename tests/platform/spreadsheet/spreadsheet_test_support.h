// Helpers of the spreadsheet tests: writing a zip package part by part, and
// comparing cells.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <utility>
#include <vector>

using TParts = std::vector<std::pair<QString, QByteArray>>;

// Writes a zip file holding the parts; false when it cannot.
bool WriteZip(const QString& path, const TParts& parts);

// The parts of a one-sheet .xlsx package around the given sheet data
// (the <sheetData> element's content), shared strings and styles.
TParts XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {}, const QByteArray& styles = {});

// A readable form of a cell for test failure messages: "text:...", "number:...", "date:...".
QString Describe(const Variant& cell);
