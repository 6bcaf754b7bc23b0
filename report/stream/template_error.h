// The one error a template that cannot be read raises: broken, hostile, or of
// a format version newer than the engine's.
#pragma once

#include "platform/rtl/exceptions.h"

class EbrTemplateError : public Exception {
public:
  using Exception::Exception;
};
