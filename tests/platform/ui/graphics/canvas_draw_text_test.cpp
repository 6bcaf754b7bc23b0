// DrawText layout: measured rectangles, alignment, wrapping, ellipses,
// prefixes, tabs and clipping.
#include "platform/ui/graphics/canvas.h"

#include "graphics_test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks text layout on a small bitmap in two ways: by the rectangle DrawText calculates without
// drawing, and by the bounds of the pixels it really leaves. Expected sizes come from the canvas's
// own TextWidth and lineHeight, so the tests do not depend on one font's measures. Ink accumulates
// on the bitmap, so a test that draws more than once replaces the bitmap in between and must then
// fetch the canvas again, because the old pointer belonged to the old bitmap.
class CanvasDrawTextTest : public ::testing::Test {
protected:
  // These three members are set in the order they are declared, each from the one before, so they
  // must not be reordered.
  std::unique_ptr<TBitmap> bitmap = MakeBitmap(200, 120);
  TCanvas* canvas = bitmap->Canvas();
  int lineHeight = canvas->TextHeight(QStringLiteral("Wg"));

  TRect Measure(const QString& text, int width, unsigned flags) {
    // Starts with no height, so the height in the result comes from the text alone.
    TRect r = Rect(10, 10, 10 + width, 10);
    canvas->DrawText(text, r, flags | DT_CALCRECT);
    return r;
  }
  // The rectangle is taken by value, so the caller's copy stays as it was whatever DrawText does
  // to it.
  TRect Ink(const QString& text, TRect r, unsigned flags) {
    // A clear brush leaves the background unpainted; a filled one could be counted as ink.
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(text, r, flags);
    return InkBounds(*bitmap);
  }
};

TEST_F(CanvasDrawTextTest, CalcRectBoundsLinesAndLeavesThePictureAlone) {
  const TRect one = Measure(QStringLiteral("Hello"), 150, DT_SINGLELINE);
  EXPECT_EQ(one, Rect(10, 10, 10 + canvas->TextWidth(QStringLiteral("Hello")), 10 + lineHeight));
  // CR LF and a lone LF each end one line, which makes three, and the widest line sets the width.
  const TRect two = Measure(QStringLiteral("Hello\r\nlonger line\nx"), 150, 0);
  EXPECT_EQ(two.Height(), 3 * lineHeight);
  EXPECT_EQ(two.Width(), canvas->TextWidth(QStringLiteral("longer line")));
  // With DT_SINGLELINE the line feed starts no new line.
  EXPECT_EQ(Measure(QStringLiteral("a\nb"), 150, DT_SINGLELINE).Height(), lineHeight);
  EXPECT_TRUE(IsRectEmpty(InkBounds(*bitmap)));
}

TEST_F(CanvasDrawTextTest, WordBreakCutsAtBlanksAndBetweenChineseCharacters) {
  // The width fits "alpha beta" exactly, so gamma wraps. The blank at the break is not counted in
  // the measured width.
  const int wordWidth = canvas->TextWidth(QStringLiteral("alpha beta"));
  const TRect words = Measure(QStringLiteral("alpha beta gamma"), wordWidth, DT_WORDBREAK);
  EXPECT_EQ(words.Height(), 2 * lineHeight);
  EXPECT_EQ(words.Width(), wordWidth);

  const QString chinese = QStringLiteral("办公用品库存管理系统");
  const int fourChars = canvas->TextWidth(chinese.left(4));
  const TRect wrapped = Measure(chinese, fourChars, DT_WORDBREAK);
  // Ten characters at four to a line make 4 + 4 + 2, three lines.
  EXPECT_EQ(wrapped.Height(), 3 * lineHeight);
  EXPECT_LE(wrapped.Width(), fourChars);

  // Closing punctuation never starts a line.
  const QString punctuated = QStringLiteral("库存管理，系");
  // Four characters fit, which would put the comma first on line two. So 理 moves down with it,
  // giving 库存管 and 理，系: still two lines, but each narrower than four characters.
  const TRect kept = Measure(punctuated, canvas->TextWidth(punctuated.left(4)), DT_WORDBREAK);
  EXPECT_EQ(kept.Height(), 2 * lineHeight);
  EXPECT_LT(kept.Width(), canvas->TextWidth(punctuated.left(4)));
}

TEST_F(CanvasDrawTextTest, AWordWiderThanTheLineStaysWholeUnlessEditControl) {
  const QString word = QStringLiteral("unbreakable");
  const int narrow = canvas->TextWidth(QStringLiteral("unb"));
  // Without DT_EDITCONTROL the word runs past the given width, and the rectangle widens to hold
  // it.
  const TRect whole = Measure(word, narrow, DT_WORDBREAK);
  EXPECT_EQ(whole.Height(), lineHeight);
  EXPECT_EQ(whole.Width(), canvas->TextWidth(word));
  const TRect broken = Measure(word, narrow, DT_WORDBREAK | DT_EDITCONTROL);
  // More than two line heights means at least three lines: eleven letters at roughly three to a
  // line.
  EXPECT_GT(broken.Height(), 2 * lineHeight);
  EXPECT_LE(broken.Width(), narrow);
}

TEST_F(CanvasDrawTextTest, AlignmentPlacesTheInk) {
  const TRect box = Rect(20, 20, 180, 100);
  const QString text = QStringLiteral("MM");
  const int width = canvas->TextWidth(text);
  struct Case {
    unsigned flags;
    int expectedLeft;
    int expectedTop;
  };
  const Case cases[] = {
      {DT_LEFT | DT_SINGLELINE, 20, 20},
      {DT_RIGHT | DT_SINGLELINE, 180 - width, 20},
      {DT_CENTER | DT_SINGLELINE, (20 + 180 - width) / 2, 20},
      {DT_SINGLELINE | DT_VCENTER, 20, (20 + 100 - lineHeight) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 20, 100 - lineHeight},
      {DT_VCENTER, 20, 20},  // vertical placement needs a single line
  };
  for (const Case& c : cases) {
    // A fresh bitmap for each case, or the ink bounds would also take in the cases before.
    bitmap = MakeBitmap(200, 120);
    canvas = bitmap->Canvas();
    const TRect ink = Ink(text, box, c.flags);
    // Glyphs sit inside their cell: ink starts within a few pixels of it.
    EXPECT_GE(ink.Left, c.expectedLeft) << c.flags;
    EXPECT_LE(ink.Left, c.expectedLeft + 3) << c.flags;
    EXPECT_GE(ink.Top, c.expectedTop) << c.flags;
    EXPECT_LT(ink.Bottom, c.expectedTop + lineHeight + 1) << c.flags;
  }
}

TEST_F(CanvasDrawTextTest, EndEllipsisShortensToTheRectangle) {
  const QString text = QStringLiteral("a rather long caption for a narrow cell");
  const int width = canvas->TextWidth(QStringLiteral("a rather long"));
  const TRect r = Measure(text, width, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(r.Width(), width);
  // Wider than the dots alone, so some of the caption is kept in front of them.
  EXPECT_GT(r.Width(), canvas->TextWidth(QStringLiteral("...")));
  const TRect ink = Ink(text, Rect(10, 10, 10 + width, 40), DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(ink.Right, 10 + width);
}

TEST_F(CanvasDrawTextTest, PrefixesUnderlineAndDoubleAmpersandsShowOne) {
  // A single ampersand marks the next letter and takes no width. With DT_NOPREFIX it is measured
  // as an ordinary character, and a doubled one counts as one.
  EXPECT_EQ(Measure(QStringLiteral("&File"), 150, DT_SINGLELINE).Width(),
            canvas->TextWidth(QStringLiteral("File")));
  EXPECT_EQ(Measure(QStringLiteral("&File"), 150, DT_SINGLELINE | DT_NOPREFIX).Width(),
            canvas->TextWidth(QStringLiteral("&File")));
  EXPECT_EQ(Measure(QStringLiteral("A&&B"), 150, DT_SINGLELINE).Width(),
            canvas->TextWidth(QStringLiteral("A&B")));

  // The underscore's lower edge serves as a measure of how low an underline may reach, with 2
  // pixels to spare.
  const TRect plain = Ink(QStringLiteral("_"), Rect(0, 0, 100, 40), DT_SINGLELINE);
  bitmap = MakeBitmap(200, 120);
  canvas = bitmap->Canvas();
  const TRect noUnderline = Ink(QStringLiteral("x"), Rect(0, 0, 100, 40), DT_SINGLELINE);
  bitmap = MakeBitmap(200, 120);
  canvas = bitmap->Canvas();
  const TRect underlined = Ink(QStringLiteral("&x"), Rect(0, 0, 100, 40), DT_SINGLELINE);
  EXPECT_GT(underlined.Bottom, noUnderline.Bottom);
  EXPECT_LE(underlined.Bottom, plain.Bottom + 2);
}

TEST_F(CanvasDrawTextTest, ExpandTabsMovesToTheNextStop) {
  const int plain = Measure(QStringLiteral("a\tb"), 150, DT_SINGLELINE | DT_NOPREFIX).Width();
  const int expanded = Measure(QStringLiteral("a\tb"), 150, DT_SINGLELINE | DT_EXPANDTABS).Width();
  EXPECT_GT(expanded, plain);
  // The product is taken before the division, so the b must start at least four x widths in. That
  // is half of eight x widths, which leaves room for an average character narrower than x.
  EXPECT_GE(expanded, canvas->TextWidth(QStringLiteral("b")) + 8 * canvas->TextWidth(QStringLiteral("x")) / 2);
}

TEST_F(CanvasDrawTextTest, TextIsClippedToTheRectangleUnlessNoClip) {
  const QString wide = QStringLiteral("WWWWWWWWWWWW");
  // The rectangle is only 20 wide and 10 high, so the text would pass both its right and its lower
  // edge if it were not clipped.
  const TRect clipped = Ink(wide, Rect(10, 10, 30, 20), DT_SINGLELINE);
  EXPECT_LE(clipped.Right, 30);
  EXPECT_LE(clipped.Bottom, 20);
  bitmap = MakeBitmap(200, 120);
  canvas = bitmap->Canvas();
  const TRect free = Ink(wide, Rect(10, 10, 30, 20), DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(free.Right, 30);
}

TEST_F(CanvasDrawTextTest, ReturnsTheHeightOrTheOffsetToTheTextBottom) {
  TRect r = Rect(0, 0, 150, 100);
  // The result is the height of the two lines, not the rectangle's 100.
  EXPECT_EQ(canvas->DrawText(QStringLiteral("a\nb"), r, 0), 2 * lineHeight);
  // With DT_BOTTOM the result counts from the rectangle's top to the text's lower edge, here the
  // full 100 and not one line height.
  EXPECT_EQ(canvas->DrawText(QStringLiteral("a"), r, DT_SINGLELINE | DT_BOTTOM), 100);
}

}  // namespace
