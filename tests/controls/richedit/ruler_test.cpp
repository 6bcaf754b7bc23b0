// The ruler: markers dropped snap to the scale and become the paragraph's
// indents, keep clear of the right marker, follow the caret paragraph, and
// a press without a move changes nothing.
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/ruler.h"

#include "platform/ui/core/form.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

class Ruler : public ::testing::Test {
protected:
  Ruler() {
    form_.SetBounds(0, 0, 610, 200);
    editor_->SetParent(&form_);
    editor_->SetBounds(0, 40, 595, 120);
    editor_->SetText(QStringLiteral("a paragraph"));
    ruler_->SetParent(&form_);
    ruler_->SetBounds(0, 0, 602, 25);
    ruler_->ResetMarkers();
  }
  // Drops marker at indent pixels from the scale's start.
  void DropAt(TdcTrackIcon* marker, int indent) {
    marker->SetLeft(marker->MinValue() + indent);
    ruler_->MarkerDropped(marker);
  }
  int LeftIndentTwips() {
    const TdcParagraphFormat format = editor_->GetParagraphFormat();
    return format.startIndent + format.offset;
  }
  void Mouse(QEvent::Type type, int x, int y) {
    QWidget* widget = ruler_->Handle();
    const QPointF local(x, y);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  TForm form_{nullptr};
  TdcCustomRichEdit* editor_ = new TdcCustomRichEdit(&form_);
  TdcRulerPanel* ruler_ = new TdcRulerPanel(&form_, editor_);
};

TEST_F(Ruler, ADroppedLeftMarkerSnapsToTheScale) {
  const struct {
    TdcMeasurementUnits units;
    int indentPixels;
    int expectedTwips;
  } cases[] = {
      {muInches, 5, 0},      // the cut on the centre takes it back
      {muInches, 7, 180},    // to the next eighth, 12 pixels
      {muInches, 50, 720},   // half an inch
      {muCentimeters, 20, 270},  // two quarters of a centimetre, 9.46 pixels each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.indentPixels);
    editor_->SetMeasurementUnits(c.units);
    DropAt(ruler_->LeftMarker(), c.indentPixels);
    EXPECT_EQ(LeftIndentTwips(), c.expectedTwips);
  }
}

TEST_F(Ruler, FirstLineAndRightMarkersSetTheirIndents) {
  DropAt(ruler_->LeftMarker(), 48);
  DropAt(ruler_->FirstLineMarker(), 96);
  TdcParagraphFormat format = editor_->GetParagraphFormat();
  EXPECT_EQ(format.startIndent, 1440);  // the first line at one inch
  EXPECT_EQ(format.offset, -720);       // the others half an inch left of it
  // The right marker 96 pixels inside the scale's end.
  TdcTrackIcon* right = ruler_->RightMarker();
  right->SetLeft(right->MaxValue() - 96);
  ruler_->MarkerDropped(right);
  format = editor_->GetParagraphFormat();
  EXPECT_EQ(format.rightIndent, (595 - 3 - 4 - right->Left() + 5) * 15);
  // Markers follow the caret paragraph.
  ruler_->ResetMarkers();
  ruler_->PlaceMarkers();
  EXPECT_EQ(ruler_->LeftMarker()->Left(), ruler_->LeftMarker()->MinValue() + 48);
  EXPECT_EQ(ruler_->FirstLineMarker()->Left(), ruler_->FirstLineMarker()->MinValue() + 96);
}

TEST_F(Ruler, MarkersKeepFortyEightPixelsFromTheRightMarker) {
  TdcTrackIcon* left = ruler_->LeftMarker();
  TdcTrackIcon* right = ruler_->RightMarker();
  left->SetLeft(right->Left());
  ruler_->SnapMarker(left);
  // 48 pixels before the right marker's place on the scale (589, snapped from 591).
  EXPECT_EQ(left->Left(), 589 - 48);
  EXPECT_EQ(right->Left(), 591);  // only the dropped marker moves
  // The right marker dragged onto the others stops 48 pixels after them.
  right->SetLeft(left->Left() + 10);
  ruler_->SnapMarker(right);
  EXPECT_EQ(right->Left(), left->Left() + 48);
}

TEST_F(Ruler, DraggingWithTheMouseMovesWithinTheLimitsAndOnlyAMoveDrops) {
  form_.Show();
  QApplication::processEvents();
  TdcTrackIcon* left = ruler_->LeftMarker();
  const int x = left->Left() + 5, y = left->Top() + 5;
  Mouse(QEvent::MouseButtonPress, x, y);
  Mouse(QEvent::MouseButtonRelease, x, y);
  EXPECT_EQ(LeftIndentTwips(), 0);
  EXPECT_EQ(left->Left(), left->MinValue());

  Mouse(QEvent::MouseButtonPress, x, y);
  Mouse(QEvent::MouseMove, x - 30, y);  // held at MinValue
  EXPECT_EQ(left->Left(), left->MinValue());
  Mouse(QEvent::MouseMove, x + 100, y);
  Mouse(QEvent::MouseButtonRelease, x + 100, y);
  EXPECT_EQ(LeftIndentTwips(), 1440);  // 100 pixels snap to one inch
  ruler_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-rich-ruler.png")));
}

}  // namespace
