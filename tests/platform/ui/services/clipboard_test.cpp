// The clipboard: text, registered formats carried as MIME types, pictures,
// and batching of several formats between Open and Close.
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/clipboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// Holds a TClipboard against Qt's own application clipboard: what the object writes must be found
// there, and what another program puts there must be readable through the object. The fixture
// first proves that the platform keeps text at all, skips the test if not, and then empties the
// clipboard, because every test in it works on the same system clipboard. Writes go out at once
// unless Open has been called, in which case they wait for the matching Close. The last test
// stands outside the fixture, as it swaps the program-wide TClipboard object and does not look at
// the content.
class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The platform plug-in may offer no clipboard at all.
    QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
    // setText reports no failure, so only reading the probe back shows whether it worked. A skip
    // in SetUp also keeps the test body from running.
    if (QGuiApplication::clipboard()->text() != QStringLiteral("probe"))
      GTEST_SKIP() << "this platform has no clipboard";
    clipboard_.Clear();
  }

  TClipboard clipboard_;
};

TEST_F(ClipboardTest, TextRoundTripsInEveryTextFormat) {
  clipboard_.SetAsText(QStringLiteral("办公用品 A4"));
  EXPECT_EQ(clipboard_.AsText(), QStringLiteral("办公用品 A4"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("办公用品 A4"));
  EXPECT_TRUE(clipboard_.HasFormat(CF_TEXT));
  EXPECT_TRUE(clipboard_.HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(clipboard_.HasFormat(CF_BITMAP));

  // CF_TEXT is 8-bit text (GBK here), CF_UNICODETEXT UTF-16.
  EXPECT_EQ(clipboard_.GetData(CF_TEXT), QByteArray("\xB0\xEC\xB9\xAB\xD3\xC3\xC6\xB7 A4"));
  // Four Chinese characters, a blank, "A" and "4" make 7 UTF-16 units, so 14 bytes: no terminating
  // NUL is counted.
  EXPECT_EQ(clipboard_.GetData(CF_UNICODETEXT).size(), 2 * 7);
  clipboard_.SetData(CF_TEXT, QByteArray("\xC6\xB7\0junk", 7));  // ends at the NUL
  EXPECT_EQ(clipboard_.AsText(), QStringLiteral("品"));
}

TEST_F(ClipboardTest, RegisteredFormatsTravelAsMimeTypes) {
  const TClipFormat resource = RegisterClipboardFormat(QStringLiteral("nbSideBar Resource"));
  const TClipFormat reference = RegisterClipboardFormat(QStringLiteral("nbSideBar Reference"));
  EXPECT_GE(resource, CF_REGISTERED_FIRST);
  EXPECT_NE(resource, reference);
  // Names match without regard to case, and the spelling registered first is the one kept, as the
  // next check shows.
  EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("NBSIDEBAR RESOURCE")), resource);
  EXPECT_EQ(ClipboardFormatName(resource), QStringLiteral("nbSideBar Resource"));
  EXPECT_EQ(RegisterClipboardFormat(QString()), 0u);

  // The length must be given, since the payload holds zero bytes: 4 bytes of header and 4 letters.
  const QByteArray payload("\x04\0\0\0abcd", 8);
  clipboard_.SetData(resource, payload);
  EXPECT_TRUE(clipboard_.HasFormat(resource));
  EXPECT_FALSE(clipboard_.HasFormat(reference));
  EXPECT_EQ(clipboard_.GetData(resource), payload);
  EXPECT_EQ(clipboard_.GetData(reference), QByteArray());
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(
                QStringLiteral("application/x-velmora-nbSideBar Resource")),
            payload);

  // Another program's registered format becomes known here by its type.
  auto* foreign = new QMimeData;
  foreign->setData(QStringLiteral("application/x-velmora-Foreign Data"), "xyz");
  // Qt's clipboard takes ownership of the QMimeData, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(foreign);
  const TClipFormat foreignFormat = RegisterClipboardFormat(QStringLiteral("foreign data"));
  EXPECT_TRUE(clipboard_.HasFormat(foreignFormat));
  EXPECT_EQ(clipboard_.GetData(foreignFormat), QByteArray("xyz"));

  EXPECT_THROW(clipboard_.SetData(CF_BITMAP, "x"), EInvalidArgument);
  // An unknown format number throws, whereas a registered format that is merely absent gave an
  // empty array above.
  EXPECT_THROW(clipboard_.GetData(0xBFFF), EInvalidArgument);
}

TEST_F(ClipboardTest, OpenAndCloseGatherFormatsIntoOneEntry) {
  clipboard_.SetAsText(QStringLiteral("old"));
  const TClipFormat format = RegisterClipboardFormat(QStringLiteral("Stock Rows"));

  clipboard_.Open();
  clipboard_.SetAsText(QStringLiteral("新"));
  clipboard_.Open();  // nests
  clipboard_.SetData(format, "rows");
  clipboard_.Close();
  // Nothing reaches the system clipboard before the outermost Close...
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
  // ...but the object reads what it holds.
  EXPECT_EQ(clipboard_.AsText(), QStringLiteral("新"));
  clipboard_.Close();
  clipboard_.Close();  // unbalanced: ignored

  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("新"));
  EXPECT_EQ(clipboard_.GetData(format), QByteArray("rows"));
  // One text and one registered format make four entries, because text is offered in several
  // formats.
  ASSERT_EQ(clipboard_.FormatCount(), 4);
  EXPECT_EQ(clipboard_.Formats(0), CF_TEXT);
  EXPECT_EQ(clipboard_.Formats(3), format);
  EXPECT_THROW(clipboard_.Formats(4), EListError);

  // A write outside Open replaces the whole entry.
  clipboard_.SetData(format, "only");
  EXPECT_FALSE(clipboard_.HasFormat(CF_TEXT));
  clipboard_.Clear();
  EXPECT_EQ(clipboard_.FormatCount(), 0);
}

TEST_F(ClipboardTest, PicturesGoThroughAssign) {
  TBitmap source(4, 3);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(TRect{0, 0, 4, 3});
  clipboard_.Assign(&source);
  EXPECT_TRUE(clipboard_.HasFormat(CF_BITMAP));
  EXPECT_FALSE(clipboard_.HasFormat(CF_TEXT));

  TPicture picture;
  picture.Assign(&clipboard_);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 4);
  TBitmap copy;
  copy.Assign(&clipboard_);
  EXPECT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clRed);

  clipboard_.SetAsText(QStringLiteral("no picture"));
  EXPECT_THROW(copy.Assign(&clipboard_), EInvalidGraphic);
}

TEST(ClipboardGlobalTest, SetClipboardReplacesTheProgramsClipboard) {
  auto mine = std::make_unique<TClipboard>();
  // The pointer is taken before the move, which leaves mine null.
  TClipboard* expected = mine.get();
  std::unique_ptr<TClipboard> previous = SetClipboard(std::move(mine));
  EXPECT_EQ(Clipboard(), expected);
  // Putting the earlier clipboard back returns the test's own object, which dies with this
  // statement.
  EXPECT_EQ(SetClipboard(std::move(previous)).get(), expected);
}

}  // namespace
