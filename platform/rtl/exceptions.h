// The runtime's exception family. Every library error derives from Exception
// and carries an English message; EAbort is the silent kind that event loops
// swallow without showing anything.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(const QString& message);

  const QString& Message() const { return message_; }
  void SetMessage(const QString& message);

  const char* what() const noexcept override { return utf8_.constData(); }

private:
  QString message_;
  QByteArray utf8_;
};

#define VELMORA_EXCEPTION(Name, Base)              \
  class Name : public Base {                       \
  public:                                          \
    using Base::Base;                              \
  }

VELMORA_EXCEPTION(EAbort, Exception);
VELMORA_EXCEPTION(EConvertError, Exception);
VELMORA_EXCEPTION(EVariantError, Exception);
VELMORA_EXCEPTION(EStreamError, Exception);
VELMORA_EXCEPTION(EReadError, EStreamError);
VELMORA_EXCEPTION(EWriteError, EStreamError);
VELMORA_EXCEPTION(EFOpenError, EStreamError);
VELMORA_EXCEPTION(EFCreateError, EStreamError);
VELMORA_EXCEPTION(EListError, Exception);
VELMORA_EXCEPTION(EStringListError, Exception);
VELMORA_EXCEPTION(EInvalidOperation, Exception);
VELMORA_EXCEPTION(EInvalidArgument, Exception);
VELMORA_EXCEPTION(EComponentError, Exception);
VELMORA_EXCEPTION(EPropertyError, Exception);
VELMORA_EXCEPTION(EClassNotFound, Exception);
VELMORA_EXCEPTION(ERegistryException, Exception);
VELMORA_EXCEPTION(EIniFileException, Exception);
VELMORA_EXCEPTION(EMathError, Exception);
VELMORA_EXCEPTION(EDivByZero, EMathError);   // integer division
VELMORA_EXCEPTION(EZeroDivide, EMathError);  // floating division
VELMORA_EXCEPTION(EOverflow, EMathError);
VELMORA_EXCEPTION(EInvalidOp, EMathError);
VELMORA_EXCEPTION(ERangeError, Exception);  // a value outside its allowed range

#undef VELMORA_EXCEPTION

// Raises the silent EAbort, which event loops swallow without a message.
[[noreturn]] void Abort();
// The message of an index outside its list: "List index out of bounds (<index>)".
QString ListIndexOutOfBounds(int index);
// Raises E (EListError unless named; string lists raise EStringListError) with
// that message when index is outside 0..last.
template <class E = EListError>
void CheckListIndex(int index, int last) {
  if (index < 0 || index > last) throw E(ListIndexOutOfBounds(index));
}
