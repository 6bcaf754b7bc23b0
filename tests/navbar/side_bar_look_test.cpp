// The side bar's look objects: gradient tables and rendering, background
// blending and grey, change notification, and the presets.
#include "side_bar_test_support.h"

#include "navbar/background.h"
#include "navbar/look_objects.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

namespace {

// Tests the look objects on their own first: gradients and backgrounds paint into small bitmaps of
// a known colour, and single pixels are read back to check the arithmetic. Change hooks are then
// counted to see which setters notify and how a nested object reports through its owner. The
// preset tests use a whole bar and compare its settings and its headers' look after SetPreSet.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
  auto bitmap = std::make_unique<TBitmap>(w, h);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(Rect(0, 0, w, h));
  return bitmap;
}

// A scan line holds one raw value per pixel, indexed by x; the conversion makes it comparable with
// RGB() and the colour constants.
TColor PixelAt(TBitmap& bitmap, int x, int y) { return PixelToColor(bitmap.ScanLine(y)[x]); }

TEST(SideBarLook, GradientTables) {
  TnbGradient g;
  g.SetBeginColor(clBlack);
  g.SetEndColor(clWhite);
  g.SetDrawStyle(gtLeftToRight);
  EXPECT_EQ(g.TableColor(0), clBlack);
  // The entries fit 255 * i / 256 rounded down: 1 gives 0, 128 gives 127 and 255 gives 254. The
  // end colour itself is therefore not reached in this style.
  EXPECT_EQ(g.TableColor(1), clBlack);
  EXPECT_EQ(g.TableColor(128), RGB(127, 127, 127));
  EXPECT_EQ(g.TableColor(255), RGB(254, 254, 254));

  g.SetDrawStyle(gtVerticalToCenter);
  EXPECT_EQ(g.TableColor(0), clBlack);
  // The first half climbs twice as fast, 255 * 127 / 128 = 253, and the second half starts at the
  // full end colour and returns to the begin colour at 255.
  EXPECT_EQ(g.TableColor(127), RGB(253, 253, 253));
  EXPECT_EQ(g.TableColor(128), clWhite);
  EXPECT_EQ(g.TableColor(255), clBlack);

  // Inverse direction swaps the two colours, so the middle entry is now black.
  g.SetDirection(gdInverse);
  EXPECT_EQ(g.TableColor(0), clWhite);
  EXPECT_EQ(g.TableColor(128), clBlack);
}

TEST(SideBarLook, VerticalToCenterShowsTheSecondColourInTheMiddle) {
  TnbGradient g;
  g.SetBeginColor(clBlack);
  g.SetEndColor(clWhite);
  g.SetDrawStyle(gtVerticalToCenter);
  auto target = Filled(20, 100, clRed);
  g.Draw(target->Canvas(), Rect(0, 0, 20, 100));
  // The bounds are loose because 100 rows sample a table of 256 entries.
  EXPECT_LT(GetRValue(PixelAt(*target, 10, 0)), 10);
  EXPECT_LT(GetRValue(PixelAt(*target, 10, 99)), 10);
  EXPECT_GT(GetRValue(PixelAt(*target, 10, 50)), 240);
  // The red target would pass the test above even if nothing were drawn; equal green and red rule
  // that out.
  EXPECT_EQ(GetGValue(PixelAt(*target, 10, 50)), GetRValue(PixelAt(*target, 10, 50)));
}

TEST(SideBarLook, GradientCacheIsReusedForTheSameSize) {
  TnbGradient g;
  g.SetBeginColor(clBlack);
  g.SetEndColor(clBlack);
  // A null canvas is enough here, because Draw still renders the cache, which the next line reads.
  g.Draw(nullptr, Rect(0, 0, 10, 10));
  g.Cache()->ScanLine(0)[0] = 0xFF123456u;  // a mark a new rendering would paint over
  // The rectangle moves but stays 10 x 10, so the marked pixel must survive; the later colour
  // change has to discard it although the size is the same.
  g.Draw(nullptr, Rect(5, 5, 15, 15));
  EXPECT_EQ(g.Cache()->ScanLine(0)[0], 0xFF123456u);
  g.SetBeginColor(clWhite);
  g.Draw(nullptr, Rect(0, 0, 10, 10));
  EXPECT_NE(g.Cache()->ScanLine(0)[0], 0xFF123456u);
}

TEST(SideBarLook, AlphaBlendDividesBy256) {
  struct Case {
    TColor pixel;
    TColor color;
    int alpha;
    TColor expected;
  };
  // Alpha weighs the existing pixel and 255 - alpha the colour, both over 256. Alpha 0 with white
  // over black gives 255 * 255 / 256 = 254, and alpha 128 turns 200 into 100. At 255 the same sum
  // would turn white into 254, so the expected full white shows that no blend takes place.
  const Case cases[] = {
      {clWhite, clBlack, 0, clBlack},
      {clBlack, clWhite, 0, RGB(0xFE, 0xFE, 0xFE)},
      {clWhite, clBlack, 255, clWhite},  // 255 leaves the pixels as drawn
      {RGB(200, 100, 0), clBlack, 128, RGB(100, 50, 0)},
  };
  for (const Case& c : cases) {
    auto target = Filled(4, 4, c.pixel);
    TnbBackground background;
    // The transparent style paints no fill, so the blend works on the pixels that Filled left.
    background.SetStyle(btTransparent);
    background.SetColor(c.color);
    background.SetAlphaBlend(static_cast<std::uint8_t>(c.alpha));
    background.Draw(target.get(), Rect(0, 0, 4, 4));
    EXPECT_EQ(PixelAt(*target, 1, 1), c.expected) << "alpha " << c.alpha;
  }
}

TEST(SideBarLook, GrayscaleIgnoresThePaddingByte) {
  auto target = Filled(3, 3, RGB(100, 50, 30));
  TnbBackground background;
  background.SetStyle(btTransparent);
  background.SetGrayscale(true);
  background.Draw(target.get(), Rect(0, 0, 2, 2));
  // The three colour bytes add up to 180, and the result is a quarter of that, 45, not their
  // average of 60. A fourth byte other than zero in the sum would change it.
  EXPECT_EQ(PixelAt(*target, 0, 0), RGB(45, 45, 45));
  EXPECT_EQ(PixelAt(*target, 2, 2), RGB(100, 50, 30)) << "outside the rectangle";
}

TEST(SideBarLook, SolidAndTransparentBackgrounds) {
  auto target = Filled(4, 4, clWhite);
  TnbBackground background;
  EXPECT_EQ(background.Color(), clGray);
  EXPECT_EQ(TnbButtonBackground().Color(), clBtnFace);
  background.SetStyle(btTransparent);
  background.Draw(target.get(), Rect(0, 0, 4, 4));
  EXPECT_EQ(PixelAt(*target, 0, 0), clWhite);
  background.SetStyle(btSolid);
  // Half the width is painted, so the pixel at x = 3 shows that Draw stays inside its rectangle.
  background.Draw(target.get(), Rect(0, 0, 2, 4));
  EXPECT_EQ(PixelAt(*target, 0, 0), clGray);
  EXPECT_EQ(PixelAt(*target, 3, 0), clWhite);
}

TEST(SideBarLook, ChangesReachTheHookOnce) {
  int changes = 0;
  TnbBackground background;
  background.SetOnChangeParameter([&changes](TObject*) { ++changes; });
  // Grey is already the default colour, so this set changes nothing.
  background.SetColor(clGray);
  EXPECT_EQ(changes, 0) << "an unchanged value does not notify";
  background.SetColor(clRed);
  // The gradient has no hook of its own here; its change arrives through the background that holds
  // it, which makes the count 2.
  background.Gradient()->SetEndColor(clLime);
  EXPECT_EQ(changes, 2);

  TnbBorder border;
  border.SetOnChangeParameter([&changes](TObject*) { ++changes; });
  border.SetLeft(border.Left());
  EXPECT_EQ(changes, 3) << "a border notifies on every set";

  TnbBarSettings settings;
  settings.SetOnChangeParameter([&changes](TObject*) { ++changes; });
  settings.Font()->SetColor(clRed);
  EXPECT_EQ(changes, 4);
  // Index 4 reads as -1, and writing to it must not spill into the small height, which stays 20.
  EXPECT_EQ(settings.GetSize(4), -1);
  settings.SetSize(4, 99);
  EXPECT_EQ(settings.GetSize(TnbBarSettings::siSmallHeight), 20);
  TnbStatusButton status;
  EXPECT_EQ(status.GetColor(3), clBtnFace);
}

// --- Presets ---

class SideBarPresets : public SideBarFixture {};

TEST_F(SideBarPresets, ExplorerBar2000GivesTheApplicationsLook) {
  Fill({"基本资料", "库存管理"}, 2);
  int fired = -1;
  bar->OnAfterChangeStyle = [&fired](TObject*, TnbPreSet preset) { fired = preset; };
  bar->SetPreSet(psExplorerBar2000);
  EXPECT_EQ(fired, psExplorerBar2000);
  EXPECT_EQ(bar->ViewStyle(), vsExplorerBar);
  EXPECT_EQ(bar->Background()->Color(), clNavy);
  EXPECT_EQ(bar->Border()->Separator(), 5);
  TnbBarSettings* s = bar->Settings();
  EXPECT_EQ(s->ButtonStyle(), bsSmall);
  EXPECT_EQ(s->ButtonView(), bvWindows2000);
  EXPECT_EQ(s->CaptionStyle(), csCustomDraw);
  EXPECT_EQ(s->Height(), 25);
  EXPECT_EQ(s->ExplorerAddOn(), 15);
  EXPECT_EQ(s->Font()->Color(), clWhite);
  EXPECT_TRUE(s->Font()->Style().testFlag(fsBold));
  EXPECT_TRUE(s->HighlightFont()->Style().testFlag(fsBold));
  EXPECT_EQ(s->ButtonFont()->Color(), clWhite);
  EXPECT_EQ(s->HeaderPen()->Color(), clWhite);
  EXPECT_EQ(s->HeaderPen()->Width(), 2);
  EXPECT_EQ(s->XPColors()->BorderColor(), clWhite);

  // A header added after the preset must look the same as the two that were there when it was
  // applied.
  TnbHeader* later = bar->AddHeader();
  for (TnbHeader* h : {H(0), H(1), later}) {
    EXPECT_EQ(h->Background()->Style(), btTransparent);
    EXPECT_EQ(h->Background()->AlphaBlend(), 150);
    EXPECT_EQ(h->Background()->Color(), clWhite);
    EXPECT_TRUE(h->Options().testFlag(hoRoundedHeader));
    EXPECT_FALSE(h->Options().testFlag(hoDrawCaptionBorder));
    EXPECT_TRUE(h->Glyph()->Visible());
  }
}

TEST_F(SideBarPresets, OutlookAndOfficePresets) {
  Fill({"a"}, 1);
  // Another preset goes first, so the Outlook values below must be written by the second call and
  // cannot be leftovers of a new bar.
  bar->SetPreSet(psExplorerBar);
  bar->SetPreSet(psOutlook);
  EXPECT_EQ(bar->ViewStyle(), vsOutlook);
  EXPECT_EQ(bar->Background()->Color(), clGray);
  EXPECT_EQ(bar->BevelInner(), bvLowered);
  EXPECT_FALSE(bar->Flat());
  EXPECT_EQ(bar->Settings()->ButtonFont()->Color(), clWhite);
  EXPECT_EQ(bar->Settings()->Height(), 22);
  EXPECT_EQ(H(0)->Background()->Style(), btSolid);
  EXPECT_EQ(H(0)->Background()->Color(), clGray);
  // The whole set is compared, so an option left over from the earlier preset would fail here.
  EXPECT_EQ(H(0)->Options(), TnbHeaderOptions(hoButtonDown));

  // Red is put in beforehand to prove that the preset overwrites the XP colours.
  bar->Settings()->XPColors()->SetBackground(clRed);
  bar->SetPreSet(psOffice2000);
  EXPECT_EQ(bar->Settings()->ButtonView(), bvWindows2000);
  EXPECT_EQ(bar->Settings()->XPColors()->Background(), 0xD8ACB0);
  EXPECT_EQ(H(0)->Background()->Color(), clSilver);
  EXPECT_TRUE(H(0)->Options().testFlag(hoActivateOnSelect));

  bar->SetPreSet(psFlatToolBox);
  EXPECT_EQ(bar->ScrollView(), ssToolBox);
  EXPECT_EQ(bar->Settings()->ButtonStyle(), bsSmall);
  EXPECT_EQ(bar->Settings()->SmallHeight(), 25);
  EXPECT_EQ(H(0)->FirstButtonTop(), 2);
}

}  // namespace
