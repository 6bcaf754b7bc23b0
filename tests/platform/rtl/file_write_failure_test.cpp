// The words a user reads for a file that could not be written: the cause
// from errno, and from what the folder shows to the user who failed.
#include "platform/rtl/file_write_failure.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QString Failure(const QString& path, const QString& cause) {
  return QStringLiteral("文件“%1”无法写入：%2").arg(path, cause);
}

TEST(FileWriteFailure, TheCausesErrnoTellsAreNamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.xlsx"));
  const std::pair<int, QString> cases[] = {
      {ENOSPC, QStringLiteral("磁盘空间已满")},         {EDQUOT, QStringLiteral("磁盘配额已用完")},
      {EFBIG, QStringLiteral("文件超出了允许的大小")},  {EROFS, QStringLiteral("文件所在的磁盘为只读")},
      {EBUSY, QStringLiteral("文件正被其他程序占用")},
      {ETXTBSY, QStringLiteral("文件正被其他程序占用")}, {EISDIR, QStringLiteral("已有同名的文件夹")},
  };
  for (const auto& [errorNumber, cause] : cases) EXPECT_EQ(FileWriteFailureText(path, errorNumber), Failure(path, cause));
}

// What a user who may not write sees, as a normal user or, for root (who
// may write anywhere), as the user nobody in a child process.
QStringList AsAUserWithoutRootsRights(const std::vector<std::pair<QString, int>>& failures) {
  int answer[2];
  if (::pipe(answer) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    QStringList texts;
    for (const auto& [path, errorNumber] : failures) texts << FileWriteFailureText(path, errorNumber);
    const QByteArray bytes = texts.join(u'\n').toUtf8();
    const bool written = ::write(answer[1], bytes.constData(), bytes.size()) == bytes.size();
    ::_exit(written ? 0 : 1);
  }
  ::close(answer[1]);
  QByteArray bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  ::close(answer[0]);
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return QString::fromUtf8(bytes).split(u'\n');
}

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// A folder the user may not write (the program's folder of a shared
// install), a folder that is not there, a read-only file, and a failure
// nothing explains.
TEST(FileWriteFailure, TheFolderTellsWhatErrnoDoesNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(SetMode(dir.path(), 0755));  // the user nobody reaches it
  const QString readOnly = dir.filePath(QStringLiteral("program"));
  const QString writable = dir.filePath(QStringLiteral("work"));
  ASSERT_TRUE(QDir().mkdir(readOnly) && QDir().mkdir(writable));
  const QString readOnlyFile = writable + QStringLiteral("/kept.brf");
  QFile file(readOnlyFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(SetMode(readOnly, 0555) && SetMode(writable, 0777) && SetMode(readOnlyFile, 0444));

  const struct {
    QString path;
    int errorNumber;
    QString cause;
  } cases[] = {
      {readOnly + QStringLiteral("/货品资料一览20261214.xlsx"), EACCES,
       QStringLiteral("没有在文件夹“%1”中写入文件的权限").arg(readOnly)},
      {readOnly + QStringLiteral("/bak/20261214.qvd"), EACCES,
       QStringLiteral("没有在文件夹“%1”中写入文件的权限").arg(readOnly)},
      {writable + QStringLiteral("/missing/a.xlsx"), ENOENT,
       QStringLiteral("文件夹“%1”不存在").arg(writable + QStringLiteral("/missing"))},
      {readOnlyFile, EACCES, QStringLiteral("文件为只读")},
      {writable + QStringLiteral("/a.xlsx"), 0, QStringLiteral("系统错误")},
  };
  std::vector<std::pair<QString, int>> failures;
  for (const auto& c : cases) failures.emplace_back(c.path, c.errorNumber);
  const QStringList texts = AsAUserWithoutRootsRights(failures);
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts[i], Failure(cases[i].path, cases[i].cause));
  SetMode(readOnly, 0755);  // the temporary folder goes with its contents
}

}  // namespace
