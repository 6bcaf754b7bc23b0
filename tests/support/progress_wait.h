// Waiting in tests for what the program, a child process or a scheduler
// does, with the same verdict at any load.
//
// A wait ends as soon as its condition holds (at once when it already does:
// a wait that succeeds costs no pause). It gives up only when it is stuck:
// the progress it watches has not changed for kStuckAfter, minutes in which
// work that moves at all moves however busy the machine. The progress is
// what the caller names (jobs a queue wrote, a child's processor time);
// without one the wait watches the condition alone, and gives up once it has
// stayed false that long. It gives up too once the test program's own time
// limit is spent (TestTimeLeft). Giving up fails the test, naming what was
// awaited at the call's place; the caller goes on with the result false.
#pragma once

#include <QtCore/QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QProcess;

// Where a wait was called, filled in at the call site by the default
// arguments below: both compilers give these builtins there, while the
// standard library's source location needs one that clang lacks.
struct TCallPlace {
  const char* file;
  unsigned line;
};

inline constexpr std::chrono::milliseconds kStuckAfter = std::chrono::minutes(3);

// What is left of the test program's own time limit: VELMORA_TEST_TIME_LIMIT
// seconds from its start, which ctest's TIMEOUT exceeds by what the program
// needs to end (velmora_test_timeout, cmake/velmora.cmake); none for a
// program run without one (by hand). A wait that stops there fails naming
// what it waited for, where ctest would end the program as "Timeout".
std::optional<std::chrono::milliseconds> TestTimeLeft();

// What a wait watches and how: by default it runs the test program's
// events between looks and watches the condition alone.
class TWait {
public:
  // what names the wait when it gives up.
  explicit TWait(std::string what = {}) : what_(std::move(what)) {}
  // A value that changes while the awaited work moves on.
  TWait& Watching(std::function<QVariant()> progress) {
    progress_ = std::move(progress);
    return *this;
  }
  // Only lets time pass between looks (a child process, a queue, a program
  // with no event loop).
  TWait& WithoutEvents() {
    pumpsEvents_ = false;
    return *this;
  }
  // How long progress must stand still before the wait gives up.
  TWait& StuckAfter(std::chrono::milliseconds still) {
    stuckAfter_ = still;
    return *this;
  }

  const std::string& What() const { return what_; }
  const std::function<QVariant()>& Progress() const { return progress_; }
  bool PumpsEvents() const { return pumpsEvents_; }
  std::chrono::milliseconds Stuck() const { return stuckAfter_; }

private:
  std::string what_;
  std::function<QVariant()> progress_;
  bool pumpsEvents_ = true;
  std::chrono::milliseconds stuckAfter_ = kStuckAfter;
};

// Looks at done() until it holds (true) or the wait is stuck (false, and
// the test fails).
bool WaitFor(const std::function<bool()>& done, const TWait& how = TWait(),
             TCallPlace where = {__builtin_FILE(), __builtin_LINE()});

// Waits for a started process's end, its processor time and output as its
// progress (the output stays unread); false when it is stuck.
bool WaitForExit(QProcess& process, const std::string& what,
                 TCallPlace where = {__builtin_FILE(), __builtin_LINE()});

// The processor time a process and its finished children have spent, in
// clock ticks; -1 when it is gone.
qint64 ProcessorTicks(qint64 pid);
// Whether a process has ended: gone, or dead and waiting to be reaped.
bool ProcessEnded(qint64 pid);
