// The data layer's one exception class: database failures (SQLite's own text
// plus the statement that failed) and field or data set misuse alike.
#pragma once

#include "platform/rtl/exceptions.h"

class EDatabaseError : public Exception {
public:
  using Exception::Exception;

  // "<message>" followed by the statement text on its own line, when there is one.
  EDatabaseError(const QString& message, const QString& statement);

  // The statement text that failed; empty for errors that are not about a statement.
  const QString& Statement() const { return statement_; }

private:
  QString statement_;
};

// Raises EDatabaseError with the message.
[[noreturn]] void DatabaseError(const QString& message);
