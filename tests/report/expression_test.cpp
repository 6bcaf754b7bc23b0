/*
 * Checks the report expression language from the scanner helpers up to full evaluation, along with
 * the variable list and the splitter that extracts function calls. The parser works on its own for
 * literals, operators and built-in functions; names go to its OnGetValue hook and unfamiliar
 * functions to OnFunction. ParserWithNames supplies both hooks, and the table of cases runs
 * against it. Malformed input must end in an exception, which a long run of random texts checks as
 * well.
 */
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_list.h"
#include "report/expression/expression_error.h"
#include "report/expression/function_splitter.h"
#include "report/expression/parser.h"
#include "report/expression/scanner.h"
#include "report/expression/variables.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

// The expected type matters as much as the value: 14.0, 1 and true stand for a double, an integer
// and a boolean.
struct ExpressionCase {
  const char* expression;
  Variant expected;
};

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

// The list behind asked is captured by pointer and must outlive the parser. Names arrive without
// their outer brackets, so [Sum([X])] asks for "Sum([X])". A name the hook does not know leaves
// the value untouched.
TbrParser ParserWithNames(QStringList* asked = nullptr) {
  TbrParser parser;
  parser.OnGetValue = [asked](const QString& name, Variant& value) {
    if (asked) asked->append(name);
    if (name == u"A") value = 10;
    else if (name == u"B") value = 20;
    else if (name == u"Sum([X])") value = QStringLiteral("nested");
    else if (name == u"Empty") value = Variant::Null();
  };
  parser.OnFunction = [](const QString& name, const QString& first, const QString&, const QString&,
                         Variant& result) {
    // Returning false tells the parser that the function is unknown, which it turns into an error.
    if (name != u"TWICE") return false;
    result = Variant(first.trimmed().toInt() * 2);
    return true;
  };
  return parser;
}

TEST_P(ExpressionTest, EvaluatesToItsValue) {
  TbrParser parser = ParserWithNames();
  const Variant value = parser.Evaluate(QString::fromUtf8(GetParam().expression));
  // Types are compared separately because a Variant comparison alone could accept 1 where 1.0 is
  // expected.
  EXPECT_EQ(VarType(value), VarType(GetParam().expected)) << GetParam().expression;
  EXPECT_TRUE(value == GetParam().expected) << GetParam().expression << " gave " << value.AsString().toStdString();
}

// Number literals are doubles, while comparisons give integer 0 or 1. ROUND goes to the even
// neighbour (2.5 to 2, 3.5 to 4), INT cuts toward zero but first lifts values a hair below a whole
// number, and division by zero gives 0. A semicolon ends the expression, so "4;5" is 4. Null
// spreads through "+", yet STR turns it into an empty text. In the AND case the grouping is 1 = (1
// AND 2) = 2, so the true-looking text yields 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionTest,
    ::testing::Values(
        ExpressionCase{"2+3*4", 14.0}, ExpressionCase{"(2+3)*4", 20.0},
        ExpressionCase{"10-4-3", 3.0}, ExpressionCase{"1 = 1", 1}, ExpressionCase{"1 <> 1", 0},
        ExpressionCase{"2 >= 2", 1}, ExpressionCase{"3 <= 2", 0}, ExpressionCase{"TRUE", true},
        ExpressionCase{"7 / 0", 0}, ExpressionCase{"7 / 2", 3.5},
        ExpressionCase{"INT(2.9999999999999)", 3.0}, ExpressionCase{"INT(-2.5)", -2.0},
        ExpressionCase{"FRAC(3.00000000001)", 0.0}, ExpressionCase{"FRAC(2.25)", 0.25},
        ExpressionCase{"ROUND(2.5)", 2}, ExpressionCase{"ROUND(3.5)", 4},
        ExpressionCase{"1,5 + 1.5", 3.0}, ExpressionCase{"'it''s'", "it's"},
        ExpressionCase{"'a' + 'b'", "ab"}, ExpressionCase{"NOT 0", 1}, ExpressionCase{"NOT 5", 0},
        ExpressionCase{"7 MOD 3", 1}, ExpressionCase{"-3 + 1", -2.0},
        // AND binds like "*", tighter than the comparisons
        ExpressionCase{"1 = 1 AND 2 = 2", 0},
        ExpressionCase{"[A] + [B]", 30}, ExpressionCase{"A * 2", 20.0},
        ExpressionCase{"[Sum([X])]", "nested"}, ExpressionCase{"STR([Empty])", ""},
        ExpressionCase{"STR(12)", "12"}, ExpressionCase{"COPY('abcdef', 2, 3)", "bcd"},
        ExpressionCase{"IF(0, 'yes', 'no')", "no"}, ExpressionCase{"IF(1, 'yes', 'no')", "yes"},
        ExpressionCase{"TWICE(21)", 42}, ExpressionCase{"4;5", 4.0},
        ExpressionCase{"STRTODATE('2026-03-01') - STRTODATE('2026-02-27')", 2.0},
        ExpressionCase{"[Empty] + 1", Variant::Null()}));

// Arguments of IF are evaluated only when chosen, so a field in the other branch causes no lookup
// and no side effects.
TEST(ExpressionEvaluation, IfAsksOnlyForTheBranchItTakes) {
  QStringList asked;
  TbrParser parser = ParserWithNames(&asked);
  parser.Evaluate(QStringLiteral("IF(0, [A], [B])"));
  EXPECT_EQ(asked, QStringList{QStringLiteral("B")});
}

TEST(ExpressionEvaluation, NamesReachTheValueHookAsWritten) {
  QStringList asked;
  TbrParser parser = ParserWithNames(&asked);
  parser.Evaluate(QStringLiteral("cat + [Cat]"));
  EXPECT_EQ(asked, QStringList({"cat", "Cat"}));
}

TEST(ExpressionEvaluation, OperatorWithoutOperandsRaisesInsteadOfReadingOutsideTheStack) {
  TbrParser parser;
  // A minus sign is accepted at the start, as in "-3 + 1", but straight after another operator it
  // finds no left operand and raises.
  EXPECT_THROW(parser.Evaluate(QStringLiteral("2*-3")), EbrExpressionError);
  EXPECT_THROW(parser.Evaluate(QStringLiteral("*")), EbrExpressionError);
  EXPECT_THROW(parser.Evaluate(QStringLiteral("NOT")), EbrExpressionError);
}

TEST(ExpressionEvaluation, UnknownFunctionIsAnError) {
  TbrParser bare;
  // Both routes are covered: no hook at all, and a hook that declines the name.
  EXPECT_THROW(bare.Evaluate(QStringLiteral("NOSUCH(1)")), EbrExpressionError);
  TbrParser withHook = ParserWithNames();
  EXPECT_THROW(withHook.Evaluate(QStringLiteral("NOSUCH(1)")), EbrExpressionError);
}

TEST(ExpressionEvaluation, ConversionErrorsAndUnbalancedCallsRaise) {
  TbrParser parser;
  EXPECT_THROW(parser.Evaluate(QStringLiteral("1.2.3")), Exception);
  EXPECT_THROW(parser.Evaluate(QStringLiteral("COPY('a', x, 1)")), Exception);
  EXPECT_THROW(parser.Evaluate(QStringLiteral("TWICE(1")), EbrExpressionError);
}

TEST(ExpressionEvaluation, NumbersReadTheirSeparatorWhateverTheLocale) {
  // With a comma as the locale's decimal separator, both 1.5 and 1,5 must still read as one and a
  // half.
  TFormatSettings comma = ChineseDesktopFormatSettings();
  comma.DecimalSeparator = u',';
  ScopedFormatSettings scoped(comma);
  TbrParser parser;
  EXPECT_DOUBLE_EQ(parser.Evaluate(QStringLiteral("1.5 + 1,5")).AsDouble(), 3.0);
}

// On success end is the index of the matching closing bracket: in "x[a[b]c]y" the outer pair runs
// from 1 to 7. Brackets inside quotes do not count toward nesting. With no bracket at the start,
// or none closing it, the result is empty and end equals the start position.
TEST(ExpressionScanning, BracketsCountNestingAndIgnoreQuotes) {
  int end = 0;
  EXPECT_EQ(ScanBrackets(QStringLiteral("x[a[b]c]y"), 1, end), QStringLiteral("a[b]c"));
  EXPECT_EQ(end, 7);
  EXPECT_EQ(ScanBrackets(QStringLiteral("[']' + \"[\"]"), 0, end), QStringLiteral("']' + \"[\""));
  EXPECT_EQ(ScanBrackets(QStringLiteral("abc"), 1, end), QString());
  EXPECT_EQ(end, 1);
  EXPECT_EQ(ScanBrackets(QStringLiteral("[open"), 0, end), QString());
  EXPECT_EQ(end, 0);
}

TEST(ExpressionScanning, ArgumentsSplitAtOuterCommasOutsideQuotes) {
  QString a, b, c;
  // Position starts on the opening parenthesis and is moved just past the matching closing one,
  // leaving "+1" unread. Only three arguments exist, so the third takes everything that remains,
  // commas included.
  int position = 2;
  const QString text = QStringLiteral("FN(f(1,2),'x,y',3,4)+1");
  SplitArguments(text, position, a, b, c);
  EXPECT_EQ(a, QStringLiteral("f(1,2)"));
  EXPECT_EQ(b, QStringLiteral("'x,y'"));
  EXPECT_EQ(c, QStringLiteral("3,4"));
  EXPECT_EQ(text.mid(position), QStringLiteral("+1"));
}

TEST(ReportVariables, NamesIgnoreCaseAndRangesGiveDefaults) {
  TbrVariables variables;
  variables.SetVariable(QStringLiteral("A"), 1);
  // Setting an existing name replaces the value but keeps the first spelling.
  variables.SetVariable(QStringLiteral("a"), 2);
  ASSERT_EQ(variables.Count(), 1);
  EXPECT_EQ(variables.GetName(0), QStringLiteral("A"));
  EXPECT_EQ(variables.GetValue(0).AsInteger(), 2);
  EXPECT_EQ(variables.GetValue(5).AsInteger(), 0);
  // An unknown name gives Null, while an index out of range gives a value that reads as 0;
  // deleting out of range does nothing.
  EXPECT_TRUE(VarIsNull(variables.GetVariable(QStringLiteral("missing"))));
  EXPECT_EQ(variables.GetName(-1), QString());
  variables.Delete(7);
  EXPECT_EQ(variables.Count(), 1);
}

TEST(ReportVariables, InsertMovesTheEntryOrIsRefusedOnASortedList) {
  TbrVariables variables;
  variables.SetVariable(QStringLiteral("P"), 1);
  variables.SetVariable(QStringLiteral("X"), 9);
  // Inserting a name that already exists puts it at the new place with a fresh value, so the old 9
  // is lost.
  variables.Insert(0, QStringLiteral("X"));
  EXPECT_EQ(variables.GetName(0), QStringLiteral("X"));
  EXPECT_EQ(variables.GetValue(0).AsInteger(), 0);

  TbrVariables sorted;
  sorted.SetSorted(true);
  sorted.SetVariable(QStringLiteral("b"), 1);
  sorted.SetVariable(QStringLiteral("A"), 2);
  EXPECT_EQ(sorted.GetName(0), QStringLiteral("A"));
  // A sorted list decides positions itself, so asking for one is an error.
  EXPECT_THROW(sorted.Insert(1, QStringLiteral("A")), EStringListError);
}

TEST(FunctionSplitter, ListsCallsInnerFirstAndFollowsVariables) {
  TStringList names;
  names.SetCommaText(QStringLiteral("SUM,MAX,COUNT"));
  TStringList found;
  TbrVariables variables;
  variables.SetVariable(QStringLiteral("Total"), QStringLiteral("SUM([Amount])"));
  // Loop refers to itself; the splitter must stop following it and still report the SUM in its
  // text.
  variables.SetVariable(QStringLiteral("Loop"), QStringLiteral("[Loop] + SUM([L])"));
  TbrFunctionSplitter splitter(&names, &found, &variables);

  splitter.Split(QStringLiteral("SUM([Qty]) + MAX(COUNT(Band1), 2)"));
  // Inner calls come before the call that contains them. The last entry is quoted only because
  // CommaText quotes items holding commas or spaces.
  EXPECT_EQ(found.CommaText(), QStringLiteral("SUM([Qty]),COUNT(Band1),\"MAX(COUNT(Band1), 2)\""));
  found.Clear();
  // Found is not emptied by Split, so the three calls below add up to one list.
  splitter.Split(QStringLiteral("[Total] * 2"));
  splitter.Split(QStringLiteral("[A] + sum([B])"));
  splitter.Split(QStringLiteral("[Loop]"));
  EXPECT_EQ(found.CommaText(), QStringLiteral("SUM([Amount]),sum([B]),SUM([L])"));
}

}  // namespace

namespace {

// Random texts made of the expression language's characters: each evaluates
// or raises, none crashes, hangs or reads outside the stack.
TEST(ExpressionEvaluation, RandomTextsEvaluateOrRaise) {
  const QString alphabet = QStringLiteral("0123456789.,+-*/<>=()[]'\" ;%ABIFNOTRDMXabc库\r\x05");
  std::uint32_t seed = 777;
  // The fixed seed and wrapping 32-bit arithmetic produce the same texts on every run, so a
  // failure can be repeated.
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // One parser serves all rounds, so an evaluation that raised must not spoil the next.
  TbrParser parser = ParserWithNames();
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int length = 1 + next() % 16;
    for (int i = 0; i < length; ++i) text += alphabet[next() % alphabet.size()];
    try {
      parser.Evaluate(text);
    } catch (const Exception&) {
      // a clear error is the other sound outcome
    }
  }
}

}  // namespace
