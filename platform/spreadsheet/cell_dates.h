// Dates in spreadsheet files: a cell holds a day number and its number
// format says whether that number is a date.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// The moment of a day number of the 1900 date system (1 = 1900-01-01, with
// the system's fictitious 1900-02-29 as 60) or, with date1904, of the 1904
// system (0 = 1904-01-01).
TDateTime DateFromSerial(double serial, bool date1904);

// Whether a number format shows its number as a date or time: the built-in
// date formats by id, custom codes by their date and time letters outside
// quoted texts, escapes and bracketed parts.
bool IsDateFormat(int numFmtId, const QString& formatCode);
