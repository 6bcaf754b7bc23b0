/*
 * Maps spreadsheet day numbers onto the TDateTime day count and, independently, scans number
 * formats for date or time letters; neither function keeps state.
 */
#include "platform/spreadsheet/cell_dates.h"

namespace {

// Days from 1899-12-30 to 1904-01-01.
constexpr double kDays1904 = 1462;

bool IsBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

}  // namespace

// Serials 59 and 60 both give 60, which is 1900-02-28, so the fictitious day shares its
// neighbour's date; 61 gives 1900-03-01.
TDateTime DateFromSerial(double serial, bool date1904) {
  if (date1904) return serial + kDays1904;
  // Below 60 the 1900 system counts from 1899-12-31.
  return serial < 60 ? serial + 1 : serial;
}

bool IsDateFormat(int numFmtId, const QString& formatCode) {
  if (IsBuiltInDateFormat(numFmtId)) return true;
  bool quoted = false;
  int bracketDepth = 0;
  for (qsizetype i = 0; i < formatCode.size(); ++i) {
    const QChar c = formatCode[i].toLower();
    if (quoted) {
      quoted = c != u'"';
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the next character is shown as is (or is a fill or padding)
    } else if (c == u'[') {
      ++bracketDepth;
    } else if (c == u']') {
      // Clamped because a stray ] would otherwise make the depth negative, and the letters after
      // it would fail the zero test below.
      bracketDepth = qMax(0, bracketDepth - 1);
    } else if (bracketDepth == 0 && (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')) {
      return true;
    }
  }
  return false;
}
