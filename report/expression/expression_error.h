// The error of report expressions that cannot be converted or evaluated.
#pragma once

#include "platform/rtl/exceptions.h"

class EbrExpressionError : public Exception {
public:
  using Exception::Exception;
};
