/*
 * Checks what a memo shows once its expressions are evaluated and formatted, and how it measures,
 * draws and passes on its text. The fixture swaps the report's calculator hook for a small
 * evaluator and puts the former hook back afterwards. Shown runs one output from BeginOutput to
 * EndOutput and reads the text in between, while the layout, drawing and flow tests call the memo
 * directly.
 */
#include "platform/rtl/date_time.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/recording_canvas.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/objects/report_calc.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A small calculator: integers and their sums, TRUE and FALSE, quoted texts,
// and anything else as its own text.
Variant Evaluate(TxrComponent*, const QString& expression) {
  if (expression == "TRUE") return Variant(true);
  if (expression == "FALSE") return Variant(false);
  // Drops both quotes, so '0' comes back as a text and not as a number; the zero-hiding test
  // depends on that difference.
  if (expression.startsWith('\'')) return Variant(expression.mid(1, expression.size() - 2));
  int sum = 0;
  for (const QString& term : expression.split('+')) {
    bool ok = false;
    const double value = term.trimmed().toDouble(&ok);
    if (!ok) return Variant(expression);
    // A fraction leaves at once as floating-point, so 3.14159 reaches its format unrounded, while
    // 1+2 is summed as int and prints as 3.
    if (value != static_cast<int>(value)) return Variant(value);
    sum += static_cast<int>(value);
  }
  return Variant(sum);
}

class MemoViewTest : public ::testing::Test {
protected:
  // SetReportCalc hands back the hook it replaces. TearDown has to restore it, or later tests in
  // the process would evaluate with this one.
  void SetUp() override { previous_ = SetReportCalc(Evaluate); }
  void TearDown() override { SetReportCalc(previous_); }
  // The text one output of the memo shows.
  QString Shown(TxrCustomMemoView& memo) {
    memo.BeginOutput();
    memo.LoadContents();
    // Read before EndOutput, which puts the unevaluated text back.
    const QString text = memo.GetText();
    memo.EndOutput();
    return text;
  }
  TxrCalcHook previous_;
};

TEST(XmlReportDisplayFormat, FormatsByKindAndFallsBackToThePlainText) {
  struct Case {
    Variant value;
    QString inlineFormat;
    QString shown;
  };
  // The first letter picks the kind of format. The mark before the decimals becomes the decimal
  // separator, so #0-00 turns 1234.5 into 1234-50.
  const Case cases[] = {
      {Variant(3.14159), "N%2.2f", "3.14"},
      {Variant(3.14159), "N%2,2f", "3,14"},
      {Variant(1234.5), "n#0.00", "1234.50"},
      {Variant(1234.5), "N#0-00", "1234-50"},
      {Variant(true), "BYes,No", "Yes"},
      {Variant(false), "BYes,No", "No"},
      {Variant::FromDate(EncodeDate(2026, 12, 1)), "Dyyyy-mm-dd", "2026-12-01"},
      {Variant::Null(), "N%2.2f", ""},
      {Variant("abc"), "Xwhatever", "abc"},
      // Formats that do not fit one floating-point value show it plainly.
      {Variant(2.5), "N%d", "2.5"},
      {Variant(2.5), "N%s", "2.5"},
      {Variant(2.5), "N%f %f", "2.5"},
      {Variant(2.5), "N%2.2f%n", "2.5"},
      {Variant("text"), "N%2.2f", "text"},
  };
  const QChar separator = FormatSettings().DecimalSeparator;
  for (const Case& c : cases) {
    TxrFormat format;
    ParseInlineFormat(c.inlineFormat, format);
    EXPECT_EQ(c.shown, FormatValue(c.value, format)) << qPrintable(c.inlineFormat);
    EXPECT_EQ(separator, FormatSettings().DecimalSeparator);  // passed in, never swapped in the global
  }
}

TEST_F(MemoViewTest, ExpressionsAreReplacedByTheirFormattedValues) {
  struct Case {
    QString text;
    QString delimiters;
    QString shown;
  };
  // Text after # is the format. Brackets within quotes do not close an expression, an unclosed one
  // stays as typed, and the page count marker is left for drawing.
  const Case cases[] = {
      {"Total: [1+2]", "[,]", "Total: 3"},
      {"[3.14159 #N%2.2f] and [2.5 #N%2,2f]", "[,]", "3.14 and 2,50"},
      {"[TRUE #BYes,No]/[FALSE #BYes,No]", "[,]", "Yes/No"},
      {"<%1+2%> [1+2]", "<%,%>", "3 [1+2]"},
      {"['[x]'] [1+1", "[,]", "[x] [1+1"},
      {"Page [TotalPages#]", "[,]", "Page [TotalPages#]"},
  };
  for (const Case& c : cases) {
    TxrMemoView memo(nullptr);
    memo.ExpressionDelimiters = c.delimiters;
    memo.SetText(c.text);
    EXPECT_EQ(c.shown, Shown(memo)) << qPrintable(c.text);
    EXPECT_EQ(c.text, memo.GetText());
  }
}

TEST_F(MemoViewTest, HideZerosHidesNumbersButNotTexts) {
  TxrMemoView memo(nullptr);
  memo.HideZeros = true;
  // [0] gives the number 0 and vanishes, ['0'] gives a text and stays, and [1+1] gives 2.
  memo.SetText("[0]|['0']|[1+1]");
  EXPECT_EQ("|0|2", Shown(memo));
}

TEST_F(MemoViewTest, SuppressRepeatedShowsARepeatedValueOnce) {
  TxrMemoView memo(nullptr);
  memo.SuppressRepeated = true;
  memo.SetText("[1+1]");
  EXPECT_EQ("2", Shown(memo));
  EXPECT_EQ("", Shown(memo));
  EXPECT_EQ("", Shown(memo));
  memo.SetText("[1+2]");
  EXPECT_EQ("3", Shown(memo));
}

TEST_F(MemoViewTest, HighlightFollowsItsCondition) {
  TxrMemoView memo(nullptr);
  memo.Highlight()->Condition = "TRUE";
  Shown(memo);
  EXPECT_TRUE(memo.Highlight()->Active);
  memo.Highlight()->Condition = "FALSE";
  Shown(memo);
  EXPECT_FALSE(memo.Highlight()->Active);
}

TEST_F(MemoViewTest, RotationKeepsItsSignModulo360) {
  TxrMemoView memo(nullptr);
  // Whole turns are dropped and the sign stays, as with the C++ remainder: -450 becomes -90, not
  // 270.
  for (const auto& [given, kept] : {std::pair{450, 90}, {-90, -90}, {-450, -90}, {360, 0}}) {
    memo.SetRotation(given);
    EXPECT_EQ(kept, memo.Rotation()) << given;
  }
}

TEST_F(MemoViewTest, MeasuresItsHeightAndWidthWithItsGaps) {
  TxrMemoView memo(nullptr);
  TFont font;
  font.SetName("Arial");
  font.SetSize(12);  // 16 report pixels a line
  memo.WriteFont(&font);
  memo.SetBounds(0, 0, 400, 20);
  memo.SetText("one\r\ntwo\r\nthree");
  EXPECT_EQ(56, memo.CalcHeight());  // 3 x (16 + 2) + 2 x 1
  memo.Frame()->Typ = ftTop | ftBottom;
  memo.Frame()->Width = 3;
  EXPECT_EQ(58, memo.CalcHeight());  // 58.5 with the frame, rounded to even
  const double width = memo.CalcWidth();
  EXPECT_GT(width, 20);
  EXPECT_LT(width, 100);
}

TEST_F(MemoViewTest, AutoWidthWithRightAlignmentKeepsTheRightEdge) {
  TxrMemoView memo(nullptr);
  memo.SetBounds(100, 0, 50, 20);
  memo.AutoWidth = true;
  memo.HAlign = haRight;
  memo.SetText("a much longer text than before");
  TRecordingCanvas canvas(600, 100);
  memo.Draw(&canvas, 1, 1, 0, 0);
  EXPECT_GT(memo.Width(), 100);
  // The right edge was at 100 + 50 = 150, so a width above 100 moves Left below 50.
  EXPECT_DOUBLE_EQ(150, memo.Left() + memo.Width());
}

TEST_F(MemoViewTest, EveryTotalPagesMarkerTakesThePageCountWhenDrawn) {
  TxrMemoView memo(nullptr);
  memo.SetBounds(0, 0, 400, 40);
  memo.SetText("[TotalPages#] of [TotalPages#]");
  memo.TotalPages = 7;
  TRecordingCanvas canvas(600, 100);
  // The design-mode drawing comes first because the other one replaces the markers in the memo's
  // own text, leaving none to check.
  memo.SetDesignMode(true);
  memo.Draw(&canvas, 1, 1, 0, 0);
  EXPECT_EQ("[TotalPages#] of [TotalPages#]", memo.GetText());
  memo.SetDesignMode(false);
  memo.Draw(&canvas, 1, 1, 0, 0);
  EXPECT_EQ("7 of 7", memo.GetText());
}

TEST_F(MemoViewTest, TheTextThatDoesNotFitFlowsIntoItsTarget) {
  TxrMemoView first(nullptr), second(nullptr);
  first.SetBounds(0, 0, 400, 35);  // two lines of 15 + 1 gap on each side
  first.SetFlowTo(&second);
  first.SetText("a\r\nb\r\n[1+2]\r\nd");
  // Evaluation comes before the split, so the target receives 3 and not [1+2]. Its expressions are
  // turned off, which keeps finished text from being evaluated again.
  first.LoadContents();
  EXPECT_EQ("a\r\nb", first.GetText());
  EXPECT_EQ("3\r\nd", second.GetText());
  EXPECT_FALSE(second.AllowExpressions);
  {
    // This target dies at the end of the block, and first must let go of it rather than keep a
    // dangling pointer.
    TxrMemoView gone(nullptr);
    first.SetFlowTo(&gone);
  }
  EXPECT_EQ(nullptr, first.FlowTo());
}

TEST_F(MemoViewTest, TheDifferenceTextAlwaysCarriesTheText) {
  TxrMemoView memo(nullptr), reference(nullptr);
  EXPECT_EQ(" x=\"\"", memo.DifferenceText(&reference));
  memo.SetText("a<b\r\nc");
  memo.HAlign = haCenter;
  memo.WordWrap = false;
  // The less-than sign, CR and LF become decimal character references, the alignment is written as
  // its number and false as 0.
  EXPECT_EQ(" HAlign=\"2\" x=\"a&#60;b&#13;&#10;c\" WordWrap=\"0\"", memo.DifferenceText(&reference));
}

}  // namespace
