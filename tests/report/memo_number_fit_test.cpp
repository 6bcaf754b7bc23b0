// A number wider than its memo, as the preview draws it at any zoom and
// with or without word wrap: the texts drawn are the number whole or the
// memo's '#' marks, never a part of the number (cut at an edge, or broken
// over lines) that reads as another number.
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/expression/parser.h"
#include "report/objects/memo_view.h"
#include "report/stream/stream_primitives.h"

#include "tests/support/drawn_text.h"

#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

bool OnlyMarks(const QString& text) { return !text.isEmpty() && text.count(u'#') == text.size(); }

class MemoNumberFit : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    RunState().CurrentReport = &report_;
    RunState().PrintingMode = 1;
  }

  TbrReportTemplate report_;
};

TEST_F(MemoNumberFit, ANumberTooWideForItsMemoIsDrawnWholeOrMarkedNeverCut) {
  const struct {
    const char* text;
    int width;
    bool wordWrap;
    int alignment;
    double zoom;
    bool marked;
  } cases[] = {
      {"79,025,480,205.36", 60, false, maRight, 1.0, true},
      {"79,025,480,205.36", 60, true, maRight, 1.0, true},
      {"79,025,480,205.36", 60, false, maLeft, 1.0, true},
      {"79,025,480,205.36", 60, false, maRight, 2.0, true},
      {"-39,518,912,324.88", 70, true, maCenter, 1.5, true},
      {"79,025,480,205.36", 200, true, maRight, 1.0, false},
      {"79,025,480,205.36", 200, false, maRight, 2.0, false},
      {"(1,234.50)", 120, false, maRight, 1.0, false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(QStringLiteral("%1 in %2 at %3").arg(text).arg(c.width).arg(c.zoom).toStdString());
    TbrMemoView memo;
    memo.SetBounds(10, 10, c.width, 20);
    memo.FrameTyp = frLeft | frTop | frRight | frBottom;
    memo.Flags = c.wordWrap ? mfWordWrap : 0;
    memo.Alignment = c.alignment | maMiddle;
    memo.Memo->SetText(text);
    memo.HScale = memo.VScale = c.zoom;
    TDrawnTextDevice device(1000, 200);
    {
      QPainter painter(&device);
      TCanvas canvas;
      canvas.Attach(&painter);
      memo.Draw(&canvas);
      canvas.Detach();
    }
    const std::vector<TDrawnText>& drawn = device.Texts();
    ASSERT_EQ(drawn.size(), 1u) << "one line";
    EXPECT_TRUE(drawn[0].Whole()) << drawn[0].text.toStdString() << " is cut by the memo";
    EXPECT_GE(drawn[0].covered.left(), 10 * c.zoom - 0.5) << "inside the memo's left edge";
    EXPECT_LE(drawn[0].covered.right(), (10 + c.width) * c.zoom + 0.5) << "inside the memo's right edge";
    if (c.marked) {
      EXPECT_TRUE(OnlyMarks(drawn[0].text)) << drawn[0].text.toStdString();
    } else {
      EXPECT_EQ(drawn[0].text, text);
    }
  }
}

// A value's kind decides, not its look: a text of digits (a bar code) too
// wide for its memo is drawn as text, cut by the memo, on the prepared page;
// the same digits as a number are marked.
TEST_F(MemoNumberFit, DigitsTooWideAreMarkedOnlyWhenTheValueIsANumber) {
  Variant code;
  ExpressionParser().OnGetValue = [&code](const QString& name, Variant& value) {
    if (name == u"CODE") value = code;
  };
  for (const bool number : {false, true}) {
    SCOPED_TRACE(number ? "number" : "text");
    code = number ? Variant(6901234567892.0) : Variant(QStringLiteral("6901234567892"));
    TbrMemoView memo;
    memo.Name = QStringLiteral("Memo1");
    memo.SetBounds(10, 10, 60, 20);
    memo.Flags = 0;
    memo.Memo->SetText(QStringLiteral("[CODE]"));
    TMemoryStream stream;
    memo.PrintToPage(stream);
    EXPECT_EQ(memo.Flags, 0) << "the template keeps its flags";
    stream.SetPosition(0);
    ASSERT_EQ(ReadStreamByte(stream), 0);
    TbrMemoView page;
    page.PreparedPageMode = true;
    page.LoadFromStream(stream);
    page.PreparedPageMode = false;
    TDrawnTextDevice device(1000, 200);
    {
      QPainter painter(&device);
      TCanvas canvas;
      canvas.Attach(&painter);
      page.Draw(&canvas);
      canvas.Detach();
    }
    ASSERT_EQ(device.Texts().size(), 1u);
    const TDrawnText& drawn = device.Texts()[0];
    if (number) {
      EXPECT_TRUE(OnlyMarks(drawn.text)) << drawn.text.toStdString();
    } else {
      EXPECT_EQ(drawn.text, QStringLiteral("6901234567892"));
      EXPECT_FALSE(drawn.Whole()) << "cut by the memo as other text is";
    }
  }
  ExpressionParser().OnGetValue = nullptr;
}

}  // namespace
