// Variant storage and the variant rules: conversions between
// kinds, ordering across kinds, and the arithmetic and logical operators.
#include "platform/rtl/variant.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"

#include <cmath>
#include <functional>
#include <limits>
#include <new>

// Scalars and one shared pointer share the storage; keep arrays of variants compact.
static_assert(sizeof(Variant) <= 24);

namespace {

// Negating this value, or dividing it by -1, gives a result Int64 cannot hold, so VarNeg and
// VarIntDiv test for it first.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
// A double holds 2^63 exactly but not the largest Int64, 2^63 - 1, so range checks on doubles
// compare against this with a strict less-than.
constexpr double kTwoPow63 = 9223372036854775808.0;

// The kinds whose plain value sits in int_. Currency keeps its scaled amount there too but is left
// out, so callers that accept it test for it separately. A new integer kind has to be added here
// and in FitsIn, or the conversions refuse it.
bool IsIntegerType(TVarType type) {
  switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// Range check after a value has been brought to 64 bits: 300 fails for varByte and passes for
// varWord. The default answers true because varInt64 takes whatever an int64 can hold.
bool FitsIn(TVarType type, std::int64_t value) {
  switch (type) {
    case varShortInt: return value >= -128 && value <= 127;
    case varSmallint: return value >= -32768 && value <= 32767;
    case varInteger:
      return value >= std::numeric_limits<std::int32_t>::min() &&
             value <= std::numeric_limits<std::int32_t>::max();
    case varByte: return value >= 0 && value <= 0xFF;
    case varWord: return value >= 0 && value <= 0xFFFF;
    case varLongWord: return value >= 0 && value <= 0xFFFFFFFFLL;
    default: return true;
  }
}

[[noreturn]] void RaiseCannotConvert(TVarType from, TVarType to) {
  throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void RaiseOverflow(TVarType from, TVarType to) {
  throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void RaiseNotAnArray() {
  throw EVariantError(QStringLiteral("Variant is not an array"));
}

// Arrays have one dimension, numbered 1. The kind is checked first, so a variant that is no array
// reports that whatever dim is.
void CheckArrayDimension(const Variant& v, int dim) {
  if (!VarIsArray(v)) RaiseNotAnArray();
  if (dim != 1)
    throw EVariantError(QStringLiteral("Variant array dimension out of range (%1)").arg(dim));
}

// The index is an offset from 0 into the elements. The array's low bound is not subtracted, so the
// first element is 0 even when the low bound is 1.
void CheckIndex(const std::vector<Variant>& elements, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
    throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
}

std::int64_t RoundReal(double value, TVarType from, TVarType to) {
  // NaN is tested by itself because it orders against nothing and would otherwise be reported as
  // an overflow.
  if (std::isnan(value)) RaiseCannotConvert(from, to);
  // Infinities and magnitudes of 2^63 or more stop here, before the conversion. The nearest double
  // below the limit is 2^63 - 1024, already whole, so rounding cannot carry a passed value out of
  // range.
  if (!(std::fabs(value) < kTwoPow63)) RaiseOverflow(from, to);
  return Round(value);
}

// Integer results stay Integer while they fit, unless an operand was Int64.
Variant IntegerResult(std::int64_t value, bool wide) {
  // 2147483647 stays an Integer and 2147483648 becomes Int64. With wide set even 5 stays Int64, so
  // a calculation begun in Int64 does not narrow along the way.
  if (!wide && FitsIn(varInteger, value)) return static_cast<std::int32_t>(value);
  return value;
}

// The order of attempts decides the kind. Integers come first, so a long whole number keeps all
// its digits instead of rounding to a double, and '$10' gives 16; then reals, then dates if the
// caller allows them. On failure number is left untouched.
bool TryNumberFromText(const QString& text, bool dateContext, Variant& number) {
  const QString trimmed = text.trimmed();
  qint64 integer = 0;
  double real = 0;
  TDateTime date = 0;
  if (TryStrToInt64(trimmed, integer)) number = IntegerResult(integer, false);
  else if (TryStrToFloat(trimmed, real)) number = real;
  else if (dateContext && TryStrToDateTime(trimmed, date)) number = Variant::FromDate(date);
  else return false;
  return true;
}

// The number an operand stands for in arithmetic and comparison: Booleans and
// Empty become Integers, Singles Doubles, and a string what it reads as (a date
// text counts when the other side is a Date).
Variant NumericOf(const Variant& v, bool dateContext) {
  switch (v.Type()) {
    case varEmpty: return 0;
    case varBoolean: return v.AsBoolean() ? -1 : 0;
    case varSingle: return v.AsDouble();
    case varString: {
      Variant number;
      if (!TryNumberFromText(v.AsString(), dateContext, number))
        RaiseCannotConvert(varString, dateContext ? varDate : varDouble);
      return number;
    }
    // The operators and Order deal with Null before they get here, so what normally ends in this
    // error is an object or an array used as a number.
    case varNull:
    case varObject:
    case varDispatch:
    case varArray:
      throw EVariantError(QStringLiteral("Invalid variant operation"));
    default:
      // Integer kinds, Double, Currency and Date pass unchanged. With the cases above, callers
      // therefore see only those kinds in the result and need no branch for text, Boolean or
      // Single.
      return v;
  }
}

bool AnyNull(const Variant& a, const Variant& b) { return VarIsNull(a) || VarIsNull(b); }

template <class T>
int ThreeWay(T a, T b) {
  // Compares rather than subtracts: the difference of two Int64 values can overflow, and that of
  // two unsigned sizes wraps round.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// --- Comparison ---

int Order(const Variant& a, const Variant& b, bool ignoreCase, bool& unordered);

// The first pair of elements that differs decides; if there is none, the shorter array comes
// first, so [1, 2] precedes [1, 2, 0] but follows [1, 1, 9]. Low bounds play no part. A pair that
// is only "not equal" marks the whole comparison so through the shared flag.
int CompareArrays(const std::vector<Variant>& a, const std::vector<Variant>& b, bool ignoreCase,
                  bool& unordered) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (const int c = Order(a[i], b[i], ignoreCase, unordered)) return c;
  }
  return ThreeWay(a.size(), b.size());
}

// Brings an amount or an integer to Currency's scale. The product is formed in 128 bits because a
// large Int64 times the scale does not fit in 64. Other kinds must not be passed.
__int128 ScaledOf(const Variant& v) {
  if (v.Type() == varCurrency) return v.AsCurrency().scaled;
  return static_cast<__int128>(v.AsInt64()) * Currency::Scale;
}

int CompareNumbers(const Variant& a, const Variant& b) {
  // Each side is told whether the other is a Date, so a date text is read as a date only beside
  // one. Text that reads as no number raises, which means a comparison can throw.
  const Variant x = NumericOf(a, b.Type() == varDate);
  const Variant y = NumericOf(b, a.Type() == varDate);
  const bool xExact = IsIntegerType(x.Type()), yExact = IsIntegerType(y.Type());
  // Integers are compared as integers because doubles lose units above 2^53: 9007199254740993 and
  // 9007199254740992 would come out equal.
  if (xExact && yExact) return ThreeWay(x.AsInt64(), y.AsInt64());
  if ((xExact || x.Type() == varCurrency) && (yExact || y.Type() == varCurrency))
    return ThreeWay(ScaledOf(x), ScaledOf(y));
  return ThreeWay(x.AsDouble(), y.AsDouble());
}

// Three-way order of any two values; sets `unordered` when the answer is only
// "not equal" (Null against a value, two distinct objects).
// Objects are equal only to themselves; any other pair is unordered.
template <typename T>
int IdentityOrder(T* x, T* y, bool& unordered) {
  if (x == y) return 0;
  unordered = true;
  // std::less gives a consistent order even for pointers to unrelated objects, which the built-in
  // < does not promise.
  return std::less<T*>()(x, y) ? -1 : 1;
}

// The order of the tests matters: Null is settled before any conversion, Empty then takes the
// other side's kind, and only what no special rule claims is compared as numbers.
int Order(const Variant& a, const Variant& b, bool ignoreCase, bool& unordered) {
  const TVarType ta = a.Type(), tb = b.Type();
  if (ta == varNull || tb == varNull) {
    // The flag is only ever raised, not cleared, because the elements of an array share it.
    unordered = unordered || ta != tb;
    // Null sorts before any value: with a Null and b = 5 this is ThreeWay(false, true), -1. Two
    // Nulls give 0.
    return ThreeWay(tb == varNull, ta == varNull);
  }
  if (ta == varEmpty && tb == varEmpty) return 0;
  // Empty becomes the neutral value of the other kind, such as 0, "" or False, and the comparison
  // starts again. Neither side is Empty the second time, so the recursion ends.
  if (ta == varEmpty) return Order(VarAsType(a, tb), b, ignoreCase, unordered);
  if (tb == varEmpty) return Order(a, VarAsType(b, ta), ignoreCase, unordered);
  if (ta == varString && tb == varString) {
    const int c = ignoreCase ? AnsiCompareText(a.AsString(), b.AsString())
                             : AnsiCompareStr(a.AsString(), b.AsString());
    return ThreeWay(c, 0);
  }
  // AsArray raises for a side that is not an array, so an array compares only with another array
  // or with Empty, which was converted above.
  if (ta == varArray || tb == varArray)
    return CompareArrays(a.AsArray(), b.AsArray(), ignoreCase, unordered);
  if (ta == varDispatch || tb == varDispatch) return IdentityOrder(a.AsDispatch(), b.AsDispatch(), unordered);
  if (ta == varObject || tb == varObject) return IdentityOrder(a.AsObject(), b.AsObject(), unordered);
  // The text is read as a Boolean here, not as a number, so "True" equals True and so does "5".
  // True counts as -1 and therefore sorts before False.
  if ((ta == varBoolean && tb == varString) || (ta == varString && tb == varBoolean))
    return ThreeWay(a.AsBoolean() ? -1 : 0, b.AsBoolean() ? -1 : 0);
  return CompareNumbers(a, b);
}

// --- Arithmetic ---

enum class Op { Add, Subtract, Multiply };

double Apply(Op op, double x, double y) {
  switch (op) {
    case Op::Add: return x + y;
    case Op::Subtract: return x - y;
    case Op::Multiply: break;
  }
  return x * y;
}

Currency Apply(Op op, Currency x, Currency y) {
  switch (op) {
    case Op::Add: return x + y;
    case Op::Subtract: return x - y;
    case Op::Multiply: break;
  }
  return x * y;
}

// False when the result leaves the int64 range.
bool Apply(Op op, std::int64_t x, std::int64_t y, std::int64_t& result) {
  switch (op) {
    // The builtin returns true on overflow, hence the negation. After a false return result holds
    // a wrapped value and must not be used.
    case Op::Add: return !__builtin_add_overflow(x, y, &result);
    case Op::Subtract: return !__builtin_sub_overflow(x, y, &result);
    case Op::Multiply: break;
  }
  return !__builtin_mul_overflow(x, y, &result);
}

// The stronger kind decides how the sum is done: Date, then Double, then Currency, then integers.
// Null must be handled by the caller, since NumericOf raises for it.
Variant NumericOp(Op op, const Variant& a, const Variant& b) {
  const Variant x = NumericOf(a, b.Type() == varDate);
  const Variant y = NumericOf(b, a.Type() == varDate);
  const TVarType tx = x.Type(), ty = y.Type();
  if (tx == varDate || ty == varDate) {
    const double r = Apply(op, x.AsDouble(), y.AsDouble());
    // A Date plus or minus a number is a Date, a Date minus a Date is a plain Double, and a
    // product with a Date is a Double as well.
    const bool bothDates = tx == varDate && ty == varDate;
    const bool isDate = op == Op::Add || (op == Op::Subtract && !bothDates);
    return isDate ? Variant::FromDate(r) : Variant(r);
  }
  if (tx == varDouble || ty == varDouble) return Apply(op, x.AsDouble(), y.AsDouble());
  if (tx == varCurrency || ty == varCurrency) {
    // Amount times count stays exact; amount times amount rounds.
    if (op == Op::Multiply && tx != ty)
      return tx == varCurrency ? x.AsCurrency() * y.AsInt64() : y.AsCurrency() * x.AsInt64();
    return Apply(op, x.AsCurrency(), y.AsCurrency());
  }
  std::int64_t r = 0;
  // An integer overflow does not raise; the operation is repeated in doubles. 9223372036854775807
  // + 1 gives the Double 9223372036854775808.
  if (!Apply(op, x.AsInt64(), y.AsInt64(), r)) return Apply(op, x.AsDouble(), y.AsDouble());
  return IntegerResult(r, tx == varInt64 || ty == varInt64);
}

struct IntegerOperands {
  std::int64_t x;
  std::int64_t y;
  bool wide;
};

// Operands of div and mod: rounded to integers, the divisor nonzero.
IntegerOperands IntegerOperandsOf(const Variant& a, const Variant& b) {
  // Date texts are not accepted here, even beside a Date.
  const Variant x = NumericOf(a, false);
  const Variant y = NumericOf(b, false);
  const IntegerOperands result{x.AsInt64(), y.AsInt64(),
                               x.Type() == varInt64 || y.Type() == varInt64};
  // Tested after rounding, so a divisor of 0.4 has already become 0 and raises too.
  if (result.y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  return result;
}

// An operand of and/or/xor/not: a Boolean (or a text reading True/False, or
// Empty beside a Boolean) is -1/0 and keeps the result Boolean; the rest are integers.
struct LogicalOperand {
  std::int64_t value;
  bool boolean;
  bool wide;
};

LogicalOperand LogicalOf(const Variant& v, bool besideBoolean) {
  Variant number;
  bool flag = false;
  switch (v.Type()) {
    case varBoolean:
      return {v.AsBoolean() ? -1 : 0, true, false};
    case varEmpty:
      return {0, besideBoolean, false};
    case varString:
      // Numbers are tried first because TryStrToBool accepts them as well: "6" would otherwise
      // turn into a Boolean and lose its bits.
      if (TryNumberFromText(v.AsString(), false, number)) break;
      if (!TryStrToBool(v.AsString().trimmed(), flag)) RaiseCannotConvert(varString, varBoolean);
      return {flag ? -1 : 0, true, false};
    default:
      number = NumericOf(v, false);
  }
  return {number.AsInt64(), false, number.Type() == varInt64};
}

template <class F>
Variant LogicalOp(const Variant& a, const Variant& b, F op) {
  if (AnyNull(a, b)) return Variant::Null();
  const LogicalOperand x = LogicalOf(a, b.Type() == varBoolean);
  const LogicalOperand y = LogicalOf(b, a.Type() == varBoolean);
  // True is -1, all bits set, so the bitwise operators give the logical answer too: -1 & 0 is 0,
  // and -1 ^ -1 is 0.
  const std::int64_t r = op(x.value, y.value);
  // One integer operand makes the result an integer: True and 6 is -1 & 6, which is 6.
  if (x.boolean && y.boolean) return r != 0;
  return IntegerResult(r, x.wide || y.wide);
}

}  // namespace

// --- Storage ---

Variant::Variant(QString value)
    : type_(varString), string_(std::make_shared<QString>(std::move(value))) {}

Variant::Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}

Variant::Variant(std::shared_ptr<TAutomationObject> object) : type_(varDispatch), dispatch_(std::move(object)) {}

Variant::Variant(std::vector<Variant> elements, int lowBound)
    : type_(varArray), lowBound_(lowBound), array_(std::make_shared<std::vector<Variant>>(std::move(elements))) {}

Variant Variant::Null() noexcept {
  Variant v;
  // Null carries no payload to destroy, so changing the tag is enough.
  v.type_ = varNull;
  return v;
}

Variant Variant::FromDate(TDateTime value) noexcept {
  Variant v(value);
  // Date and Double both keep their value in real_, so only the tag has to change.
  v.type_ = varDate;
  return v;
}

// Does not check that value fits type. The caller must have done so, as VarAsType does through
// ToInt64For.
Variant Variant::FromInteger(std::int64_t value, TVarType type) noexcept {
  Variant v;
  v.type_ = type;
  v.int_ = value;
  return v;
}

Variant Variant::FromUnsigned(std::uint64_t value) noexcept {
  // Values above the largest Int64 become a Double and may be rounded: 18446744073709551615 turns
  // into 18446744073709551616.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<double>(value);
  return FromInteger(static_cast<std::int64_t>(value), varInt64);
}

// Both assignments take the value first: `other` may live inside this array.
void Variant::AssignShared(const Variant& other) {
  if (this != &other) {
    // In v = v[0] the Release below may destroy the very element being assigned; the copy keeps
    // its contents alive. MoveFrom then empties the copy, so its destructor gives up nothing.
    Variant copy(other);
    Release();
    MoveFrom(copy);
  }
}

void Variant::MoveAssignShared(Variant& other) noexcept {
  if (this != &other) {
    Variant taken(std::move(other));
    Release();
    MoveFrom(taken);
  }
}

// The shared pointers overlay the scalars, so the tag alone tells which destructor to run.
// Resetting it to varEmpty makes a second call harmless. A varObject pointer is not owned and is
// simply dropped.
void Variant::Release() noexcept {
  if (type_ == varString) string_.~shared_ptr();
  else if (type_ == varArray) array_.~shared_ptr();
  else if (type_ == varDispatch) dispatch_.~shared_ptr();
  type_ = varEmpty;
  int_ = 0;
}

// Expects *this to be released.
void Variant::CopyFrom(const Variant& other) {
  switch (other.type_) {
    // Placement new is needed because no live shared_ptr exists in the storage; plain assignment
    // would first try to release whatever bits lie there.
    case varString: new (&string_) std::shared_ptr<QString>(other.string_); break;
    case varArray:
      // The copy shares the elements; the writing operator[] separates them when needed. The low
      // bound is each variant's own.
      new (&array_) std::shared_ptr<std::vector<Variant>>(other.array_);
      lowBound_ = other.lowBound_;
      break;
    case varDispatch: new (&dispatch_) std::shared_ptr<TAutomationObject>(other.dispatch_); break;
    case varBoolean: bool_ = other.bool_; break;
    case varObject: object_ = other.object_; break;
    case varSingle:
    case varDouble:
    case varDate: real_ = other.real_; break;
    // Integers and Currency's scaled amount both travel in int_.
    default: int_ = other.int_;
  }
  type_ = other.type_;
}

void Variant::MoveFrom(Variant& other) noexcept {
  switch (other.type_) {
    case varString: new (&string_) std::shared_ptr<QString>(std::move(other.string_)); break;
    case varArray:
      new (&array_) std::shared_ptr<std::vector<Variant>>(std::move(other.array_));
      lowBound_ = other.lowBound_;
      break;
    case varDispatch: new (&dispatch_) std::shared_ptr<TAutomationObject>(std::move(other.dispatch_)); break;
    default: CopyFrom(other);  // scalars cannot throw
  }
  type_ = other.type_;
  // Destroys the emptied pointer and leaves other Empty, so its own destructor has nothing to do.
  other.Release();
}

// --- Conversions ---

std::int64_t Variant::ToInt64For(TVarType target) const {
  // Works in two steps: any kind is first brought to an int64, then checked against the target.
  // For varByte, "300" reads well and fails only at the final FitsIn.
  std::int64_t value = 0;
  switch (type_) {
    case varEmpty: break;
    case varBoolean: value = bool_ ? -1 : 0; break;
    case varCurrency: value = AsCurrency().ToInt64(); break;
    case varSingle:
    case varDouble:
    case varDate: value = RoundReal(real_, type_, target); break;
    case varString: {
      Variant number;
      if (!TryNumberFromText(*string_, false, number)) RaiseCannotConvert(type_, target);
      // The text was read as an integer or as a Double, and each sits in a different member. A
      // Double is rounded, so a text of 2.7 gives 3.
      value = number.Type() == varDouble ? RoundReal(number.real_, type_, target) : number.int_;
      break;
    }
    default:
      if (!IsIntegerType(type_)) RaiseCannotConvert(type_, target);
      value = int_;
  }
  if (!FitsIn(target, value)) RaiseOverflow(type_, target);
  return value;
}

std::int64_t Variant::AsInt64() const { return ToInt64For(varInt64); }

double Variant::AsDouble() const {
  double value = 0;
  switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return bool_ ? -1 : 0;
    case varCurrency: return AsCurrency().ToDouble();
    case varSingle:
    case varDouble:
    case varDate: return real_;
    case varString:
      if (!TryStrToFloat(string_->trimmed(), value)) RaiseCannotConvert(type_, varDouble);
      return value;
    default:
      if (!IsIntegerType(type_)) RaiseCannotConvert(type_, varDouble);
      // Magnitudes above 2^53 may be rounded here.
      return static_cast<double>(int_);
  }
}

Currency Variant::AsCurrency() const {
  Currency value;
  // An EMathError raised by the Currency conversions leaves as an EVariantError that names both
  // kinds, so callers need to catch only one sort of failure.
  try {
    switch (type_) {
      case varEmpty: return value;
      case varBoolean: return Currency::FromInt64(bool_ ? -1 : 0);
      case varCurrency: return Currency::FromScaled(int_);
      case varSingle:
      case varDouble:
      case varDate: return Currency::FromDouble(real_);
      case varString:
        if (!TryStrToCurr(string_->trimmed(), value)) RaiseCannotConvert(type_, varCurrency);
        return value;
      default:
        if (!IsIntegerType(type_)) RaiseCannotConvert(type_, varCurrency);
        return Currency::FromInt64(int_);
    }
  } catch (const EMathError&) {
    RaiseOverflow(type_, varCurrency);
  }
}

TDateTime Variant::AsDateTime() const {
  TDateTime value = 0;
  switch (type_) {
    case varString:
      if (!TryStrToDateTime(string_->trimmed(), value)) RaiseCannotConvert(type_, varDate);
      return value;
    // Listed so that the message names Date; through AsDouble it would name Double.
    case varNull:
    case varObject:
    case varArray:
      RaiseCannotConvert(type_, varDate);
    default:
      // A number is taken as the date value itself, and Empty gives 0.
      return AsDouble();
  }
}

bool Variant::AsBoolean() const {
  bool value = false;
  switch (type_) {
    case varEmpty: return false;
    case varBoolean: return bool_;
    case varSingle:
    case varDouble:
    // Nothing is rounded first, so 0.5 is true.
    case varDate: return real_ != 0;
    case varString:
      if (!TryStrToBool(string_->trimmed(), value)) RaiseCannotConvert(type_, varBoolean);
      return value;
    default:
      // Currency's scaled value is zero exactly when the amount is.
      if (!IsIntegerType(type_) && type_ != varCurrency) RaiseCannotConvert(type_, varBoolean);
      return int_ != 0;
  }
}

QString Variant::AsString() const {
  switch (type_) {
    case varEmpty: return QString();
    case varBoolean: return bool_ ? QStringLiteral("True") : QStringLiteral("False");
    case varCurrency: return CurrToStr(AsCurrency());
    case varSingle: return FloatToStrF(real_, ffGeneral, 7, 0);  // a Single's own precision
    case varDouble: return FloatToStr(real_);
    case varDate: return DateTimeToStr(real_);
    case varString: return *string_;
    default:
      // Null ends here and raises; VarToStr and VarToStrDef test for it beforehand.
      if (!IsIntegerType(type_)) RaiseCannotConvert(type_, varString);
      return QString::number(int_);
  }
}

TAutomationObject* Variant::AsDispatch() const {
  // The pointer is borrowed: it is good only while this variant or another owner keeps the object.
  if (type_ == varDispatch) return dispatch_.get();
  if (type_ != varEmpty && type_ != varNull) RaiseCannotConvert(type_, varDispatch);
  return nullptr;
}

TObject* Variant::AsObject() const {
  if (type_ == varObject) return object_;
  if (type_ != varEmpty && type_ != varNull) RaiseCannotConvert(type_, varObject);
  return nullptr;
}

const std::vector<Variant>& Variant::AsArray() const {
  // Static because a reference is returned: Empty reads as an array without elements. Null raises
  // here, unlike in AsObject and AsDispatch.
  static const std::vector<Variant> none;
  if (type_ == varArray) return *array_;
  if (type_ != varEmpty) RaiseCannotConvert(type_, varArray);
  return none;
}

const Variant& Variant::operator[](int index) const {
  if (type_ != varArray) RaiseNotAnArray();
  CheckIndex(*array_, index);
  return (*array_)[static_cast<std::size_t>(index)];
}

Variant& Variant::operator[](int index) {
  if (type_ != varArray) RaiseNotAnArray();
  CheckIndex(*array_, index);
  // Copy on write: after b = a, writing b[0] first gives b its own elements and leaves a as it
  // was. The check above comes first, so a bad index copies nothing. Nested arrays stay shared
  // until they are indexed for writing themselves.
  if (array_.use_count() > 1) array_ = std::make_shared<std::vector<Variant>>(*array_);
  return (*array_)[static_cast<std::size_t>(index)];
}

void Variant::AppendText(const QString& text) {
  // A sole owner appends in place, which spares repeated appends a full copy each time. A shared
  // string is replaced instead, so the other holders keep their text. A number turns into text: 5
  // with "x" gives "5x".
  if (type_ == varString && string_.use_count() == 1) string_->append(text);
  else *this = Variant(AsString() + text);
}

Variant& Variant::operator+=(const Variant& other) { return *this = *this + other; }
Variant& Variant::operator-=(const Variant& other) { return *this = *this - other; }
Variant& Variant::operator*=(const Variant& other) { return *this = *this * other; }
// The variant takes the kind of the result: an Integer 6 divided by 2 becomes the Double 3.
Variant& Variant::operator/=(const Variant& other) { return *this = *this / other; }

// --- Kinds ---

bool VarIsClear(const Variant& v) {
  // An object variant holding no object counts as clear; Null does not.
  return VarIsEmpty(v) || (v.Type() == varObject && v.AsObject() == nullptr);
}

// Judges the kind, not the content: the text "12", a Boolean and a Date all answer false.
bool VarIsNumeric(const Variant& v) {
  const TVarType type = v.Type();
  return IsIntegerType(type) || type == varSingle || type == varDouble || type == varCurrency;
}

QString VarTypeAsText(TVarType type) {
  switch (type) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varBoolean: return QStringLiteral("Boolean");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varObject: return QStringLiteral("Object");
    case varDispatch: return QStringLiteral("Dispatch");
    case varString: return QStringLiteral("String");
    case varArray: return QStringLiteral("Array");
    default: return QStringLiteral("Unknown");
  }
}

Variant VarAsType(const Variant& v, TVarType type) {
  if (v.Type() == type) return v;
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varSingle: return static_cast<float>(v.AsDouble());
    case varDouble: return v.AsDouble();
    case varCurrency: return v.AsCurrency();
    case varDate: return Variant::FromDate(v.AsDateTime());
    case varBoolean: return v.AsBoolean();
    case varString: return v.AsString();
    case varObject: return v.AsObject();
    // An array has already returned at the top and other kinds raise in AsArray, so this serves
    // Empty, which becomes an array without elements.
    case varArray: return Variant(v.AsArray(), v.ArrayLowBound());
    default:
      if (!IsIntegerType(type))
        throw EVariantError(QStringLiteral("Invalid variant type (%1)").arg(type));
      // ToInt64For rounds and checks the range, so FromInteger can store the value as it is: 3.7
      // as varByte gives 4, and 300 raises.
      return Variant::FromInteger(v.ToInt64For(type), type);
  }
}

QString VarToStr(const Variant& v) { return VarIsNull(v) ? QString() : v.AsString(); }

QString VarToStrDef(const Variant& v, const QString& fallback) {
  // Only Null and Empty take the fallback; a string of no characters is returned as it is.
  return VarIsNull(v) || VarIsEmpty(v) ? fallback : v.AsString();
}

// --- Arrays ---

Variant VarArrayOf(std::vector<Variant> elements, int lowBound) { return Variant(std::move(elements), lowBound); }

int VarArrayLowBound(const Variant& v, int dim) {
  CheckArrayDimension(v, dim);
  return v.ArrayLowBound();
}

int VarArrayHighBound(const Variant& v, int dim) {
  CheckArrayDimension(v, dim);
  // Low bound 1 with three elements gives 3; an array without elements gives one less than its low
  // bound. The sum is formed in 64 bits so that it cannot overflow on the way.
  return static_cast<int>(std::int64_t{v.ArrayLowBound()} + static_cast<std::int64_t>(v.AsArray().size()) - 1);
}

// --- Comparison ---

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  bool unordered = false;
  const int c = Order(a, b, false, unordered);
  if (c == 0) return vrEqual;
  // Null against 5 is reported as not equal here, while VarCompare answers -1 for the same pair.
  if (unordered) return vrNotEqual;
  return c < 0 ? vrLessThan : vrGreaterThan;
}

int VarCompare(const Variant& a, const Variant& b) {
  bool unordered = false;
  // The flag is dropped, so callers get a definite order even for pairs that are merely unequal.
  return Order(a, b, false, unordered);
}

int VarCompareText(const Variant& a, const Variant& b) {
  bool unordered = false;
  return Order(a, b, true, unordered);
}

bool operator==(const Variant& a, const Variant& b) { return VarCompare(a, b) == 0; }

std::weak_ordering operator<=>(const Variant& a, const Variant& b) {
  // The ordering is weak because equal values need not be interchangeable: the Integer 1 and the
  // text "1" compare equal.
  return VarCompare(a, b) <=> 0;
}

// --- Arithmetic ---

Variant operator+(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  const bool textA = VarIsStr(a) || VarIsEmpty(a), textB = VarIsStr(b) || VarIsEmpty(b);
  // Text joins only when the other side is text or Empty: "1" + "2" is "12" but "1" + 2 is 3. Two
  // Empties go on to the numeric sum and give the Integer 0.
  if (textA && textB && (VarIsStr(a) || VarIsStr(b))) return a.AsString() + b.AsString();
  return NumericOp(Op::Add, a, b);
}

Variant operator-(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  return NumericOp(Op::Subtract, a, b);
}

Variant operator*(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  return NumericOp(Op::Multiply, a, b);
}

Variant operator/(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  const double x = NumericOf(a, b.Type() == varDate).AsDouble();
  const double y = NumericOf(b, a.Type() == varDate).AsDouble();
  if (y == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  // The quotient is a Double even when it comes out whole; VarIntDiv is the integer division.
  return x / y;
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  const IntegerOperands o = IntegerOperandsOf(a, b);
  if (o.x == kInt64Min && o.y == -1) return kTwoPow63;  // the one quotient past Int64
  // The quotient is cut toward zero: -7 div 2 is -3.
  return IntegerResult(o.x / o.y, o.wide);
}

Variant VarMod(const Variant& a, const Variant& b) {
  if (AnyNull(a, b)) return Variant::Null();
  const IntegerOperands o = IntegerOperandsOf(a, b);
  // The remainder has the sign of the dividend: -7 mod 2 is -1.
  return IntegerResult(o.y == -1 ? 0 : o.x % o.y, o.wide);  // Int64 min % -1 would trap
}

Variant VarAnd(const Variant& a, const Variant& b) {
  return LogicalOp(a, b, [](std::int64_t x, std::int64_t y) { return x & y; });
}

Variant VarOr(const Variant& a, const Variant& b) {
  return LogicalOp(a, b, [](std::int64_t x, std::int64_t y) { return x | y; });
}

Variant VarXor(const Variant& a, const Variant& b) {
  return LogicalOp(a, b, [](std::int64_t x, std::int64_t y) { return x ^ y; });
}

Variant VarNot(const Variant& a) {
  if (VarIsNull(a)) return Variant::Null();
  // Nothing stands beside the operand, so Empty counts as the integer 0 and gives -1, while the
  // text "True" gives the Boolean False. For integers the bits flip: 5 becomes -6.
  const LogicalOperand x = LogicalOf(a, false);
  if (x.boolean) return x.value == 0;
  return IntegerResult(~x.value, x.wide);
}

Variant VarNeg(const Variant& a) {
  if (VarIsNull(a)) return Variant::Null();
  // Text and Booleans are negated as numbers, so True, which is -1, gives the Integer 1.
  const Variant x = NumericOf(a, false);
  switch (x.Type()) {
    case varDouble: return -x.AsDouble();
    case varDate: return Variant::FromDate(-x.AsDouble());
    case varCurrency: return -x.AsCurrency();
    default: break;
  }
  const std::int64_t value = x.AsInt64();
  if (value == kInt64Min) return kTwoPow63;
  // Negated in 64 bits, so the smallest Integer, -2147483648, gives the Int64 2147483648 instead
  // of overflowing.
  return IntegerResult(-value, x.Type() == varInt64);
}
