// Running a helper program of our own and collecting what it writes to its
// standard output, with limits: readers of hostile files run in a process of
// their own so that a fault in a library cannot reach the caller's memory.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <functional>

struct TChildLimits {
  std::chrono::milliseconds time;
  qsizetype outputBytes;
};

// What the caller does while the child works: asked every few milliseconds;
// false gives the child up. An empty one just waits.
using TChildWaiting = std::function<bool()>;

struct TChildResult {
  enum TEnd { Exited, Crashed, TimedOut, TooMuchOutput, GivenUp } end = Exited;
  int exitCode = 0;  // when end is Exited
  QByteArray output{};
};

// Starts program with arguments (no shell) and its standard error shared with
// ours. Its standard input holds input, in memory only, so that nothing is
// left on disk whichever side dies; empty input reads as closed. A child past
// a limit, or given up by waiting, is killed with whatever it started (it runs
// in a process group of its own).
// Raises Exception when the program cannot be started.
TChildResult RunChildProcess(const QString& program, const QStringList& arguments, const TChildLimits& limits,
                             const QByteArray& input = {}, const TChildWaiting& waiting = {});

// A helper program of ours: beside the running program first, so that a
// program moved with its helpers finds them, then where the build put it;
// empty when neither runs.
QString HelperProgram(const QString& name, const QString& builtPath);
