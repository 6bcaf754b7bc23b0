/*
 * Checks the rules that turn declaration texts into parameter lists, constant texts into typed
 * values, and pairs of types into a yes or no on compatibility. ParseDeclaration and the
 * compatibility checks are given the global scope, while ParseConstant works from its text alone.
 * The two kinds of compatibility check differ in strictness, which the last test shows on the same
 * pair of types.
 */
#include "script/type_rules.h"

#include "script/scope.h"

#include "platform/rtl/locale_profile.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

TEST(ScriptTypeRules, DeclarationTextsGiveParametersAndDefaults) {
  auto copy = ParseDeclaration(QStringLiteral("function Copy(s: String; from, count: Integer): String"), GlobalScript());
  EXPECT_EQ(copy->Name, QStringLiteral("Copy"));
  EXPECT_EQ(copy->TypeCode, tcString);
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_EQ(copy->RequiredCount(), 3);
  EXPECT_EQ(copy->Params(2)->TypeCode, tcInteger);

  // The default has to be read with its sign, and the parameters that have one are optional: three
  // in all, one required.
  auto inc = ParseDeclaration(QStringLiteral("procedure Inc(var i: Integer; incr: Integer = -1; flag: Boolean = True)"),
                              GlobalScript());
  ASSERT_EQ(inc->Count(), 3);
  // Params hands out a more general item, so the cast is needed to reach ByRef and DefaultValue.
  EXPECT_TRUE(static_cast<TscParamItem*>(inc->Params(0))->ByRef);
  EXPECT_EQ(static_cast<TscParamItem*>(inc->Params(1))->DefaultValue.AsInteger(), -1);
  EXPECT_TRUE(static_cast<TscParamItem*>(inc->Params(2))->DefaultValue.AsBoolean());
  EXPECT_EQ(inc->RequiredCount(), 1);

  EXPECT_EQ(ParseDeclaration(QStringLiteral("procedure Randomize"), GlobalScript())->Count(), 0);
  EXPECT_EQ(ParseDeclaration(QStringLiteral("function Pi: Extended"), GlobalScript())->TypeCode, tcFloat);
}

TEST(ScriptTypeRules, ConstantsReadTheSameWhateverTheLocale) {
  TFormatSettings comma = ChineseDesktopFormatSettings();
  // With a comma as the decimal separator, a parser that followed the locale would fail on "1.5".
  // The scoped object puts the former settings back when the test ends.
  comma.DecimalSeparator = u',';
  const ScopedFormatSettings scoped(comma);
  const struct {
    const char* text;
    TVarType type;
    const char* value;
  } cases[] = {
      {"12", varInteger, "12"},  {"$1F", varInteger, "31"},        {"1.5", varDouble, "1.5"},
      {"1e3", varDouble, "1000"}, {"4294967296", varInt64, "4294967296"}, {"'it'", varString, "it"},
  };
  for (const auto& c : cases) {
    const Variant value = ParseConstant(QString::fromLatin1(c.text));
    EXPECT_EQ(value.Type(), c.type) << c.text;
    // Twelve digits are enough to print the ten of 4294967296 without an exponent.
    EXPECT_EQ(VarIsStr(value) ? value.AsString() : QString::number(value.AsDouble(), 'g', 12),
              QString::fromLatin1(c.value))
        << c.text;
  }
  EXPECT_TRUE(VarIsNull(ParseConstant(QString())));
}

TEST(ScriptTypeRules, CompatibilityTable) {
  // Compatibility has a direction, from value to target: an integer takes an enum but not a
  // boolean. Arrays and variants accept each other both ways.
  const struct {
    TscTypeCode target;
    TscTypeCode value;
    bool accepted;
  } cases[] = {
      {tcChar, tcString, true},   {tcString, tcChar, true},    {tcInteger, tcBoolean, false},
      {tcInteger, tcEnum, true},  {tcFloat, tcInteger, true},  {tcBoolean, tcInteger, false},
      {tcVariant, tcArray, true}, {tcArray, tcVariant, true},  {tcConstructor, tcVariant, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypesCompatible(c.target, QString(), c.value, QString(), GlobalScript()), c.accepted)
        << int(c.target) << " <- " << int(c.value);
  const TscVariable integer(QStringLiteral("i"), tcInteger, QStringLiteral("Integer"));
  const TscVariable real(QStringLiteral("f"), tcFloat, QStringLiteral("Double"));
  EXPECT_TRUE(TypesCompatible(tcInteger, QString(), tcFloat, QString(), GlobalScript()));
  // Assignment is stricter: a float is compatible with an integer in general, yet may not be
  // assigned to an integer variable, as that would drop the fraction.
  EXPECT_FALSE(AssignmentCompatible(integer, real, GlobalScript()));
}
