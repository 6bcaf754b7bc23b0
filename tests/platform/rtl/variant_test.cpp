// Variant: kinds kept by construction, conversions in every direction, the
// operators' result kinds, Null propagation, ordering across kinds, and
// Currency's rounding.
#include "platform/rtl/variant.h"

#include "platform/rtl/automation.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/object.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Int64Limits = std::numeric_limits<std::int64_t>;

// Builds a Currency variant, rounded to four decimals by FromDouble. A bare double in a table
// would become a Double variant and test another kind.
Variant Money(double value) { return Currency::FromDouble(value); }
// Builds a Date variant from a count of days; the same number passed plainly would be of kind
// Double.
Variant Day(double value) { return Variant::FromDate(value); }

::testing::AssertionResult SameKindAndValue(const Variant& actual, const Variant& expected) {
  // The kind has to be checked separately because VarCompare finds 1 and 1.0 equal; without this
  // step an Integer result would pass where a Double is expected.
  if (actual.Type() != expected.Type())
    return ::testing::AssertionFailure() << "kind " << VarTypeAsText(actual.Type()).toStdString()
                                         << ", expected " << VarTypeAsText(expected.Type()).toStdString();
  if (VarCompare(actual, expected) != 0)
    return ::testing::AssertionFailure() << "value " << VarToStr(actual).toStdString()
                                         << ", expected " << VarToStr(expected).toStdString();
  return ::testing::AssertionSuccess();
}

// Succeeds if the action throws E or a class derived from it and, when a message is given, if the
// text matches exactly. Another standard exception is turned into a failure with its text, so the
// rest of the test still runs.
template <class E>
::testing::AssertionResult Raises(const std::function<void()>& action, const QString& message = {}) {
  try {
    action();
  } catch (const E& e) {
    if (message.isEmpty() || e.Message() == message) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message: " << e.Message().toStdString();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "other exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing raised";
}

// The C++ type of the source picks the kind. An unsigned 64-bit value is the exception that looks
// at the number: 1 fits and becomes Int64, while 2^63 is one past the Int64 maximum and becomes
// Double. Narrow text gives varString, a QString gives varOleStr.
TEST(VariantTest, ConstructionKeepsTheKindOfTheSource) {
  TObject object;
  const struct {
    Variant value;
    TVarType kind;
  } cases[] = {
      {Variant(), varEmpty},
      {Variant::Null(), varNull},
      {Variant(true), varBoolean},
      {Variant(static_cast<signed char>(-1)), varShortInt},
      {Variant(static_cast<unsigned char>(200)), varByte},
      {Variant(static_cast<short>(-5)), varSmallint},
      {Variant(static_cast<unsigned short>(60000)), varWord},
      {Variant(7), varInteger},
      {Variant(4000000000u), varLongWord},
      {Variant(std::int64_t{1}), varInt64},
      {Variant(qint64{1}), varInt64},
      {Variant(std::uint64_t{1}), varInt64},
      {Variant(Int64Limits::max() + std::uint64_t{1}), varDouble},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant(Currency::FromScaled(15000)), varCurrency},
      {Variant::FromDate(45000), varDate},
      {Variant("文字"), varString},
      {Variant(QStringLiteral("x")), varOleStr},
      {Variant(&object), varObject},
      {VarArrayOf({1, "a"}), varArray},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.value), c.kind) << VarTypeAsText(c.kind).toStdString();
  EXPECT_EQ(Variant("文字").AsString(), QStringLiteral("文字"));
  EXPECT_EQ(Variant(&object).AsObject(), &object);
  // An empty variant and a null object pointer count as clear, but Null does not: it is a value of
  // its own.
  EXPECT_TRUE(VarIsClear(Variant()));
  EXPECT_TRUE(VarIsClear(Variant(static_cast<TObject*>(nullptr))));
  EXPECT_FALSE(VarIsClear(Variant::Null()));
}

TEST(VariantTest, ConvertsToIntegersRoundingHalvesToEven) {
  const struct {
    Variant value;
    std::int64_t expected;
  } cases[] = {
      {Variant(), 0},          {true, -1},          {false, 0},
      {2.5, 2},                {3.5, 4},            {-2.5, -2},
      {2.4999, 2},             {Money(1.5), 2},     {Money(2.5), 2},
      {Money(-3.5), -4},       {Day(1.5), 2},       {"12", 12},
      {" 7 ", 7},              {"2.5", 2},          {"-3.5", -4},
      {"9000000000", 9000000000LL},
  };
  // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4, for
  // numbers, Currency, dates and numeric text alike. True counts as -1. Text may have blanks
  // around it and may exceed 32 bits.
  for (const auto& c : cases) EXPECT_EQ(c.value.AsInt64(), c.expected) << c.value.AsString().toStdString();
  // The upper bound itself is accepted; a double holds 2147483647 exactly.
  EXPECT_EQ(Variant(2147483647.0).AsInteger(), 2147483647);
}

TEST(VariantTest, ConvertsToOtherKinds) {
  EXPECT_EQ(Variant().AsDouble(), 0.0);
  EXPECT_EQ(Variant(true).AsDouble(), -1.0);
  EXPECT_EQ(Variant(" 1.5 ").AsDouble(), 1.5);
  EXPECT_EQ(Money(1.2345).AsDouble(), 1.2345);
  EXPECT_EQ(Variant(1.5f).AsDouble(), 1.5);

  // FromScaled counts ten-thousandths, so 1.2345 is 12345 and True, being -1, is -10000.
  EXPECT_EQ(Variant("1.2345").AsCurrency(), Currency::FromScaled(12345));
  EXPECT_EQ(Variant(3).AsCurrency(), Currency::FromScaled(30000));
  EXPECT_EQ(Variant(true).AsCurrency(), Currency::FromScaled(-10000));
  // As a double, 0.1f is slightly above 0.1; rounding to four decimals removes that excess and
  // gives 1000.
  EXPECT_EQ(Variant(0.1f).AsCurrency(), Currency::FromScaled(1000));

  const TDateTime day = EncodeDate(2024, 1, 2);
  EXPECT_EQ(Variant("2024-01-02").AsDateTime(), day);
  // A plain number is taken as a count of days, with no change to its value.
  EXPECT_EQ(Variant(45000).AsDateTime(), 45000.0);
  EXPECT_EQ(Day(day).AsString(), DateTimeToStr(day));
  EXPECT_EQ(Money(1.5).AsString(), CurrToStr(Currency::FromScaled(15000)));

  const struct {
    Variant value;
    bool expected;
  } booleans[] = {
      {Variant(), false}, {0, false},         {2, true},         {0.0, false},
      {0.1, true},        {Money(0), false},  {Money(0.0001), true},
      {"TRUE", true},     {"false", false},   {"1", true},       {"0", false},
  };
  // Any nonzero amount is true, without rounding to an integer first: 0.1 and the smallest
  // Currency step, 0.0001, both count.
  for (const auto& c : booleans) EXPECT_EQ(c.value.AsBoolean(), c.expected) << c.value.AsString().toStdString();

  const struct {
    Variant value;
    QString expected;
  } texts[] = {
      {Variant(), ""},  {true, "True"}, {false, "False"}, {-3, "-3"},
      {1.5, "1.5"},     {3.0, "3"},     {1.5f, "1.5"},    {0.1f, "0.1"},
      {Variant(std::int64_t{9000000000}), "9000000000"},
  };
  // A Single must be printed with a Single's precision. Widened to Double first, 0.1f would show
  // the digits of 0.10000000149 instead of "0.1". Whole doubles print without a decimal point.
  for (const auto& c : texts) EXPECT_EQ(c.value.AsString(), c.expected);
}

TEST(VariantTest, FailedConversionsRaiseWithBothKindsNamed) {
  TObject object;
  const struct {
    std::function<void()> action;
    QString message;
  } cases[] = {
      {[] { Variant::Null().AsInteger(); }, "Could not convert variant of type (Null) into type (Integer)"},
      {[] { Variant::Null().AsString(); }, "Could not convert variant of type (Null) into type (String)"},
      {[] { Variant::Null().AsBoolean(); }, "Could not convert variant of type (Null) into type (Boolean)"},
      {[] { Variant("abc").AsDouble(); }, "Could not convert variant of type (String) into type (Double)"},
      {[] { Variant("abc").AsInteger(); }, "Could not convert variant of type (String) into type (Integer)"},
      {[] { Variant("abc").AsCurrency(); }, "Could not convert variant of type (String) into type (Currency)"},
      {[] { Variant("maybe").AsBoolean(); }, "Could not convert variant of type (String) into type (Boolean)"},
      {[] { Variant("2024-13-45").AsDateTime(); }, "Could not convert variant of type (String) into type (Date)"},
      {[&] { Variant(&object).AsString(); }, "Could not convert variant of type (Object) into type (String)"},
      {[] { VarArrayOf({1}).AsInteger(); }, "Could not convert variant of type (Array) into type (Integer)"},
      {[] { Variant(std::nan("")).AsInt64(); }, "Could not convert variant of type (Double) into type (Int64)"},
      {[] { Variant(3e9).AsInteger(); }, "Overflow while converting variant of type (Double) into type (Integer)"},
      {[] { Variant("99999999999").AsInteger(); },
       "Overflow while converting variant of type (String) into type (Integer)"},
      {[] { Variant(1e300).AsCurrency(); },
       "Overflow while converting variant of type (Double) into type (Currency)"},
      {[] { VarAsType(300, varByte); }, "Overflow while converting variant of type (Integer) into type (Byte)"},
  };
  // Two failures are told apart. "Could not convert" means there is no reading as the target kind,
  // as for Null, "abc" or NaN. "Overflow" means the number was read but lies outside the target's
  // range: 3e9 for Integer, or 300 for Byte, which ends at 255.
  for (const auto& c : cases) EXPECT_TRUE(Raises<EVariantError>(c.action, c.message)) << c.message.toStdString();

  // VarToStr accepts Null, for which AsString raises. VarToStrDef gives its default for Null and
  // for an empty variant, but not for 0, which is a value.
  EXPECT_EQ(VarToStr(Variant::Null()), QString());
  EXPECT_EQ(VarToStrDef(Variant::Null(), "-"), QStringLiteral("-"));
  EXPECT_EQ(VarToStrDef(Variant(), "-"), QStringLiteral("-"));
  EXPECT_EQ(VarToStrDef(0, "-"), QStringLiteral("0"));
  EXPECT_EQ(Variant::Null().AsObject(), nullptr);
}

TEST(VariantTest, VarAsTypeConvertsToTheKindAskedFor) {
  const struct {
    Variant value;
    TVarType kind;
    Variant expected;
  } cases[] = {
      {"12", varSmallint, static_cast<short>(12)},
      {2.5, varInteger, 2},
      {2.5, varCurrency, Money(2.5)},
      {"True", varBoolean, true},
      {7, varOleStr, "7"},
      {Variant(), varString, ""},
      {Variant(), varInteger, 0},
      {5, varDate, Day(5)},
      {1, varEmpty, Variant()},
      {1, varNull, Variant::Null()},
      {Variant::Null(), varNull, Variant::Null()},
  };
  // An empty variant converts to the target's neutral value, 0 or an empty text. Asking for
  // varEmpty or varNull discards the value, so 1 becomes empty or Null.
  for (const auto& c : cases) EXPECT_TRUE(SameKindAndValue(VarAsType(c.value, c.kind), c.expected));
  // A text answers to both string kinds, so callers need not know which one it was built from.
  EXPECT_TRUE(VarIsType("x", varString));
  EXPECT_TRUE(VarIsType("x", varOleStr));
  EXPECT_TRUE(Raises<EVariantError>([] { VarAsType(Variant::Null(), varInteger); }));
}

using BinaryOp = Variant (*)(const Variant&, const Variant&);
// These wrappers give the operators the same signature as VarIntDiv, VarMod and the logical
// functions, so one table can hold them all as BinaryOp pointers. Taking Variant operands also
// lets the rows be written as plain literals.
Variant Add(const Variant& a, const Variant& b) { return a + b; }
Variant Sub(const Variant& a, const Variant& b) { return a - b; }
Variant Mul(const Variant& a, const Variant& b) { return a * b; }
Variant Div(const Variant& a, const Variant& b) { return a / b; }

// Integer results widen when they do not fit: 2147483647 + 1 becomes Int64, and the Int64 maximum
// plus 1 becomes Double. Division with / gives a Double even when it is exact, so 6 / 3 is 2.0.
// Two Booleans add as numbers: -1 + -1 is -2.
TEST(VariantTest, ArithmeticResultKindsAndValues) {
  const std::int64_t big = Int64Limits::max();
  // Currency products are rounded half to even at the fourth decimal. In ten-thousandths, 0.0001 *
  // 0.5 is 0.5 and becomes 0, while 0.0003 * 0.5 is 1.5 and becomes 2, that is 0.0002. Mixed with
  // integers the result stays Currency; adding a Double, or dividing, gives Double.
  const struct {
    const char* name;
    // Integer division truncates towards zero, and the remainder takes the dividend's sign: -7
    // gives -3 and -1. Doubles are rounded first, so 7.5 by 2 is 8 by 2. Dividing the Int64
    // minimum by -1 is undefined in C++, for the remainder too, so both need an answer of their
    // own: 2^63 as Double, and 0.
    BinaryOp op;
    // The expected value carries the kind as well. A date plus or minus a number is a Date, but
    // the difference of two dates is a Double count of days. With +, two texts are joined and "3"
    // + 4 is added; with -, two texts are read as numbers.
    Variant a, b, expected;
  } cases[] = {
      {"int+int", Add, 2, 3, 5},
      {"Integer overflow widens", Add, 2147483647, 1, std::int64_t{2147483648}},
      {"Int64 stays Int64", Add, std::int64_t{2}, 3, std::int64_t{5}},
      {"Int64 overflow becomes Double", Add, big, 1, 9223372036854775808.0},
      {"Int64 product overflow", Mul, big, 2, 2.0 * 9223372036854775807.0},
      {"int+double", Add, 1, 0.5, 1.5},
      {"single+int", Add, 1.5f, 1, 2.5},
      {"bool+bool", Add, true, true, -2},
      {"text+text joins", Add, "ab", "cd", "abcd"},
      {"text+number adds", Add, "3", 4, 7},
      {"decimal text+number", Add, "1.5", 1, 2.5},
      {"text-text subtracts", Sub, "10", "4", 6},
      {"empty+text joins", Add, Variant(), "x", "x"},
      {"empty+int", Add, Variant(), 5, 5},
      {"empty+empty", Add, Variant(), Variant(), 0},
      {"currency+int", Add, Money(1.5), 1, Money(2.5)},
      {"currency-currency", Sub, Money(1.5), Money(0.25), Money(1.25)},
      {"currency*int", Mul, Money(1.5), 3, Money(4.5)},
      {"int*currency", Mul, 3, Money(1.5), Money(4.5)},
      {"currency*currency", Mul, Money(1.5), Money(1.5), Money(2.25)},
      {"currency product rounds to even", Mul, Money(0.0001), Money(0.5), Money(0)},
      {"currency product rounds up to even", Mul, Money(0.0003), Money(0.5), Money(0.0002)},
      {"currency+double", Add, Money(1.5), 0.25, 1.75},
      {"currency/currency", Div, Money(3), Money(2), 1.5},
      {"int/int", Div, 7, 2, 3.5},
      {"exact int/int", Div, 6, 3, 2.0},
      {"date+int", Add, Day(100), 1, Day(101)},
      {"int+date", Add, 1, Day(100), Day(101)},
      {"date-double", Sub, Day(100), 1.5, Day(98.5)},
      {"date-date", Sub, Day(100), Day(90), 10.0},
      {"date-date text", Sub, Day(EncodeDate(2024, 1, 11)), "2024-01-01", 10.0},
      {"date*int", Mul, Day(2), 3, 6.0},
      {"int div", VarIntDiv, 7, 2, 3},
      {"negative div truncates", VarIntDiv, -7, 2, -3},
      {"div rounds doubles first", VarIntDiv, 7.5, 2, 4},
      {"div of Int64 min by -1", VarIntDiv, Int64Limits::min(), -1, 9223372036854775808.0},
      {"mod", VarMod, 7, 3, 1},
      {"negative mod", VarMod, -7, 3, -1},
      {"mod of Int64 min by -1", VarMod, Int64Limits::min(), -1, std::int64_t{0}},
      {"text mod", VarMod, "8", 3, 2},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameKindAndValue(c.op(c.a, c.b), c.expected)) << c.name;
}

TEST(VariantTest, LogicalOperatorsAreBooleanOnlyBetweenBooleans) {
  const struct {
    const char* name;
    BinaryOp op;
    Variant a, b, expected;
  } cases[] = {
      {"and", VarAnd, true, false, false},
      {"or", VarOr, true, false, true},
      {"xor", VarXor, true, true, false},
      {"bitwise and", VarAnd, 12, 10, 8},
      {"bitwise or", VarOr, 12, 3, 15},
      {"bitwise xor", VarXor, 6, 3, 5},
      {"True is all bits", VarAnd, true, 6, 6},
      {"text reading True", VarAnd, "True", true, true},
      {"empty beside Boolean", VarOr, Variant(), false, false},
      {"doubles round first", VarOr, 2.5, 1, 3},
  };
  // Two Booleans, or a Boolean beside an empty variant or text reading True, stay Boolean. With a
  // number the work is bitwise and True is -1, all bits set, so True and 6 gives 6. Doubles are
  // rounded first: 2.5 becomes 2, and 2 or 1 is 3.
  for (const auto& c : cases) EXPECT_TRUE(SameKindAndValue(c.op(c.a, c.b), c.expected)) << c.name;

  // Negating a Boolean is logical, while a number has its bits inverted: 0 gives -1 and 5 gives
  // -6.
  EXPECT_TRUE(SameKindAndValue(!Variant(true), false));
  EXPECT_TRUE(SameKindAndValue(!Variant(0), -1));
  EXPECT_TRUE(SameKindAndValue(!Variant(5), -6));
  EXPECT_TRUE(SameKindAndValue(Variant(12) & Variant(10), 8));
  EXPECT_TRUE(SameKindAndValue(Variant(12) | Variant(3), 15));
  EXPECT_TRUE(SameKindAndValue(Variant(6) ^ Variant(3), 5));
  EXPECT_TRUE(SameKindAndValue(Variant(7) % Variant(4), 3));
}

TEST(VariantTest, NegationKeepsTheKind) {
  // The lowest Integer is written as -2147483647 - 1 because the literal 2147483648 does not fit
  // an int and would make the operand Int64. Its negation needs the wider kind, just as the Int64
  // minimum ends as a Double.
  const struct {
    Variant value, expected;
  } cases[] = {
      {5, -5},
      {static_cast<short>(3), -3},
      {-2147483647 - 1, std::int64_t{2147483648}},
      {Int64Limits::min(), 9223372036854775808.0},
      {1.5, -1.5},
      {Money(1.5), Money(-1.5)},
      {Day(2), Day(-2)},
      {true, 1},
      {"2.5", -2.5},
      {Variant(), 0},
  };
  // Small integers, Booleans, text and empty variants are turned into numbers before the sign
  // changes. True is -1, so its negation is the Integer 1, and a negated short comes out as
  // Integer.
  for (const auto& c : cases) EXPECT_TRUE(SameKindAndValue(-c.value, c.expected));
}

TEST(VariantTest, NullInNullOut) {
  const BinaryOp ops[] = {Add, Sub, Mul, Div, VarIntDiv, VarMod, VarAnd, VarOr, VarXor};
  const Variant others[] = {1, "x", Variant(), true, Money(1)};
  // Null has to be recognised before the other operand is converted or checked. Otherwise Null *
  // "x" would raise on the text, and Null divided by an empty variant would raise a division by
  // zero.
  for (BinaryOp op : ops) {
    for (const Variant& other : others) {
      EXPECT_TRUE(VarIsNull(op(Variant::Null(), other)));
      EXPECT_TRUE(VarIsNull(op(other, Variant::Null())));
    }
  }
  EXPECT_TRUE(VarIsNull(-Variant::Null()));
  EXPECT_TRUE(VarIsNull(VarNot(Variant::Null())));
}

TEST(VariantTest, ArithmeticFaultsRaise) {
  TObject object;
  // The text is read as a number because its partner is one; the message names Double, the kind it
  // was tried as.
  EXPECT_TRUE(Raises<EVariantError>([] { Variant("abc") + 1; },
                                    "Could not convert variant of type (String) into type (Double)"));
  // Text with a thousands separator is not a number here. On the next line both sides are text,
  // which + would join, but - has to read them as numbers and fails.
  EXPECT_TRUE(Raises<EVariantError>([] { Variant(1) - "1,000"; }));
  EXPECT_TRUE(Raises<EVariantError>([] { Variant("x") - "y"; }));
  EXPECT_TRUE(Raises<EVariantError>([&] { Variant(&object) + 1; }));
  EXPECT_TRUE(Raises<EVariantError>([] { VarArrayOf({1}) * 2; }));
  EXPECT_TRUE(Raises<EVariantError>([] { VarAnd("maybe", true); }));

  // The two exceptions belong to two operations: / raises EZeroDivide, for doubles too instead of
  // yielding infinity, while integer division and remainder raise EDivByZero. An empty variant
  // divides as 0.
  EXPECT_TRUE(Raises<EZeroDivide>([] { Variant(1) / 0; }));
  EXPECT_TRUE(Raises<EZeroDivide>([] { Variant(1.5) / 0.0; }));
  EXPECT_TRUE(Raises<EZeroDivide>([] { Variant(1) / Money(0); }));
  EXPECT_TRUE(Raises<EZeroDivide>([] { Variant() / Variant(); }));
  EXPECT_TRUE(Raises<EDivByZero>([] { VarIntDiv(1, 0); }));
  EXPECT_TRUE(Raises<EDivByZero>([] { VarMod(1, 0.4); }));  // rounds to 0 first
  // Currency has no wider kind to move to, so leaving its range raises, where an Int64 sum would
  // become Double.
  EXPECT_TRUE(Raises<EOverflow>([] { Variant(Currency::FromScaled(Int64Limits::max())) + Money(1); }));
}

TEST(VariantTest, CompoundAssignment) {
  // The sum starts empty, which counts as 0 beside a number: 1, then 3.5, then 6.5 once "3" is
  // read as a number. The steps after the loop give 6, 12 and 3, still as Double.
  Variant sum;
  for (const Variant& v : {Variant(1), Variant(2.5), Variant("3")}) sum += v;
  EXPECT_TRUE(SameKindAndValue(sum, 6.5));
  sum -= 0.5;
  sum *= 2;
  sum /= 4;
  EXPECT_TRUE(SameKindAndValue(sum, 3.0));
}

// VarCompareValue has a fourth answer, vrNotEqual, for pairs that differ without an order: Null
// beside something else, or two distinct objects. An empty variant adapts to its partner and
// equals 0, an empty text, False and a null object.
TEST(VariantTest, ComparesAcrossKinds) {
  TObject first, second;
  // The Int64 maximum and its predecessor become the same double, so comparing them correctly
  // requires staying in integers.
  const std::int64_t big = Int64Limits::max();
  const struct {
    Variant a, b;
    TVariantRelationship expected;
  } cases[] = {
      {1, 1.0, vrEqual},
      {2, 1.5, vrGreaterThan},
      {static_cast<short>(2), std::int64_t{3}, vrLessThan},
      {Money(1.5), 1.5, vrEqual},
      {Money(2), 2, vrEqual},
      {Money(2.0001), 2, vrGreaterThan},
      {big, big - 1, vrGreaterThan},  // beyond a double's precision
      {"10", 9, vrGreaterThan},       // numeric, not textual
      {9, "10", vrLessThan},
      {"abc", "abd", vrLessThan},
      {"b", "a", vrGreaterThan},
      {Variant(), 0, vrEqual},
      {Variant(), "", vrEqual},
      {Variant(), false, vrEqual},
      {Variant(), "a", vrLessThan},
      {Variant(), Variant(), vrEqual},
      {true, -1, vrEqual},
      {true, "TRUE", vrEqual},
      {Day(EncodeDate(2024, 1, 2)), "2024-01-02", vrEqual},
      {Day(EncodeDate(2024, 1, 2)), "2024-01-01", vrGreaterThan},
      {Day(45000), 45000, vrEqual},
      {Variant::Null(), Variant::Null(), vrEqual},
      {Variant::Null(), 1, vrNotEqual},
      {Variant::Null(), Variant(), vrNotEqual},
      {&first, &first, vrEqual},
      {&first, &second, vrNotEqual},
      {Variant(), static_cast<TObject*>(nullptr), vrEqual},
      {VarArrayOf({1, "a"}), VarArrayOf({1, "a"}), vrEqual},
      {VarArrayOf({1, 2}), VarArrayOf({1, 3}), vrLessThan},
      {VarArrayOf({1}), VarArrayOf({1, 0}), vrLessThan},
  };
  // Text beside a number is compared by value, so "10" is above 9 although '1' sorts before '9'.
  // Arrays compare element by element, and if one runs out first, the shorter is less: {1} is
  // below {1, 0}.
  for (const auto& c : cases)
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << VarToStr(c.a).toStdString();

  EXPECT_NE(VarCompareValue("abc", "ABC"), vrEqual);
  EXPECT_EQ(VarCompareText("abc", "ABC"), 0);
  EXPECT_LT(VarCompareText("abc", "ABD"), 0);
  // Text that cannot be read as a number raises beside a number instead of counting as merely
  // unequal, and so does an object.
  EXPECT_TRUE(Raises<EVariantError>([] { VarCompare("abc", 1); }));
  EXPECT_TRUE(Raises<EVariantError>([&] { VarCompare(&first, 1); }));
}

// Unlike VarCompareValue, which calls Null and 1 just unequal, the operators and VarCompare place
// Null in one order: equal to itself and below numbers, empty variants and even an empty text.
// Comparing with Null gives a plain bool, not Null.
TEST(VariantTest, OperatorsOrderNullBelowEverything) {
  EXPECT_TRUE(Variant(1) == 1.0);
  EXPECT_TRUE(Variant("a") != "A");
  EXPECT_TRUE(Variant(1) < 2);
  // The plain number on the left checks that the operators accept a Variant on either side.
  EXPECT_TRUE(2.5 > Variant(2));
  EXPECT_TRUE(Variant(Money(1)) <= 1);
  EXPECT_TRUE(Variant::Null() == Variant::Null());
  EXPECT_FALSE(Variant::Null() == 0);
  EXPECT_TRUE(Variant::Null() < -1e300);
  EXPECT_TRUE(Variant::Null() < Variant());
  EXPECT_TRUE("" > Variant::Null());
  EXPECT_LT(VarCompare(Variant::Null(), Int64Limits::min()), 0);
}

TEST(VariantTest, ArraysCopyOnWrite) {
  Variant list = VarArrayOf({1, "two", VarArrayOf({3})});
  EXPECT_TRUE(VarIsArray(list));
  EXPECT_EQ(VarArrayLowBound(list, 1), 0);
  EXPECT_EQ(VarArrayHighBound(list, 1), 2);
  EXPECT_EQ(list[1].AsString(), QStringLiteral("two"));

  const Variant copy = list;
  // Writing through one variant must separate its elements from the copy taken before; the copy
  // still reads 1 afterwards.
  list[0] = 10;
  EXPECT_EQ(copy[0].AsInteger(), 1);
  EXPECT_EQ(list[0].AsInteger(), 10);

  // The new value has to be secured before the old array is released, or the assignment would read
  // freed memory. The move below meets the same trap, with the 3 inside the array that it
  // replaces.
  list = list[2];  // the source lives inside the array being replaced
  EXPECT_TRUE(SameKindAndValue(list, VarArrayOf({3})));
  list = std::move(list[0]);
  EXPECT_TRUE(SameKindAndValue(list, 3));

  // Three elements allow the indexes 0 to 2; both 3 and -1 raise instead of reaching outside the
  // array.
  EXPECT_TRUE(Raises<EVariantError>([&] { copy[3]; }, "Variant or safe array index out of bounds"));
  EXPECT_TRUE(Raises<EVariantError>([&] { copy[-1]; }));
  EXPECT_TRUE(Raises<EVariantError>([] { Variant(1)[0]; }, "Variant is not an array"));
  // The second argument is the dimension, counted from 1, and these arrays have just one. A
  // variant that is not an array raises as well.
  EXPECT_TRUE(Raises<EVariantError>([&] { VarArrayHighBound(copy, 2); }));
  EXPECT_TRUE(Raises<EVariantError>([] { VarArrayHighBound(1, 1); }));
  EXPECT_TRUE(VarAsType(Variant(), varArray).AsArray().empty());
}

TEST(VariantTest, AutomationObjectsAreSharedComparedByIdentityAndConvertToNothing) {
  // A minimal automation object: its Invoke ignores the arguments and returns 1, since the checks
  // below concern ownership, identity and conversion.
  struct TNoMembers : TAutomationObject {
    std::uint32_t Invoke(const QString&, TInvokeKind, std::vector<Variant>&, Variant&) override { return 1; }
  };
  const auto object = std::make_shared<TNoMembers>();
  Variant held(object);
  {
    const Variant copy = held;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_EQ(copy.AsDispatch(), object.get());
    // The three owners are the local pointer, held and copy. Copying the variant adds an owner and
    // does not clone the object; when copy leaves its scope the count falls back to 2.
    EXPECT_EQ(object.use_count(), 3);
  }
  EXPECT_EQ(object.use_count(), 2);
  EXPECT_EQ(VarCompareValue(held, Variant(object)), vrEqual);
  // A second object of the same class is unequal, so it is the address that decides and not the
  // type.
  EXPECT_EQ(VarCompareValue(held, Variant(std::make_shared<TNoMembers>())), vrNotEqual);
  EXPECT_EQ(VarTypeAsText(held.Type()), QStringLiteral("Dispatch"));
  EXPECT_THROW(held.AsInteger(), EVariantError);
  EXPECT_THROW(held + Variant(1), EVariantError);
  // Giving the variant another value must drop its share at once, which leaves the local pointer
  // as the sole owner.
  held = 5;
  EXPECT_EQ(object.use_count(), 1);
}

TEST(VariantTest, CurrencyFromDoubleRoundsTheShownDigitsHalfToEven) {
  const struct {
    double value;
    std::int64_t scaled;
  } cases[] = {
      {0.00005, 0},   {0.00015, 2},   {0.00025, 2},     {0.00035, 4},  {-0.00025, -2},
      {1.00005, 10000}, {1.23456, 12346}, {2.5, 25000}, {0.1 + 0.2, 3000}, {0.00004, 0},
      {-0.00006, -1}, {922337203685477.0, 9223372036854770000},
  };
  // Ties are judged on the decimal digits, not on the binary value behind them. 0.00015 is 1.5
  // steps and becomes 2, 0.00025 is 2.5 and stays 2, and 1.00005 is 10000.5 and becomes 10000. The
  // tiny excess of 0.1 + 0.2 disappears in the rounding.
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).scaled, c.scaled) << c.value;
  // Scaled by 10000, 1e15 is 1e19, beyond the Int64 maximum of about 9.22e18. Infinity counts as
  // overflow too, while NaN raises EInvalidOp.
  EXPECT_TRUE(Raises<EOverflow>([] { Currency::FromDouble(1e15); }));
  EXPECT_TRUE(Raises<EOverflow>([] { Currency::FromDouble(-1e15); }));
  EXPECT_TRUE(Raises<EOverflow>([] { Currency::FromDouble(std::numeric_limits<double>::infinity()); }));
  EXPECT_TRUE(Raises<EInvalidOp>([] { Currency::FromDouble(std::nan("")); }));
}

TEST(VariantTest, CurrencyArithmeticIsExact) {
  // The work is done on scaled integers, so 3333 three times is exactly 9999, or 0.9999, and does
  // not drift to 1.
  const Currency third = Currency::FromScaled(3333);
  EXPECT_EQ((third + third + third).scaled, 9999);
  EXPECT_EQ((third * 3).scaled, 9999);
  // The product of two scaled values carries the factor twice: 15000 * 15000 is 225000000, and one
  // division by 10000 leaves 22500, which is 2.25.
  EXPECT_EQ((Currency::FromScaled(15000) * Currency::FromScaled(15000)).scaled, 22500);
  EXPECT_EQ(Currency::FromScaled(25000).ToInt64(), 2);
  EXPECT_EQ(Currency::FromScaled(-35000).ToInt64(), -4);
  // Scaling multiplies by 10000, ten times more than a thousandth of the maximum can bear. The
  // line below fails because the lowest scaled value has no positive counterpart.
  EXPECT_TRUE(Raises<EOverflow>([] { Currency::FromInt64(Int64Limits::max() / 1000); }));
  EXPECT_TRUE(Raises<EOverflow>([] { -Currency::FromScaled(Int64Limits::min()); }));
}

}  // namespace
