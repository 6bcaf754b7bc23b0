// Exception base: keeps the message as text and as UTF-8 for what().
#include "platform/rtl/exceptions.h"

Exception::Exception(const QString& message)
    : message_(message), utf8_(message.toUtf8()) {}

void Exception::SetMessage(const QString& message) {
  message_ = message;
  utf8_ = message.toUtf8();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

QString ListIndexOutOfBounds(int index) { return QStringLiteral("List index out of bounds (%1)").arg(index); }
