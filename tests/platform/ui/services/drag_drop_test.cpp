// Drag data under clipboard format numbers and drop targets on a control's
// window, fed with Qt's drag events as a drag over the window sends them.
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/form.h"
#include "platform/ui/services/drag_drop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Round trip of two registered formats: one object is filled by SetData, a second is built from
// its MimeData, as a target would see a drag, and finds the format again by its number.
TEST(ClipboardDragDataTest, CarriesRegisteredFormatsAsTheClipboardDoes) {
  const TClipFormat resource = RegisterClipboardFormat(QStringLiteral("nbSideBar Resource"));
  const TClipFormat reference = RegisterClipboardFormat(QStringLiteral("nbSideBar Reference"));
  TDragData data;
  // The length is passed because the bytes hold zeros; taken as a C string the value would end
  // after the first byte.
  data.SetData(reference, QByteArray("\x08\0\0\0ref!", 8));
  data.SetData(resource, "res");
  // The reference format was registered second but set first and comes first here, so the list
  // follows the order of SetData.
  EXPECT_EQ(data.Formats(), QList<TClipFormat>({reference, resource}));
  EXPECT_TRUE(data.MimeData()->hasFormat(QStringLiteral("application/x-velmora-nbSideBar Reference")));

  const TDragData dropped(data.MimeData());
  EXPECT_TRUE(dropped.HasFormat(resource));
  EXPECT_EQ(dropped.GetData(resource), QByteArray("res"));
  EXPECT_FALSE(dropped.HasFormat(CF_TEXT));
  // Data wrapped around received mime data is read-only. The cast gets past the const of the
  // variable, so that the refusal seen is the one made at run time.
  EXPECT_THROW(const_cast<TDragData&>(dropped).SetData(resource, "x"), EInvalidOperation);
}

// Records what it is told and answers with the effects it is given.
class RecordingTarget : public TDropTarget {
public:
  std::vector<QString> Calls;
  // Written back as the effect by the handlers; tests change it between events to steer the next
  // answer.
  int Answer = DROPEFFECT_MOVE;
  TPoint LastPoint;
  TShiftState LastShift;
  QByteArray Dropped;
  TClipFormat Format = 0;

  // The effect goes both ways: it arrives as what the source allows and leaves as the target's
  // answer, so it is logged before being overwritten.
  void DragEnter(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) override {
    Calls.push_back(QStringLiteral("enter %1").arg(effect));
    Record(shift, point);
    effect = data.HasFormat(Format) ? Answer : DROPEFFECT_NONE;
  }
  // No data is passed with a move, so the answer here doesn't depend on the format, unlike in
  // DragEnter.
  void DragOver(TShiftState shift, const TPoint& point, int& effect) override {
    Calls.push_back(QStringLiteral("over %1").arg(effect));
    Record(shift, point);
    effect = Answer;
  }
  void DragLeave() override { Calls.push_back(QStringLiteral("leave")); }
  void Drop(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) override {
    Calls.push_back(QStringLiteral("drop %1").arg(effect));
    Record(shift, point);
    Dropped = data.GetData(Format);
    effect = Answer;
  }

private:
  void Record(TShiftState shift, const TPoint& point) {
    LastShift = shift;
    LastPoint = point;
  }
};

// Each test gets a form whose window has the recorder registered as drop target, and drag data
// holding the one format the recorder looks for.
class ClipboardDropTargetTest : public ::testing::Test {
protected:
  void SetUp() override {
    form_ = std::make_unique<TForm>(nullptr);
    form_->HandleNeeded();
    target_.Format = RegisterClipboardFormat(QStringLiteral("Stock Item"));
    data_.SetData(target_.Format, "item 7");
    // The target is registered by address, so a later change to target_.Answer affects the next
    // event without registering again.
    RegisterDragDrop(form_.get(), &target_);
  }

  QWidget* Window() const { return form_->ContainerWidget(); }

  // sendEvent delivers before it returns, so the accepted flag already holds the target's answer.
  bool Send(QDropEvent& event) {
    QCoreApplication::sendEvent(Window(), &event);
    return event.isAccepted();
  }

  std::unique_ptr<TForm> form_;
  RecordingTarget target_;
  TDragData data_;
};

TEST_F(ClipboardDropTargetTest, ADragOverTheWindowReachesTheTarget) {
  EXPECT_TRUE(Window()->acceptDrops());
  const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
  // The button and modifier of the event should reach the target joined in one shift state, ssCtrl
  // with ssLeft.
  QDragEnterEvent enter(QPoint(10, 20), allowed, data_.MimeData(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(Send(enter));
  EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
  EXPECT_EQ(target_.LastPoint, (TPoint{10, 20}));
  EXPECT_EQ(target_.LastShift, TShiftState(ssCtrl | ssLeft));

  target_.Answer = DROPEFFECT_LINK;  // not allowed by the source: refused
  QDragMoveEvent over(QPoint(11, 21), allowed, data_.MimeData(), Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(Send(over));

  target_.Answer = DROPEFFECT_COPY;
  // The button is already released when a drop arrives, hence NoButton.
  QDropEvent drop(QPointF(12, 22), allowed, data_.MimeData(), Qt::NoButton, Qt::NoModifier);
  EXPECT_TRUE(Send(drop));
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(target_.Dropped, QByteArray("item 7"));
  // Copy (1) and move (2) together make 3. Each call starts from the full allowed set, not from
  // the previous answer: enter answered move, yet over still receives 3.
  EXPECT_EQ(target_.Calls, std::vector<QString>({QStringLiteral("enter 3"), QStringLiteral("over 3"),
                                                 QStringLiteral("drop 3")}));
}

TEST_F(ClipboardDropTargetTest, RefusedDataStillGetsMovesAndLeave) {
  QMimeData foreign;
  foreign.setText(QStringLiteral("plain text"));
  // The data has text but no "Stock Item", so DragEnter answers DROPEFFECT_NONE, which becomes
  // IgnoreAction.
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  Send(enter);
  EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
  EXPECT_TRUE(enter.isAccepted());  // or no moves would follow
  QDragLeaveEvent leave;
  // Sent directly because QDragLeaveEvent is no QDropEvent and so doesn't fit Send.
  QCoreApplication::sendEvent(Window(), &leave);
  EXPECT_EQ(target_.Calls.back(), QStringLiteral("leave"));
}

TEST_F(ClipboardDropTargetTest, RevokedWindowsTakeNoDrops) {
  RevokeDragDrop(form_.get());
  EXPECT_FALSE(Window()->acceptDrops());
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data_.MimeData(), Qt::LeftButton, Qt::NoModifier);
  // Handing the event straight to the widget shows that revoking also cuts the path to the target,
  // beyond clearing acceptDrops.
  QCoreApplication::sendEvent(Window(), &enter);
  EXPECT_TRUE(target_.Calls.empty());
}

}  // namespace
