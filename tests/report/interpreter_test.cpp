#include "platform/rtl/string_list.h"
#include "report/expression/expression_error.h"
#include "report/expression/interpreter.h"

#include <QtCore/QHash>
#include <gtest/gtest.h>

namespace {

// Variables in a map; the calls the script makes are recorded.
class RecordingInterpreter : public TbrInterpretator {
public:
  void GetValue(const QString& name, Variant& value) override { value = variables.value(name.toUpper(), Variant(0)); }
  void SetValue(const QString& name, const Variant& value) override { variables[name.toUpper()] = value; }
  bool DoFunction(const QString& name, const QString& first, const QString&, const QString&, Variant&) override {
    calls << name + u'(' + first + u')';
    return true;
  }
  // Compiles and runs the script; the compile errors are returned.
  QStringList Run(const QString& script) {
    TStringList source, errors;
    source.SetText(script);
    CompileScript(source, compiled, errors);
    RunScript(compiled);
    QStringList list;
    for (int i = 0; i < errors.Count(); ++i) list << errors.Get(i);
    return list;
  }
  int Kind(int line) const { return compiled.Get(line)[0].unicode(); }
  int Target(int line) const { return compiled.Get(line)[1].unicode() | compiled.Get(line)[2].unicode() << 8; }

  QHash<QString, Variant> variables;
  QStringList calls;
  TStringList compiled;
};

TEST(InterpreterTest, IfElseCompilesToJumpsAroundTheBranches) {
  RecordingInterpreter script;
  EXPECT_TRUE(script.Run(QStringLiteral("BEGIN A := 1; IF A > 0 THEN B := 2 ELSE B := 3 END")).isEmpty());
  ASSERT_EQ(script.compiled.Count(), 5);
  EXPECT_EQ(script.Kind(1), 1);
  EXPECT_EQ(script.Target(1), 4) << "the test jumps to the ELSE part";
  EXPECT_EQ(script.Kind(3), 2);
  EXPECT_EQ(script.Target(3), 5) << "the THEN part jumps past the ELSE part";
  EXPECT_EQ(script.variables.value("B").AsInteger(), 2);
}

TEST(InterpreterTest, LoopsCountAndEndWhereTheyShould) {
  struct Case {
    const char* script;
    int s;
  };
  const Case cases[] = {
      {"BEGIN S := 0; FOR I := 1 TO 4 DO S := S + I END", 10},
      {"BEGIN S := 0; I := 0; WHILE I < 3 DO BEGIN I := I + 1; S := S + 2 END END", 6},
      {"BEGIN S := 0; REPEAT S := S + 5 UNTIL S > 12 END", 15},
      {"BEGIN S := 1; GOTO 10; S := 2; 10: S := S + 1 END", 2},
      {"BEGIN S := 1; EXIT; S := 2 END", 1},
      {"S := 7; S := 8", 7},  // one statement without BEGIN ... END
      {"BEGIN S := 4; GOTO 99; S := 5 END", 4},  // an unknown label ends the run
      {"BEGIN S := 4; GOTO 7; S := 5 END", 4},   // also one whose digits would read as line 0
      {"BEGIN S := 0; REPEAT S := S + 1; NEWPAGE UNTIL S > 2 END", 3},  // a call without arguments before UNTIL
      {"BEGIN S := 1; ; IF S > 0 THEN ELSE S := 2; END", 1},            // empty statements
  };
  for (const Case& c : cases) {
    RecordingInterpreter script;
    EXPECT_TRUE(script.Run(QString::fromUtf8(c.script)).isEmpty()) << c.script;
    EXPECT_EQ(script.variables.value("S").AsInteger(), c.s) << c.script;
  }
}

TEST(InterpreterTest, ArrayElementsAndCallsGoToFunctions) {
  RecordingInterpreter script;
  script.Run(QStringLiteral("BEGIN Arr[2] := 5; NEWPAGE; SHOWBAND(Band1); NEWCOLUMN() END"));
  EXPECT_EQ(script.calls, QStringList({"SETARRAY(Arr)", "NEWPAGE(0)", "SHOWBAND(Band1)", "NEWCOLUMN()"}));
}

// Brackets are read as the evaluator reads them: a name in double quotes
// may hold a "]", a quote or what outside it starts a comment.
TEST(InterpreterTest, QuotedNamesInBracketsHoldBracketsQuotesAndCommentMarks) {
  struct Case {
    const char* script;
    const char* name;  // the name the script reads, upper-cased
    int s;
  };
  const Case cases[] = {
      {"BEGIN S := [Items.\"a]b\"] + [Items.\"it's\"] END", "ITEMS.\"A]B\"", 12},
      {"S := [Items.\"a{b}\"]", "ITEMS.\"A{B}\"", 5},
      {"S := [Items.\"a//b\"] + 1", "ITEMS.\"A//B\"", 6},
      {"S := [Items.\"it's\"] + 1 { a comment } + 1 // and another", "ITEMS.\"IT'S\"", 7},
      {"BEGIN S := [Items.\"a{\"] + 1; { it's } S := S + [Items.\"}\"] END", "ITEMS.\"A{\"", 6},
  };
  for (const Case& c : cases) {
    RecordingInterpreter script;
    script.variables[QStringLiteral("ITEMS.\"A]B\"")] = Variant(5);
    script.variables[QStringLiteral("ITEMS.\"IT'S\"")] = Variant(7);
    script.variables[QString::fromUtf8(c.name)] = Variant(5);
    EXPECT_EQ(script.Run(QString::fromUtf8(c.script)), QStringList()) << c.script;
    EXPECT_EQ(script.variables.value("S").AsInteger(), c.s) << c.script;
  }
}

// What stops a line while it runs is raised naming the line and column of
// the script where the line's expression starts, and its reason.
TEST(InterpreterTest, ErrorsWhileRunningNameTheirReasonAndWhereInTheScript) {
  const char* cases[][2] = {
      {"BEGIN\r\n  A := 1;\r\n  B := INT\r\nEND", "Line 3/8: Missing operand in expression"},
      {"BEGIN { first } A := 1;\r\n  IF   INT THEN A := 2 END", "Line 2/8: Missing operand in expression"},
      {"BEGIN FOR I := 1 TO INT DO A := 1 END", "Line 1/21: Missing operand in expression"},
  };
  for (const auto& [source, error] : cases) {
    RecordingInterpreter script;
    try {
      script.Run(QString::fromUtf8(source));
      ADD_FAILURE() << source << " ran without an error";
    } catch (const EbrScriptError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(error)) << source;
    }
  }
}

TEST(InterpreterTest, ErrorsNameTheirSourcePositionAndNothingOfTheScriptRuns) {
  RecordingInterpreter script;
  const QStringList errors =
      script.Run(QStringLiteral("BEGIN { a comment\r\n  spanning lines } A := 1;\r\n  IF A > 0 B := 2\r\nEND"));
  EXPECT_EQ(errors, QStringList({"Line 3/12: Need \"then\" here"}));
  EXPECT_EQ(script.compiled.Count(), 0);
  EXPECT_FALSE(script.variables.contains("A")) << "no line compiled before the error runs";

  const char* broken[][2] = {{"BEGIN A := (1 + 2 END", "Need \")\" here"},
                             {"BEGIN A 1 END", "Need \":=\" here"},
                             {"BEGIN GOTO X END", "\"goto\" label must be a number"},
                             {"BEGIN A := 1 B := 2 END", "Need \";\" or \"end\" here"},
                             {"BEGIN REPEAT A := 1 UNTIL ; END", "Need an expression here"}};
  for (const auto& [source, message] : broken) {
    RecordingInterpreter other;
    const QStringList found = other.Run(QString::fromUtf8(source));
    ASSERT_EQ(found.size(), 1) << source;
    EXPECT_TRUE(found[0].endsWith(QString::fromUtf8(message))) << found[0].toStdString();
  }
}

// An unclosed string (a quoted name in brackets too) or comment is named
// where it opens; an expression the evaluator cannot pair is named where it
// starts; an error with nothing after it stands where the text ends, never on
// a line after the last.
TEST(InterpreterTest, ErrorPositionsAtAnOpenStringAndAtTheEndOfTheText) {
  const char* cases[][2] = {
      {"A := 'abc", "Line 1/6: Unclosed string here"},
      {"IF 'x THEN A := 1", "Line 1/4: Unclosed string here"},
      {"BEGIN\r\n  A := 'it''s;\r\nEND", "Line 2/8: Unclosed string here"},
      {"A := [Items.'x] + 1", "Line 1/13: Unclosed string here"},
      {"REPEAT A := 1 UNTIL", "Line 1/20: Need an expression here"},
      {"BEGIN A := 1\r\n\r\n  ", "Line 1/13: Need \";\" or \"end\" here"},
      {"A := [(\"]", "Line 1/8: Unclosed string here"},
      {"A := 1 +{x", "Line 1/9: Unclosed comment here"},
      {"BEGIN A := 1{", "Line 1/13: Unclosed comment here"},
      {"BEGIN\r\n  A := 1; { done }\r\n  B := {x", "Line 3/8: Unclosed comment here"},
      {"A := (1 + 2 { a comment left open", "Line 1/13: Unclosed comment here"},
      {"A := F([(])", "Line 1/6: Need \")\" here"},
      {"A[(] := 1", "Line 1/1: Need \")\" here"},
      {"B := A[(]", "Line 1/8: Need \")\" here"},
      {"IF A[1] + COPY(A[)(], 1, 1) > 0 THEN B := 1", "Line 1/18: Need \")\" here"},
  };
  for (const auto& [source, error] : cases) {
    RecordingInterpreter script;
    EXPECT_EQ(script.Run(QString::fromUtf8(source)), QStringList({QString::fromUtf8(error)})) << source;
    EXPECT_EQ(script.compiled.Count(), 0) << source;
  }
}

// Within the source limit, nesting that would overflow the compiler's stack
// is refused with an error; long flat chains of operators are not nesting.
TEST(InterpreterTest, DeepNestingIsACompileErrorAndLongChainsCompile) {
  const QString deep[] = {QStringLiteral("BEGIN A := ") + QString(15000, u'(') + u'1' + QString(15000, u')') + " END",
                          QStringLiteral("BEGIN A := ") + QString(30000, u'-') + "1 END",
                          QStringLiteral("BEGIN ") + QStringLiteral("1: ").repeated(10000) + "A := 1 END",
                          QStringLiteral("BEGIN ").repeated(5000)};
  for (const QString& source : deep) {
    RecordingInterpreter script;
    TStringList lines, compiled, errors;
    lines.SetText(source);
    script.CompileScript(lines, compiled, errors);
    ASSERT_EQ(errors.Count(), 1) << source.left(20).toStdString();
    EXPECT_TRUE(errors.Get(0).endsWith(u"Nested too deeply here")) << errors.Get(0).toStdString();
  }
  RecordingInterpreter chain;
  EXPECT_EQ(chain.Run(QStringLiteral("BEGIN A := 1") + QStringLiteral(" + 1").repeated(7000) + " END"), QStringList());
  EXPECT_EQ(chain.variables.value("A").AsInteger(), 7001);
}

}  // namespace
