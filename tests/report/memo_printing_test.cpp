/*
 * Checks what a memo writes when it is printed to a prepared page, and what printing leaves behind
 * in the memo itself. The fixture supplies the value of NAME through the expression parser's
 * callback; the tests print into a memory stream and load the record into a second memo to look at
 * it. Others compare stream sizes, measure heights or draw on an image. The run state and the
 * parser callback are shared, so they are set before each test.
 */
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/expression/parser.h"
#include "report/objects/memo_layout.h"
#include "report/objects/memo_view.h"
#include "report/stream/stream_primitives.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

class MemoPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    RunState().CurrentReport = &report_;
    RunState().PrintingMode = 1;
    // The callback captures the fixture and reads name_ at the moment of the call, so a test
    // changes the printed value by assigning name_. TearDown has to remove it, because the parser
    // outlives the fixture.
    ExpressionParser().OnGetValue = [this](const QString& name, Variant& value) {
      if (name == u"NAME") value = name_;
    };
    memo_.Name = QStringLiteral("Memo1");
    memo_.SetBounds(0, 0, 200, 100);
  }
  void TearDown() override { ExpressionParser().OnGetValue = nullptr; }

  // The record the memo wrote, read back as a prepared-page object.
  std::unique_ptr<TbrMemoView> ReadBack(TMemoryStream& stream) {
    // Printing leaves the stream at its end. After the rewind the leading byte, 0 for a memo here,
    // must be consumed before LoadFromStream, which expects to start behind it.
    stream.SetPosition(0);
    EXPECT_EQ(ReadStreamByte(stream), 0);
    auto copy = std::make_unique<TbrMemoView>();
    copy->PreparedPageMode = true;
    copy->LoadFromStream(stream);
    return copy;
  }

  TbrReportTemplate report_;
  TbrMemoView memo_;
  QString name_ = QStringLiteral("订书机");
};

TEST_F(MemoPrintingTest, WritesTheExpandedTextInPreparedForm) {
  memo_.Memo->SetText(QStringLiteral("货品：[NAME]"));
  TMemoryStream stream;
  memo_.PrintToPage(stream);
  EXPECT_EQ(ReadBack(stream)->Memo->Text(), QStringLiteral("货品：订书机\r\n"));
}

TEST_F(MemoPrintingTest, SuppressWritesARepeatedValueOnce) {
  memo_.Memo->SetText(QStringLiteral("[NAME]"));
  memo_.Flags |= mfSuppress;
  TMemoryStream stream;
  memo_.PrintToPage(stream);
  // The size after the first print is the measure: an equal size later means that nothing was
  // written, a larger one that a new record followed.
  const std::int64_t once = stream.Size();
  memo_.PrintToPage(stream);
  EXPECT_EQ(stream.Size(), once);
  name_ = QStringLiteral("回形针");
  memo_.PrintToPage(stream);
  EXPECT_GT(stream.Size(), once);
}

TEST_F(MemoPrintingTest, HighlightAppliesToTheRecordOnlyWhileItsConditionHolds) {
  // The condition is a constant truth, and no highlight font is set, so the bold style read back
  // is the memo's default highlight.
  memo_.Memo->SetText(QStringLiteral("x"));
  memo_.HighlightCondition = QStringLiteral("1 = 1");
  memo_.HighlightFill = 0x00FFFF;
  TMemoryStream stream;
  memo_.PrintToPage(stream);
  const auto copy = ReadBack(stream);
  EXPECT_EQ(copy->Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(copy->FillColor, 0x00FFFF);
  EXPECT_EQ(memo_.FillColor, clNone) << "the template keeps its own fill";
  EXPECT_EQ(memo_.Font().Style(), TFontStyles());
}

TEST_F(MemoPrintingTest, SplitPrintsTheLinesThatFitAndKeepsTheRest) {
  memo_.Memo->SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5"));
  memo_.FrameTyp = 0;
  const int pitch = memo_.LineSpacing + 13;  // Arial 10 points at 96 dpi
  // Room for the gaps and two line pitches, with one pixel to spare, while the text has five
  // lines. MeasureHeight still answers for all five, whatever the Height.
  memo_.Height = 2 * memo_.GapY + 2 * pitch + 1;
  EXPECT_EQ(memo_.MeasureHeight(), 2 * memo_.GapY + 5 * pitch);
  memo_.DrawMode = 2;
  TMemoryStream stream;
  memo_.PrintToPage(stream);
  QString printed = ReadBack(stream)->Memo->Text();
  printed.replace(ParagraphMark, u'|');
  EXPECT_EQ(printed, QStringLiteral("1|\r\n2|\r\n"));
  QString rest = memo_.ExpandedText->Text();
  rest.replace(ParagraphMark, u'|');
  EXPECT_EQ(rest, QStringLiteral("3|\r\n4|\r\n5|\r\n"));
  EXPECT_EQ(memo_.DrawMode, 0);
}

TEST_F(MemoPrintingTest, MinimumHeightIsOneLineWithFrameAndGaps) {
  EXPECT_EQ(memo_.MinimumHeight(), 2 + 2 + 2 + 13);
}

TEST_F(MemoPrintingTest, ExpandedValuesHoldingLineBreaksBecomeLines) {
  name_ = QStringLiteral("a\r\nb");
  memo_.Memo->SetText(QStringLiteral("[NAME]"));
  // The template has one line; the break inside the value makes it two only after expansion.
  memo_.ExpandMemo();
  EXPECT_EQ(memo_.ExpandedText->Count(), 2);
}

}  // namespace

namespace {

TEST_F(MemoPrintingTest, AutoWidthShrinksARightAlignedMemoTowardsItsRightEdge) {
  memo_.Memo->SetText(QStringLiteral("abc"));
  memo_.Flags |= mfAutoWidth;
  memo_.Alignment = maRight;
  // The right edge stands at 100 + 300 = 400 and must stay there while Left moves.
  memo_.SetBounds(100, 0, 300, 30);
  QImage image(500, 50, QImage::Format_RGB32);
  TCanvas canvas;
  canvas.AttachDevice(&image);
  memo_.Draw(&canvas);
  canvas.Detach();
  // A range and not an exact width, since the width of "abc" depends on the font's metrics.
  EXPECT_LT(memo_.Width, 60);
  EXPECT_GT(memo_.Width, 20);
  EXPECT_EQ(memo_.Left + memo_.Width, 400);
}

}  // namespace
