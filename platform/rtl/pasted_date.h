// A text pasted into a date/time picker, the platform's or the data-aware
// family's: the value it stands for, or the refusal naming it. Every road of
// a paste (Ctrl+V, Shift+Insert, the menu's 粘贴, a middle click's X selection)
// comes here, so a text that is no value of the picker is never dropped
// without a word.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

// A pasted text that is no date (time) of the picker, or a date outside its
// limits. The message names the text; the picker keeps its value.
class EPastedTextRefused : public EConvertError {
public:
  using EConvertError::EConvertError;
};

// The refusals' texts: %1 the text; %2 and %3 the first and last dates.
inline constexpr char16_t kPastedTextNotADate[] = u"粘贴的“%1”不是有效的日期，原日期不变";
inline constexpr char16_t kPastedTextNotATime[] = u"粘贴的“%1”不是有效的时间，原时间不变";
inline constexpr char16_t kPastedDateOutOfRange[] = u"粘贴的日期“%1”不在%2至%3之间，原日期不变";

struct TPastedTextRefusals {
  QString notADate = QString::fromUtf16(kPastedTextNotADate);
  QString notATime = QString::fromUtf16(kPastedTextNotATime);
  QString outOfRange = QString::fromUtf16(kPastedDateOutOfRange);
};

// The value of a pasted text (trimmed) for a picker of times (timeOnly) or of
// dates; both kinds of picker read it here, so that one text gets one answer.
// The whole text is read, a date optionally followed by a time: "2026/1/5
// abc" is refused. A date written with "/", ".", "-" or as "2026年1月5日"
// reads as one written with the locale's separator; a date written as its
// digits alone, year in four and month and day in two in the order of the
// short date format ("20260315"), reads as typing them into the parts does.
// A date must lie within minDate and maxDate (0: none; a picker holds no day
// before 1899-12-31, day 0 being no value, nor after 9999-12-31). Raises
// EPastedTextRefused otherwise, naming the text (echoed_value.h).
TDateTime PastedValue(const QString& text, bool timeOnly, TDateTime minDate, TDateTime maxDate,
                      const TPastedTextRefusals& refusals = {});
