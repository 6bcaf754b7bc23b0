/*
 * Converts cursor numbers to identifiers and back through one shared table, with decimal text
 * standing in for numbers that have no row.
 */
#include "platform/ui/core/cursor_names.h"

#include "platform/rtl/string_utils.h"

namespace {

// crSize has no row because it equals crSizeAll: both are -22, which CursorToString turns into
// "crSizeAll".
constexpr TIdentMapEntry kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

}  // namespace

std::span<const TIdentMapEntry> CursorIdents() { return kCursorNames; }

QString CursorToString(TCursor cursor) {
  QString ident;
  return IntToIdent(cursor, ident, kCursorNames) ? ident : QString::number(cursor);
}

TCursor StringToCursor(const QString& text) {
  int cursor = 0;
  // Text that matches no identifier is parsed as a number, so "5", which CursorToString writes for
  // 5, reads back as 5.
  return IdentToInt(text, cursor, kCursorNames) ? cursor : StrToInt(text);
}
