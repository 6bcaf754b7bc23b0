// The script engine against the Lua interpreter (lua5.4) on the same work:
// an integer loop, recursive calls and a string built piece by piece. Prints
// each time, the ratio and its target; compiling is not timed there but on
// its own: a small program compiled again and again, which reads its
// language's grammar only the first time.
#include "bench/bench_support.h"

#include "script/languages/pascal_script.h"
#include "script/scope.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <cstdio>
#include <vector>

namespace {

struct Work {
  const char* name;
  const char* pascal;
  const char* lua;
  double target;  // at most this many times Lua's time
};

const Work kWork[] = {
    {"integer loop, 10,000,000 steps",
     "var i, s: Integer; begin s := 0; for i := 1 to 10000000 do s := s + i end.",
     "local s = 0 for i = 1, 10000000 do s = s + i end", 3},
    {"recursive Fibonacci of 27",
     "var r: Integer;\nfunction Fib(n: Integer): Integer;\n"
     "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\nbegin r := Fib(27) end.",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end local r = fib(27)", 6},
    {"string of 100,000 pieces",
     "var s: string; i: Integer; begin s := ''; for i := 1 to 100000 do s := s + 'x' end.",
     "local s = '' for i = 1, 100000 do s = s .. 'x' end", 2},
};

double ScriptMilliseconds(const char* source) {
  TscScript script;
  script.ParentScope = GlobalScript();
  script.Lines = QString::fromUtf8(source).split(u'\n');
  if (!script.Compile()) {
    std::fprintf(stderr, "compile error: %s\n", qPrintable(script.ErrorText()));
    return -1;
  }
  QElapsedTimer timer;
  timer.start();
  script.Execute();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double CompileMicroseconds(const char* source, int runs) {
  TscScript script;
  script.ParentScope = GlobalScript();
  script.Lines = QString::fromUtf8(source).split(u'\n');
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < runs; ++i) {
    script.Clear();  // a compile adds the program's items to the scope
    if (!script.Compile()) return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e3 / runs;
}

double LuaMilliseconds(const char* source) {
  QProcess lua;
  QElapsedTimer timer;
  timer.start();
  lua.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), QString::fromUtf8(source)});
  if (!lua.waitForFinished(600000) || lua.exitCode() != 0) return -1;
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main() {
  RegisterPascalScript();
  constexpr int kRuns = 3;
  bool lua = true;
  for (const Work& work : kWork) {
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < kRuns; ++i) {
      ours.push_back(ScriptMilliseconds(work.pascal));
      if (lua) theirs.push_back(LuaMilliseconds(work.lua));
      lua = lua && theirs.back() >= 0;
    }
    const double script = Median(ours);
    if (!lua) {
      std::printf("%-34s script %9.1f ms   (lua5.4 not available)\n", work.name, script);
      continue;
    }
    const double reference = Median(theirs);
    std::printf("%-34s script %9.1f ms   lua %9.1f ms   ratio %5.2f (target %.0fx)\n", work.name, script, reference,
                script / reference, work.target);
  }
  std::printf("%-34s %9.1f us per compile\n", "compiling a small program",
              CompileMicroseconds("var i, s: Integer; begin s := 0; for i := 1 to 10 do s := s + i end.", 1000));
  return 0;
}
