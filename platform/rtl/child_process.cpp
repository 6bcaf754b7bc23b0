#include "platform/rtl/child_process.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// A file descriptor closed when it goes out of scope.
class TDescriptor {
public:
  explicit TDescriptor(int fd = -1) : fd_(fd) {}
  ~TDescriptor() { Close(); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Release() { return std::exchange(fd_, -1); }

private:
  int fd_;
};

[[noreturn]] void RaiseStartError(const QString& program, int error) {
  throw Exception(QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(error))));
}

pid_t Spawn(const QString& program, const QStringList& arguments, int outputFd, int inputFd) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  // A group of its own, so that what the child starts is killed with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) RaiseStartError(program, error);
  return pid;
}

// The child's standard input: the bytes in an anonymous memory file, read
// from its start, or /dev/null for none.
int OpenInput(const QString& program, const QByteArray& input) {
  if (input.isEmpty()) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseStartError(program, errno);
    return fd;
  }
  TDescriptor memory(::memfd_create("velmora-child-input", MFD_CLOEXEC));
  if (memory.Get() < 0) RaiseStartError(program, errno);
  for (qsizetype written = 0; written < input.size();) {
    const ssize_t done = ::write(memory.Get(), input.constData() + written, std::size_t(input.size() - written));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) RaiseStartError(program, errno);
    written += done;
  }
  if (::lseek(memory.Get(), 0, SEEK_SET) != 0) RaiseStartError(program, errno);
  return memory.Release();
}

using SteadyClock = std::chrono::steady_clock;

// How long one wait lasts before the caller is asked again.
constexpr std::chrono::milliseconds kWaitStep(20);

// The time until the deadline, no longer than a step when the caller waits
// with something to do.
int WaitMilliseconds(SteadyClock::time_point deadline, bool stepping) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  if (stepping) left = std::min(left, kWaitStep);
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// The status of a child that cannot be waited for: not an exit, so it reads as crashed.
constexpr int kLostStatus = -1;

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child's status once it has exited; none when the deadline comes first
// (a child may close its output and go on running) or the caller gives up.
std::optional<int> WaitUntil(pid_t pid, SteadyClock::time_point deadline, const TChildWaiting& waiting,
                             TChildResult::TEnd& end) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return kLostStatus;
    if (SteadyClock::now() >= deadline) {
      end = TChildResult::TimedOut;
      return std::nullopt;
    }
    if (waiting && !waiting()) {
      end = TChildResult::GivenUp;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Reads the child's output until it closes the pipe, a limit is passed or
// the caller gives up.
TChildResult::TEnd Collect(int fd, SteadyClock::time_point deadline, qsizetype outputBytes, const TChildWaiting& waiting,
                           QByteArray& output) {
  char buffer[65536];
  for (;;) {
    if (SteadyClock::now() >= deadline) return TChildResult::TimedOut;
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, WaitMilliseconds(deadline, bool(waiting)));
    if (ready < 0 && errno != EINTR) return TChildResult::TimedOut;
    if (ready <= 0) {
      if (waiting && !waiting()) return TChildResult::GivenUp;
      continue;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return TChildResult::Exited;
    if (output.size() + got > outputBytes) return TChildResult::TooMuchOutput;
    output.append(buffer, got);
  }
}

}  // namespace

TChildResult RunChildProcess(const QString& program, const QStringList& arguments, const TChildLimits& limits,
                             const QByteArray& input, const TChildWaiting& waiting) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) RaiseStartError(program, errno);
  TDescriptor readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  TDescriptor inputEnd(OpenInput(program, input));

  const pid_t pid = Spawn(program, arguments, writeEnd.Get(), inputEnd.Get());
  writeEnd.Close();  // so the read ends when the child closes its copy
  inputEnd.Close();

  const SteadyClock::time_point deadline = SteadyClock::now() + limits.time;
  TChildResult result;
  result.end = Collect(readEnd.Get(), deadline, limits.outputBytes, waiting, result.output);
  std::optional<int> status;
  if (result.end == TChildResult::Exited) status = WaitUntil(pid, deadline, waiting, result.end);
  if (result.end != TChildResult::Exited) {
    ::kill(-pid, SIGKILL);
    WaitFor(pid);
    return result;
  }
  if (WIFEXITED(*status))
    result.exitCode = WEXITSTATUS(*status);
  else
    result.end = TChildResult::Crashed;
  return result;
}

QString HelperProgram(const QString& name, const QString& builtPath) {
  const QString beside = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir().filePath(name);
  if (QFileInfo(beside).isExecutable()) return beside;
  return QFileInfo(builtPath).isExecutable() ? builtPath : QString();
}
