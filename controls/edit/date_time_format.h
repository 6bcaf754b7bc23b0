// The display formats of the date/time picker read as date parts: the named
// formats expanded, the format cut into tokens, which tokens are editable
// parts, and the text and place of one part in the formatted value.
//
// Rules the picker relies on:
// 1. Tokens are runs of one letter D, M, Y, H, N or S (any case); an "m" or
//    "mm" with an "h" two characters before it is a minute token ("n"/"nn").
// 2. "am/pm", "a/p" and "ampm" (any case) are one token; a lone "a" is one.
// 3. Every other character is a literal of its own.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <vector>

enum class TDateTokenKind { Literal, Day, WeekDay, Month, Year, Hour, Minute, Second, AmPm };

struct TDateFormatToken {
  QString name;  // lower case ("dd", "mmm", "nn", "am/pm"), or the literal itself
  QString text;  // as written in the format
  TDateTokenKind kind = TDateTokenKind::Literal;
};

// The text, token and place of one part in a formatted value.
struct TDatePartPlace {
  QString text;  // the value formatted up to and including the part
  QString token;
  int start = 0;  // 0-based
  int length = 0;
};

// "c", "dddddd", "ddddd", "tt" and "t" replaced, in this order, by the
// locale profile's formats.
QString ExpandDateTimeFormat(const QString& format);
std::vector<TDateFormatToken> TokenizeDateFormat(const QString& expandedFormat);

// The kind of a part's token name ("dd", "mmm", "nn", "am/pm").
TDateTokenKind TokenKindOfName(const QString& name);
bool IsDateToken(TDateTokenKind kind);
bool IsTimeToken(TDateTokenKind kind);
// A day, month or year token.
bool FormatHasDatePart(const QString& format);
// "H", "N", "S", "T" or "C" anywhere (any case).
bool FormatHasTimePart(const QString& format);
// "a" or "A" anywhere in the expanded format.
bool FormatHasAmPm(const QString& expandedFormat);

// Which tokens count as editable parts.
struct TDatePartFilter {
  bool dateParts = true;
  bool timeParts = true;
};

int DatePartCount(const std::vector<TDateFormatToken>& tokens, TDatePartFilter filter);
// Part number (from 1); false, with an empty place, when there are fewer parts.
bool GetDatePart(const std::vector<TDateFormatToken>& tokens, TDatePartFilter filter, int number,
                 TDateTime value, TDatePartPlace& place);
// The text of one token for value (hours 1 to 12 when the format has AM/PM).
QString FormatDateToken(const TDateFormatToken& token, TDateTime value, bool twelveHour);

// A year below 100 placed in the century window starting at epoch.
int YearFromEpoch(int year, int epoch);
