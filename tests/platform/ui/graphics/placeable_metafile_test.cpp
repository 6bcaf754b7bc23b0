// Placeable metafile pictures (WMF) drawn by the reader program: a picture
// takes its frame's size and shows its drawing; a damaged one is refused;
// picture files read them by their contents, and the reader ends with the
// program that started it.
#include "graphics_test_support.h"
#include "tests/support/metafile_pictures.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <functional>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kReaderProgram = QStringLiteral(VELMORA_WMF_READER_PROGRAM);

// Waits a few seconds at most for the condition.
bool Eventually(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(5000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

// Ended: no such process, or one that waits only to be reaped.
bool ProcessEnded(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype nameEnd = line.lastIndexOf(')');
  return nameEnd < 0 || line.mid(nameEnd + 2, 1) == "Z";
}

bool RunsReader(pid_t pid) {
  return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == QFileInfo(kReaderProgram).canonicalFilePath();
}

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

TEST(PlaceableMetafile, PictureFilesAreReadByWhatTheyHold) {
  QTemporaryDir dir;
  const QString refusal = QStringLiteral("Enhanced metafile pictures cannot be shown on this system");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString error;
  };
  const Case cases[] = {
      {"drawing.wmf", PlaceableMetafile(40, 20, QColor(200, 30, 60)), {}},
      {"DRAWING.WMF", PlaceableMetafile(40, 20, QColor(200, 30, 60)), {}},
      {"drawing.emf", EnhancedMetafile(), refusal},
      {"renamed.wmf", EnhancedMetafile(), refusal},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
    file.close();
    TPicture picture;
    QString error;
    try {
      picture.LoadFromFile(path);
    } catch (const EInvalidGraphic& e) {
      error = e.Message();
    }
    EXPECT_EQ(c.error, error) << c.name;
    if (!c.error.isEmpty()) continue;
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
  const QByteArray bytes = PlaceableMetafile(4096, 4096, Qt::red, 20000);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  file.close();

  // Its parent killed while it draws.
  QProcess parent;
  parent.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" $$ >/dev/null & echo $!; wait"), kReaderProgram, slow});
  ASSERT_TRUE(parent.waitForReadyRead(5000));
  const pid_t reader = parent.readLine().trimmed().toInt();
  ASSERT_GT(reader, 0);
  ASSERT_TRUE(Eventually([&] { return RunsReader(reader); }));
  parent.kill();
  parent.waitForFinished();
  EXPECT_TRUE(Eventually([&] { return ProcessEnded(reader); }));
  if (!ProcessEnded(reader)) ::kill(reader, SIGKILL);  // nothing is left running, whatever the outcome

  // Told of a parent it does not have: the one that started it ended before
  // the reader could ask to end with it.
  QProcess orphan;
  orphan.start(kReaderProgram, {slow, QString::number(::getppid())});
  EXPECT_TRUE(orphan.waitForFinished(5000));
  EXPECT_EQ(QProcess::NormalExit, orphan.exitStatus());
  EXPECT_NE(0, orphan.exitCode());
  orphan.kill();
  orphan.waitForFinished();
}

}  // namespace
