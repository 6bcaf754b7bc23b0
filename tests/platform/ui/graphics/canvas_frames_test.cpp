// Edges and frame controls in the classic look. Besides checking a few
// pixels, the test leaves a picture of all of them in
// graphics_frames.png in the temporary folder for a person to look at.
#include "platform/ui/graphics/edges.h"

#include "graphics_test_support.h"
#include "tests/support/picture_output.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// Draws edges, frames and frame controls on small in-memory bitmaps and compares chosen pixels
// with the classic palette. The helper turns system colours into plain RGB first, since that is
// what reading a pixel yields. The first two tests also follow the rectangle handed to the drawing
// call, which may come back shrunk. The last test lays many controls out on one sheet, checks four
// pixels of it and saves the sheet enlarged.
TColor Rgb(TColor color) { return ColorToRGB(color); }

TEST(CanvasFramesTest, EdgesUseTheClassicColoursAndAdjust) {
  auto bitmap = MakeBitmap(20, 20);
  TCanvas* c = bitmap->Canvas();
  TRect r = Rect(0, 0, 20, 20);
  // With BF_ADJUST the rectangle comes back as what is left inside the two-pixel edge: 0 + 2 = 2
  // and 20 - 2 = 18. BF_MIDDLE is what fills the centre checked at (10, 10).
  DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, Rect(2, 2, 18, 18));
  EXPECT_EQ(c->Pixels(0, 0), Rgb(cl3DLight));
  EXPECT_EQ(c->Pixels(1, 1), Rgb(clBtnHighlight));
  EXPECT_EQ(c->Pixels(19, 19), Rgb(cl3DDkShadow));
  EXPECT_EQ(c->Pixels(19, 0), Rgb(cl3DDkShadow));  // the far corners are dark
  EXPECT_EQ(c->Pixels(18, 18), Rgb(clBtnShadow));
  EXPECT_EQ(c->Pixels(10, 10), Rgb(clBtnFace));

  TRect sunken = Rect(0, 0, 20, 20);
  // This goes over the raised edge drawn above, so the dark pixel expected at (19, 19) is the one
  // left from the first call.
  DrawEdge(c, sunken, EDGE_SUNKEN, BF_LEFT | BF_TOP);  // no BF_ADJUST: unchanged
  EXPECT_EQ(sunken, Rect(0, 0, 20, 20));
  EXPECT_EQ(c->Pixels(0, 5), Rgb(clBtnShadow));
  EXPECT_EQ(c->Pixels(1, 5), Rgb(cl3DDkShadow));
  EXPECT_EQ(c->Pixels(19, 19), Rgb(cl3DDkShadow));  // the right side was left alone
}

TEST(CanvasFramesTest, Frame3DShrinksByItsWidthAndKeepsTheBrush) {
  auto bitmap = MakeBitmap(10, 10);
  TCanvas* c = bitmap->Canvas();
  // Lime is a colour the frame does not use, so a brush left changed by Frame3D would show in the
  // last check.
  c->Brush()->SetColor(clLime);
  TRect r = Rect(0, 0, 10, 10);
  // A width of 2 moves each side in by two pixels: 0 to 2 and 10 to 8.
  Frame3D(c, r, clBtnShadow, clBtnHighlight, 2);
  EXPECT_EQ(r, Rect(2, 2, 8, 8));
  EXPECT_EQ(c->Pixels(1, 1), Rgb(clBtnShadow));
  EXPECT_EQ(c->Brush()->Color(), clLime);
}

TEST(CanvasFramesTest, FrameControlsRenderInTheClassicLook) {
  auto bitmap = MakeBitmap(260, 130, clBtnFace);
  TCanvas* c = bitmap->Canvas();
  c->Font()->SetColor(clBtnText);
  // A clear brush keeps the texts drawn further down from painting a background box over the
  // button and the gradient.
  c->Brush()->SetStyle(bsClear);
  const unsigned edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP, BDR_RAISEDINNER,
                            BDR_SUNKENOUTER};
  int x = 5;
  for (unsigned edge : edges) {
    TRect r = Bounds(x, 5, 36, 24);
    DrawEdge(c, r, edge, BF_RECT);
    // Each sample is 36 wide, so a step of 42 leaves a gap of 6. The sixth starts at 215 and ends
    // at 251, still inside the 260 wide sheet.
    x += 42;
  }
  TRect flat = Bounds(5, 35, 36, 24);
  DrawEdge(c, flat, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE);
  TRect mono = Bounds(47, 35, 36, 24);
  DrawEdge(c, mono, EDGE_SUNKEN, BF_RECT | BF_MONO | BF_MIDDLE);

  struct Control {
    unsigned kind, state;
    TRect rect;
  };
  // The pixel checks at the end repeat some of these positions as plain numbers, so moving an
  // entry means changing its check too.
  const Control controls[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH, Bounds(89, 35, 60, 24)},
      {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED, Bounds(153, 35, 60, 24)},
      {DFC_BUTTON, DFCS_BUTTONCHECK, Bounds(5, 65, 14, 14)},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, Bounds(25, 65, 14, 14)},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, Bounds(45, 65, 14, 14)},
      {DFC_BUTTON, DFCS_BUTTONRADIO, Bounds(65, 65, 14, 14)},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, Bounds(85, 65, 14, 14)},
      {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, Bounds(105, 65, 17, 17)},
      {DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED | DFCS_FLAT, Bounds(125, 65, 17, 17)},
      {DFC_SCROLL, DFCS_SCROLLUP, Bounds(145, 65, 16, 16)},
      {DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE, Bounds(165, 65, 16, 16)},
      {DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED, Bounds(185, 65, 16, 16)},
      {DFC_CAPTION, DFCS_CAPTIONMIN, Bounds(5, 95, 16, 14)},
      {DFC_CAPTION, DFCS_CAPTIONMAX, Bounds(23, 95, 16, 14)},
      {DFC_CAPTION, DFCS_CAPTIONRESTORE, Bounds(41, 95, 16, 14)},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE, Bounds(61, 95, 16, 14)},
  };
  for (const Control& control : controls) {
    // The table is const, so the call works on a copy of the rectangle.
    TRect r = control.rect;
    EXPECT_TRUE(DrawFrameControl(c, r, control.kind, control.state));
  }
  // The same rectangle as the unpushed push button, so the text is centred on its face.
  TRect caption = Bounds(89, 35, 60, 24);
  c->DrawText(QStringLiteral("确定"), caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  GradientFillRect(c, Bounds(85, 95, 170, 20), clActiveCaption, clGradientActiveCaption,
                   gdHorizontal);
  TRect title = Bounds(90, 95, 160, 20);
  c->Font()->SetColor(clCaptionText);
  c->Font()->SetStyle(fsBold);
  c->DrawText(QStringLiteral("库存管理"), title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

  // Pushed buttons are sunken; the check mark is drawn in window text.
  EXPECT_EQ(c->Pixels(89, 35), Rgb(cl3DLight));
  EXPECT_EQ(c->Pixels(153, 35), Rgb(cl3DDkShadow));
  // The sums give (35, 69), a point on the mark of the checked box whose corner is at (25, 65).
  EXPECT_EQ(c->Pixels(25 + 2 + 2 + 6, 65 + 2 + 2 + 0), Rgb(clWindowText));
  // This is (11, 71), inside the unchecked box at (5, 65), where only the window colour may
  // appear.
  EXPECT_EQ(c->Pixels(5 + 6, 65 + 6), Rgb(clWindow));

  // The sheet is doubled from 260 by 130. QImage scales without smoothing by default, so single
  // pixels stay sharp to the eye.
  ASSERT_TRUE(SavePictureToLookAt(bitmap->ToImage().scaled(520, 260), QStringLiteral("graphics_frames.png")));
}

}  // namespace
