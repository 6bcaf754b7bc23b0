// The wait for a program's window ends when the program ends: a program that
// dies at its start fails the wait at once, and the one failure says how it
// ended and the last line it printed (a wait that missed the end gives up,
// which is a failure of its own). Stand-in programs die the two ways.
#include "running_program.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(RunningProgram, AWaitForAWindowEndsWithTheProgramAndSaysHow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char* name;
    QByteArray script;
    const char* failure;
  } deaths[] = {
      {"exit", "echo starting\necho 'cannot open the database' >&2\nexit 3\n",
       "the program ended with exit status 3, its last line: cannot open the database"},
      {"signal", "echo 'giving up' >&2\nkill -KILL $$\n", "the program was killed by signal 9, its last line: giving up"},
  };
  // A wait that misses the end gives up only after its still period: one death shows it.
  for (const auto& death : deaths) {
    if (HasFailure()) break;
    SCOPED_TRACE(death.name);
    const QString path = folder.filePath(QString::fromLatin1(death.name));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\n" + death.script) > 0);
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TRunningProgram program;
    program.Start(path, QProcessEnvironment::systemEnvironment());
    EXPECT_NONFATAL_FAILURE(program.AwaitActiveWindow(QStringLiteral("系统登录")), death.failure);
  }
}

}  // namespace
