/*
 * Draws the same calls on a recording canvas and on a bitmap of equal size, then compares the
 * recorded list with what the bitmap's canvas measures. Both canvases get the same font first, so
 * their text widths and heights can be compared. The list is read after the recorder is detached.
 */
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/recording_canvas.h"

#include <gtest/gtest.h>

namespace {

// Text drawn through each text call lands where an image of the same size shows it.
TEST(RecordingCanvasTest, KeepsEveryCallInOrderWithTheTextsBoundsWhereAnImageShowsThem) {
  TRecordingCanvas recorder(200, 100);
  TBitmap image(200, 100);
  for (TCanvas* canvas : {static_cast<TCanvas*>(&recorder), image.Canvas()}) {
    canvas->Font()->SetName(QStringLiteral("宋体"));
    canvas->Font()->SetHeight(-12);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(10, 5, QStringLiteral("库存 Stock"));
    canvas->MoveTo(0, 30);
    canvas->LineTo(100, 30);
    canvas->TextRect(Rect(10, 40, 60, 60), 12, 42, QStringLiteral("a wide text clipped"));
  }
  recorder.Detach();
  const std::vector<TCanvasOperation>& calls = recorder.Operations();
  // Font, brush and MoveTo calls leave no entry of their own; only the two texts and the line do.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, coText);
  EXPECT_EQ(calls[0].text, QStringLiteral("库存 Stock"));
  EXPECT_EQ(calls[0].bounds.Left, 10);
  EXPECT_EQ(calls[0].bounds.Right, 10 + image.Canvas()->TextWidth(QStringLiteral("库存 Stock")));
  EXPECT_EQ(calls[1].kind, coLine);
  EXPECT_EQ(calls[2].bounds, Rect(12, 42, 60, 42 + image.Canvas()->TextHeight(QStringLiteral("a")))) << "the text, within its clip";
}

}  // namespace
