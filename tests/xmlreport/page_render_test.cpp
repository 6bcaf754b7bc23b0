/*
 * Draws one report page and one dot-matrix page onto the same image, saves the picture for viewing
 * and samples four pixels. Put creates an object under its parent and places it relative to that
 * parent; DrawTree then walks the finished tree. The page background is drawn separately and
 * first, since it would otherwise paint over the objects.
 */
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "tests/support/picture_output.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/dot_matrix.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/report_page.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

template <class T>
T* Put(TxrComponent* parent, double left, double top, double width, double height) {
  auto* object = new T(parent);
  object->SetBounds(left, top, width, height);
  return object;
}

// Draws a parent before its children, so a band lies beneath its contents. The root itself is not
// drawn, and children that cannot draw are still searched.
void DrawTree(TxrComponent* object, TCanvas* canvas) {
  for (TxrComponent* child : object->Objects()) {
    if (auto* printed = dynamic_cast<TxrReportComponent*>(child)) printed->Draw(canvas, 1, 1, 0, 0);
    DrawTree(child, canvas);
  }
}

TEST(XmlReportPageRender, APageWithEveryObjectKindDrawsEachOfThem) {
  TxrReportPage page(nullptr);
  // Colours are stored with blue in the high byte: 0xF0FFFF is red FF, green FF, blue F0, as the
  // first pixel check expects.
  page.SetColor(0xF0FFFF);
  auto* band = Put<TxrMasterData>(&page, 0, 10, 794, 300);
  auto* memo = Put<TxrMemoView>(band, 20, 10, 250, 90);
  memo->AllowHTMLTags = true;
  memo->WordWrap = true;
  memo->HAlign = haBlock;
  memo->SetText("<b>办公用品</b>管理系统 stock report with <font color=\"#C00000\">red</font> and H<sub>2</sub>O, "
                "a justified paragraph that wraps over several lines.");
  memo->Frame()->Typ = ftLeft | ftRight | ftTop | ftBottom;
  memo->Frame()->DropShadow = true;
  memo->Color = 0xE0FFE0;
  auto* turned = Put<TxrMemoView>(band, 290, 10, 40, 120);
  turned->SetRotation(90);
  turned->SetText("Rotated 旋转");
  turned->Frame()->Typ = ftLeft | ftRight | ftTop | ftBottom;
  turned->Frame()->Style = fsDouble;
  turned->Frame()->Width = 2;
  auto* ellipse = Put<TxrShapeView>(band, 350, 10, 100, 60);
  ellipse->Shape = skEllipse;
  ellipse->Color = 0xFF8080;
  auto* diamond = Put<TxrShapeView>(band, 470, 10, 80, 60);
  diamond->Shape = skDiamond;
  diamond->BrushStyle = bsDiagCross;
  auto* line = Put<TxrLineView>(band, 20, 120, 250, 1);
  line->Frame()->Width = 2;
  line->Frame()->Style = fsDash;
  auto* picture = Put<TxrPictureView>(band, 570, 10, 120, 90);
  TBitmap bitmap;
  bitmap.SetSize(60, 30);
  bitmap.Canvas()->Brush()->SetColor(0x00A5FF);
  bitmap.Canvas()->FillRect(Rect(0, 0, 60, 30));
  bitmap.Canvas()->Brush()->SetColor(clNavy);
  bitmap.Canvas()->FillRect(Rect(0, 0, 30, 15));
  picture->Picture()->SetGraphic(&bitmap);
  picture->Center = true;
  picture->Frame()->Typ = ftLeft | ftRight | ftTop | ftBottom;
  auto* subreport = Put<TxrSubreport>(band, 350, 90, 200, 40);
  subreport->SetName("Subreport1");

  TxrDMPPage dotMatrix(nullptr);
  // Both pages share one image, so this band starts at 170, below the first page's objects, which
  // end at 140.
  auto* dmpBand = Put<TxrMasterData>(&dotMatrix, 0, 170, 794, 68);
  auto* dmpMemo = Put<TxrDMPMemoView>(dmpBand, 19.2, 17, 288, 34);
  dmpMemo->SetText("DOT MATRIX 12CPI\r\n点阵打印");
  dmpMemo->Frame()->Typ = ftLeft | ftRight | ftTop | ftBottom;
  auto* dmpLine = Put<TxrDMPLineView>(dmpBand, 330, 17, 240, 0);
  Q_UNUSED(dmpLine);

  QImage image(794, 260, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  {
    TCanvas canvas;
    canvas.AttachDevice(&image);
    // Shifting by the negative margins puts the printable area's corner at the image's origin,
    // where DrawTree places the bands.
    page.DrawPageBackground(&canvas, 1, 1, -page.LeftMargin * xrPixelsPerMillimetre,
                            -page.TopMargin * xrPixelsPerMillimetre);
    DrawTree(&page, &canvas);
    DrawTree(&dotMatrix, &canvas);
    canvas.Detach();
  }
  ASSERT_TRUE(SavePictureToLookAt(image, "xmlreport_page.png"));
  EXPECT_EQ(QColor(0xFF, 0xFF, 0xF0).rgb(), image.pixel(5, 250));   // the page's colour
  EXPECT_EQ(QColor(0x80, 0x80, 0xFF).rgb(), image.pixel(400, 40));  // inside the ellipse
  // Doubled to 120 by 60 and centred, the bitmap spans y 35 to 95 and its navy quarter ends at x
  // 630, so this point is orange. At its own size it would end at x 660 and miss the point.
  EXPECT_EQ(QColor(0xFF, 0xA5, 0x00).rgb(), image.pixel(660, 80));  // the picture, kept in proportion
  EXPECT_EQ(QColor(0xE0, 0xFF, 0xE0).rgb(), image.pixel(200, 95));  // the memo's fill
}

}  // namespace
