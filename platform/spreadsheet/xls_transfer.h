// The answer of the .xls reading program (main.cpp) on its standard output,
// one per run. The program has just read a hostile workbook, so the program
// decoding an answer checks it like a file: sizes before allocation, and a
// damaged answer raises the spreadsheet error.
#pragma once

#include "platform/spreadsheet/sheet.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

QByteArray EncodeSheetNamesAnswer(const QStringList& names);
QByteArray EncodeSheetAnswer(const TSheet& sheet);
// message is the whole text of the program's spreadsheet error.
QByteArray EncodeErrorAnswer(const QString& message);

// Raise ESpreadsheetError with the program's own message for an error
// answer, and a "damaged" one naming path for anything unreadable.
QStringList DecodeSheetNamesAnswer(const QString& path, const QByteArray& answer);
TSheet DecodeSheetAnswer(const QString& path, const QByteArray& answer);
