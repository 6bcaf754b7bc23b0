// The error of date limits: a date after MaxDate or before MinDate (a pasted
// text the picker does not take: platform/rtl/pasted_date.h).
#pragma once

#include "platform/rtl/exceptions.h"

class EDateTimeError : public Exception {
public:
  using Exception::Exception;
};

// "Date exceeds maximum of %s" / "Date is less than minimum of %s" with the
// limit as date text.
[[noreturn]] void RaiseDateAboveMaximum(double maxDate);
[[noreturn]] void RaiseDateBelowMinimum(double minDate);
