// Who may read and write a file that a save replaces, before and after,
// when its owner, a user its access-control list names or a member of its
// group saves it: a shared folder of five users of the machine (numbers no
// account database knows), a file of the first, and each step run as one
// of them in a child process that root turns into that user with its
// groups. What each may do is what the kernel answers that user
// (faccessat).
#pragma once

#include "tests/support/access_lists.h"
#include "tests/support/as_other_user.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// A user and the groups it is in, its own first.
struct TTestUser {
  const char* role;
  uid_t uid;
  std::vector<gid_t> groups;
};

// The file's owner, a user its list names, a member of the owner's group,
// one who shares only the named user's group, and one who shares nothing.
inline const TTestUser kFileOwner{"the owner", 4211, {4211}};
inline const TTestUser kNamedUser{"a named user", 4212, {4212}};
inline const TTestUser kGroupMember{"a member of its group", 4213, {4213, 4211}};
inline const std::vector<TTestUser> kObservers = {
    kFileOwner, kNamedUser, kGroupMember, {"the named user's group mate", 4214, {4214, 4212}}, {"an outsider", 4215, {4215}}};

// What step answered as user; nullopt where the child could not become it
// or did not answer.
inline std::optional<QByteArray> AnswerAs(const TTestUser& user, const std::function<QByteArray()>& step) {
  if (!CanActAsOtherUsers()) return std::nullopt;
  return AnswerInChild(
      [&user] {
        return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.groups.front()) == 0 &&
               ::setuid(user.uid) == 0;
      },
      step);
}

// The owner and group of the file at path, and "r" and "w" for what each
// observer may do with it, as the kernel answers that user
// ("4211:4211 rw|rw|rw|--|--").
inline QString AccessOfEveryUser(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  struct stat info {};
  if (::stat(file.constData(), &info) != 0) return QStringLiteral("missing");
  QStringList seen;
  for (const TTestUser& user : kObservers)
    seen << QString::fromLatin1(AnswerAs(user, [&] {
              QByteArray may;
              may += ::faccessat(AT_FDCWD, file.constData(), R_OK, AT_EACCESS) == 0 ? 'r' : '-';
              may += ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0 ? 'w' : '-';
              return may;
            }).value_or("?"));
  return QStringLiteral("%1:%2 ").arg(info.st_uid).arg(info.st_gid) + seen.join(u'|');
}

// How the replaced file is shared: by an access-control list naming a
// user, or by its mode alone (0660, the owner's group writing).
struct TSharedFile {
  const char* name;
  const char* list;  // %1 the named user
};
inline const TSharedFile kSharedFiles[] = {
    {"a file with a list", "u::rw-,u:%1:rw-,g::rw-,m::rw-,o::---"},
    {"a file with its mode alone", "u::rw-,g::rw-,o::---"},
};

// Who saves, and how the replaced file is shared: a named user only where
// the list names one.
struct TSaverCase {
  const TTestUser* saver;
  const TSharedFile* file;
};
inline std::vector<TSaverCase> SaverCases() {
  return {{&kFileOwner, &kSharedFiles[0]},   {&kFileOwner, &kSharedFiles[1]}, {&kNamedUser, &kSharedFiles[0]},
          {&kGroupMember, &kSharedFiles[0]}, {&kGroupMember, &kSharedFiles[1]}};
}

// A folder every test user may write (not sticky: the owner rule of such a
// folder is not what is looked at), under /tmp, which every user reaches.
class TSharedFolder {
public:
  TSharedFolder() { valid_ = dir_.isValid() && ::chmod(QFile::encodeName(dir_.path()).constData(), 0777) == 0; }
  bool IsValid() const { return valid_; }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

  // The file at path given to the owner and its group, shared as file says;
  // false with errno (ENOTSUP where /tmp keeps no lists) where it was not.
  static bool Share(const QString& path, const TSharedFile& file) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), kFileOwner.uid, kFileOwner.groups.front()) == 0 &&
           SetAccessList(path, QString::fromLatin1(file.list).arg(kNamedUser.uid));
  }

private:
  QTemporaryDir dir_{QStringLiteral("/tmp/velmora-replaced-XXXXXX")};
  bool valid_ = false;
};
