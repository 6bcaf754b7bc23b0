// Placeable metafile pictures (WMF) drawn by the reader program: a picture
// takes its frame's size and shows its drawing; a damaged one is refused;
// picture files read them by their contents and say why one cannot be shown;
// the reader ends with the program that started it, leaving nothing behind,
// and that program goes on handling its events while the reader draws.
#include "graphics_test_support.h"
#include "tests/support/metafile_pictures.h"
#include "tests/support/picture_output.h"
#include "tests/support/progress_wait.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>
#include <gtest/gtest.h>

#include <optional>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kReaderProgram = QStringLiteral(VELMORA_WMF_READER_PROGRAM);

bool RunsReader(pid_t pid) {
  return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == QFileInfo(kReaderProgram).canonicalFilePath();
}

// The reader the process started, or 0.
pid_t ReaderStartedBy(qint64 parent) {
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number || !RunsReader(pid)) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // After the name: the state, then the parent's pid.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == parent) return pid;
  }
  return 0;
}

// 20,000 rectangles over a frame of 4,096 pixels a side: the reader draws
// it for longer than a test waits.
QByteArray SlowPicture() { return PlaceableMetafile(4096, 4096, Qt::red, 20000); }

// Set for the test program that reads a slow picture until it is killed.
constexpr char kReadingRole[] = "VELMORA_TEST_READS_UNTIL_KILLED";

TEST(PlaceableMetafile, APictureTakesItsFramesSizeAndShowsItsDrawing) {
  TMetafile metafile;
  TBytesStream stream(PlaceableMetafile(40, 20, QColor(200, 30, 60)));
  metafile.LoadFromStream(stream);
  EXPECT_EQ(40, metafile.Width());
  EXPECT_EQ(20, metafile.Height());
  const QImage image = metafile.ToImage();
  ASSERT_EQ(QSize(40, 20), image.size());
  EXPECT_EQ(QColor(200, 30, 60), image.pixelColor(20, 10));
}

TEST(PlaceableMetafile, ADamagedPictureIsRefusedAndTheOldOneKept) {
  TMetafile metafile;
  TBytesStream good(PlaceableMetafile(40, 20, Qt::blue));
  metafile.LoadFromStream(good);
  const QByteArray whole = PlaceableMetafile(40, 20, Qt::red);
  const QByteArray damaged[] = {whole.left(24), whole.left(22) + QByteArray(18, '\xFF')};
  for (const QByteArray& bytes : damaged) {
    TBytesStream stream(bytes);
    EXPECT_THROW(metafile.LoadFromStream(stream), EInvalidGraphic) << bytes.toHex().toStdString();
  }
  EXPECT_EQ(40, metafile.Width());
  EXPECT_EQ(QColor(Qt::blue), metafile.ToImage().pixelColor(20, 10));
}

// Each file that cannot be shown says why in its fault, and the picture
// keeps what it held.
TEST(PlaceableMetafile, PictureFilesAreReadByWhatTheyHold) {
  QTemporaryDir dir;
  const QString refusal = QStringLiteral("Enhanced metafile pictures cannot be shown on this system");
  QByteArray noise(600, Qt::Uninitialized);
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<TPictureFault> fault;
  };
  const Case cases[] = {
      {"drawing.wmf", PlaceableMetafile(40, 20, QColor(200, 30, 60)), {}},
      {"DRAWING.WMF", PlaceableMetafile(40, 20, QColor(200, 30, 60)), {}},
      {"drawing.emf", EnhancedMetafile(), TPictureFault::Enhanced},
      {"renamed.wmf", EnhancedMetafile(), TPictureFault::Enhanced},
      {"noise.wmf", noise, TPictureFault::NotReadable},
      {"plain.wmf", PlaceableMetafile(40, 20, Qt::red).mid(22), TPictureFault::NotReadable},  // no placeable header
      {"drawing.xyz", PlaceableMetafile(40, 20, Qt::red), TPictureFault::NotReadable},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
    file.close();
    TPicture picture;
    TBitmap old(7, 5);
    picture.SetGraphic(&old);
    std::optional<TPictureFault> fault;
    QString error;
    try {
      picture.LoadFromFile(path);
    } catch (const EInvalidGraphic& e) {
      fault = e.Fault();
      error = e.Message();
    }
    EXPECT_EQ(c.fault, fault) << c.name;
    if (fault == TPictureFault::Enhanced) {
      EXPECT_EQ(refusal, error) << c.name;
    }
    if (c.fault) {
      EXPECT_EQ(QSize(7, 5), QSize(picture.Width(), picture.Height())) << c.name;
      continue;
    }
    ASSERT_NE(nullptr, dynamic_cast<TMetafile*>(picture.Graphic())) << c.name;
    EXPECT_EQ(QSize(40, 20), QSize(picture.Width(), picture.Height())) << c.name;
    EXPECT_EQ(QColor(200, 30, 60), picture.Graphic()->ToImage().pixelColor(20, 10)) << c.name;
  }
}

// 100 rectangles over the left half of a frame of 4,096 pixels a side: 1.5 KB
// that must show, with its drawing where it lies in the frame.
TEST(PlaceableMetafile, ASmallPictureWithAHugeFrameShows) {
  const QByteArray bytes = PlaceableMetafile(4096, 4096, QColor(20, 160, 90), 100, 2048);
  ASSERT_LT(bytes.size(), 1600);
  TMetafile metafile;
  TBytesStream stream(bytes);
  metafile.LoadFromStream(stream);
  EXPECT_EQ(4096, metafile.Width());
  EXPECT_EQ(4096, metafile.Height());
  TBitmap shown(64, 64);
  shown.Canvas()->StretchDraw(Rect(0, 0, 64, 64), &metafile);
  EXPECT_EQ(RGB(20, 160, 90), shown.Canvas()->Pixels(16, 32));
  EXPECT_NE(RGB(20, 160, 90), shown.Canvas()->Pixels(48, 32));
}

TEST(PlaceableMetafile, TheReaderEndsWithTheProgramThatStartedIt) {
  // Drawing this takes the reader far longer than the test waits.
  QTemporaryDir dir;
  const QString slow = dir.filePath(QStringLiteral("slow.wmf"));
  QFile file(slow);
  const QByteArray bytes = SlowPicture();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  file.close();

  // Its parent killed while it draws.
  QProcess parent;
  parent.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("\"$0\" $$ <\"$1\" >/dev/null & echo $!; wait"), kReaderProgram, slow});
  ASSERT_TRUE(WaitFor([&parent] { return parent.canReadLine() || parent.waitForReadyRead(20); },
                      TWait("the reader's process number").WithoutEvents()));
  const pid_t reader = parent.readLine().trimmed().toInt();
  ASSERT_GT(reader, 0);
  ASSERT_TRUE(WaitFor([&] { return RunsReader(reader); }, TWait("the reader's start").WithoutEvents()));
  parent.kill();
  parent.waitForFinished();
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(reader); }, TWait("the reader's end").WithoutEvents()));
  if (!ProcessEnded(reader)) ::kill(reader, SIGKILL);  // nothing is left running, whatever the outcome

  // Told of a parent it does not have: the one that started it ended before
  // the reader could ask to end with it.
  QProcess orphan;
  orphan.setStandardInputFile(slow);
  orphan.start(kReaderProgram, {QString::number(::getppid())});
  EXPECT_TRUE(WaitForExit(orphan, "the orphaned reader's end"));
  EXPECT_EQ(QProcess::NormalExit, orphan.exitStatus());
  EXPECT_NE(0, orphan.exitCode());
  orphan.kill();
  orphan.waitForFinished();
}

// The program that reads a picture killed while the reader draws: neither
// the reader nor a copy of the picture is left behind.
TEST(PlaceableMetafile, NothingIsLeftWhenTheProgramReadingAPictureIsKilled) {
  QTemporaryDir temporary, runtime;  // Qt keeps a folder of its own apart
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QString::fromLatin1(kReadingRole), QStringLiteral("1"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=PlaceableMetafile.ReadsASlowPictureUntilKilled")});
  ASSERT_TRUE(program.waitForStarted());
  pid_t reader = 0;
  const bool started = WaitFor([&] { return (reader = ReaderStartedBy(program.processId())) > 0; },
                               TWait("the reader's start").WithoutEvents());
  program.kill();
  program.waitForFinished();
  ASSERT_TRUE(started);
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(reader); }, TWait("the reader's end").WithoutEvents()));
  if (!ProcessEnded(reader)) ::kill(reader, SIGKILL);
  const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// The program the test above kills; skipped in any other run.
TEST(PlaceableMetafile, ReadsASlowPictureUntilKilled) {
  if (qEnvironmentVariableIsEmpty(kReadingRole)) GTEST_SKIP() << "run by NothingIsLeftWhenTheProgramReadingAPictureIsKilled";
  TMetafile metafile;
  TBytesStream stream(SlowPicture());
  metafile.LoadFromStream(stream);
}

// While the reader draws, the program handles its events: timers fire, the
// busy window shows, and its 取消 gives the picture up at once, the old
// picture kept.
TEST(PlaceableMetafile, TheProgramGoesOnWhileTheReaderDrawsAndMayGiveItUp) {
  TMetafile metafile;
  TBytesStream good(PlaceableMetafile(40, 20, Qt::blue));
  metafile.LoadFromStream(good);
  bool ticked = false;
  QTimer::singleShot(10, [&ticked] { ticked = true; });
  QString shown;
  QTimer giveUp;
  giveUp.setInterval(20);
  QObject::connect(&giveUp, &QTimer::timeout, [&] {
    auto* busy = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!busy || !ticked) return;
    shown = busy->labelText();
    SavePictureToLookAt(busy->grab().toImage(), QStringLiteral("velmora-reading-picture.png"));
    busy->cancel();
  });
  giveUp.start();
  TBytesStream slow(SlowPicture());
  EXPECT_THROW(metafile.LoadFromStream(slow), EAbort);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(QStringLiteral("正在读取图片，请稍候…"), shown);
  EXPECT_EQ(QColor(Qt::blue), metafile.ToImage().pixelColor(20, 10));
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
}

}  // namespace
