// Date, time and number text scanning of the data-aware controls: whether a
// typed text is a date, time or number in the active locale profile, what
// value it stands for, and which part of a date/time the caret is in. Nothing
// here raises.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// Order of day, month and year in a date format.
enum TdcDateOrder { doMDY = 0, doDMY = 1, doYMD = 2 };

// The part of a date/time text a caret is in.
enum TdcDateTimePart {
  dtpDay = 0, dtpMonth = 1, dtpYear = 2, dtpHour = 3, dtpMinute = 4, dtpSecond = 5, dtpAMPM = 6
};

// The two-digit-year pivot of the whole-text tests and of date commits.
inline constexpr int DefaultDatePivot = 1950;

// Reads a date at position (1-based), day/month/year in the order of the
// short date format, separated by the date separator; a two-number date takes
// the current year; any number may be a three-letter month name. On success
// position is after the date and the blanks that follow it.
bool ScanDateText(const QString& text, int& position, TDateTime& date, int pivotYear);
// A date at the start of the text (pivot 1950); what follows is not tested.
bool ScanLeadingDate(const QString& text, TDateTime& date);
bool ScanDateWithPivot(const QString& text, TDateTime& date, int pivotYear);
// Hours, minutes, optional seconds and an optional AM/PM mark.
bool ScanTimeText(const QString& text, int& position, TDateTime& time);

bool TryEncodeDateValue(int year, int month, int day, TDateTime& date);
bool TryEncodeTimeValue(int hour, int minute, int second, int millisecond, TDateTime& time);

// Whole-text tests (pivot 1950).
bool IsValidDateText(const QString& text);
bool IsValidTimeText(const QString& text);
bool IsValidDateTimeText(const QString& text);  // a date followed by a time
// The leading date's value, 0 when none.
TDateTime DateTextToValue(const QString& text);
// The value of a text that is wholly a time (a date and a time), else 0.
TDateTime TimeTextToValue(const QString& text);
TDateTime DateTimeTextToValue(const QString& text);

// Digits only, with an optional leading '-' before at least one digit; the
// empty text passes.
bool IsIntegerText(const QString& text);
// The first 63 characters convert to a float; the empty text passes.
bool IsFloatText(const QString& text);
// Reads a number back from its formatted display ("(1,234.50)", "￥12.00"):
// '(' makes it negative, grouping and currency characters are dropped, and a
// display format whose negative section shows no sign is honoured. The empty
// text answers true and leaves value alone.
bool DisplayTextToFloat(const QString& text, double& value, const QString& displayFormat);

// The part of text the caret (the number of characters before it) is in.
TdcDateTimePart DateTimePartAtCaret(int caret, const QString& text, bool timeOnly);
// The same for a text that is wholly a time.
TdcDateTimePart TimePartAtCaret(int caret, const QString& text);
// The first of D, M, Y in format (any case) decides; none gives doMDY.
TdcDateOrder GetDateOrder(const QString& format);
// The year of the (replaceable) clock.
int CurrentYear();
