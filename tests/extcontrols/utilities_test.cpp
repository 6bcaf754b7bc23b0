/*
 * Checks the text and bitmap helpers on small inputs whose results can be worked out by hand. Text
 * widths are measured on the same canvas that the helper gets, so the expectations hold for
 * whatever font is in use. The last test compares declared property defaults with what
 * constructors really set.
 */
#include "ext_fixture.h"

#include "extcontrols/bitmap_helpers.h"
#include "extcontrols/utilities.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "tests/support/published_defaults.h"

#include <QtGui/QImage>
#include <memory>

namespace {

TEST(TextHelpers, ShortenTextToWidthCutsWithAnEllipsis) {
  TBitmap surface(10, 10);
  TCanvas* canvas = surface.Canvas();
  const QString text = QStringLiteral("Quantity on hand");
  EXPECT_EQ(ShortenTextToWidth(text, canvas, 1000), text);
  // The bare ellipsis is the shortest answer, returned even where it does not fit.
  EXPECT_EQ(ShortenTextToWidth(text, canvas, 0), QStringLiteral("..."));
  const int oneShort = canvas->TextWidth(text) - 1;
  // One pixel too few costs two characters here, as the dots need room too: "Quantity on ha...".
  EXPECT_EQ(ShortenTextToWidth(text, canvas, oneShort), text.left(text.size() - 2) + QStringLiteral("..."));
  // Every width gets the longest cut that fits.
  for (int width = canvas->TextWidth(QStringLiteral("...")); width < oneShort; width += 3) {
    const QString shortened = ShortenTextToWidth(text, canvas, width);
    ASSERT_TRUE(shortened.endsWith(QStringLiteral("..."))) << width;
    const qsizetype kept = shortened.size() - 3;
    EXPECT_LE(canvas->TextWidth(shortened), width) << width;
    // Keeping one more character would overflow the width, which proves that the cut is not
    // shorter than needed.
    EXPECT_GT(canvas->TextWidth(text.left(kept + 1) + QStringLiteral("...")), width) << width;
  }
}

TEST(TextHelpers, SubstituteTrimAndRepeat) {
  EXPECT_EQ(SubstituteAll(QStringLiteral("Value must be between %d and %d"), QStringLiteral("%d"),
                          QStringLiteral("%.*f")),
            QStringLiteral("Value must be between %.*f and %.*f"));
  // Inserted text is not searched again. Each of the three letters doubles once, giving six, where
  // a rescan would never end.
  EXPECT_EQ(SubstituteAll(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
  EXPECT_EQ(SubstituteAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  EXPECT_EQ(SubstituteAll(QStringLiteral("ABC"), QStringLiteral("b"), QStringLiteral("x")), QStringLiteral("ABC"));
  EXPECT_EQ(DeleteAllChars(QStringLiteral("1,234,567"), u','), QStringLiteral("1234567"));
  // Tabs do not count as blanks; the trimming takes spaces only.
  EXPECT_EQ(TrimBlanks(QStringLiteral("\t\t")), QStringLiteral("\t\t"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("  a ")), QStringLiteral("a "));
  EXPECT_EQ(TrimTrailingBlanks(QStringLiteral(" a  ")), QStringLiteral(" a"));
  EXPECT_EQ(RepeatChar(u'#', 3), QStringLiteral("###"));
  EXPECT_EQ(RepeatChar(u'#', -1), QString());
}

// A strip of three 4 x 2 cells filled red, green and blue.
std::unique_ptr<TBitmap> ColourStrip() {
  auto strip = std::make_unique<TBitmap>(12, 2);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (int cell = 0; cell < 3; ++cell) {
    strip->Canvas()->Brush()->SetColor(colours[cell]);
    // The cells start at x 0, 4 and 8.
    strip->Canvas()->FillRect(Bounds(cell * 4, 0, 4, 2));
  }
  return strip;
}

TEST(BitmapHelpers, CopyBitmapCellTakesOneCell) {
  const auto strip = ColourStrip();
  TBitmap cell;
  // Three columns, one row and index 2 select the cell at x 8, the blue one.
  CopyBitmapCell(strip.get(), &cell, 3, 1, 2);
  EXPECT_EQ(cell.Width(), 4);
  EXPECT_EQ(cell.Canvas()->Pixels(1, 1), clBlue);
  // An index below zero falls back to the first cell.
  CopyBitmapCell(strip.get(), &cell, 3, 1, -4);
  EXPECT_EQ(cell.Canvas()->Pixels(1, 1), clRed);
  // Zero columns and rows count as one each, so the cell is the whole strip of width 12.
  CopyBitmapCell(strip.get(), &cell, 0, 0, 0);
  EXPECT_EQ(cell.Width(), 12);
}

TEST(BitmapHelpers, DisabledBitmapIsAnEmbossedSilhouette) {
  TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(clBlack);
  glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // This red pixel is the shape; the black around it matches the colour passed first and becomes
  // background.
  glyph.Canvas()->SetPixels(1, 1, clRed);
  const auto disabled = BuildDisabledBitmap(&glyph, clBlack, clBtnFace, true, clGray, clWhite);
  TCanvas* canvas = disabled->Canvas();
  EXPECT_EQ(canvas->Pixels(1, 1), clGray);   // the shape in the shadow colour
  EXPECT_EQ(canvas->Pixels(2, 2), clWhite);  // its highlight one pixel right and down
  // The button face is a system colour, so it must be resolved to RGB before it can equal a pixel.
  EXPECT_EQ(canvas->Pixels(3, 0), ColorToRGB(clBtnFace));
}

TEST(PublishedDefaults, EveryDeclaredDefaultIsTheConstructedValue) {
  // Comparing with an empty list, not a count, makes a failure print the entries that differ.
  EXPECT_EQ(DefaultsDifferingFromConstruction(), QStringList());
}

}  // namespace
