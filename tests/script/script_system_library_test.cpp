/*
 * Runs short scripts through the engine and compares what they leave in the variable r, or the
 * message of the exception they raise, with an expected text. The fixture starts the engine before
 * each test, hangs its script below the global scope and puts a bare global scope back afterwards.
 * Run wraps Pascal statements into a program and turns its outcome into one string, which lets
 * ExpectRuns check whole tables of cases. Two scoped members hold the locale profile and the clock
 * fixed, so dates and formatted numbers come out the same on every machine. Programs in the other
 * script languages are compiled and executed directly, because Run's wrapper is Pascal.
 */
#include "script/libraries/script_startup.h"
#include "script/scope.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

struct LibraryCase {
  const char* statements;  // PascalScript statements that set r
  // Expected result of Run: the text of r, or "error: " and the message when the statements are
  // meant to fail.
  const char* r;
};

class ScriptSystemLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    ScriptEngineInit();
    // Must follow ScriptEngineInit, since the script finds the library routines through this
    // parent scope.
    script.ParentScope = GlobalScript();
  }

  // Other tests expect the global scope as the engine makes it, without libraries.
  void TearDown() override {
    ScriptEngineShutdown();
    // Shutdown leaves GlobalScript() null, so a scope has to be created again here for the tests
    // that run next.
    CreateGlobalScript();
  }

  // Runs the statements with r (Variant) and a few helper variables; r as text,
  // or the error's message.
  QString Run(const QString& statements) {
    script.Clear();
    // The statements go in without a closing semicolon, as "end." follows them directly. Every
    // case shares these declarations, so a case that needs another helper variable has to get it
    // added here.
    script.Lines = QStringList{QStringLiteral("var r, a: Variant; s: string; x, y, m, d: Integer;"),
                               QStringLiteral("begin"), statements, QStringLiteral("end.")};
    // A compile error comes back as text too. Its own prefix keeps it from matching a case that
    // expects "error: ", so a misspelt routine can't pass as a run-time failure.
    if (!script.Compile()) return QStringLiteral("compile: ") + script.ErrorText();
    try {
      script.Execute();
    } catch (const Exception& e) {
      return QStringLiteral("error: ") + e.Message();
    }
    // r is still readable after the program has ended, because the script keeps its variables
    // until it is cleared.
    return VarToStr(script.FindLocal(QStringLiteral("r"))->Value);
  }

  // Uses EXPECT, not ASSERT, so one wrong case doesn't hide the ones after it. The statements are
  // printed to tell which case failed.
  void ExpectRuns(std::initializer_list<LibraryCase> cases) {
    for (const LibraryCase& c : cases)
      EXPECT_EQ(Run(QString::fromUtf8(c.statements)), QString::fromUtf8(c.r)) << c.statements;
  }

  // These members are built before SetUp and destroyed after TearDown, so the profile and the
  // clock hold for the whole life of the engine in a test.
  ScopedFormatSettings chinese{ChineseDesktopFormatSettings()};
  ScopedClock clock{EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)};
  TscScript script;
};

}  // namespace

TEST_F(ScriptSystemLibrary, Strings) {
  // Strings count from one: Copy('abcdef', 2, 3) takes characters 2 to 4, "bcd". A count that runs
  // past the end is cut, so Copy('abc', 3, 10) gives "c". Pos gives 0 for text not found, hence 3
  // * 10 + 0 = 30.
  ExpectRuns({
      {"r := Copy('abcdef', 2, 3)", "bcd"},
      {"r := Copy('abc', 3, 10)", "c"},
      {"r := Pos('c', 'abc') * 10 + Pos('z', 'abc')", "30"},
      {"s := 'abcdef'; Delete(s, 2, 3); r := s", "aef"},
      {"s := 'ad'; Insert('bc', s, 2); r := s", "abcd"},
      {"r := NameCase('JOHN smith')", "John Smith"},
      {"r := Uppercase('abc') + Lowercase('DEF')", "ABCdef"},
      {"r := '[' + Trim('  a b '#9) + ']'", "[a b]"},
      {"r := Length('办公用品')", "4"},
      {"r := Chr(65) + IntToStr(Ord('B'))", "A66"},
      {"r := CompareText('abc', 'ABC')", "0"},
      {"s := 'abcdef'; SetLength(s, 2); r := s", "ab"},
      {"r := Ord('')", "error: Ord of an empty string"},
  });
}

TEST_F(ScriptSystemLibrary, NumbersAndConversions) {
  // Round takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, joined
  // as "24-2". Trunc cuts towards zero, so -2.7 becomes -2.
  ExpectRuns({
      {"r := IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5))", "24-2"},
      {"r := Trunc(-2.7)", "-2"},
      {"r := Int(2.7) + Frac(0.25)", "2.25"},
      {"r := Abs(-1.5) + Sqrt(16)", "5.5"},
      {"r := FloatToStr(1.5) + ' ' + FloatToStr(StrToFloat('0.25'))", "1.5 0.25"},
      {"r := StrToInt('42') + 1", "43"},
      {"r := StrToInt('4x')", "error: '4x' is not a valid integer value"},
      {"r := ValidInt('12a') or not ValidInt('12') or not ValidFloat('1.5') or ValidDate('2024-02-30')", "False"},
      {"x := 1; Inc(x); Inc(x, 5); Dec(x, 2); r := x", "5"},
      {"r := VarType('x') = varString", "True"},
      {"a := VarArrayCreate([0, 2], varVariant); a[2] := 5; r := a[2]", "5"},
      {"RaiseException('stop here')", "error: stop here"},
      {"a := CreateOleObject('Stock.Sheet')",
       "error: Automation objects are not available on this system: 'Stock.Sheet'"},
  });
}

TEST_F(ScriptSystemLibrary, VariantArraysCountFromTheirLowBound) {
  // SetLength sets the number of elements and keeps the low bound. Four elements from -2 run from
  // -2 to 1, so a[1] becomes valid; it is still empty and adds nothing to the 5.
  ExpectRuns({
      {"a := VarArrayCreate([1, 3], varVariant); a[1] := 4; a[3] := 6; r := a[1] + a[3]", "10"},
      {"a := VarArrayCreate([1, 3], varVariant); a[0] := 1", "error: Variant or safe array index out of bounds"},
      {"a := VarArrayCreate([-2, 0], varVariant); a[-2] := 5; SetLength(a, 4); r := a[-2] + a[1]", "5"},
      // A copy is written apart from the array it was taken from.
      {"a := VarArrayCreate([0, 2], varVariant); a[2] := 1; r := a; r[2] := 8; r := r[2] * 10 + a[2]", "81"},
  });
}

TEST_F(ScriptSystemLibrary, VariantArrayElementsStartAsTheEmptyValueOfTheirType) {
  // Appended to each case below. It reads a[2], which no case has written, and shows its type code
  // and its text, so "3 [0]" is an integer element that holds 0.
  const char* const read = "; r := IntToStr(VarType(a[2])) + ' [' + VarToStr(a[2]) + ']'";
  const LibraryCase cases[] = {
      {"a := VarArrayCreate([1, 2], varInteger)", "3 [0]"},
      {"a := VarArrayCreate([1, 2], varSmallint)", "2 [0]"},
      {"a := VarArrayCreate([1, 2], varDouble)", "5 [0]"},
      {"a := VarArrayCreate([1, 2], varBoolean)", "11 [False]"},
      {"a := VarArrayCreate([1, 2], varString)", "256 []"},
      {"a := VarArrayCreate([1, 2], varOleStr)", "256 []"},
      {"a := VarArrayCreate([1, 2], varVariant)", "0 []"},
      {"a := VarArrayCreate([1, 2], varError)", "error: Invalid variant type (10)"},
      {"a := VarArrayCreate([1, 2], 70000)", "error: Invalid variant type (70000)"},
  };
  // Needs its own loop because ExpectRuns takes complete statements, while here the shared reading
  // part is joined on first.
  for (const LibraryCase& c : cases)
    EXPECT_EQ(Run(QString::fromUtf8(c.statements) + QString::fromUtf8(read)), QString::fromUtf8(c.r)) << c.statements;
}

// Each program gives an array three elements, reads the last and the first
// into r, then writes one past the end.
TEST_F(ScriptSystemLibrary, SetLengthGivesAnArrayTheCountAskedForInEveryLanguage) {
  // The expected r is the value written to the last element, then the type code of the first. An
  // untouched element gives 0 (empty) in these arrays, except in the one created as varInteger,
  // where it gives 3. That array also starts at 1, so its last element is a[3] and the failing
  // write goes to a[4].
  const struct {
    const char* language;
    const char* source;
    const char* r;
  } cases[] = {
      {"PascalScript",
       "var a: array of Integer; r: Variant;\n"
       "begin SetLength(a, 3); a[2] := 7; r := IntToStr(a[2]) + ' ' + IntToStr(VarType(a[0])); a[3] := 1 end.",
       "7 0"},
      {"PascalScript",
       "var a: array of Integer; r: Variant;\n"
       "begin SetLength(a, 5); SetLength(a, 3); a[2] := 7; r := IntToStr(a[2]) + ' ' + IntToStr(VarType(a[0])); a[3] := 1 end.",
       "7 0"},
      {"PascalScript",
       "var a, r: Variant;\n"
       "begin a := VarArrayCreate([1, 1], varInteger); SetLength(a, 3); a[3] := 7;\n"
       "  r := IntToStr(a[3]) + ' ' + IntToStr(VarType(a[1])); a[4] := 1 end.",
       "7 3"},
      {"C++Script",
       "Variant a, r;\n"
       "{ a = VarArrayCreate([0, 0], varVariant); SetLength(a, 3); a[2] = 7; r = IntToStr(a[2]) + \" \" + IntToStr(VarType(a[0])); a[3] = 1; }",
       "7 0"},
      {"BasicScript",
       "Dim a, r\na = VarArrayCreate([0, 0], varVariant)\nSetLength(a, 3)\na[2] = 7\n"
       "r = IntToStr(a[2]) & \" \" & IntToStr(VarType(a[0]))\na[3] = 1",
       "7 0"},
      {"JScript",
       "var a = VarArrayCreate([0, 9], varVariant); SetLength(a, 3); a[2] = 7;\n"
       "var r = IntToStr(a[2]) + \" \" + IntToStr(VarType(a[0])); a[3] = 1;",
       "7 0"},
  };
  for (const auto& c : cases) {
    script.Clear();
    // The language has to be chosen before Compile, which reads the lines by its grammar.
    script.SyntaxType = QString::fromLatin1(c.language);
    script.Lines = QString::fromUtf8(c.source).split(u'\n');
    ASSERT_TRUE(script.Compile()) << c.source << ": " << script.ErrorText().toStdString();
    try {
      script.Execute();
      // Reached when the write past the end raised nothing, which would mean the array is longer
      // than the script asked for.
      ADD_FAILURE() << "no element past the end: " << c.source;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Variant or safe array index out of bounds")) << c.source;
    }
    // r was assigned before the failing write, so its value outlives the exception and can still
    // be checked.
    EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QString::fromUtf8(c.r)) << c.source;
  }
}

TEST_F(ScriptSystemLibrary, FormatsReadTheLocaleProfileAndStayInsideTheirArguments) {
  // '%5.1f' pads 3.1 on the left to five characters and '%-4d' pads 7 on the right to four.
  // FormatFloat takes the half in 0.25 up to 0.3, unlike Round, which goes to the even digit. In
  // the masks, the middle field decides whether the input carries the literals: with 0 it is bare
  // digits, with 1 the brackets and dash are part of it.
  ExpectRuns({
      {"r := Format('%d 件, %s, %.2f', [5, '纸', 2.5])", "5 件, 纸, 2.50"},
      {"r := Format('%5.1f|%-4d|', [3.14159, 7])", "  3.1|7   |"},
      // A format that asks for more than it was given fails instead of reading past the list.
      {"r := Format('%d %d', [1])", "error: No argument for format '%d %d'"},
      {"r := FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
      {"r := FormatFloat('0.0', 0.25)", "0.3"},
      {"r := FormatMaskText('000-0000;0;_', '5551234')", "555-1234"},
      {"r := FormatMaskText('(999)000-0000;1;_', '(010)555-1234')", "(010)555-1234"},
  });
}

TEST_F(ScriptSystemLibrary, DatesFollowTheClockAndTheChineseProfile) {
  // Date and Now read the fixture's clock, 5 March 2024 14:07:09. The decoding cases pack their
  // parts into one number to check them together: 8:05:30 gives 8 * 10000 + 5 * 100 + 30 = 80530.
  // DayOfWeek counts from Sunday as 1, and 3 March 2024 was a Sunday.
  ExpectRuns({
      {"r := DateToStr(Date)", "2024-03-05"},
      {"r := TimeToStr(Now)", "14:07:09"},
      {"r := DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0))", "2024-03-05 9:30:00"},
      {"r := FormatDateTime('yyyy\"年\"m\"月\"d\"日\" dddd', Date)", "2024年3月5日 星期二"},
      {"r := FormatDateTime('h:nn ampm', Now)", "2:07 下午"},
      {"DecodeDate(StrToDate('2024-12-31'), y, m, d); r := y * 10000 + m * 100 + d", "20241231"},
      {"DecodeTime(StrToTime('8:05:30'), x, y, m, d); r := x * 10000 + y * 100 + m", "80530"},
      {"r := DayOfWeek(EncodeDate(2024, 3, 3))", "1"},
      {"r := IntToStr(DaysInMonth(2024, 2)) + IntToStr(DaysInMonth(2023, 2))", "2928"},
      {"r := IsLeapYear(2000) and not IsLeapYear(1900)", "True"},
      {"r := StrToDate('2024-2-30')", "error: '2024-2-30' is not a valid date"},
  });
}

TEST_F(ScriptSystemLibrary, ShowMessageGoesThroughTheDialogSink) {
  // The sink is never handed to the script; it receives the messages simply by existing, so it
  // must be declared before Run.
  TTestDialogSink sink;
  EXPECT_EQ(Run(QStringLiteral("ShowMessage('共 ' + IntToStr(3) + ' 条'); r := 1")), QStringLiteral("1"));
  // Stops the test here if nothing was shown, as LastText has no call to report then.
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("共 3 条"));
}

TEST_F(ScriptSystemLibrary, ShutdownRemovesEverythingAndStartUpMayRunAgain) {
  ScriptEngineShutdown();
  EXPECT_EQ(GlobalScript(), nullptr);
  ScriptEngineShutdown();  // a second shut-down touches nothing
  ScriptEngineInit();
  ASSERT_NE(GlobalScript(), nullptr);
  // The scope set in SetUp went away with the first shutdown, so the script must be pointed at the
  // new one before it compiles again.
  script.ParentScope = GlobalScript();
  EXPECT_EQ(Run(QStringLiteral("r := IntToStr(varArray)")), QStringLiteral("8192"));
  script.Clear();
  script.SyntaxType = QStringLiteral("BasicScript");
  // Basic needs no declaration for r: the assignment creates it, and FindLocal finds it below.
  script.Lines = QStringList{QStringLiteral("r = Copy(\"abc\", 2, 1)")};
  ASSERT_TRUE(script.Compile()) << script.ErrorText().toStdString();
  script.Execute();
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QStringLiteral("b"));
}
