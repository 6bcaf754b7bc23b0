// Variant: the dynamically typed value shared by the report engines, the script
// engine and the data layer, with the conversion, comparison and
// arithmetic rules.
#pragma once

#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class TAutomationObject;
class TObject;

using TVarType = std::uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varDispatch = 0x0009;  // a shared TAutomationObject
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varObject = 0x0049;  // non-owning TObject*
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varOleStr = varString;  // one string kind answers to both names
inline constexpr TVarType varArray = 0x2000;      // one-dimensional, of Variant, with a low bound
inline constexpr TVarType varTypeMask = 0x0FFF;

// Conversions raise EVariantError "Could not convert variant of type (A) into
// type (B)" (or "Overflow while converting ...") unless noted; Empty reads as 0,
// "", False, nil or an empty array, and Null converts to nothing but Empty,
// Null and a nil object.
class Variant {
public:
  Variant() noexcept {}
  Variant(bool value) noexcept : type_(varBoolean), bool_(value) {}
  // Each integer type keeps its kind: short is varSmallint, unsigned char varByte, ...
  template <std::integral T>
    requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < 8))
  Variant(T value) noexcept : type_(IntegerTypeOf<T>()), int_(value) {}
  // Unsigned 64-bit values past the Int64 range become Doubles.
  template <std::unsigned_integral T>
    requires(sizeof(T) == 8)
  Variant(T value) noexcept : Variant(FromUnsigned(value)) {}
  Variant(float value) noexcept : type_(varSingle), real_(value) {}
  Variant(double value) noexcept : type_(varDouble), real_(value) {}
  Variant(Currency value) noexcept : type_(varCurrency), int_(value.scaled) {}
  Variant(QString value);
  Variant(const char* utf8);
  Variant(TObject* object) noexcept : type_(varObject), object_(object) {}
  Variant(std::shared_ptr<TAutomationObject> object);
  Variant(const void*) = delete;  // any other pointer would silently become a Boolean
  // operator[] counts from 0 whatever the low bound; scripts index from it.
  explicit Variant(std::vector<Variant> elements, int lowBound = 0);

  static Variant Null() noexcept;
  static Variant FromDate(TDateTime value) noexcept;

  // Scalars are copied inline: scripts and expressions copy values in their
  // innermost loops; strings and arrays share their data.
  Variant(const Variant& other) {
    if (other.Shares()) CopyFrom(other);
    else CopyScalar(other);
  }
  Variant(Variant&& other) noexcept {
    if (other.Shares()) MoveFrom(other);
    else CopyScalar(other);
  }
  Variant& operator=(const Variant& other) {
    if (!Shares() && !other.Shares()) CopyScalar(other);
    else AssignShared(other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (!Shares() && !other.Shares()) CopyScalar(other);
    else MoveAssignShared(other);
    return *this;
  }
  ~Variant() {
    if (Shares()) Release();
  }

  TVarType Type() const { return type_; }

  // Doubles, dates and currency round half to even on the way to integers.
  int AsInteger() const {
    return type_ == varInteger ? static_cast<int>(int_) : static_cast<int>(ToInt64For(varInteger));
  }
  std::int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;  // nonzero is True; a string may read "True"/"False" in any case
  QString AsString() const;  // Booleans read "True"/"False"
  TObject* AsObject() const;  // Empty and Null give nullptr
  const std::vector<Variant>& AsArray() const;
  int ArrayLowBound() const { return type_ == varArray ? lowBound_ : 0; }
  TAutomationObject* AsDispatch() const;  // Empty and Null give nullptr

  // Array elements; an index outside the array raises EVariantError. The
  // non-const form copies a shared array first, so copies never see the change.
  const Variant& operator[](int index) const;
  Variant& operator[](int index);

  // Appends to a String value; in place when no other value shares it, so
  // that a string built piece by piece grows in linear time.
  void AppendText(const QString& text);

  Variant& operator+=(const Variant& other);
  Variant& operator-=(const Variant& other);
  Variant& operator*=(const Variant& other);
  Variant& operator/=(const Variant& other);

private:
  static Variant FromInteger(std::int64_t value, TVarType type) noexcept;
  static Variant FromUnsigned(std::uint64_t value) noexcept;
  template <std::integral T>
  static constexpr TVarType IntegerTypeOf();

  friend Variant VarAsType(const Variant& v, TVarType type);
  // Converts and checks the range of the integer kind asked for.
  std::int64_t ToInt64For(TVarType target) const;
  // Strings and arrays are the only kinds from varString up: two tests on
  // the path every copy of a scalar takes.
  bool Shares() const { return type_ >= varString || type_ == varDispatch; }
  void CopyScalar(const Variant& other) noexcept {
    type_ = other.type_;
    int_ = other.int_;  // the whole 8-byte union: every scalar lives in it
  }
  void AssignShared(const Variant& other);
  void MoveAssignShared(Variant& other) noexcept;
  void Release() noexcept;
  void CopyFrom(const Variant& other);
  void MoveFrom(Variant& other) noexcept;

  TVarType type_ = varEmpty;
  std::int32_t lowBound_ = 0;  // of an array; fills the padding before the union
  union {
    std::int64_t int_ = 0;  // integer kinds; currency as its scaled value
    double real_;           // single (held exactly), double, date
    bool bool_;
    TObject* object_;
    std::shared_ptr<QString> string_;  // changed in place only by AppendText
    std::shared_ptr<std::vector<Variant>> array_;
    std::shared_ptr<TAutomationObject> dispatch_;
  };
};

template <std::integral T>
constexpr TVarType Variant::IntegerTypeOf() {
  constexpr bool sign = std::is_signed_v<T>;
  if constexpr (sizeof(T) == 1) return sign ? varShortInt : varByte;
  else if constexpr (sizeof(T) == 2) return sign ? varSmallint : varWord;
  else if constexpr (sizeof(T) == 4) return sign ? varInteger : varLongWord;
  else return varInt64;
}

// --- Kinds ---

inline TVarType VarType(const Variant& v) { return v.Type(); }
inline bool VarIsType(const Variant& v, TVarType type) { return v.Type() == type; }
inline bool VarIsNull(const Variant& v) { return v.Type() == varNull; }
inline bool VarIsEmpty(const Variant& v) { return v.Type() == varEmpty; }
// Empty, or an object reference that is nil.
bool VarIsClear(const Variant& v);
// Integer kinds, Single, Double and Currency; not Boolean, Date or String.
bool VarIsNumeric(const Variant& v);
inline bool VarIsStr(const Variant& v) { return v.Type() == varString; }
inline bool VarIsArray(const Variant& v) { return v.Type() == varArray; }
QString VarTypeAsText(TVarType type);  // "Integer", "String", ... as in error messages

// Converts to the kind asked for; varEmpty and varNull always succeed.
Variant VarAsType(const Variant& v, TVarType type);
QString VarToStr(const Variant& v);  // Null gives ""
QString VarToStrDef(const Variant& v, const QString& fallback);  // for Null and Empty

// --- Arrays (one dimension; dim must be 1) ---

Variant VarArrayOf(std::vector<Variant> elements, int lowBound = 0);
int VarArrayLowBound(const Variant& v, int dim);
int VarArrayHighBound(const Variant& v, int dim);

// --- Comparison ---
// Numbers compare by value across kinds (Boolean True is -1); a string met by a
// number, a date or a Boolean is converted to that kind first (EVariantError when
// it cannot be). Empty takes the other side's kind. Null equals Null and orders
// below every other value. Objects are equal only when identical; arrays compare
// element by element.

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// vrNotEqual for pairs that have no natural order: Null against a value, two objects.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
// A total order for sorting: < 0, 0, > 0. Strings compare case-sensitively.
int VarCompare(const Variant& a, const Variant& b);
// As VarCompare, but strings compare without regard to case.
int VarCompareText(const Variant& a, const Variant& b);

bool operator==(const Variant& a, const Variant& b);
std::weak_ordering operator<=>(const Variant& a, const Variant& b);

// --- Arithmetic ---
// Null in, Null out. "+" joins two strings; otherwise strings must read as numbers.
// Integers give integers (Int64 past the Integer range, Double past Int64),
// Currency meets integers and Currency as Currency, anything with a Double gives
// a Double, a Date plus or minus a number is a Date and Date - Date a Double.
// "/" always gives a Double and raises EZeroDivide; div and mod round their
// operands to integers and raise EDivByZero. and/or/xor/not work on Booleans
// when both sides are Booleans, otherwise bitwise on integers (True is -1).

Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);
Variant VarIntDiv(const Variant& a, const Variant& b);
Variant VarMod(const Variant& a, const Variant& b);
Variant VarAnd(const Variant& a, const Variant& b);
Variant VarOr(const Variant& a, const Variant& b);
Variant VarXor(const Variant& a, const Variant& b);
Variant VarNot(const Variant& a);
Variant VarNeg(const Variant& a);

inline Variant operator%(const Variant& a, const Variant& b) { return VarMod(a, b); }
inline Variant operator&(const Variant& a, const Variant& b) { return VarAnd(a, b); }
inline Variant operator|(const Variant& a, const Variant& b) { return VarOr(a, b); }
inline Variant operator^(const Variant& a, const Variant& b) { return VarXor(a, b); }
inline Variant operator!(const Variant& a) { return VarNot(a); }
inline Variant operator-(const Variant& a) { return VarNeg(a); }
