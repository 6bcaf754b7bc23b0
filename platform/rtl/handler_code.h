// Telling handlers apart by the code they run, as clients that copied a
// handler (a button holding its action's OnExecute) need to.
#pragma once

#include "platform/rtl/events.h"

// Whether two handlers run the same code: the same callable type and, for
// plain functions, the same function; what a handler captured is not compared.
inline bool SameHandlerCode(const TNotifyEvent& a, const TNotifyEvent& b) {
  if (!a || !b) return !a && !b;
  if (a.target_type() != b.target_type()) return false;
  using Function = void (*)(TObject*);
  const Function* plain = a.target<Function>();
  return !plain || *plain == *b.target<Function>();
}
