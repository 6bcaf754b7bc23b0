// The reading and refusal of a text pasted into a date/time picker.
#include "platform/rtl/pasted_date.h"

#include "platform/rtl/echoed_value.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

constexpr TDateTime kFirstPickerDay = 1;      // 1899-12-31
constexpr TDateTime kLastPickerDay = 2958465;  // 9999-12-31

// The date at the start of text ("2026/1/5", "2026.1.5", "2026年1月5日")
// written with the locale's separator; the rest of the text as it is.
QString WithLocaleDateSeparator(const QString& text) {
  QString date = text.section(u' ', 0, 0);
  const QString rest = text.mid(date.size());
  if (date.endsWith(u'日')) date.chop(1);
  for (QChar& c : date)
    if (c == u'/' || c == u'.' || c == u'-' || c == u'年' || c == u'月') c = FormatSettings().DateSeparator;
  return date + rest;
}

// Eight digits as the parts they fill when typed: a four-digit year and a
// two-digit month and day, in the order of the short date format, written
// with the locale's separator; any other text as it is.
QString DigitsAsParts(const QString& text) {
  if (text.size() != 8) return text;
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return text;
  const QChar separator = FormatSettings().DateSeparator;
  if (FormatSettings().ShortDateFormat.trimmed().startsWith(u'y', Qt::CaseInsensitive))
    return text.left(4) + separator + text.mid(4, 2) + separator + text.mid(6);
  return text.left(2) + separator + text.mid(2, 2) + separator + text.mid(4);
}

// The value of the whole text; none for a date picker's day 0.
std::optional<TDateTime> ReadPasted(const QString& text, bool timeOnly) {
  TDateTime value = 0;
  if (timeOnly) return TryStrToTime(text, value) ? std::optional(value) : std::nullopt;
  for (const QString& form : {text, WithLocaleDateSeparator(text), DigitsAsParts(text)})
    if (TryStrToDateTime(form, value) && std::trunc(value) != 0) return value;
  return std::nullopt;
}

}  // namespace

TDateTime PastedValue(const QString& text, bool timeOnly, TDateTime minDate, TDateTime maxDate,
                      const TPastedTextRefusals& refusals) {
  const QString pasted = text.trimmed();
  const std::optional<TDateTime> value = ReadPasted(pasted, timeOnly);
  if (!value)
    throw EPastedTextRefused((timeOnly ? refusals.notATime : refusals.notADate).arg(EchoedValue(pasted)));
  if (timeOnly) return *value;
  const TDateTime first = std::trunc(minDate) != 0 ? minDate : kFirstPickerDay;
  const TDateTime last = std::trunc(maxDate) != 0 ? maxDate : kLastPickerDay;
  if (std::trunc(*value) < std::trunc(first) || std::trunc(*value) > std::trunc(last))
    throw EPastedTextRefused(refusals.outOfRange.arg(EchoedValue(pasted), DateToStr(first), DateToStr(last)));
  return *value;
}
