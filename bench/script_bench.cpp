// The script engine against the Lua interpreter (lua5.4) on the same work,
// CPU time of the work alone on both sides: neither side's compile is timed
// (the engine compiles before its clock starts; Lua compiles its chunk
// before the chunk reads os.clock). Each line prints both times, the ratio
// and its target. Strings are built the linear way on both sides (Lua's
// writers join pieces with table.concat). Then an element read in a large
// array against the same read in a small one, and a compile on its own: a
// small program compiled again and again, which reads its language's
// grammar only the first time.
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
  const char* luaSetup;  // runs before Lua's clock starts, as the engine's declarations do
  const char* lua;
  double target;  // at most this many times Lua's time; 0 for none
};

const Work kWork[] = {
    {"counting loop, 10,000,000 steps",
     "var i, s: Integer; begin s := 0; for i := 1 to 10000000 do s := s + i end.", "local s = 0",
     "for i = 1, 10000000 do s = s + i end", 3},
    {"inline arithmetic, 5,000,000 steps",
     "var i, s: Integer; begin s := 0;\n"
     "for i := 1 to 5000000 do s := (s * 31 + i * 7 - i div 3 + i mod 5) mod 1000003 end.",
     "local s = 0", "for i = 1, 5000000 do s = (s * 31 + i * 7 - i // 3 + i % 5) % 1000003 end", 3},
    {"recursive Fibonacci of 27",
     "var r: Integer;\nfunction Fib(n: Integer): Integer;\n"
     "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\nbegin r := Fib(27) end.",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end local r",
     "r = fib(27)", 6},
    {"string of 100,000 pieces",
     "var s: string; i: Integer; begin s := ''; for i := 1 to 100000 do s := s + 'x' end.", "local s",
     "local parts = {} for i = 1, 100000 do parts[i] = 'x' end s = table.concat(parts)", 0},
    {"array elements, 1,000,000 writes and reads",
     "var i, s: Integer; a: array[0..999] of Integer; begin s := 0;\n"
     "for i := 0 to 999999 do begin a[i mod 1000] := i; s := s + a[(i * 7) mod 1000] end end.",
     "local s = 0 local a = {} for k = 0, 999 do a[k] = 0 end",
     "for i = 0, 999999 do a[i % 1000] = i s = s + a[(i * 7) % 1000] end", 0},
    {"mixed loop, 200,000 steps",
     "var i, t: Integer; s: string; a: array[0..999] of Integer;\n"
     "function Step(x: Integer): Integer; begin Result := x * 3 + 1 end;\n"
     "begin t := 0; s := '';\n"
     "for i := 0 to 199999 do begin\n"
     "  a[i mod 1000] := Step(i) mod 97 + a[(i + 1) mod 1000];\n"
     "  t := (t + a[i mod 1000] * 2 - i div 7) mod 1000003;\n"
     "  if i mod 10 = 0 then s := s + 'x'\n"
     "end end.",
     "local function step(x) return x * 3 + 1 end local t, s = 0 local a = {} for k = 0, 999 do a[k] = 0 end",
     "local parts, n = {}, 0\n"
     "for i = 0, 199999 do\n"
     "  a[i % 1000] = step(i) % 97 + a[(i + 1) % 1000]\n"
     "  t = (t + a[i % 1000] * 2 - i // 7) % 1000003\n"
     "  if i % 10 == 0 then n = n + 1 parts[n] = 'x' end\n"
     "end s = table.concat(parts)",
     0},
};

// The CPU milliseconds of one run of a compiled program.
double ScriptMilliseconds(const QString& source) {
  TscScript script;
  script.ParentScope = GlobalScript();
  script.Lines = source.split(u'\n');
  CheckWork(script.Compile(), QStringLiteral("compile error %1: %2\n%3")
                                  .arg(script.ErrorPosition(), script.ErrorText(), source));
  const double start = ProcessCpuMs();
  script.Execute();
  return ProcessCpuMs() - start;
}

// Lua times its own work with os.clock (CPU seconds) and prints it; -1 when
// there is no lua5.4 to start.
double LuaMilliseconds(const Work& work) {
  const QString chunk = QString::fromUtf8(work.luaSetup) + QStringLiteral("\nlocal started = os.clock()\n") +
                        QString::fromUtf8(work.lua) + QStringLiteral("\nio.write(os.clock() - started)");
  QProcess lua;
  lua.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), chunk});
  if (!lua.waitForStarted()) return -1;
  const bool ended = lua.waitForFinished(600000) && lua.exitStatus() == QProcess::NormalExit && lua.exitCode() == 0;
  bool ok = false;
  const double seconds = QString::fromUtf8(lua.readAllStandardOutput()).toDouble(&ok);
  CheckWork(ended && ok, QStringLiteral("lua5.4 failed on %1: %2")
                             .arg(QLatin1String(work.name), QString::fromUtf8(lua.readAllStandardError())));
  return seconds * 1e3;
}

double CompileMicroseconds(const char* source, int runs) {
  TscScript script;
  script.ParentScope = GlobalScript();
  script.Lines = QString::fromUtf8(source).split(u'\n');
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < runs; ++i) {
    script.Clear();  // a compile adds the program's items to the scope
    CheckWork(script.Compile(), QStringLiteral("compile error: ") + script.ErrorText());
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e3 / runs;
}

constexpr int kRuns = 5;

template <typename Measure>
double MedianOf(Measure&& measure) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) times.push_back(measure());
  return Median(times);
}

// 20,000 reads (each round) of an array of the given size; the same
// expression on both sizes.
QString ArrayReads(int size) {
  return QStringLiteral("var i, k, r: Integer; a: array[0..%1] of Integer;\nbegin r := 0;\n"
                        "for k := 1 to 50 do for i := 0 to 19999 do r := r + a[i mod %2] end.")
      .arg(size - 1)
      .arg(size);
}

}  // namespace

int main() {
  RegisterPascalScript();
  for (const Work& work : kWork) {
    const double script = MedianOf([&] { return ScriptMilliseconds(QString::fromUtf8(work.pascal)); });
    const double lua = MedianOf([&] { return LuaMilliseconds(work); });
    if (lua < 0) {
      std::printf("%-44s script %8.1f ms   (lua5.4 not available)\n", work.name, script);
      continue;
    }
    std::printf("%-44s script %8.1f ms   lua %8.1f ms   ratio %5.2f", work.name, script, lua, script / lua);
    if (work.target > 0) std::printf(" (target %.0fx)", work.target);
    std::printf("\n");
  }
  // 50 rounds of 20,000 reads: the time of one round.
  const double large = MedianOf([] { return ScriptMilliseconds(ArrayReads(20000)); }) / 50;
  const double small = MedianOf([] { return ScriptMilliseconds(ArrayReads(100)); }) / 50;
  std::printf("%-44s %8.2f ms on 20,000 elements, %8.2f ms on 100   ratio %5.2f (target 1.2x)\n",
              "20,000 array element reads", large, small, large / small);
  std::printf("%-44s %8.1f us per compile\n", "compiling a small program",
              CompileMicroseconds("var i, s: Integer; begin s := 0; for i := 1 to 10 do s := s + i end.", 1000));
  return 0;
}
