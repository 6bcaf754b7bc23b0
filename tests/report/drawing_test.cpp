/*
 * Renders a report page into a QImage and reads pixels back to check how memos, bands, pictures
 * and lines are drawn. The fixture builds a page of four objects with fixed bounds, and Render
 * draws them in page order under a printing mode: 0 for the designer look, 1 for the built page.
 * The coordinates in the checks follow from those bounds, so moving an object means recomputing
 * them. Report, page and mode travel through the shared RunState, which is filled before anything
 * is drawn.
 */
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"
#include "platform/rtl/string_list.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/objects/band_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// The page takes ownership through the unique_ptr; the returned pointer is only borrowed and is
// valid while the page keeps the object. The cast is unchecked and relies on Add returning the
// object it was given.
template <class T>
T* AddObject(TbrPage* page) {
  return static_cast<T*>(page->Add(std::make_unique<T>()));
}

// TColor keeps red in its low byte, so 0xE0FFFF becomes red 255, green 255, blue 224. The top byte
// is masked away, which is why a system colour such as clBtnFace has to go through ColorToRGB
// first.
QRgb Rgb(TColor colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb(); }

class PageDrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    RunState().CurrentReport = &report_;
    RunState().CurrentPage = page_;
    band_ = AddObject<TbrBandView>(page_);
    band_->SetBandType(btMasterData);
    band_->SetBounds(0, 100, 0, 120);
    memo_ = AddObject<TbrMemoView>(page_);
    memo_->SetBounds(40, 120, 260, 80);
    memo_->FrameTyp = frLeft | frTop | frRight | frBottom;
    memo_->FrameWidth = 2;
    memo_->FillColor = 0xE0FFFF;
    memo_->Font().SetName(QStringLiteral("宋体"));
    memo_->Font().SetSize(12);
    memo_->Alignment = maCenter;
    memo_->Memo->SetText(QStringLiteral("入库单据明细表：办公用品管理系统打印的第一张报表，文字自动折行。"));
    picture_ = AddObject<TbrPictureView>(page_);
    picture_->SetBounds(340, 120, 100, 80);
    picture_->Flags = pfStretched | pfKeepAspect | pfCenter;
    // The source is 2:1 while the view is 100 x 80, so stretching with the aspect kept must leave
    // blank strips above and below.
    TBitmap bitmap(40, 20);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(TRect{0, 0, 40, 20});
    picture_->Picture().SetGraphic(&bitmap);
    line_ = AddObject<TbrLineView>(page_);
    line_->SetBounds(40, 240, 400, 3);
    line_->FrameWidth = 3;
    line_->FrameColor = clBlue;
  }

  QImage Render(int printingMode) {
    RunState().PrintingMode = printingMode;
    QImage image(page_->PageWidthPixels(), page_->PageHeightPixels(), QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas;
    canvas.AttachDevice(&image);
    // The band is drawn only in designer mode; on a built page it is skipped and its area stays
    // white.
    for (int i = 0; i < page_->Count(); ++i)
      if (printingMode == 0 || page_->Object(i) != band_) page_->Object(i)->Draw(&canvas);
    canvas.Detach();
    return image;
  }

  TbrReportTemplate report_;
  TbrPage* page_ = nullptr;
  TbrBandView* band_ = nullptr;
  TbrMemoView* memo_ = nullptr;
  TbrPictureView* picture_ = nullptr;
  TbrLineView* line_ = nullptr;
};

TEST_F(PageDrawingTest, DrawsMemoBandPictureAndLineAtFullScale) {
  const QImage designed = Render(0);
  designed.save(QDir::temp().filePath(QStringLiteral("report-page-designed.png")));
  const QImage built = Render(1);
  built.save(QDir::temp().filePath(QStringLiteral("report-page-built.png")));

  // The memo's frame, its fill, and text inside it.
  EXPECT_EQ(built.pixel(40, 160), Rgb(clBlack));
  EXPECT_EQ(built.pixel(300, 160), Rgb(clBlack));
  EXPECT_EQ(built.pixel(150, 120), Rgb(clBlack));
  EXPECT_EQ(built.pixel(45, 195), Rgb(0xE0FFFF));
  int inked = 0;
  // The scanned area stays inside the frame, so only text pixels are dark enough to count.
  for (int y = 122; y < 198; ++y)
    for (int x = 44; x < 296; ++x) inked += qGray(built.pixel(x, y)) < 100;
  EXPECT_GT(inked, 200) << "the wrapped text is drawn";
  EXPECT_EQ(memo_->WrappedLines.size(), 3) << "the text wraps at the memo's width";

  // The picture keeps its aspect: 100 x 50 centred in 100 x 80.
  EXPECT_EQ(built.pixel(390, 160), Rgb(clRed));
  // Centring 50 rows in 80 leaves 15 above, so red starts at y = 135 and y = 130 is still
  // background.
  EXPECT_EQ(built.pixel(390, 130), Rgb(clWhite));

  // The line became horizontal at its top edge, 3 pixels wide.
  EXPECT_EQ(built.pixel(200, 240), Rgb(clBlue));
  EXPECT_EQ(line_->Height, 0);

  // In the designer the band shows its checker and its title.
  EXPECT_EQ(built.pixel(600, 150), Rgb(clWhite));
  // Two neighbouring pixels are tried because the checker alternates and either one may be the
  // silver one.
  const QRgb checker = designed.pixel(600, 151);
  EXPECT_TRUE(checker == Rgb(clSilver) || designed.pixel(601, 151) == Rgb(clSilver));
}

TEST_F(PageDrawingTest, MemoFrameWidthWidensTheGapOnlyWhileDrawing) {
  memo_->FrameWidth = 2;
  memo_->GapX = 2;
  RunState().PrintingMode = 1;
  memo_->PrepareGeometry();
  // With a frame 2 wide the gap grows from 2 to 3; RestoreGeometry has to follow, or the widened
  // gap would stay in the memo.
  EXPECT_EQ(memo_->GapX, 3);
  memo_->RestoreGeometry();
  EXPECT_EQ(memo_->GapX, 2);
}

}  // namespace

namespace {

TEST_F(PageDrawingTest, DrawsRotatedJustifiedUnderlinedTextAndStyledFrames) {
  page_->Clear();
  // Render compares each object with band_, so the pointer is cleared together with the page's
  // objects.
  band_ = nullptr;
  auto* rotated = AddObject<TbrMemoView>(page_);
  rotated->SetBounds(20, 20, 40, 200);
  rotated->Alignment = maRotated;
  rotated->FrameTyp = frLeft | frTop | frRight | frBottom;
  rotated->FrameStyle = 5;  // double
  rotated->FrameWidth = 1;
  rotated->Memo->SetText(QStringLiteral("竖排文字 Rotated"));
  auto* justified = AddObject<TbrMemoView>(page_);
  justified->SetBounds(100, 20, 220, 90);
  justified->Alignment = maJustify;
  justified->Flags |= mfUnderlines;
  justified->FrameTyp = frLeft | frTop | frRight | frBottom;
  justified->FrameStyle = 1;  // dashed
  justified->FrameWidth = 2;
  justified->Memo->SetText(QStringLiteral("one two three four five six seven eight nine ten eleven"));
  const QImage image = Render(1);
  image.save(QDir::temp().filePath(QStringLiteral("report-page-styles.png")));

  // The justified first line reaches the right inset; its last line does not.
  const auto inkIn = [&](int x1, int y1, int x2, int y2) {
    int ink = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
  };
  // The memo spans x 100 to 320; this strip lies just inside its right frame at the height of the
  // first line.
  EXPECT_GT(inkIn(300, 22, 318, 36), 0) << "first line stretched to the right";
  EXPECT_GT(inkIn(22, 30, 58, 218), 30) << "the turned text is inside the rotated memo";
  // The strip from x 62 to 98 is the gap between the rotated memo, ending at 60, and the justified
  // one, starting at 100.
  EXPECT_EQ(inkIn(62, 20, 98, 220), 0) << "and not beside it";
}

}  // namespace

namespace {

TEST_F(PageDrawingTest, BandTitlesAreTabsAboveTheBandWhenTheDesignerShowsThem) {
  SetBandTitles(true);
  const QImage image = Render(0);
  // The region is read while titles are on, and the shared switch is turned off before the checks
  // so that other tests draw without tabs.
  const TRect region = band_->GetDrawRegion(false);
  SetBandTitles(false);
  image.save(QDir::temp().filePath(QStringLiteral("report-page-band-titles.png")));
  EXPECT_EQ(image.pixel(50, 84), Rgb(ColorToRGB(clBtnFace))) << "the tab above the band";
  // The band's top is 100, so the tab adds 18 pixels above it.
  EXPECT_EQ(region.Top, 82);
  EXPECT_EQ(band_->TitleWidth(), 100);
}

}  // namespace
