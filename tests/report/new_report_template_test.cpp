/*
 * Checks the file format of report templates offered for new reports. A file holds the description
 * lines, a four-byte offset to the sections, a picture flag, the picture if there is one, and then
 * the sections. The tests save a small report, look at the bytes, load them back in full or only
 * for the gallery, and feed in damaged copies. Two templates are compared by saving both and
 * comparing the bytes, so whatever the stream holds takes part in the comparison.
 */
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/objects/memo_view.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A report with one page and one memo, a description of two lines and a red 4 by 3 picture: small,
// but with something in each part of the file.
class NewReportTemplateTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    report_.Pages().Add();
    auto memo = std::make_unique<TbrMemoView>();
    memo->Name = QStringLiteral("Memo1");
    memo->Memo->SetText(QStringLiteral("入库单"));
    memo->SetBounds(10, 20, 200, 30);
    report_.Pages().GetPage(0)->Add(std::move(memo));
    description_.SetText(QStringLiteral("入库单模板\r\n一页，带表头"));
    picture_.SetSize(4, 3);
    picture_.Canvas()->Brush()->SetColor(clRed);
    picture_.Canvas()->FillRect(Rect(0, 0, 4, 3));
  }

  // A null picture writes the file without one, with the flag byte 0.
  QByteArray Saved(TbrReportTemplate& report, TBitmap* picture) {
    TMemoryStream stream;
    report.SaveTemplate(stream, description_, picture);
    return stream.Bytes();
  }
  QByteArray SavedTemplate(TbrReportTemplate& report) {
    TMemoryStream stream;
    report.SaveToStream(stream);
    return stream.Bytes();
  }
  // Where the offset to the sections stands: right after the description.
  qsizetype OffsetAt() {
    // Writing the same lines to a stream of their own gives the length, so the test needs no
    // knowledge of how the lines are encoded.
    TMemoryStream lines;
    WriteStreamLines(lines, description_);
    return static_cast<qsizetype>(lines.Size());
  }

  TbrReportTemplate report_;
  TStringList description_;
  TBitmap picture_;
};

// The sections are the template stream after its version byte (its record
// ends are positions in the file), found through the patched offset; the
// description and the picture come first.
TEST_F(NewReportTemplateTest, WrittenAndLoadedBackItIsTheSameTemplate) {
  // The sections run to the end of the file, so the offset must equal the file size less their
  // length. Four bytes of offset put the flag at at + 4 and the bitmap's "BM" signature at at + 5.
  const QByteArray file = Saved(report_, &picture_);
  const QByteArray sections = SavedTemplate(report_).mid(1);
  const qsizetype at = OffsetAt();
  EXPECT_EQ(qFromLittleEndian<qint32>(file.constData() + at), file.size() - sections.size());
  EXPECT_EQ(file[at + 4], 1) << "has a picture";
  EXPECT_EQ(file.mid(at + 5, 2), QByteArray("BM"));

  TbrReportTemplate loaded;
  TBytesStream input(file);
  // The last argument asks for the template itself; null for the description and the picture means
  // that the caller doesn't want them.
  loaded.LoadTemplate(input, nullptr, nullptr, true);
  EXPECT_EQ(SavedTemplate(loaded), SavedTemplate(report_));
  EXPECT_EQ(Saved(loaded, &picture_), file);
}

TEST_F(NewReportTemplateTest, ReadForTheGalleryItGivesDescriptionAndPictureAndKeepsTheTemplate) {
  const QByteArray file = Saved(report_, &picture_);
  TbrReportTemplate other;
  other.Pages().Add();
  const QByteArray before = SavedTemplate(other);
  TStringList lines;
  TBitmap picture;
  TBytesStream input(file);
  // With false only the description and the picture are delivered. The report already has a page
  // of its own, which must come through unchanged.
  other.LoadTemplate(input, &lines, &picture, false);
  EXPECT_EQ(lines.Text(), description_.Text());
  ASSERT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Canvas()->Pixels(3, 2), clRed);
  EXPECT_EQ(SavedTemplate(other), before);

  const QByteArray withoutPicture = Saved(report_, nullptr);
  EXPECT_EQ(withoutPicture[OffsetAt() + 4], 0);
  TBytesStream second(withoutPicture);
  // The picture object still holds the 4 by 3 picture of the first read, so Empty shows that the
  // load cleared it.
  other.LoadTemplate(second, &lines, &picture, false);
  EXPECT_TRUE(picture.Empty()) << "the picture is emptied when the file has none";
}

// Every cut of the file, an offset past its end and a bad picture flag raise
// the template error; nothing reads outside the file.
TEST_F(NewReportTemplateTest, DamagedFilesRaiseTheTemplateError) {
  const QByteArray file = Saved(report_, &picture_);
  const qsizetype at = OffsetAt();
  int loadedWhole = 0;
  // Cuts at lengths 0, 5, 10 and so on, always shorter than the file. Only the template error is
  // caught: another exception would end the test as a failure, and a load that succeeds is
  // counted.
  for (qsizetype length = 0; length < file.size(); length += 5) {
    TbrReportTemplate loaded;
    TBytesStream input(file.left(length));
    try {
      loaded.LoadTemplate(input, nullptr, nullptr, true);
      ++loadedWhole;
    } catch (const EbrTemplateError&) {
    }
  }
  EXPECT_EQ(loadedWhole, 0);
  struct Damage {
    qsizetype at;
    char byte;
  };
  // Byte at + 3 is the highest of the little-endian offset, so 0x7F there points beyond two
  // thousand million, far past the end. A flag of 2 is neither 0 nor 1, and 'X' spoils the "BM"
  // signature.
  for (const Damage& d : {Damage{at + 3, 0x7F}, Damage{at + 4, 2}, Damage{at + 5, 'X'}}) {
    QByteArray damaged = file;
    damaged[d.at] = d.byte;
    TbrReportTemplate loaded;
    TStringList lines;
    TBitmap picture;
    TBytesStream input(damaged);
    // Read as the gallery does, with a picture to fill, so that the damaged picture bytes are
    // really looked at.
    EXPECT_THROW(loaded.LoadTemplate(input, &lines, &picture, false), EbrTemplateError) << d.at;
  }
}

// The gallery's files are written by the designer's save-as-template command.
TEST_F(NewReportTemplateTest, FilesRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("入库单.brt"));
  report_.SaveTemplate(file, description_, &picture_);
  TbrReportTemplate loaded;
  loaded.LoadTemplate(file, nullptr, nullptr, true);
  EXPECT_EQ(SavedTemplate(loaded), SavedTemplate(report_));
}

}  // namespace
