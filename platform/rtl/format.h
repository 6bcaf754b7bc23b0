// Number and date formatting and parsing with the rules callers rely on:
// Format, FormatFloat, FloatToStrF, FormatDateTime, StrToFloat, StrToDate, and
// the rounding routines. Everything reads the active locale profile unless a
// TFormatSettings is passed.
#pragma once

#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <cstdint>
#include <initializer_list>
#include <span>

struct TFormatSettings;

// One argument of Format, a typed entry of its open argument list.
class FormatArg {
public:
  enum class Kind { Integer, Int64, Float, Currency, String, Pointer };

  FormatArg(int value) : kind_(Kind::Integer), int_(value) {}
  FormatArg(unsigned value) : kind_(Kind::Int64), int_(value) {}
  FormatArg(long value) : kind_(Kind::Int64), int_(value) {}
  FormatArg(unsigned long value) : kind_(Kind::Int64), int_(static_cast<std::int64_t>(value)) {}
  FormatArg(long long value) : kind_(Kind::Int64), int_(value) {}
  FormatArg(unsigned long long value)
      : kind_(Kind::Int64), int_(static_cast<std::int64_t>(value)) {}
  FormatArg(double value) : kind_(Kind::Float), float_(value) {}
  FormatArg(Currency value) : kind_(Kind::Currency), int_(value.scaled) {}
  FormatArg(const QString& value) : kind_(Kind::String), string_(value) {}
  FormatArg(const char* value) : kind_(Kind::String), string_(QString::fromUtf8(value)) {}
  FormatArg(QChar value) : kind_(Kind::String), string_(value) {}
  FormatArg(char value) : kind_(Kind::String), string_(QChar::fromLatin1(value)) {}
  FormatArg(const void* value) : kind_(Kind::Pointer), pointer_(value) {}
  FormatArg(bool) = delete;  // no specifier takes a boolean

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return int_; }  // Integer, Int64; scaled value for Currency
  double floating() const { return float_; }
  const QString& string() const { return string_; }
  const void* pointer() const { return pointer_; }

private:
  Kind kind_;
  std::int64_t int_ = 0;
  double float_ = 0;
  const void* pointer_ = nullptr;
  QString string_;
};

// %[index:][-][width][.precision]type with type in d u e f g n m p s x (any case),
// '*' for width or precision takes the next argument, %% is a percent sign.
// Raises EConvertError when a specifier does not fit its argument.
QString Format(const QString& format, std::initializer_list<FormatArg> args);
QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings);
QString Format(const QString& format, std::span<const FormatArg> args);
QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Picture formats: "positive;negative;zero" sections of 0 # . , E+ E- e+ e-
// and quoted literals; halves round away from zero.
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);
QString FormatCurr(const QString& format, Currency value);
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings);

QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& settings);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings);

// Specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : and quoted text; m right after h means minutes.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
QString DateTimeToStr(TDateTime value);  // short date, long time unless midnight
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings);
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings& settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings& settings);

// Blanks around the text, a sign, the profile's decimal separator and an exponent
// are accepted; thousands separators are not. Failures raise EConvertError.
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);
// True for a number TryStrToFloat does not read because its magnitude is
// beyond the largest double (about 1.8E308).
bool IsTooLargeFloatText(const QString& text);
double StrToFloatDef(const QString& text, double fallback);
double StrToFloatDef(const QString& text, double fallback, const TFormatSettings& settings);
Currency StrToCurr(const QString& text);
Currency StrToCurr(const QString& text, const TFormatSettings& settings);
bool TryStrToCurr(const QString& text, Currency& value);
bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& settings);
Currency StrToCurrDef(const QString& text, Currency fallback);

// Dates follow the short date format's field order with the profile's date
// separator only; two-digit years go through the century window; a missing
// year is the current one. Times take h:n[:s[.z]] with optional AM/PM text.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& settings);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
bool TryStrToTime(const QString& text, TDateTime& value);
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings);

// Round is half to even; out of range raises EInvalidOp.
std::int64_t Round(double value);
std::int64_t Trunc(double value);
double Int(double value);
double Frac(double value);
// Rounds to 10^digit (digit -2 is hundredths): RoundTo half to even,
// SimpleRoundTo half away from zero, both on the decimal digits of the value.
double RoundTo(double value, int digit);
double SimpleRoundTo(double value, int digit = -2);
