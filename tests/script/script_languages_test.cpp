/*
 * Checks that PascalScript, C++Script, BasicScript and JScript drive one engine: programs with the
 * same meaning must end with the same value, and broken ones with the same kind of error. A test
 * hands a language name and a source to the fixture, which compiles it in a reused script object,
 * runs it and reads the script variable r back as text. Names a program does not declare are
 * looked up in a host scope and then in the global one, so the fixture links these scopes before a
 * test compiles anything. Tables of cases hold the sources beside the expected text, or beside the
 * message and position of the compile error.
 */
#include "script/classes.h"
#include "script/scope.h"

#include "script/languages/basic_script.h"
#include "script/languages/cpp_script.h"
#include "script/languages/jscript.h"
#include "script/languages/pascal_script.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The same program written in each language; every one leaves r the same.
struct EveryLanguageCase {
  const char* pascal;
  const char* cpp;
  const char* basic;
  const char* jscript;
  // The text VarToStr gives for r after the run, so numbers are compared as strings.
  const char* r;
};

// The order must match the sources array built in the first test, because one index picks both the
// language and its source.
const char* const kLanguageNames[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

// Holds a chain of scopes: script looks names up in host, and host in the global scope. Members
// are destroyed in reverse order, so script goes before the host it points to, and host before the
// gadget it was given a pointer to.
class ScriptLanguages : public ::testing::Test {
protected:
  // The four languages are registered first, since Compiled chooses one by name through
  // SyntaxType. What a script can reach from outside (Twice, TComponent, Gadget) is put in host
  // rather than in script, so clearing script between programs does not take it away.
  void SetUp() override {
    RegisterPascalScript();
    RegisterCppScript();
    RegisterBasicScript();
    RegisterJScript();
    host.ParentScope = GlobalScript();
    script.ParentScope = &host;
    host.AddMethod(QStringLiteral("function Twice(n: Integer): Integer"),
                   [](std::vector<Variant>& args) { return Variant(args[0].AsInteger() * 2); });
    host.AddClass(ClassInfoOf<TComponent>());
    // The programs that compute Twice(Gadget.Tag) + 1 count on this 5: 5 * 2 + 1 = 11.
    gadget.SetTag(5);
    host.AddObject(QStringLiteral("Gadget"), &gadget);
  }

  // One script object serves case after case, so the previous program is cleared before the new
  // language and text are set. The text is split at line feeds because error positions are given
  // as line and column. The error text and position read afterwards belong to this latest compile.
  bool Compiled(const QString& language, const QString& source) {
    script.Clear();
    script.SyntaxType = language;
    script.Lines = source.split(u'\n');
    return script.Compile();
  }

  // A compile error is added as a non-fatal failure and gives an empty string, so a table loop
  // goes on with its next case. An exception from Execute is not caught here and ends the calling
  // test.
  QString Run(const QString& language, const QString& source) {
    if (!Compiled(language, source)) {
      ADD_FAILURE() << language.toStdString() << ": " << source.toStdString() << ": "
                    << script.ErrorText().toStdString() << " at " << script.ErrorPosition().toStdString();
      return QString();
    }
    script.Execute();
    const TscCustomVariable* item = script.FindLocal(QStringLiteral("r"));
    // The marker tells a program that never made r from one that left it empty.
    return item ? VarToStr(item->Value) : QStringLiteral("<missing>");
  }

  TComponent gadget;
  TscScript host;
  TscScript script;
};

}  // namespace

// Runs each program in the four languages against one expected value. The gadget is shared by the
// whole table, so order matters: the case that sets Gadget.Tag to 9 must follow the one that
// expects the 5 from SetUp.
TEST_F(ScriptLanguages, EveryLanguageRunsTheSameProgramsToTheSameValue) {
  // Some expected values, traced: 2 + 12 - 3 = 11 with integer division; 1 + 3 + 5 + 7 + 9 = 25;
  // counting down, 3, then 32, then 321; with 7 as the break and even numbers skipped, 1 + 3 + 5 =
  // 9; 3, 6, 9, 12 stops at the first value above 10; 5! + 3 = 123 shows that AddTo changed the
  // caller's r. Several Pascal and C++Script programs never set r first, so they also rely on
  // declared integers starting at zero.
  const EveryLanguageCase cases[] = {
      {"var r: Integer; begin r := 2 + 3 * 4 - 10 div 3 end.",  //
       "int r; { r = 2 + 3 * 4 - 10 div 3; }",                 //
       "r = 2 + 3 * 4 - 10 \\ 3",                              //
       "var r = 2 + 3 * 4 - 10 div 3;",                        //
       "11"},
      {"var r: Integer; begin if 7 mod 2 = 1 then r := 1 else r := 2 end.",
       "int r; { if (7 % 2 == 1) r = 1; else r = 2; }",
       "If 7 Mod 2 = 1 Then\n  r = 1\nElse\n  r = 2\nEnd If",
       "if (7 % 2 == 1) r = 1 else r = 2",
       "1"},
      // A counted loop with a step of two.
      {"var r, i: Integer; begin i := 1; while i <= 9 do begin r := r + i; i := i + 2 end end.",
       "int r, i; { for (i = 1; i <= 9; i += 2) r += i; }",
       "r = 0\nFor i = 1 To 9 Step 2\n  r = r + i\nNext",
       "var r = 0; for (var i = 1; i <= 9; i += 2) r += i",
       "25"},
      {"var r, i: Integer; begin for i := 3 downto 1 do r := r * 10 + i end.",
       "int r, i; { for (i = 3; i >= 1; i--) r = r * 10 + i; }",
       "r = 0\nFor i = 3 To 1 Step -1\n  r = r * 10 + i\nNext",
       "var r = 0; for (var i = 3; i >= 1; i--) { r = r * 10 + i; }",
       "321"},
      // continue skips to the next step, break leaves the loop.
      {"var r, i: Integer; begin for i := 1 to 10 do begin if i = 7 then break; if i mod 2 = 0 then continue;"
       " r := r + i end end.",
       "int r, i; { for (i = 1; i <= 10; i++) { if (i == 7) break; if (i % 2 == 0) continue; r += i; } }",
       "r = 0\nFor i = 1 To 10\n  If i = 7 Then Break\n  If i Mod 2 = 0 Then Continue\n  r = r + i\nNext",
       "var r = 0; for (var i = 1; i <= 10; i++) { if (i == 7) break; if (i % 2 == 0) continue; r += i }",
       "9"},
      {"var r: Integer; begin repeat r := r + 3 until r > 10 end.",
       "int r; { do r += 3; while (r <= 10); }",
       "r = 0\nDo\n  r = r + 3\nLoop Until r > 10",
       "var r = 0; do r += 3; while (r <= 10);",
       "12"},
      // Functions, recursion and a parameter passed by reference.
      {"var r: Integer;\nfunction Fact(n: Integer): Integer; begin if n < 2 then Result := 1 else Result := n * Fact(n - 1) end;\n"
       "procedure AddTo(var x: Integer; by: Integer); begin x := x + by end;\n"
       "begin r := Fact(5); AddTo(r, 3) end.",
       "int r;\nint Fact(int n) { if (n < 2) return 1; return n * Fact(n - 1); }\n"
       "void AddTo(int &x, int by) { x = x + by; }\n{ r = Fact(5); AddTo(r, 3); }",
       "Function Fact(n)\n  If n < 2 Then Return 1\n  Return n * Fact(n - 1)\nEnd Function\n"
       "Sub AddTo(ByRef x, by)\n  x = x + by\nEnd Sub\nr = Fact(5)\nAddTo(r, 3)",
       "function Fact(n) { if (n < 2) return 1; return n * Fact(n - 1); }\n"
       "function AddTo(&x, by) { x = x + by; }\nvar r = Fact(5); AddTo(r, 3);",
       "123"},
      // Joining strings; BasicScript joins with "&" too.
      // Joining strings ("&" in BasicScript); a backslash escape in a double-quoted string.
      {"var r: string; begin r := 'ab' + 'c' + #10 + 'd' end.",
       "string r; { r = \"ab\" + \"c\" + \"\\nd\"; }",
       "r = \"ab\" & \"c\" & \"\\nd\"",
       "var r = \"ab\" + \"c\" + \"\\nd\"",
       "abc\nd"},
      {"var r: Integer; begin r := Twice(Gadget.Tag) + 1 end.",
       "int r; { r = Twice(Gadget.Tag) + 1; }",
       "r = Twice(Gadget.Tag) + 1",
       "var r = Twice(Gadget.Tag) + 1;",
       "11"},
      {"var r: Integer; begin Gadget.Tag := 9; r := Gadget.Tag end.",
       "int r; { Gadget.Tag = 9; r = Gadget.Tag; }",
       "Gadget.Tag = 9 : r = Gadget.Tag",
       "Gadget.Tag = 9; r = Gadget.Tag",
       "9"},
  };
  for (const EveryLanguageCase& c : cases) {
    const char* sources[] = {c.pascal, c.cpp, c.basic, c.jscript};
    // The bound is the number of languages; a fifth one needs a new field in the struct, a new
    // entry in both arrays and a new bound here.
    for (int l = 0; l < 4; ++l)
      EXPECT_EQ(Run(QString::fromLatin1(kLanguageNames[l]), QString::fromUtf8(sources[l])), QString::fromUtf8(c.r))
          << kLanguageNames[l] << ": " << sources[l];
  }
}

// Covers forms that belong to one language or differ between them, each with a result that a wrong
// reading would change. In C++Script and JScript a case does not fall through: with r = 1 the
// switch gives 10 although no break follows. A break there ends just the switch, so the loop over
// 0 to 4 that breaks at 2 still adds 0 + 1 + 3 + 4 = 8, where leaving the loop would give 1.
TEST_F(ScriptLanguages, LanguageSpecificForms) {
  // In the one-line conditional case the first line gives 5 + 1 = 6 and the second must do
  // nothing; if its condition governed just the first statement, r would end as 9.
  const struct {
    const char* language;
    const char* source;
    const char* r;
  } cases[] = {
      // A word that begins with the comment word is a name; the comment word matches in any case.
      {"BasicScript", "remaining = 4\nREM r = 99\nrem another\nr = remaining + 1 ' a closing comment\n", "5"},
      {"BasicScript", "a = 1 : b = 2 : r = a + b", "3"},
      {"BasicScript", "Set r = 6", "6"},
      {"BasicScript", "r = 1 + _\n  2", "3"},
      {"BasicScript", "Dim d[3]\nd[0] = 4 : d[2] = 5\nr = d[0] + d[2]", "9"},
      {"BasicScript", "x = 2\nSelect Case x\nCase 1: r = 10\nCase 2, 3: r = 20\nCase Else: r = 30\nEnd Select", "20"},
      {"BasicScript", "x = 3\nIf x = 1 Then\n  r = 1\nElseIf x = 3 Then\n  r = 3\nElse\n  r = 0\nEnd If", "3"},
      {"BasicScript", "r = 0\nWhile r < 4\n  r = r + 1\nWend", "4"},
      // A one-line conditional runs every statement of its line, or none.
      {"BasicScript", "x = 2\nIf x = 2 Then r = 5 : r = r + 1\nIf x = 1 Then r = 0 : r = 9", "6"},
      // "&" joins what a Variant holds as text.
      {"BasicScript", "a = \"5\" : r = a & 1", "51"},
      {"C++Script", "#define N 4\nint d[2][3]; int r;\n{ d[1][2] = N; r = d[1][2] * 2; }", "8"},
      // Bounds and initial values belong to the name they follow.
      {"C++Script", "int a[2], b = 3, c = 4; int r; { a[1] = b + c; r = a[1] * 10 + b; }", "73"},
      {"C++Script", "int r; { int x = 1, y[3], z = 2; y[2] = 5; r = x * 100 + y[2] * 10 + z; }", "152"},
      {"JScript", "var x = 1, y = 2; var r = x * 10 + y;", "12"},
      {"C++Script", "int r = 1; { switch (r) { case 1: r = 10; case 2: r = 20; default: r = 0; } }", "10"},
      {"C++Script", "int r; { try { r = 1 div 0; } except { r = 7; } }", "7"},
      {"JScript", "var r = 0, i = 0\nwhile (i < 3) { i++; r += i }", "6"},
      {"JScript", "var r = 1; switch (r) { case 1: r = 10; default: r = 0; }", "10"},
      // A break in a switch ends the switch, and the program goes on after it.
      {"C++Script", "int r = 1; { switch (r) { case 1: { r = 10; break; r = 20; } } r = r + 1; }", "11"},
      {"JScript", "var r = 1; switch (r) { case 1: { r = 10; break; } } r = r + 1;", "11"},
      {"JScript", "var r = 0, i; for (i = 0; i < 5; i++) { switch (i) { case 2: break; default: r += i; } }", "8"},
      // The C-like >> keeps the sign.
      {"C++Script", "int r; { r = -8 >> 1; }", "-4"},
      {"JScript", "var r = -8 >> 1;", "-4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(QString::fromLatin1(c.language), QString::fromUtf8(c.source)), QString::fromUtf8(c.r))
        << c.language << ": " << c.source;
}

// A script can pull in a unit written in its own language, and the routine declared there is
// callable from the main program.
TEST_F(ScriptLanguages, UnitsNamedInEveryLanguage) {
  // The engine asks this hook for a unit's text by name. The C++Script text ends in an empty block
  // because a program in that language needs a main block even when it just declares things;
  // without one the compile ends in "'{' expected". The last return serves the name the other two
  // tests do not match, here jslib.
  script.OnGetUnit = [](TscScript*, const QString& unit) {
    if (unit == u"cpplib") return QStringLiteral("int Twice(int n) { return n * 2; } { }");
    if (unit == u"basiclib") return QStringLiteral("Function Twice(n)\n  Return n * 2\nEnd Function");
    return QStringLiteral("function Twice(n) { return n * 2; }");
  };
  EXPECT_EQ(Run(QStringLiteral("C++Script"), QStringLiteral("#include \"cpplib\"\nint r; { r = Twice(4); }")),
            QStringLiteral("8"));
  EXPECT_EQ(Run(QStringLiteral("BasicScript"), QStringLiteral("Imports \"basiclib\"\nr = Twice(4)")), QStringLiteral("8"));
  EXPECT_EQ(Run(QStringLiteral("JScript"), QStringLiteral("import \"jslib\"; var r = Twice(4);")), QStringLiteral("8"));
}

// Positions are line:column, both counted from one. When the text runs out, the error can stand on
// the line after the last: the single line "int r;" gives 2:1. Operands of wrong type are reported
// just past their operator: in the JScript case that adds 1 to "x", the plus is in column 13 and
// the error at 1:14.
TEST_F(ScriptLanguages, CompileErrorsGiveMessageAndPosition) {
  // In the priorities case && is taken first, so the source reads as (1 == (1 && 2)) == 2. The
  // first comparison gives a Boolean, and comparing that with the number 2 is the type error,
  // reported after the second ==.
  const struct {
    const char* language;
    const char* source;
    const char* message;
    const char* position;
  } cases[] = {
      {"C++Script", "int r;", "'{' expected", "2:1"},
      {"C++Script", "int r; { break; }", "Break or continue outside a loop", "1:10"},
      {"JScript", "var r = 1; switch (r) { case 1: continue; }", "Break or continue outside a loop", "1:33"},
      {"C++Script", "int r; { r = 1 }", "';' expected", "1:16"},
      // Priorities stay PascalScript's: == binds looser than &&.
      {"C++Script", "bool r; { r = 1 == 1 && 2 == 2; }", "Incompatible types", "1:29"},
      {"BasicScript", "x = 1\nIf x = 1 Then\n  r = 1\n", "'END' expected", "5:1"},
      {"BasicScript", "r = 1 r = 2", "End of line expected", "1:7"},
      // A one-line conditional has no ELSE part: that takes the block form.
      {"BasicScript", "If 1 = 1 Then r = 1 Else r = 2", "End of line expected", "1:21"},
      {"BasicScript", "For i = 1 To\nNext", "Expression expected", "1:13"},
      {"JScript", "function (a) { }", "Expression expected", "1:10"},
      {"JScript", "var r = (1 + 2;", "')' expected", "1:15"},
      // Joining keeps the checks of "+": a declared number is no text.
      {"JScript", "var s = \"x\" + 1;", "Incompatible types", "1:14"},
      {"BasicScript", "Dim a As Integer\ns = \"x\" & a", "Incompatible types", "2:10"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Compiled(QString::fromLatin1(c.language), QString::fromUtf8(c.source))) << c.source;
    EXPECT_EQ(script.ErrorText(), QString::fromUtf8(c.message)) << c.source;
    EXPECT_EQ(script.ErrorPosition(), QString::fromUtf8(c.position)) << c.source;
  }
}

// An operand missing after any number of operators is a compile error with
// the language's message where the gap shows; nothing of the script runs,
// not even what stands before the gap.
TEST_F(ScriptLanguages, ExpressionsMissingAnOperandAreRefused) {
  struct Malformed {
    const char* source;
    const char* message;
    const char* position;
  };
  // Groups cases by language because the message differs: it names what that language wants after
  // a complete expression, such as ';', ')' or 'THEN'. JScript needs no semicolon there, so the
  // leftover operator counts as text after the program.
  struct LanguageTable {
    const char* language;
    std::vector<Malformed> cases;
  };
  // Counts calls of Mark, which stands before the gap in each source. The lambda holds a reference
  // to this local, so the scripts may run only while the test body does.
  int marks = 0;
  host.AddMethod(QStringLiteral("procedure Mark"), [&marks](std::vector<Variant>&) {
    ++marks;
    return Variant::Null();
  });
  const LanguageTable tables[] = {
      {"PascalScript",
       {{"var r: Integer; begin Mark; r := 1 + 1 + ; end.", "';' expected", "1:40"},
        {"var r: Integer; begin Mark; r := (1 + 1 +); end.", "')' expected", "1:41"},
        {"var r: Integer; begin Mark; if 1 + 1 + then r := 1; end.", "'THEN' expected", "1:38"},
        {"var r: Integer; begin Mark; r := 1 * 2 div ; end.", "';' expected", "1:40"},
        {"var r: Integer; begin Mark; r := Twice(1 - 2 -); end.", "')' expected", "1:46"},
        {"var r: Boolean; begin Mark; r := (1 < 2) = ; end.", "';' expected", "1:42"},
        // One operand before the gap: the message and place the others share.
        {"var r: Integer; begin Mark; r := 1 + 2 * ; end.", "';' expected", "1:40"}}},
      {"BasicScript",
       {{"Mark\nr = 1 + 1 +\n", "End of line expected", "2:11"},
        {"Mark\nr = 1 & 2 &", "End of line expected", "2:11"},
        {"Mark\nIf 1 = 1 And 2 = Then r = 1", "'THEN' expected", "2:16"},
        {"Mark\nr = Twice(1 * 2 *)", "')' expected", "2:17"}}},
      {"JScript",
       {{"Mark(); var r = 1 + 1 +", "Unexpected text after the end of the program", "1:23"},
        {"Mark(); var r = 1 + 1 +;", "Unexpected text after the end of the program", "1:23"},
        {"Mark(); if (1 < 2 && 2 <) r = 1;", "')' expected", "1:24"},
        {"Mark(); var r = Twice(1 % 2 %);", "')' expected", "1:29"}}},
      {"C++Script",
       {{"{ Mark(); int r = 1 + 1 +; }", "';' expected", "1:25"},
        {"bool r; { Mark(); r = 1 == 1 && 2==; }", "';' expected", "1:34"},
        {"int r; { Mark(); r = (1 * 2 *); }", "')' expected", "1:29"},
        {"int r; { Mark(); for (r = 0; r < 1 + 1 +; r++) ; }", "';' expected", "1:40"}}},
  };
  for (const LanguageTable& table : tables) {
    for (const Malformed& c : table.cases) {
      EXPECT_FALSE(Compiled(QString::fromLatin1(table.language), QString::fromUtf8(c.source))) << c.source;
      EXPECT_EQ(script.ErrorText(), QString::fromUtf8(c.message)) << table.language << ": " << c.source;
      EXPECT_EQ(script.ErrorPosition(), QString::fromUtf8(c.position)) << table.language << ": " << c.source;
      // Run on purpose after the failed compile: a statement left over from the part before the
      // gap would call Mark and raise the count.
      script.Execute();
    }
  }
  // Checked once for the whole table, so a count above zero does not tell which source ran.
  EXPECT_EQ(marks, 0);
}
