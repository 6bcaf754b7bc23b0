// The error of report expressions that cannot be converted or evaluated.
#pragma once

#include "platform/rtl/exceptions.h"

class EbrExpressionError : public Exception {
public:
  using Exception::Exception;
};

// An error raised while a script line runs, its message led by the line and
// column of the script where that line's expression starts.
class EbrScriptError : public EbrExpressionError {
public:
  using EbrExpressionError::EbrExpressionError;
};
