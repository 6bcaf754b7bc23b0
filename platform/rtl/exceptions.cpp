// Exception base: keeps the message as text and as UTF-8 for what().
#include "platform/rtl/exceptions.h"

Exception::Exception(const QString& message)
    : message_(message), utf8_(message.toUtf8()) {}

void Exception::SetMessage(const QString& message) {
  message_ = message;
  utf8_ = message.toUtf8();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

void CheckListIndex(int index, int last) {
  if (index < 0 || index > last) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
