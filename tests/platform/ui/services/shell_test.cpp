// Shell services: programs looked up on the PATH and started detached, a
// missing one reported, and documents handed to the desktop's opener.
#include "platform/ui/services/shell.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's opener of one URL scheme.
class UrlRecorder : public QObject {
  Q_OBJECT

public:
  QList<QUrl> Opened;

public slots:
  // setUrlHandler finds this method by its name as a string, so it must remain a slot taking a
  // QUrl; renaming it means changing the "Open" strings too.
  void Open(const QUrl& url) { Opened.append(url); }
};

TEST(ShellTest, AMissingProgramIsReportedNotStarted) {
  QString error;
  // The error text is optional, as the calls below without it show; when asked for, it names the
  // program.
  EXPECT_FALSE(RunProgram(QStringLiteral("no-such-program-velmora"), {}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("no-such-program-velmora"))) << error.toStdString();
  EXPECT_FALSE(RunProgram(QStringLiteral("/nonexistent/calc")));
  EXPECT_FALSE(RunProgram(QString()));
}

TEST(ShellTest, ProgramsAreFoundOnThePath) {
  const QString shell = FindProgram(QStringLiteral("sh"));
  ASSERT_FALSE(shell.isEmpty());
  EXPECT_TRUE(shell.endsWith(QStringLiteral("/sh")));
  // A full path to an executable comes back unchanged.
  EXPECT_EQ(FindProgram(shell), shell);

  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("notes.txt"));
  // The temporary QFile creates an empty file and closes it at the end of the statement.
  QFile(plain).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindProgram(plain), QString());  // not executable

  EXPECT_TRUE(RunProgram(QStringLiteral("true"), {QStringLiteral("ignored")}));
}

TEST(ShellTest, DocumentsGoToTheDesktopsOpener) {
  UrlRecorder recorder;
  // Handlers are global to the process. While set, they send both schemes to the recorder instead
  // of a real application.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "Open");

  QTemporaryDir dir;
  const QString document = dir.filePath(QStringLiteral("报表.pdf"));
  QFile(document).open(QIODevice::WriteOnly);
  EXPECT_TRUE(ShellOpen(document));
  EXPECT_TRUE(ShellOpen(QStringLiteral("mailto:office@example.com")));
  EXPECT_FALSE(ShellOpen(dir.filePath(QStringLiteral("missing.pdf"))));
  EXPECT_FALSE(ShellOpen(QString()));

  // Removed before the ASSERT, which would leave the test early and keep handlers pointing at a
  // destroyed recorder.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  // Exactly two entries also prove that the missing file and the empty name were not passed on.
  ASSERT_EQ(recorder.Opened.size(), 2);
  EXPECT_EQ(recorder.Opened[0], QUrl::fromLocalFile(document));
  EXPECT_EQ(recorder.Opened[1].scheme(), QStringLiteral("mailto"));
}

TEST(ShellTest, ProgramFolderIsTheExecutablesFolder) {
  // The folder ends with a slash, so a file name can be appended directly.
  EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
}

}  // namespace

#include "shell_test.moc"
