/*
 * Checks PascalScript from source to result: operators, loops, routines, exceptions, compile
 * errors, runaway programs, and the calls and hooks that tie a script to its host. A source goes
 * through the fixture's compile step, runs, and leaves its answer in a variable that is read back
 * as text. Registered routines live in a host scope between the script and the global scope, so
 * they stay while the script is cleared for the next program. Other tests skip the main program
 * and call a compiled routine directly, or look at the script after a failed compile or run.
 */
#include "script/scope.h"

#include "script/languages/pascal_script.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

struct RunCase {
  const char* source;
  // Compared as text, so a Boolean is written "True" and a Double "3.5".
  const char* value;  // of r after the run
};

// SyntaxType is never set here, so the sources rely on a new script being read as PascalScript.
// host is declared before script and so outlives it, as the parent pointer needs.
class ScriptRun : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterPascalScript();
    host.ParentScope = GlobalScript();
    script.ParentScope = &host;
  }

  // Clears the earlier program first, because one script object compiles a whole table of sources.
  // Hooks set on the script before this call stay in place; the line hook tests depend on that.
  bool Compiled(const QString& source) {
    script.Clear();
    script.Lines = source.split(u'\n');
    return script.Compile();
  }

  // Compiles and runs; answers the variable's value as text.
  QString Run(const QString& source, const QString& variable = QStringLiteral("r")) {
    // Reports the error without ending the test, then returns an empty string, so the caller's
    // comparison usually fails too and the next case still runs.
    if (!Compiled(source)) {
      ADD_FAILURE() << source.toStdString() << ": " << script.ErrorText().toStdString() << " at "
                    << script.ErrorPosition().toStdString();
      return QString();
    }
    script.Execute();
    const TscCustomVariable* item = script.FindLocal(variable);
    // A missing variable gets its own text, so it cannot pass for an empty value.
    return item ? VarToStr(item->Value) : QStringLiteral("<missing>");
  }

  void ExpectRuns(std::initializer_list<RunCase> cases) {
    for (const RunCase& c : cases) EXPECT_EQ(Run(QString::fromUtf8(c.source)), QString::fromUtf8(c.value)) << c.source;
  }

  TscScript host;  // what a host registers for its scripts
  TscScript script;
};

}  // namespace

// Cases are chosen so that a wrong priority changes the result. "not True and False" is False
// because not binds first; the other grouping gives True. "1 shl 4 or 1" is 16 or 1 = 17, where 1
// shl 5 would give 32. 10 - 4 - 3 groups from the left to 3, not 9. Division truncates toward zero
// and the remainder takes the sign of the dividend: -7 = -3 * 2 - 1. Integer addition wraps at 32
// bits.
TEST_F(ScriptRun, OperatorsFollowPascalPriorities) {
  ExpectRuns(
             {
                 {"var r: Integer; begin r := 2 + 3 * 4 end.", "14"},
                 {"var r: Integer; begin r := (2 + 3) * 4 end.", "20"},
                 {"var r: Integer; begin r := 10 - 4 - 3 end.", "3"},
                 {"var r: Boolean; begin r := not True and False end.", "False"},
                 {"var r: Integer; begin r := -7 div 2 end.", "-3"},
                 {"var r: Integer; begin r := -7 mod 2 end.", "-1"},
                 {"var r: Integer; begin r := 6 and 3 end.", "2"},
                 {"var r: Integer; begin r := 1 shl 4 or 1 end.", "17"},
                 {"var r: Integer; begin r := 2147483647 + 1 end.", "-2147483648"},
                 {"var r: Double; begin r := 1 + 2.5 end.", "3.5"},
                 {"var r: Double; begin r := 7 / 2 end.", "3.5"},
                 {"var r: Boolean; begin r := 'abc' < 'abd' end.", "True"},
                 {"var r: Boolean; begin r := (1 < 2) and (3 > 4) end.", "False"},
                 {"var r: string; begin r := 'a' + 'b' + #67 end.", "abC"},
                 {"var r: Integer; begin r := $1F + 1 end.", "32"},
             });
}

// d counts the calls of Touch. The left operand settles both conditions, so Touch must not run,
// and the second statement copies a d that is still 0 into r. Evaluating either right side would
// make it at least 1.
TEST_F(ScriptRun, BooleanOperatorsShortCircuit) {
  EXPECT_EQ(Run(QStringLiteral("var r, d: Integer;\n"
                               "function Touch: Boolean; begin d := d + 1; Result := True end;\n"
                               "begin if False and Touch then r := 1; if True or Touch then r := d end.")),
            QStringLiteral("0"));
}

// Both ends of a range belong to it, hence 5 in [1, 3..5]. Case labels take the same lists and
// ranges, and a value that no label matches goes to the else part.
TEST_F(ScriptRun, SetsWithRanges) {
  ExpectRuns(
             {
                 {"var r: Boolean; begin r := 4 in [1, 3, 5] end.", "False"},
                 {"var r: Boolean; begin r := 4 in [1, 3..5] end.", "True"},
                 {"var r: Boolean; begin r := 5 in [1, 3..5] end.", "True"},
                 {"var r: Boolean; begin r := 'b' in ['a'..'c'] end.", "True"},
                 {"var r: string; i: Integer; begin i := 7;"
                  " case i of 1..3, 5: r := 'low'; 7: r := 'seven'; else r := 'other' end end.",
                  "seven"},
                 {"var r: string; begin case 9 of 1: r := 'one'; else r := 'other' end end.", "other"},
             });
}

// The end value of a for loop is computed once, before the first turn: setting n to 10 inside
// still gives 3 turns. Counting from 10 down to a break at 3 adds one for 10 to 4, which is 7. In
// the nested loops break leaves just the inner one, so each of the three outer turns adds 1.
TEST_F(ScriptRun, LoopsWithBreakAndContinue) {
  ExpectRuns(
             {
                 {"var r, i: Integer; begin for i := 1 to 10 do r := r + i end.", "55"},
                 {"var r, i: Integer; begin for i := 10 downto 1 do begin if i = 3 then break; r := r + 1 end end.",
                  "7"},
                 {"var r, i: Integer; begin for i := 1 to 10 do begin if i mod 2 = 0 then continue; r := r + i end "
                  "end.",
                  "25"},
                 {"var r, i, n: Integer; begin n := 3; for i := 1 to n do begin n := 10; r := r + 1 end end.", "3"},
                 {"var r: Integer; begin while r < 5 do r := r + 2 end.", "6"},
                 {"var r: Integer; begin repeat r := r + 1 until r >= 4 end.", "4"},
                 {"var r, i, j: Integer; begin for i := 1 to 3 do for j := 1 to 3 do begin if j = 2 then break; "
                  "r := r + 1 end end.",
                  "3"},
             });
}

// In Sum, keep is read after the recursive call returns. If activations shared it, the innermost
// call would leave it at 0 and the total would be 0 instead of 55. Strings are indexed from one,
// so r[2] changes the b of 'abc'.
TEST_F(ScriptRun, ProceduresVarParametersAndRecursion) {
  ExpectRuns(
             {
                 {"var r: Integer;\nprocedure Inc2(var x: Integer; by: Integer); begin x := x + by end;\n"
                  "begin r := 1; Inc2(r, 5) end.",
                  "6"},
                 {"var r: Integer;\nfunction Fib(n: Integer): Integer;\n"
                  "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
                  "begin r := Fib(15) end.",
                  "610"},
                 // The local keep of each activation survives the inner calls.
                 {"var r: Integer;\nfunction Sum(n: Integer): Integer; var keep: Integer;\n"
                  "begin keep := n; if n = 0 then Result := 0 else Result := Sum(n - 1) + keep end;\n"
                  "begin r := Sum(10) end.",
                  "55"},
                 {"var r: Integer; a: array[1..3] of Integer; i: Integer;\n"
                  "begin for i := 1 to 3 do a[i] := i * i; r := a[1] + a[2] + a[3] end.",
                  "14"},
                 {"var r: string; begin r := 'abc'; r[2] := 'X' end.", "aXc"},
                 {"const N = 4; var r: Integer; begin r := N * 2 end.", "8"},
             });
}

// A finally part runs also when exit or break leaves the try part. In P the exit still adds 10 and
// skips the 99, then the main program adds 1, giving 11. In the loop the finally part runs for i =
// 1 and for the i = 2 that breaks, giving 2.
TEST_F(ScriptRun, ExceptionsAndExit) {
  ExpectRuns(
             {
                 {"var r, z: Integer; begin try r := 1 div z; r := 5 except r := 2 end end.", "2"},
                 // Indexes outside arrays and strings, and into values that are none, are errors.
                 {"var r: Integer; a: array of Integer; begin try r := a[1] except r := 2 end end.", "2"},
                 {"var r: Integer; a: array[1..2] of Integer; begin try a[3] := 1 except r := 2 end end.", "2"},
                 {"var r: Integer; v: Variant; begin v := 5; try r := v[0] except r := 2 end end.", "2"},
                 {"var r: Integer; s: string; begin s := 'ab'; try s[0] := 'x' except r := 2 end end.", "2"},
                 {"var r: Integer;\nprocedure P; begin try exit finally r := r + 10 end; r := 99 end;\n"
                  "begin P; r := r + 1 end.",
                  "11"},
                 {"var r, i: Integer; begin for i := 1 to 5 do try if i = 2 then break finally r := r + 1 end end.",
                  "2"},
             });
  // An error the script does not handle reaches the host, and no flag survives it.
  ASSERT_TRUE(Compiled(QStringLiteral("var z: Integer; begin while True do begin break; end; z := 1 div z end.")));
  // z was never assigned and is zero, so the division after the loop fails with no try statement
  // around it.
  EXPECT_THROW(script.Execute(), EDivByZero);
  // Flags left set would make the next run of this script leave its statements early, so a run
  // that ends in an exception has to clear them as well.
  EXPECT_FALSE(script.BreakFlag || script.ContinueFlag || script.ExitFlag);
}

// For the large array, 40000 = 5714 * 7 + 2, so the remainders add up to 5714 * 21 + 0 + 1 =
// 119995. In the copy case b is taken before a[2] is set, so b[2] stays 0: 100 + 90 + 0 = 190,
// where shared elements would change the sum.
TEST_F(ScriptRun, ArrayElementsAreReadAndWrittenInPlaceAndCopiesStayApart) {
  ExpectRuns(
             {
                 {"var r, i: Integer; a: array[0..39999] of Integer;\n"
                  "begin for i := 0 to 39999 do a[i] := i; for i := 0 to 39999 do r := r + a[i] mod 7 end.",
                  "119995"},
                 // A copy keeps the elements it had when it was made.
                 {"var r: Integer; a, b: array[1..2] of Integer;\n"
                  "begin a[1] := 1; b := a; b[1] := 9; a[2] := 5; r := a[1] * 100 + b[1] * 10 + b[2] end.",
                  "190"},
                 {"var r: Integer; a: array[1..2, 3..4] of Integer; begin a[2, 4] := 7; a[1, 3] := 1; r := a[2, 4] * 10 + a[1, 3] end.",
                  "71"},
             });
}

TEST_F(ScriptRun, BreakAndContinueStandInALoop) {
  // The third source calls P from inside a loop and is refused all the same: the loop has to
  // surround the break within the same routine. A case statement does not count as a loop either.
  for (const char* source : {"begin break end.", "var i: Integer; begin i := 1; if i = 1 then continue end.",
                             "var i: Integer;\nprocedure P; begin break end;\nbegin for i := 1 to 2 do P end.",
                             "var i: Integer; begin case i of 0: break end end."}) {
    EXPECT_FALSE(Compiled(QString::fromUtf8(source))) << source;
    EXPECT_EQ(script.ErrorText(), QStringLiteral("Break or continue outside a loop")) << source;
  }
  // A finished run leaves no flag for the next call of a routine.
  ASSERT_TRUE(Compiled(QStringLiteral("var n: Integer;\nfunction Count: Integer; var i: Integer;\n"
                                      "begin for i := 1 to 3 do if i = 2 then break; n := n + 1; Result := n end;\n"
                                      "begin end.")));
  // The main program is empty and never executed; Count is called directly. n belongs to the
  // script and not to the routine, so it keeps its value between calls and the second answer is 2.
  EXPECT_EQ(script.CallFunction(QStringLiteral("Count"), Variant()).AsInteger(), 1);
  EXPECT_EQ(script.CallFunction(QStringLiteral("Count"), Variant()).AsInteger(), 2);
}

// In the first program exit skips the 99 but P goes on after the try statement, so 1 + 10 = 11. In
// the second the exit from the try part is still pending when the finally part ends early, so P is
// left and r stays 1.
TEST_F(ScriptRun, ExitInsideAFinallyPartEndsThatPartOnly) {
  ExpectRuns(
             {
                 {"var r: Integer;\nprocedure P; begin try r := 1 finally exit; r := 99 end; r := r + 10 end;\n"
                  "begin P end.",
                  "11"},
                 {"var r: Integer;\nprocedure P; begin try exit finally r := 1; exit end; r := 99 end;\nbegin P end.",
                  "1"},
             });
}

// The sign bit is shifted like any other and zeros come in from the left: -8 has the bit pattern
// 4294967288, and half of that is 2147483644. By the same rule -1 shr 31 leaves a single 1. This
// differs from >> in the C-like languages, where -8 >> 1 is -4.
TEST_F(ScriptRun, ShrShiftsTheIntegersBitPatternLogically) {
  ExpectRuns(
             {
                 {"var r: Integer; begin r := -8 shr 1 end.", "2147483644"},
                 {"var r: Integer; begin r := 16 shr 2 end.", "4"},
                 {"var r: Integer; begin r := -1 shr 31 end.", "1"},
                 {"var r: Integer; begin r := -8 shl 1 end.", "-16"},
             });
}

// Where a name is at fault, as undeclared, redeclared or an unknown type, the position is just
// past it: x stands in column 7 and is reported at 1:8. A value of the wrong type in an assignment
// is reported where the value begins.
TEST_F(ScriptRun, CompileErrorsGiveMessageAndPosition) {
  const struct {
    const char* source;
    const char* message;
    const char* position;
  } cases[] = {
      {"begin x := 1 end.", "Undeclared identifier: 'x'", "1:8"},
      {"var a: Integer; a: string; begin end.", "Identifier redeclared: 'a'", "1:18"},
      {"var a: Foo; begin end.", "Unknown type: 'Foo'", "1:11"},
      {"var a: Integer; begin a := 'x' end.", "Incompatible types: 'Integer', 'String'", "1:28"},
      {"var a: Integer; begin a := 1.5 end.", "Incompatible types: 'Integer', 'Extended'", "1:28"},
      {"var a: Integer; begin a := 'a' + 1 end.", "Incompatible types", "1:33"},
      {"var a: Boolean; begin a := True + 1 end.", "Incompatible types", "1:34"},
      {"const C = 1; begin C := 2 end.", "Left side cannot be assigned to", "1:20"},
      {"var s: string; begin for s := 1 to 2 do end.", "For loop variable must be numeric variable", "1:27"},
      {"procedure P(a: Integer); begin end; begin P end.", "Not enough actual parameters", "1:44"},
      {"procedure P; begin end; begin P(1) end.", "Too many actual parameters", "1:33"},
      {"procedure P(var a: Integer); begin end; begin P(1) end.", "Variable required", "1:49"},
      {"var a: Integer; begin a[1] := 2 end.", "Array type required", "1:25"},
      {"var s: string; begin s.Length := 1 end.", "Strings doesn't have properties or methods", "1:30"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Compiled(QString::fromUtf8(c.source))) << c.source;
    EXPECT_EQ(script.ErrorText(), QString::fromUtf8(c.message)) << c.source;
    EXPECT_EQ(script.ErrorPosition(), QString::fromUtf8(c.position)) << c.source;
    // Names declared before the error must be gone too, so that a lookup after a failed compile
    // finds nothing half built.
    EXPECT_EQ(script.Count(), 0) << "a failed compile leaves no items: " << c.source;
  }
}

// The sum of 50001 ones is flat in the source, with no brackets, and still has to meet a limit.
// The constants show that their expressions are evaluated during the compile, which is why
// dividing by zero fails there and a script function is refused.
TEST_F(ScriptRun, HostileProgramsFailToCompileInsteadOfCrashing) {
  const struct {
    QString source;
    const char* message;
  } cases[] = {
      {QStringLiteral("var r: Integer; begin r := 1") + QStringLiteral(" + 1").repeated(50000) + QStringLiteral(" end."),
       "Expression too complex"},
      {QStringLiteral("var a: array[0..2000000000] of Integer; begin end."), "Array too large"},
      {QStringLiteral("const C = 1 div 0; begin end."), "Division by zero"},
      // A constant may not run a script routine: the compile would never end.
      {QStringLiteral("function F: Integer; begin while True do ; end; const C = F; begin end."),
       "Constant expression expected"},
  };
  for (const auto& c : cases) {
    // The source is not added to the failure message, as the first one is over 200000 characters
    // long.
    EXPECT_FALSE(Compiled(c.source));
    EXPECT_EQ(script.ErrorText(), QString::fromUtf8(c.message));
    EXPECT_EQ(script.Count(), 0);
  }
}

// Each call of P uses more of the stack, so the engine has to stop the recursion with an exception
// of its own before the stack runs out.
TEST_F(ScriptRun, RunawayRecursionStopsWithAnError) {
  ASSERT_TRUE(Compiled(QStringLiteral("procedure P; begin P end; begin P end.")));
  try {
    script.Execute();
    // Reached only if Execute returns, which would mean the endless recursion ended without an
    // error.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Too many nested calls"));
  }
  // The depth is kept per class and not per script, so calls left counted after the exception
  // would shorten the depth open to later runs.
  EXPECT_EQ(TscScript::CallDepth(), 0);
}

// Covers both directions: a script calling a host routine, then the host calling script routines.
TEST_F(ScriptRun, HostCallsAndRegisteredRoutines) {
  int hostCalls = 0;
  // The default for extra is filled in before the call, so args has two entries even for Twice(5).
  // The sum is (10 + 0) + (2 + 10) = 22.
  host.AddMethod(QStringLiteral("function Twice(n: Integer; extra: Integer = 0): Integer"),
                   [&](std::vector<Variant>& args) {
                     ++hostCalls;
                     EXPECT_EQ(args[0].Type(), varInteger);  // literals reach routines as Integer values
                     return Variant(args[0].AsInteger() * 2 + args[1].AsInteger());
                   });
  EXPECT_EQ(Run(QStringLiteral("var r: Integer; begin r := Twice(5) + Twice(1, 10) end.")), QStringLiteral("22"));
  EXPECT_EQ(hostCalls, 2);

  ASSERT_TRUE(Compiled(QStringLiteral("var total: Integer;\n"
                                      "function Add(a, b: Integer): Integer; var t: Integer;\n"
                                      "begin t := a + b; Result := t; total := total + Result end;\n"
                                      "begin end.")));
  // The array's elements become the parameters in order: a is 2 and b is 3.
  Variant args = VarArrayOf({Variant(2), Variant(3)});
  // Found although it is declared as Add, since names are matched without regard to case.
  EXPECT_EQ(script.CallFunctionVarParams(QStringLiteral("add"), args).AsInteger(), 5);
  // An unknown routine gives Null and does not raise an error, so a caller has to test the result
  // if it matters.
  EXPECT_TRUE(VarIsNull(script.CallFunction(QStringLiteral("Missing"), args)));
}

// The hook gets the place where each statement begins. The if and the assignment it governs are
// reported separately, while the surrounding begin and end are not reported.
TEST_F(ScriptRun, ALineHookSeesEveryStatement) {
  QStringList positions;
  script.OnRunLine = [&](TscScript*, const QString&, const QString& pos) { positions << pos; };
  Run(QStringLiteral("var r: Integer;\nbegin\n  r := 1;\n  if r = 1 then\n    r := 2\nend."));
  EXPECT_EQ(positions, (QStringList{QStringLiteral("3:3"), QStringLiteral("4:3"), QStringLiteral("5:5")}));
  // Each entry is a unit name, an equals sign and the lines that hold statements; the name is
  // empty for the main program.
  EXPECT_EQ(script.StatementLines(), QStringList{QStringLiteral("=3,4,5,")});
}

TEST_F(ScriptRun, AUnitNamesItsStatementsAndItsErrors) {
  // Any name other than good.pas gets the text with the undeclared identifier, which the last part
  // of the test needs.
  script.OnGetUnit = [](TscScript*, const QString& name) {
    return name == u"good.pas" ? QStringLiteral("var u: Integer;\nbegin\n  u := 1\nend.")
                               : QStringLiteral("begin\n  missing := 1\nend.");
  };
  QStringList lines;
  script.OnRunLine = [&](TscScript*, const QString& unit, const QString& pos) { lines << unit + u'@' + pos; };
  EXPECT_EQ(Run(QStringLiteral("uses 'good.pas';\nvar r: Integer;\nbegin\n  r := u + 1\nend.")), QStringLiteral("2"));
  // The unit's own main block runs before the program that uses it, so u is already 1 when r := u
  // + 1 gives 2. Lines are counted within each text, which is why a position needs the unit name
  // beside it.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("good.pas@3:3"), QStringLiteral("@4:3")}));
  EXPECT_EQ(script.StatementLines(), (QStringList{QStringLiteral("good.pas=3,"), QStringLiteral("=4,")}));

  // The main program is correct here, so the error must be traced to the unit: the position counts
  // in the unit's text and ErrorUnit names it.
  EXPECT_FALSE(Compiled(QStringLiteral("uses 'bad.pas';\nbegin\nend.")));
  EXPECT_EQ(script.ErrorText(), QStringLiteral("Undeclared identifier: 'missing'"));
  EXPECT_EQ(script.ErrorPosition(), QStringLiteral("2:10"));
  EXPECT_EQ(script.ErrorUnit(), QStringLiteral("bad.pas"));
}

// Works on a bare scope without the fixture, and nothing is compiled: names are registered and
// looked up directly.
TEST(ScriptScope, RegistrationAndLookup) {
  TscScript scope;
  scope.ParentScope = GlobalScript();
  EXPECT_EQ(scope.Find(QStringLiteral("INTEGER")), scope.Find(QStringLiteral("integer")));
  scope.AddConst(QStringLiteral("True"), QStringLiteral("Integer"), 5);  // already visible: not added
  // Still empty, because True was found through the parent scope and the new constant was dropped
  // without an error.
  EXPECT_EQ(scope.Count(), 0);
  scope.AddConst(QStringLiteral("Thing"), QStringLiteral("NoSuchType"), 1);
  // A type name that is not known does not stop the registration; the constant gets the class type
  // code.
  EXPECT_EQ(scope.Find(QStringLiteral("thing"))->TypeCode, tcClass);
  ASSERT_TRUE(scope.AddEnumSet(QStringLiteral("TFontStyles"), QStringLiteral("fsBold, fsItalic, fsUnderline")));
  // Elements of a set type are numbered as bits, 1, 2 and 4, so that they can be combined; plain
  // positions would make the third one 2.
  EXPECT_EQ(scope.Find(QStringLiteral("fsUnderline"))->Value.AsInteger(), 4);
  EXPECT_FALSE(scope.AddEnum(QStringLiteral("TOther"), QStringLiteral("fsBold")));  // the name is taken

  // Just the address serves as a mark, its value is not used. Items added while AddedBy holds it
  // belong to that owner and can be removed together.
  int owner = 0;
  scope.AddedBy = &owner;
  scope.AddVariable(QStringLiteral("Mine"), QStringLiteral("Integer"), 1);
  // Reset at once, or items registered later would carry the mark and go with this owner.
  scope.AddedBy = nullptr;
  scope.RemoveItems(&owner);
  EXPECT_EQ(scope.Find(QStringLiteral("Mine")), nullptr);
  // Thing was added while no owner was set, so removing the owner's items must leave it.
  EXPECT_NE(scope.Find(QStringLiteral("Thing")), nullptr);
}
