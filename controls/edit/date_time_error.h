// The errors of the picker and the calendar: a date after MaxDate or before
// MinDate, and a pasted text the picker does not take.
#pragma once

#include "platform/rtl/exceptions.h"

class EDateTimeError : public Exception {
public:
  using Exception::Exception;
};

// A pasted text that is no date (time) of the picker, or a date outside its
// limits. The message, from the family's user texts, names the text; the
// picker keeps its value.
class EPastedTextRefused : public EConvertError {
public:
  using EConvertError::EConvertError;
};

// "Date exceeds maximum of %s" / "Date is less than minimum of %s" with the
// limit as date text.
[[noreturn]] void RaiseDateAboveMaximum(double maxDate);
[[noreturn]] void RaiseDateBelowMinimum(double minDate);
