/*
 * Converts and cuts short texts and rounds lengths; no function keeps state between calls, and
 * NextSemicolonItem advances a position owned by its caller, which is how SplitBySemicolon walks a
 * list.
 */
#include "report/engine/utilities.h"

#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_list.h"

#include <algorithm>

double StrToFloatAnySeparator(const QString& text) {
  const QChar separator = FormatSettings().DecimalSeparator;
  QString normalized = text;
  normalized.replace(u',', separator).replace(u'.', separator);
  return StrToFloat(normalized.trimmed());
}

QString StripDoubleQuotes(const QString& text) {
  if (text.size() > 2 && text.startsWith(u'"') && text.endsWith(u'"')) return text.mid(1, text.size() - 2);
  return text;
}

QString NextSemicolonItem(const QString& text, int& position) {
  int end = text.indexOf(u';', position);
  if (end < 0) end = text.size();
  const QString item = text.mid(position, end - position);
  // For "a;b" position goes from 0 to 2 and then to 4, past the size of 3, which ends
  // SplitBySemicolon's loop.
  position = end + 1;
  return item;
}

void SplitBySemicolon(const QString& text, TStrings& list) {
  list.Clear();
  int position = 0;
  while (position < text.size()) list.Add(NextSemicolonItem(text, position));
}

QString GetWindowsVersionText() { return QStringLiteral("NT"); }

int RoundInt(double value) {
  // That is 536870912, so three lengths at the bound still sum below the int limit of 2147483647.
  constexpr double bound = 1 << 29;  // a quarter of the int range: a few such lengths still add up
  return static_cast<int>(Round(std::clamp(value, -bound, bound)));
}
