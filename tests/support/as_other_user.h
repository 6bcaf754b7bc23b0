// Runs a step of a test as another user of the machine, in a child process
// that root turns into that user (its own group, no others): the kernel
// then judges what the step does as it judges that user's work. A normal
// user cannot become another: the step is not run and the caller says the
// case was not tried.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline bool CanActAsOtherUsers() { return ::geteuid() == 0; }

// What `step` answered in a child process, run once `prepare` succeeded
// there; nullopt when it did not, or when the child did not answer (it
// raised, or was killed).
inline std::optional<QByteArray> AnswerInChild(const std::function<bool()>& prepare,
                                               const std::function<QByteArray()>& step) {
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (!prepare()) ::_exit(3);
    try {
      const QByteArray bytes = step();
      ::_exit(::write(answer[1], bytes.constData(), bytes.size()) == bytes.size() ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  ::close(answer[1]);
  QByteArray bytes;
  char buffer[4096];
  for (ssize_t got; child > 0 && (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  ::close(answer[0]);
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return bytes;
}

// What `step` answered, run as the user `user` (the running user needs no
// change); nullopt when the child could not become that user or did not
// answer.
inline std::optional<QByteArray> AnswerAsUser(uid_t user, const std::function<QByteArray()>& step) {
  if (user == ::geteuid()) return AnswerInChild([] { return true; }, step);
  if (!CanActAsOtherUsers()) return std::nullopt;
  return AnswerInChild([user] { return ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0; },
                       step);
}

// A new file at path holding bytes with exactly mode, made by user, as that
// user would put it in a folder every user may write; false when it was not.
inline bool PlantAsUser(uid_t user, const QString& path, const QByteArray& bytes, mode_t mode) {
  return AnswerAsUser(user, [&] {
           const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
           const bool made = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size() &&
                             ::fchmod(fd, mode) == 0;
           if (fd >= 0) ::close(fd);
           return QByteArray(made ? "planted" : "refused");
         }) == QByteArray("planted");
}

// A real user of the machine besides root, for a test that acts as that
// user: 'nobody', which every system has; none where it is missing.
struct TSecondUser {
  uid_t uid = 0;
  gid_t group = 0;  // its own group
  QString name;
};
inline std::optional<TSecondUser> SecondUser() {
  const passwd* account = ::getpwnam("nobody");
  if (!account) return std::nullopt;
  return TSecondUser{account->pw_uid, account->pw_gid, QString::fromLocal8Bit(account->pw_name)};
}
