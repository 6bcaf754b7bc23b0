// Scripts that would never end, nest without bound or ask for more memory
// than they may: each ends in a clear error or a bounded result.
#include "script/scope.h"

#include "script/languages/basic_script.h"
#include "script/languages/cpp_script.h"
#include "script/languages/jscript.h"

#include "platform/rtl/exceptions.h"
#include "tests/script/script_libraries_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QThread>
#include <gtest/gtest.h>

namespace {

// The source is a QString, not a literal, because some programs are built at run time by repeating
// a piece 100000 times.
struct HostileCase {
  const char* language;
  QString source;
  const char* error;  // the message the compile or the run ends with
};

// Adds to the engine fixture a script under the global scope and a way to reduce a program to the
// one message it ends with.
class ScriptLimits : public ScriptLibrariesTest {
protected:
  // The base goes first: it starts the engine, and the global scope fetched at the end must be the
  // one that holds the libraries.
  void SetUp() override {
    ScriptLibrariesTest::SetUp();
    RegisterCppScript();
    RegisterBasicScript();
    RegisterJScript();
    script.ParentScope = GlobalScript();
  }

  void TearDown() override {
    // The budget is static and would outlive the test that set it, so it is put back to zero
    // before later tests run.
    TscScript::SetRunBudget(0);
    ScriptLibrariesTest::TearDown();
  }

  // Compiles and runs; the message the program ends with ("" when it ends well).
  QString Outcome(const QString& language, const QString& source) {
    // Compile errors and run errors come back through the same string, so a case does not state at
    // which stage it must end.
    if (!Compiled(script, language, source)) return script.ErrorText();
    try {
      script.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // The source is cut to 120 characters in the failure message, since nested programs run to
  // hundreds of thousands.
  void ExpectOutcomes(std::initializer_list<HostileCase> cases) {
    for (const HostileCase& c : cases)
      EXPECT_EQ(Outcome(QString::fromLatin1(c.language), c.source), QString::fromUtf8(c.error))
          << c.language << ": " << c.source.left(120).toStdString();
  }

  TscScript script;
};

// Puts depth copies of the opening and closing text around the inner one: "(", 3, "1", ")" gives
// (((1))).
QString Nested(const char* open, int depth, const char* inner, const char* close) {
  return QString::fromLatin1(open).repeated(depth) + QString::fromLatin1(inner) + QString::fromLatin1(close).repeated(depth);
}

}  // namespace

// The loops have no statement in their bodies, so the time check has to happen in the loop itself.
// In the last case the script's except part must not swallow the stop, or the outer loop would
// start the inner one again for ever.
TEST_F(ScriptLimits, EndlessLoopsWithEmptyBodiesStopAtTheBudget) {
  TscScript::SetRunBudget(50);
  ExpectOutcomes({
      {"PascalScript", QStringLiteral("begin while True do ; end."), "Script ran out of time"},
      {"PascalScript", QStringLiteral("begin repeat until False end."), "Script ran out of time"},
      {"JScript", QStringLiteral("while (true) { }"), "Script ran out of time"},
      {"C++Script", QStringLiteral("{ while (true) { } }"), "Script ran out of time"},
      {"BasicScript", QStringLiteral("While True\nWend"), "Script ran out of time"},
      // A try statement of the script does not hold the stop back.
      {"PascalScript", QStringLiteral("begin while True do try while True do ; except end end."),
       "Script ran out of time"},
  });
}

// The hook is set before the compile clears the script, and it has to survive that. It is called
// on turns of a loop with an empty body too, or the count would never reach 1000.
TEST_F(ScriptLimits, AHostsStopRequestReachesAnEmptyLoop) {
  int reports = 0;
  script.OnRunLine = [&](TscScript*, const QString&, const QString&) {
    if (++reports == 1000) TscScript::RequestStop();
  };
  ExpectOutcomes({{"PascalScript", QStringLiteral("begin while True do ; end."), "Script stopped"}});
  // Exactly 1000 means the run ended before the hook was called once more.
  EXPECT_EQ(reports, 1000);
  // The request is over with the run it stopped.
  script.OnRunLine = nullptr;
  // A request that outlived its run would end this loop with "Script stopped" as well.
  ExpectOutcomes({{"PascalScript", QStringLiteral("var i: Integer; begin for i := 1 to 5000 do ; end."), ""}});
}

// The first three sources nest brackets or blocks 100000 deep and must fail in the compiler; the
// last two compile and fail while calling themselves.
TEST_F(ScriptLimits, NestingEndsInAnErrorBeforeTheStackDoes) {
  ExpectOutcomes({
      {"PascalScript", QStringLiteral("var r: Integer; begin r := ") + Nested("(", 100000, "1", ")") + QStringLiteral(" end."),
       "Nesting too deep"},
      {"JScript", QStringLiteral("var r = ") + Nested("(", 100000, "1", ")") + QStringLiteral(";"), "Nesting too deep"},
      {"PascalScript", QStringLiteral("begin ") + Nested("begin ", 100000, "", " end;") + QStringLiteral(" end."),
       "Nesting too deep"},
      {"PascalScript", QStringLiteral("procedure P; begin P end; begin P end."), "Too many nested calls"},
      {"JScript", QStringLiteral("function F(n) { return F(n + 1); } F(0);"), "Too many nested calls"},
  });
}

// Sizes sit at the edges of 32 bits. The full range -2147483648..2147483647 has 4294967296
// elements, which wraps to 0, and the reversed one would wrap to 2 instead of being empty. In the
// stream case nothing can be read, so the count must be 0 and the string empty; otherwise the
// script raises an error and the outcome is no longer "".
TEST_F(ScriptLimits, CountsFromAScriptAreCheckedBeforeAnythingIsAllocated) {
  ExpectOutcomes({
      // An empty range: the array has no elements.
      {"PascalScript",
       QStringLiteral("var a: array[2147483647..-2147483648] of Integer; begin a[0] := 1 end."),
       "Variant or safe array index out of bounds"},
      {"PascalScript", QStringLiteral("var a: array[-2147483648..2147483647] of Integer; begin end."), "Array too large"},
      {"PascalScript", QStringLiteral("var v: Variant; begin v := VarArrayCreate([0, 2147483647], 12) end."),
       "Invalid variant array bounds"},
      {"PascalScript", QStringLiteral("var v: Variant; begin v := VarArrayCreate([-2147483648, 2147483647], 12) end."),
       "Invalid variant array bounds"},
      {"PascalScript", QStringLiteral("var v: Variant; begin v := VarArrayCreate([0, 1], 12); SetLength(v, 2147483647) end."),
       "Range check error"},
      {"PascalScript",
       QStringLiteral("var m: TMemoryStream; s: string; n: Integer;\n"
                      "begin m := TMemoryStream.Create; n := m.Read(s, 2147483647); m.Free;\n"
                      "  if (n <> 0) or (s <> '') then RaiseException('read ' + IntToStr(n)) end."),
       ""},
  });
}

// The same routine is run 1000 deep on the test's own thread and 100000 deep on a thread with a
// larger stack, so the allowed depth must follow the stack and not a fixed number.
TEST_F(ScriptLimits, RecursionGoesAsDeepAsTheThreadsStackAllows) {
  const QString sum = QStringLiteral(
      "var r: Integer;\nfunction Sum(n: Integer): Integer;\n"
      "begin if n = 0 then Result := 0 else Result := n + Sum(n - 1) end;\nbegin r := Sum(%1) end.");
  ExpectOutcomes({{"PascalScript", sum.arg(1000), ""}});
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QStringLiteral("500500"));

  // This start value tells a thread that never ran the script from a run that ended well, which
  // gives an empty string.
  QString outcome = QStringLiteral("<not run>");
  std::unique_ptr<QThread> deep(QThread::create([&] { outcome = Outcome(QStringLiteral("PascalScript"), sum.arg(100000)); }));
  // The size, 1 GiB, takes effect only if it is set before the thread starts.
  deep->setStackSize(1u << 30);
  deep->start();
  // The thread writes outcome and uses the fixture's script through references, so neither may be
  // touched here until it has finished.
  deep->wait();
  EXPECT_EQ(outcome, QString());
  // 5000050000 wrapped to 32 bits.
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QStringLiteral("705082704"));
}

// A text that doubles on every turn ends in an error long before the memory
// does, however the language joins it.
TEST_F(ScriptLimits, TextsStopGrowingAtTheLimit) {
  // Starting from two characters, doubling gives over two million after 20 turns, so the limit is
  // met quickly. The C++Script case joins twice in one expression, going 2, 5, 11.
  ExpectOutcomes({
      {"PascalScript", QStringLiteral("var s: string; begin s := 'ab'; while true do s := s + s end."), "String too long"},
      {"BasicScript", QStringLiteral("s = \"ab\"\nWhile True\n  s = s & s\nWend"), "String too long"},
      {"C++Script", QStringLiteral("string s; { s = \"ab\"; while (true) { s = s + s + \"x\"; } }"), "String too long"},
  });
}
