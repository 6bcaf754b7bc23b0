/*
 * Checks the text layout used for printing: wrapping, hyphenation, formatting tags, measuring,
 * cutting what does not fit, and drawing. A layout is first given its font, options, spacing and
 * rectangles; WrapText then splits the text into lines with one tag per character, and the sizes,
 * CutOverflow and DrawLines work on that result. Drawing goes to a recording canvas, whose
 * operations show the text and bounds of each run. Expected widths are measured with the same
 * layout instead of being written down, so they hold for whatever font is installed.
 */
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/recording_canvas.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/printing/draw_text.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A layout object set up for one text box of the given report-pixel size.
class DrawTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    font_.SetName("Arial");
    font_.SetSize(10);
    font_.SetColor(0);
  }
  // Must come before WrapText, which depends on all four settings. The same box is passed twice at
  // scale 1, so report pixels and device pixels are equal here. The sizes are cut to whole pixels,
  // which is why callers add 1 to a measured width.
  void Prepare(double width, double height, bool wordBreak = false, int rotation = 0, bool allowTags = true) {
    layout_.ApplyFont(&font_);
    layout_.ApplyOptions(true, allowTags, rotation, wordBreak, false);
    layout_.ApplySpacing(2, 0, 0);
    const TRect box = Rect(0, 0, static_cast<int>(width), static_cast<int>(height));
    layout_.ApplyRects(box, box, 1, 1);
  }
  QStringList Wrap(const QString& text, double width, bool wordBreak = false) {
    Prepare(width, 1000, wordBreak);
    layout_.WrapText(QStringList{text});
    return layout_.Lines();
  }
  // The width a text takes on one line.
  double WidthOf(const QString& text) {
    // Wide enough that nothing wraps. This sets the shared layout up anew, so a width has to be
    // measured before the Prepare or Wrap of the actual test, as happens when the call stands in
    // their argument list.
    Prepare(100000, 1000);
    layout_.WrapText(QStringList{text});
    return layout_.TextWidth();
  }

  TFont font_;
  TxrDrawText layout_;
};

TEST_F(DrawTextTest, WrapsAtBlanksBetweenCharactersOfChineseAndInsideLongWords) {
  struct Case {
    QString text;
    QString fits;  // the text whose width (plus one pixel) is the box
    bool wordBreak;
    QStringList lines;
  };
  // The blank at a break is dropped, as between beta and gamma. A word longer than the line is cut
  // where it stops fitting, and Chinese text may break between any two characters, with or without
  // word breaks.
  const Case cases[] = {
      {"alpha beta gamma", "alpha beta", false, {"alpha beta", "gamma"}},
      {"alpha beta gamma", "alpha beta gamma", false, {"alpha beta gamma"}},
      {"abcdefghij", "abcde", false, {"abcde", "fghij"}},
      {"办公用品管理系统", "办公用品", false, {"办公用品", "管理系统"}},
      {"办公用品管理系统", "办公用品", true, {"办公用品", "管理系统"}},
      {"Velmora办公用品", "Velmora办", true, {"Velmora办", "公用品"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, Wrap(c.text, WidthOf(c.fits) + 1, c.wordBreak)) << qPrintable(c.text);
}

TEST_F(DrawTextTest, ACyrillicWordIsHyphenatedAtASyllableThatFits) {
  const QString word = "ПРОГРАММИРОВАНИЕ";
  // Each position is the number of letters before a possible break, so 7 stands for ПРОГРАМ.
  // Chinese text and the short word have none.
  EXPECT_EQ((std::vector<int>{3, 4, 7, 9, 11, 13}), WordBreakPositions(word));
  EXPECT_TRUE(WordBreakPositions("办公用品管理").empty());
  EXPECT_TRUE(WordBreakPositions("ДОМ").empty());
  // The box holds nine letters and 9 is a break position, but the hyphen would need room as well,
  // so the break falls back to 7.
  const QStringList lines = Wrap(word, WidthOf("ПРОГРАММИ") + 1, true);
  ASSERT_EQ(2, lines.size());
  EXPECT_EQ("ПРОГРАМ-", lines[0]);
  EXPECT_EQ("МИРОВАНИЕ", lines[1]);
  // Without word breaks the word is cut where it stops fitting.
  EXPECT_EQ("ПРОГРАММИ", Wrap(word, WidthOf("ПРОГРАММИ") + 1, false).first());
}

TEST_F(DrawTextTest, TagsGiveEachCharacterItsFormatting) {
  Prepare(1000, 100);
  // Unknown tags and a font tag with an unknown colour stay in the line as text. That matters for
  // the indexes below: r is character 14, s is 15, and 16 is the opening sign of the last font
  // tag.
  layout_.WrapText(QStringList{"H<sub>2</sub>O <B>b</b> a<abc>b <font color=\"#FF0000\">r</font><font color=red>s"
                               "</font><font color=nothing>"});
  ASSERT_EQ(1, layout_.Lines().size());
  EXPECT_EQ("H2O b a<abc>b rs<font color=nothing>", layout_.Lines()[0]);
  const TxrHTMLTags& tags = layout_.Tags().Items(0);
  EXPECT_EQ(7, tags[1].Size);
  EXPECT_EQ(1, tags[1].AddY);
  EXPECT_TRUE(tags[1].Small);
  EXPECT_FALSE(tags[1].Unchanged);
  EXPECT_TRUE(tags[4].Style.testFlag(fsBold));
  // A TColor keeps red in its lowest byte, so #FF0000 becomes 255.
  EXPECT_EQ(255, tags[14].Color);
  EXPECT_EQ(clRed, tags[15].Color);
  // The closing font tag has brought back the colour from before it, the font's 0.
  EXPECT_EQ(0, tags[16].Color);
  // Positions index the source text.
  EXPECT_EQ(1, tags[0].Position);
  // Counted from 1: H is 1, the five characters of the sub tag are 2 to 6, and the digit is 7.
  EXPECT_EQ(7, tags[1].Position);

  layout_.WrapText(QStringList{"x<sup>2</sup>"});
  EXPECT_EQ(0, layout_.Tags().Items(0)[1].AddY);
  EXPECT_EQ(7, layout_.Tags().Items(0)[1].Size);

  Prepare(1000, 100, false, 0, false);
  layout_.WrapText(QStringList{"<b>x</b>"});
  EXPECT_EQ("<b>x</b>", layout_.Lines()[0]);

  Prepare(1000, 100);
  EXPECT_THROW(layout_.WrapText(QStringList{"<font color=\"#GG0000\">x"}), EConvertError);
}

TEST_F(DrawTextTest, HeightsWidthsAndTheSpareHeight) {
  font_.SetSize(12);  // 16 report pixels high
  Prepare(1000, 71);
  layout_.WrapText(QStringList());
  EXPECT_EQ(0, layout_.TextHeight());
  EXPECT_EQ(0, layout_.TextWidth());
  // Each line takes 16 + 2 = 18, and the empty one in the middle counts like the others, which
  // makes 54.
  layout_.WrapText(QStringList{"a", "", "c"});
  EXPECT_DOUBLE_EQ(54, layout_.TextHeight());
  EXPECT_EQ(3, layout_.Lines().size());
  EXPECT_DOUBLE_EQ(0.0001, layout_.SpareHeight());  // 72 = 4 x 18 exactly
}

TEST_F(DrawTextTest, CutOverflowKeepsTheFormattingOfTheCutText) {
  // The width is measured with the bold tag because bold letters can be wider. A second line would
  // end at 30, beyond the height of 20.
  Prepare(WidthOf("<b>alpha</b>") + 1, 20);  // one line of 13 + 2
  layout_.WrapText(QStringList{"<b><font color=red>alpha beta</font></b>", "next"});
  ASSERT_EQ(3, layout_.Lines().size());
  const QString rest = layout_.CutOverflow();
  // The tags open at the cut are written again in front of the rest, so it can be laid out by
  // itself. The colour comes from the stored value and so appears as a number, not as the word
  // red.
  EXPECT_EQ("<font color=\"#FF0000\"><b>beta</font></b>\r\nnext\r\n", rest);
  EXPECT_EQ("<b><font color=red>alpha ", layout_.FittingText());
  EXPECT_EQ(1, layout_.Lines().size());
}

TEST_F(DrawTextTest, RotationIsLaidOutAsItsPositiveEquivalent) {
  // Whole turns are added or taken off until the angle is from 0 to 359: -90 + 360 = 270, 450 -
  // 360 = 90, -450 + 720 = 270.
  for (const auto& [given, laidOut] : {std::pair{-90, 270}, {450, 90}, {-450, 270}, {0, 0}}) {
    Prepare(100, 100, false, given);
    EXPECT_EQ(laidOut, layout_.Rotation()) << given;
  }
  // Turned text wraps to the box's height.
  Prepare(WidthOf("alpha beta gamma") + 1, WidthOf("gamma") + 1, false, 90);
  // The box is wide enough for the whole text but only as high as gamma. At 90 degrees the height
  // is the length of a line, so each word gets its own.
  layout_.WrapText(QStringList{"alpha beta gamma"});
  EXPECT_EQ(3, layout_.Lines().size());
}

TEST_F(DrawTextTest, EachWrappedLineKeepsItsOwnTagsWhenALineBreaksAtItsVeryEnd) {
  Prepare(2, 100);  // narrower than any character: one character a line
  layout_.WrapText(QStringList{"ab", "<b>x</b>"});
  // The first text breaks again right at its end. That must not leave an extra line or an extra
  // set of tags, or the tags of x would no longer be at index 2.
  ASSERT_EQ(QStringList({"a", "b", "x"}), layout_.Lines());
  ASSERT_EQ(3, layout_.Tags().Count());
  EXPECT_EQ(8, layout_.Tags().Items(2)[0].Position);  // "ab\r\n<b>" comes before the x
  EXPECT_TRUE(layout_.Tags().Items(2)[0].Style.testFlag(fsBold));
}

TEST_F(DrawTextTest, LinesLongerThanAnyFixedBufferWrap) {
  // Gives 6000 characters in a single line.
  const QString longLine = QString("word ").repeated(1200);
  const QStringList lines = Wrap(longLine, 200);
  EXPECT_GT(lines.size(), 20);
  // Every break swallows one blank, so joining the lines with blanks gives the text back.
  EXPECT_EQ(longLine.trimmed(), lines.join(' ').trimmed());
}

TEST_F(DrawTextTest, JustifiedLinesFillTheWidthAndTheLastLineStaysLeft) {
  const double width = WidthOf("alpha beta gamma") * 0.8;
  for (double scale : {1.0, 2.0}) {
    Prepare(width, 100);
    const TRect scaled = Rect(0, 0, static_cast<int>(width * scale), static_cast<int>(100 * scale));
    // Replaces the rectangles from Prepare: wrapping uses the unscaled box, drawing the scaled
    // one, and both scales must break at the same word.
    layout_.ApplyRects(Rect(0, 0, static_cast<int>(width), 100), scaled, scale, scale);
    layout_.WrapText(QStringList{"alpha beta gamma"});
    ASSERT_EQ(2, layout_.Lines().size()) << scale;
    TRecordingCanvas canvas(400, 400);
    layout_.DrawLines(&canvas, haBlock, vaTop);
    ASSERT_EQ(2u, canvas.Operations().size());
    EXPECT_EQ("alpha beta", canvas.Operations()[0].text);
    EXPECT_EQ(scaled.Right, canvas.Operations()[0].bounds.Right) << scale;
    // The last line is not spread and ends at least 10 pixels short of the edge.
    EXPECT_LT(canvas.Operations()[1].bounds.Right, scaled.Right - 10) << scale;
    EXPECT_EQ(0, canvas.Operations()[1].bounds.Left);
  }
}

TEST_F(DrawTextTest, RunsOfFormattingAreDrawnSeparately) {
  Prepare(1000, 100);
  layout_.WrapText(QStringList{"ab<b>cd</b>e"});
  TRecordingCanvas canvas(1000, 100);
  layout_.DrawLines(&canvas, haLeft, vaTop);
  ASSERT_EQ(3u, canvas.Operations().size());
  EXPECT_EQ("cd", canvas.Operations()[1].text);
  // The bold run starts exactly where the run before it ends, so separate drawing leaves no gap.
  EXPECT_EQ(canvas.Operations()[0].bounds.Right, canvas.Operations()[1].bounds.Left);
}

TEST_F(DrawTextTest, RightToLeftReadingPlacesTheFirstCharacterAtTheRight) {
  // The steps of Prepare are repeated here because it passes false for the last option,
  // right-to-left reading.
  layout_.ApplyFont(&font_);
  layout_.ApplyOptions(true, true, 0, false, true);
  layout_.ApplySpacing(2, 0, 0);
  const TRect box = Rect(0, 0, 300, 40);
  layout_.ApplyRects(box, box, 1, 1);
  layout_.WrapText(QStringList{"abc<b>de</b>"});
  TRecordingCanvas canvas(300, 40);
  layout_.DrawLines(&canvas, haLeft, vaTop);
  ASSERT_EQ(2u, canvas.Operations().size());
  EXPECT_EQ("cba", canvas.Operations()[0].text);
  EXPECT_EQ("ed", canvas.Operations()[1].text);
  // The bold part comes later in the text and therefore stands to the left, touching the first
  // run.
  EXPECT_EQ(canvas.Operations()[1].bounds.Right, canvas.Operations()[0].bounds.Left);
}

TEST(DrawTextDistribute, SpreadsUnitsByHalving) {
  struct Case {
    int size, count;
    std::vector<int> values;
  };
  // One unit over four places lands at (0 + 3) / 2 = 1, and two units go one to each half. Five
  // over three places stack up as 2, 1, 2. The values add up to count in each case.
  for (const Case& c : {Case{4, 1, {0, 1, 0, 0}}, Case{4, 2, {1, 0, 1, 0}}, Case{4, 4, {1, 1, 1, 1}},
                        Case{3, 5, {2, 1, 2}}, Case{1, 3, {3}}, Case{4, 0, {0, 0, 0, 0}}}) {
    std::vector<int> values(c.size);
    // The bounds are inclusive, hence size - 1, and the vector starts with zeros.
    Distribute(values, 0, c.size - 1, 1, c.count);
    EXPECT_EQ(c.values, values) << c.size << " " << c.count;
  }
}

}  // namespace
