// The reading and refusal of a text pasted into a date/time picker.
#include "platform/rtl/pasted_date.h"

#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <cmath>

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

}  // namespace

TDateTime PastedValue(const QString& text, bool timeOnly, TDateTime minDate, TDateTime maxDate,
                      const TPastedTextRefusals& refusals, const TPastedTextReader& read) {
  const QString pasted = text.trimmed();
  // A date picker's day 0 is no value.
  const auto readForm = [timeOnly, &read](const QString& form) {
    std::optional<TDateTime> value = read(form);
    if (value && !timeOnly && std::trunc(*value) == 0) value.reset();
    return value;
  };
  std::optional<TDateTime> value = readForm(pasted);
  if (!value && !timeOnly) value = readForm(WithLocaleDateSeparator(pasted));
  if (!value) throw EPastedTextRefused((timeOnly ? refusals.notATime : refusals.notADate).arg(pasted));
  if (timeOnly) return *value;
  const TDateTime first = std::trunc(minDate) != 0 ? minDate : kFirstPickerDay;
  const TDateTime last = std::trunc(maxDate) != 0 ? maxDate : kLastPickerDay;
  if (std::trunc(*value) < std::trunc(first) || std::trunc(*value) > std::trunc(last))
    throw EPastedTextRefused(refusals.outOfRange.arg(pasted, DateToStr(first), DateToStr(last)));
  return *value;
}
