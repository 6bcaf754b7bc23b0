// Canvas drawing checked on the pixels of a bitmap: the coordinate
// rules, brushes, raster modes, clipping and copying.
#include "platform/ui/graphics/canvas.h"

#include "graphics_test_support.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/region.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh 40 by 30 bitmap, draws on it through its canvas and then reads pixels
// back, one at a time or through InkBounds and CountPixels. Most expectations rest on the bitmap
// starting out white, so that whatever is not white was drawn by the test. Pen, brush, font, copy
// mode and clip are state of the canvas and last from one call to the next, which makes the order
// of the steps matter. The tests outside the fixture build their own bitmap, or attach a canvas to
// a QPainter made elsewhere.
class CanvasTest : public ::testing::Test {
protected:
  // Must stay declared before the canvas pointer: members are initialised in order of declaration,
  // and the pointer is taken from this bitmap, which keeps owning the canvas.
  std::unique_ptr<TBitmap> bitmap = MakeBitmap(40, 30);
  TCanvas* canvas = bitmap->Canvas();
  TColor At(int x, int y) { return canvas->Pixels(x, y); }
};

TEST_F(CanvasTest, RectangleExcludesRightAndBottomAndFillsInside) {
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(clRed);
  // Right and bottom are exclusive, so the last column drawn is 9 and the last row is 7.
  canvas->Rectangle(2, 3, 10, 8);
  EXPECT_EQ(At(2, 3), clBlack);
  EXPECT_EQ(At(9, 7), clBlack);
  EXPECT_EQ(At(9, 3), clBlack);
  EXPECT_EQ(At(2, 7), clBlack);
  EXPECT_EQ(At(10, 7), clWhite);
  EXPECT_EQ(At(9, 8), clWhite);
  EXPECT_EQ(At(5, 5), clRed);
  // InkBounds is exclusive at the right and bottom as well, so it gives back the very rectangle
  // that was passed in.
  EXPECT_EQ(InkBounds(*bitmap), Rect(2, 3, 10, 8));
}

TEST_F(CanvasTest, ClearBrushLeavesTheInsideAndClearPenFillsTheWhole) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(2, 2, 12, 12);
  EXPECT_EQ(At(2, 2), clBlack);
  EXPECT_EQ(At(6, 6), clWhite);

  canvas->Brush()->SetColor(clBlue);  // a colour makes a clear brush solid again
  EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
  canvas->Pen()->SetStyle(psClear);
  // Without an outline the fill takes over the border pixels too: columns 20 to 24 and rows 2 to
  // 5.
  canvas->Rectangle(20, 2, 25, 6);
  EXPECT_EQ(At(20, 2), clBlue);
  EXPECT_EQ(At(24, 5), clBlue);
  EXPECT_EQ(At(25, 5), clWhite);
}

TEST_F(CanvasTest, LineToLeavesTheEndPixelAndMovesThePen) {
  struct Case {
    TPoint from, to, lastDrawn;
  };
  // The lines are kept apart, so the white pixel expected at the end of one is not covered by
  // another. lastDrawn is one step short of the end, for instance x = 9 for a line from 1 to 10.
  const Case cases[] = {
      {{1, 1}, {10, 1}, {9, 1}},  // right
      {{5, 20}, {5, 10}, {5, 11}},  // up
      {{20, 5}, {25, 10}, {24, 9}},  // diagonal
      {{30, 20}, {25, 15}, {26, 16}},  // back and up
  };
  for (const Case& c : cases) {
    canvas->MoveTo(c.from.X, c.from.Y);
    canvas->LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(At(c.from.X, c.from.Y), clBlack);
    EXPECT_EQ(At(c.lastDrawn.X, c.lastDrawn.Y), clBlack);
    EXPECT_EQ(At(c.to.X, c.to.Y), clWhite) << c.to.X << "," << c.to.Y;
    EXPECT_EQ(canvas->PenPos(), c.to);
  }
  // A polyline draws its corners once: under XOR they would vanish otherwise.
  canvas->Pen()->SetMode(pmXor);
  // White XOR the white background gives black. A corner drawn by both of its segments would be
  // turned back to white.
  canvas->Pen()->SetColor(clWhite);
  const TPoint path[] = {{2, 25}, {8, 25}, {8, 28}, {2, 28}};
  canvas->Polyline(path);
  EXPECT_EQ(At(8, 25), clBlack);
  EXPECT_EQ(At(8, 28), clBlack);
  // The end of the whole path is left out, as it is with LineTo.
  EXPECT_EQ(At(2, 28), clWhite);
}

TEST_F(CanvasTest, FillRectAndFrameRectCoverExactlyTheRectangle) {
  canvas->Brush()->SetColor(clGreen);
  canvas->FillRect(Rect(3, 4, 7, 9));
  EXPECT_EQ(InkBounds(*bitmap), Rect(3, 4, 7, 9));
  // The width is 7 - 3 = 4 and the height 9 - 4 = 5, with right and bottom excluded.
  EXPECT_EQ(CountPixels(*bitmap, clGreen), 4 * 5);

  canvas->Brush()->SetColor(clRed);
  canvas->FrameRect(Rect(20, 10, 25, 14));
  // The frame is one pixel thick around 5 by 4 pixels: two full rows of 5, plus two side pixels in
  // each of the 2 rows between them, 14 in all.
  EXPECT_EQ(CountPixels(*bitmap, clRed), 2 * 5 + 2 * 2);
  EXPECT_EQ(At(22, 12), clWhite);
}

TEST_F(CanvasTest, FillRectWithAClearBrushPaintsNothing) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->FillRect(Rect(0, 0, 10, 10));
  EXPECT_TRUE(IsRectEmpty(InkBounds(*bitmap)));
}

TEST_F(CanvasTest, HatchedBrushLeavesGapsUnpainted) {
  canvas->Brush()->SetColor(clBlue);
  canvas->Brush()->SetStyle(bsCross);
  canvas->FillRect(Rect(0, 0, 16, 16));
  const int blue = CountPixels(*bitmap, clBlue);
  EXPECT_GT(blue, 0);
  EXPECT_LT(blue, 16 * 16);
  // Blue and white together make up the whole bitmap, so the hatch lines have no blended shades at
  // their edges.
  EXPECT_EQ(blue + CountPixels(*bitmap, clWhite), 40 * 30);
}

TEST_F(CanvasTest, XorPenModeUndoesItselfAndNotInverts) {
  canvas->Brush()->SetColor(clYellow);
  canvas->FillRect(Rect(0, 0, 40, 30));
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetMode(pmXor);
  canvas->MoveTo(0, 5);
  canvas->LineTo(20, 5);
  // In numbers 0x00FFFF ^ 0x0000FF = 0x00FF00. A second pass over the same pixels XORs red again
  // and brings yellow back.
  EXPECT_EQ(At(3, 5), clYellow ^ clRed);
  canvas->MoveTo(0, 5);
  canvas->LineTo(20, 5);
  EXPECT_EQ(At(3, 5), clYellow);

  // The pen is still red here. The result depends only on the pixel underneath, not on the pen
  // colour.
  canvas->Pen()->SetMode(pmNot);
  canvas->MoveTo(0, 8);
  canvas->LineTo(20, 8);
  EXPECT_EQ(At(3, 8), clBlue);  // NOT yellow
}

TEST_F(CanvasTest, FocusRectIsDottedAndDrawnTwiceVanishes) {
  canvas->DrawFocusRect(Rect(4, 4, 20, 14));
  const int inverted = CountPixels(*bitmap, clBlack);
  // The rectangle is 16 by 10, so its border has 16 pixels at the top and bottom and 8 more on
  // each side, 48 in all. About every second one is inverted, which allows 22 to 26.
  const int border = 2 * 16 + 2 * 8;
  EXPECT_GE(inverted, border / 2 - 2);
  EXPECT_LE(inverted, border / 2 + 2);
  EXPECT_EQ(At(12, 9), clWhite);
  // The second call must use the same rectangle so that the same dots are inverted back.
  canvas->DrawFocusRect(Rect(4, 4, 20, 14));
  EXPECT_EQ(CountPixels(*bitmap, clBlack), 0);
}

TEST_F(CanvasTest, PixelsReadAndWrite) {
  canvas->SetPixels(7, 8, clTeal);
  EXPECT_EQ(At(7, 8), clTeal);
  EXPECT_EQ(At(8, 8), clWhite);
  // Reading outside the bitmap gives -1 and does not throw. Column 40 is the first one past the
  // right side.
  EXPECT_EQ(At(-1, 0), -1);
  EXPECT_EQ(At(40, 0), -1);
}

TEST_F(CanvasTest, ClippingLimitsDrawing) {
  canvas->Brush()->SetColor(clRed);
  canvas->IntersectClipRect(Rect(5, 5, 15, 15));
  EXPECT_EQ(canvas->ClipRect(), Rect(5, 5, 15, 15));
  canvas->ExcludeClipRect(Rect(5, 5, 10, 10));
  // The fill asks for the whole bitmap, so the clip alone decides what turns red: 10 by 10 less
  // the 5 by 5 corner, or 75 pixels. The missing corner does not shrink the bounding box.
  canvas->FillRect(Rect(0, 0, 40, 30));
  EXPECT_EQ(InkBounds(*bitmap), Rect(5, 5, 15, 15));
  EXPECT_EQ(CountPixels(*bitmap, clRed), 100 - 25);

  const TRegion region(Rect(30, 20, 32, 22));
  // The region lies wholly outside the earlier clip. Four blue pixels therefore show that it
  // replaces that clip and is not intersected with it.
  canvas->SelectClipRgn(&region);
  canvas->Brush()->SetColor(clBlue);
  canvas->FillRect(Rect(0, 0, 40, 30));
  EXPECT_EQ(CountPixels(*bitmap, clBlue), 4);

  // A null region removes the clip, so the clip rectangle is the full bitmap again.
  canvas->SelectClipRgn(nullptr);
  EXPECT_EQ(canvas->ClipRect(), Rect(0, 0, 40, 30));
}

TEST_F(CanvasTest, CopyRectScalesMirrorsAndCombinesByCopyMode) {
  auto source = MakeBitmap(4, 2, clRed);
  source->Canvas()->SetPixels(0, 0, clBlue);
  // Each source pixel becomes a block of 2 by 2, so the blue one covers columns 0 and 1 and red
  // starts at column 2.
  canvas->CopyRect(Rect(0, 0, 8, 4), source->Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(At(1, 1), clBlue);  // scaled up twice
  EXPECT_EQ(At(2, 1), clRed);
  EXPECT_EQ(At(8, 0), clWhite);

  // Left is greater than right, which flips the copy. It still covers columns 10 to 13, and source
  // column 0 ends up in column 13.
  canvas->CopyRect(Rect(14, 0, 10, 2), source->Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(At(13, 0), clBlue);  // mirrored: the first column lands last

  canvas->SetCopyMode(cmSrcInvert);
  // The target still holds the result of the first copy, so the same pixels meet themselves and
  // cancel out to black.
  canvas->CopyRect(Rect(0, 0, 8, 4), source->Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(At(2, 1), clBlack);  // red XOR red
  canvas->SetCopyMode(cmSrcAnd);
  canvas->CopyRect(Rect(20, 0, 24, 2), source->Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(At(21, 0), clRed);  // white AND red
  canvas->SetCopyMode(cmNotSrcCopy);
  // The source pixel for (21, 10) is red, and inverting it gives 0xFFFF00, which is aqua.
  canvas->CopyRect(Rect(20, 10, 24, 12), source->Canvas(), Rect(0, 0, 4, 2));
  EXPECT_EQ(At(21, 10), clAqua);
}

TEST_F(CanvasTest, TextOutPaintsItsBackgroundUnlessTheBrushIsClear) {
  canvas->Brush()->SetColor(clYellow);
  canvas->TextOut(2, 2, QStringLiteral("Ab"));
  const TSize extent = canvas->TextExtent(QStringLiteral("Ab"));
  EXPECT_EQ(At(2, 2), clYellow);
  // Together with (2, 2) this is the opposite corner of the text box, so the background covers the
  // full extent and not just the glyphs.
  EXPECT_EQ(At(2 + extent.cx - 1, 2 + extent.cy - 1), clYellow);
  // The pen moves right by the width of the text and stays at the same height.
  EXPECT_EQ(canvas->PenPos(), Point(2 + extent.cx, 2));

  auto clear = MakeBitmap(40, 30);
  clear->Canvas()->Brush()->SetStyle(bsClear);
  clear->Canvas()->TextOut(2, 2, QStringLiteral("Ab"));
  EXPECT_EQ(CountPixels(*clear, clYellow), 0);
  EXPECT_FALSE(IsRectEmpty(InkBounds(*clear)));
}

TEST_F(CanvasTest, BackgroundModeFollowsTheBrushUntilSetDirectly) {
  canvas->Brush()->SetColor(clYellow);
  // This has to come after the brush colour is set, because a brush change would put the mode
  // back.
  canvas->SetBkMode(TRANSPARENT);
  canvas->TextOut(2, 2, QStringLiteral("Ab"));
  EXPECT_EQ(CountPixels(*bitmap, clYellow), 0);
  EXPECT_EQ(canvas->BkMode(), TRANSPARENT);
  canvas->Brush()->SetColor(clRed);  // any brush change hands the mode back
  EXPECT_EQ(canvas->BkMode(), OPAQUE);
  canvas->Brush()->SetStyle(bsCross);
  // The mode again comes from the brush: opaque for a solid one, transparent for a hatched one.
  EXPECT_EQ(canvas->BkMode(), TRANSPARENT);
}

TEST_F(CanvasTest, TextRectClipsToItsRectangle) {
  canvas->Brush()->SetColor(clSilver);
  // The text is far wider than the 7 pixels available, and the silver background fills the rest of
  // the rectangle. The ink therefore matches the rectangle exactly.
  canvas->TextRect(Rect(5, 5, 12, 25), 5, 5, QStringLiteral("WWWWWWWW"));
  EXPECT_EQ(InkBounds(*bitmap), Rect(5, 5, 12, 25));
}

TEST_F(CanvasTest, TextRectTurnsWithATurnedFontInsideItsRectangle) {
  canvas->Brush()->SetStyle(bsClear);
  // The angle is in tenths of a degree, so 900 is a quarter turn.
  canvas->Font()->SetOrientation(900);  // reading upwards from (x, y)
  // The text starts near the bottom, at y = 27, to leave room for it to run upwards before it is
  // clipped.
  canvas->TextRect(Rect(2, 0, 20, 28), 4, 27, QStringLiteral("WWWWWWWW"));
  const TRect ink = InkBounds(*bitmap);
  EXPECT_FALSE(IsRectEmpty(ink));
  EXPECT_GE(ink.Left, 4);
  EXPECT_LE(ink.Right, 20);
  EXPECT_GT(ink.Height(), ink.Width()) << "the text runs up, not across";
}

// A width measured once serves the drawing of the same text, never the same
// text in another font.
TEST_F(CanvasTest, TextWidthFollowsTheFont) {
  const QString text = QStringLiteral("Ab \u529E\u516C");
  // The font is read anew at each call, so the expected width follows every change made to the
  // canvas font below.
  const auto expected = [&] {
    return QFontMetrics(canvas->Font()->ToQFont(), canvas->Device()).horizontalAdvance(text);
  };
  const int small = canvas->TextWidth(text);
  EXPECT_EQ(small, expected());
  canvas->Font()->SetSize(canvas->Font()->Size() * 2);
  EXPECT_GT(canvas->TextWidth(text), small);
  // A width remembered from the smaller font would pass neither this check nor the one before it.
  EXPECT_EQ(canvas->TextWidth(text), expected());
  canvas->TextOut(0, 0, text);
  EXPECT_EQ(canvas->PenPos(), Point(expected(), 0));
  canvas->Font()->SetStyle(TFontStyles(fsBold));
  EXPECT_EQ(canvas->TextWidth(text), expected());
}

// Texts shaped once for measuring and drawing come out as Qt measures and
// draws them, and so do those drawn the ordinary way (tabs, line
// separators, right-to-left text, one character).
TEST(CanvasText, TextIsMeasuredAndDrawnAsQtDrawsIt) {
  // Beyond the cases named above, these cover outer spaces, letter pairs that may join or be
  // kerned, Chinese mixed with Latin, and a soft hyphen.
  const QString texts[] = {
      QStringLiteral("\u529E\u516C\u7528\u54C1 BG12 \u76D2"), QStringLiteral("  trailing and leading  "),
      QStringLiteral("fi ffl AV To"), QStringLiteral("a\tb"), QStringLiteral("one\u2028two"),
      QStringLiteral("abc \u05D0\u05D1\u05D2 def"), QStringLiteral("W"), QStringLiteral("soft\u00ADhyphen"),
  };
  for (const QString& text : texts) {
    auto bitmap = MakeBitmap(300, 30);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetSize(12);
    const QFont font = canvas->Font()->ToQFont();
    EXPECT_EQ(canvas->TextWidth(text), QFontMetrics(font, canvas->Device()).horizontalAdvance(text))
        << text.toStdString();
    canvas->TextOut(3, 2, text);

    QImage want = MakeBitmap(300, 30)->ToImage();
    {
      // The inner block ends the painter before the image is compared.
      QPainter painter(&want);
      painter.setFont(font);
      painter.setPen(ColorToQColor(canvas->Font()->Color()));
      // QPainter places text by its baseline and TextOut by the top of the cell, so the ascent is
      // added to y = 2.
      painter.drawText(QPoint(3, 2 + canvas->Font()->Cell().ascent), text);
    }
    const QImage got = bitmap->ToImage();
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differing, 0) << text.toStdString();
  }
}

TEST(CanvasAttach, DrawsThroughAForeignPainterAndKeepsItsClip) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Set before the canvas is attached, so this clip belongs to the painter and limits the canvas
  // to columns 0 to 9.
  painter.setClipRect(QRect(0, 0, 10, 20));
  TCanvas canvas;
  // A canvas with nothing to draw on throws when its handle is asked for.
  EXPECT_THROW(canvas.Handle(), EInvalidOperation);
  canvas.Attach(&painter);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(0, 0, 20, 20));
  canvas.SelectClipRgn(nullptr);  // the painter's own clip stays
  // Filling again after the reset would colour column 10 if the painter's clip had been lost.
  canvas.FillRect(Rect(0, 0, 20, 20));
  canvas.Detach();
  // Detach lets go of the painter without ending it, so the owner ends it on the next line.
  EXPECT_TRUE(painter.isActive());
  painter.end();
  EXPECT_EQ(QColor(image.pixel(9, 5)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::white));
}

TEST(CanvasAttach, ChangeEventsBracketEveryDrawingCall) {
  auto bitmap = MakeBitmap(10, 10);
  int changing = 0;
  int changed = 0;
  // The handlers are set only after MakeBitmap has filled the bitmap, so its own drawing is not
  // counted.
  bitmap->Canvas()->OnChanging = [&](TObject*) { ++changing; };
  bitmap->Canvas()->OnChange = [&](TObject*) { ++changed; };
  bitmap->SetModified(false);
  bitmap->Canvas()->Rectangle(0, 0, 5, 5);
  bitmap->Canvas()->TextOut(0, 0, QStringLiteral("x"));
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(bitmap->Modified());
}

}  // namespace
