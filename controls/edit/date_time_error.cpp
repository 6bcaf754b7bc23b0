// The limit errors of the picker and the calendar.
#include "controls/edit/date_time_error.h"

#include "platform/rtl/format.h"

void RaiseDateAboveMaximum(double maxDate) {
  throw EDateTimeError(QStringLiteral("Date exceeds maximum of %1").arg(DateToStr(maxDate)));
}

void RaiseDateBelowMinimum(double minDate) {
  throw EDateTimeError(QStringLiteral("Date is less than minimum of %1").arg(DateToStr(minDate)));
}
