// One control dragged onto others through the X server with a window
// manager. The source window is modal, as the report designer is; a tool
// window of its session holds the targets and a window behind it holds one
// that must never hear of the drag. The source waits for the pointer to move
// (dmAutomatic), each target under the pointer hears the drag enter, move and
// leave, the one that accepts takes the drop, Esc cancels, and the source
// always hears how its drag ended: from code, or broken off by a handler
// that raised. A drag object of the source's own is what the targets get.
#include "pointer.h"

#include "platform/ui/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/drag.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/core/place_control.h"
#include "platform/ui/core/screen.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ControlDragOnTheDesktop : public ::testing::Test {
protected:
  ControlDragOnTheDesktop() {
    behind_ = MakeForm(700, 100);
    blocked_ = Target(behind_, QStringLiteral("blocked"), 20, true);
    behind_->Show();
    sourceWindow_ = MakeForm(80, 100);
    source_ = PlaceControl<TPanel>(sourceWindow_.get(), sourceWindow_.get(), 20, 20, 120, 80);
    source_->SetName(QStringLiteral("source"));
    source_->SetDragMode(dmAutomatic);
    source_->SetDragCursor(crHandPoint);
    source_->OnStartDrag = [this](TObject*, TDragObject*&) { Note(QStringLiteral("start")); };
    source_->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
      const auto* control = dynamic_cast<TControl*>(target);
      Note(QStringLiteral("end ") + (control ? control->Name() : QStringLiteral("none")));
      endPoint_ = TPoint{x, y};
    };
  }

  std::unique_ptr<TForm> MakeForm(int left, int top) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(left, top, 260, 220);
    return form;
  }

  // A panel that answers every drag over it with accept.
  TPanel* Target(std::unique_ptr<TForm>& form, const QString& name, int top, bool accept) {
    auto* target = PlaceControl<TPanel>(form.get(), form.get(), 20, top, 100, 70);
    target->SetName(name);
    target->OnDragOver = [this, target, accept](TObject*, TObject* source, int, int, TDragState state, bool& Accept) {
      static const QString kStates[] = {QStringLiteral(" enter"), QStringLiteral(" leave"), QStringLiteral(" move")};
      Note(target->Name() + kStates[state]);
      sources_.push_back(source);
      Accept = accept;
    };
    target->OnDragDrop = [this, target](TObject*, TObject* source, int x, int y) {
      Note(target->Name() + QStringLiteral(" drop"));
      sources_.push_back(source);
      dropPoint_ = TPoint{x, y};
    };
    return target;
  }

  // The source window shown modal; its tool window, shown meanwhile, holds
  // a target that takes drops and one that refuses them.
  void InSession(const std::function<void()>& steps) {
    sink_.OnModal = [this, steps](TCustomForm* form) {
      tools_ = MakeForm(400, 100);
      taker_ = Target(tools_, QStringLiteral("taker"), 20, true);
      refuser_ = Target(tools_, QStringLiteral("refuser"), 120, false);
      tools_->SetBorderStyle(bsToolWindow);
      tools_->Show();
      if (WaitFor([&] { return form->Handle()->isVisible() && tools_->Handle()->isVisible() && QApplication::activeWindow(); })) {
        InputTaken();  // what the window manager did before the activation has been read
        steps();
      } else {
        ADD_FAILURE() << "the windows never showed";
      }
      form->SetModalResult(mrOk);
    };
    sourceWindow_->ShowModal();
  }

  // Moves consecutive to one line: the number of moves is the server's.
  void Note(const QString& line) {
    if (log_.isEmpty() || log_.back() != line) log_ << line;
  }
  static void Step(const QPoint& global) { PointerMove(global); }
  // Whether the drags and drops heard come to these lines.
  bool Heard(const QStringList& lines) const { return log_ == lines; }
  static Qt::CursorShape PointerShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
  }
  static Qt::CursorShape ShapeOf(TCursor cursor) { return Screen->Cursors(cursor).shape(); }

  TTestDialogSink sink_;
  std::unique_ptr<TForm> behind_;
  std::unique_ptr<TForm> sourceWindow_;
  std::unique_ptr<TForm> tools_;
  TPanel* source_ = nullptr;
  TPanel* blocked_ = nullptr;
  TPanel* taker_ = nullptr;
  TPanel* refuser_ = nullptr;
  QStringList log_;
  std::vector<TObject*> sources_;
  TPoint dropPoint_;
  TPoint endPoint_;
};

TEST_F(ControlDragOnTheDesktop, ADragMeetsEachTargetUnderThePointerAndDropsWhereItIsTaken) {
  InSession([&] {
    const QPoint press = CentreOf(source_);
    PointerPress(press);
    Step(press + QPoint(2, 1));
    EXPECT_TRUE(source_->Dragging());
    EXPECT_TRUE(log_.isEmpty()) << "a move within the threshold starts no drag: " << log_.join(u',').toStdString();
    Step(CentreOf(blocked_));
    EXPECT_TRUE(WaitFor([&] { return PointerShape() == ShapeOf(crNoDrop); }));
    EXPECT_EQ(log_, QStringList{QStringLiteral("start")}) << "a window behind the modal one takes no drop";
    Step(CentreOf(taker_));
    Step(CentreOf(taker_) + QPoint(6, 4));
    EXPECT_TRUE(WaitFor([&] { return PointerShape() == ShapeOf(crHandPoint); }))
        << "an accepting target shows the source's DragCursor";
    Step(CentreOf(refuser_));
    EXPECT_TRUE(WaitFor([&] { return PointerShape() == ShapeOf(crNoDrop); }));
    const TPoint dropAt{10, 12};
    Step(CentreOf(taker_, TRect{dropAt.X, dropAt.Y, dropAt.X, dropAt.Y}));
    PointerRelease();
    ASSERT_TRUE(WaitFor([&] { return !source_->Dragging(); }));
    const QStringList heard{"start",         "taker enter",   "taker move",  "taker leave", "refuser enter",
                            "refuser leave", "taker enter",   "taker drop",  "end taker"};
    EXPECT_TRUE(WaitFor([&] { return Heard(heard); })) << log_.join(u',').toStdString();
    EXPECT_EQ(dropPoint_, dropAt) << "the drop's point is the target's";
    EXPECT_EQ(endPoint_, dropAt);
    EXPECT_EQ(sources_, std::vector<TObject*>(sources_.size(), source_)) << "the source is the dragged control";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer takes its own shape again";
    // After the drop the pointer belongs to whatever is under it again.
    int takerMoves = 0, sourceMoves = 0;
    taker_->OnMouseMove = [&takerMoves](TObject*, TShiftState, int, int) { ++takerMoves; };
    source_->OnMouseMove = [&sourceMoves](TObject*, TShiftState, int, int) { ++sourceMoves; };
    Step(CentreOf(taker_) + QPoint(-5, 3));
    Step(CentreOf(taker_));
    EXPECT_GT(takerMoves, 0);
    EXPECT_EQ(sourceMoves, 0);
  });
}

TEST_F(ControlDragOnTheDesktop, ADragThatNothingTakesEndsWithNoTarget) {
  struct Ending {
    const char* how;
    std::function<TPanel*()> over;
    std::function<void()> end;
  };
  const Ending endings[] = {
      {"released over a target that refuses", [this] { return refuser_; }, [] { PointerRelease(); }},
      {"Esc over a target that accepts", [this] { return taker_; },
       [] {
         KeyboardKeys({QStringLiteral("Escape")});
         PointerRelease();
       }},
  };
  InSession([&] {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(ending.how);
      log_.clear();
      TPanel* target = ending.over();
      PointerPress(CentreOf(source_));
      Step(CentreOf(target));
      Step(CentreOf(target) + QPoint(3, 3));
      ending.end();
      const QString name = target->Name();
      const QStringList heard{"start", name + " enter", name + " move", name + " leave", "end none"};
      EXPECT_TRUE(WaitFor([&] { return Heard(heard); })) << log_.join(u',').toStdString();
      EXPECT_FALSE(source_->Dragging());
    }
    log_.clear();
    PointerClick(CentreOf(source_));
    InputTaken();
    EXPECT_TRUE(log_.isEmpty()) << "a click is no drag: " << log_.join(u',').toStdString();
    EXPECT_FALSE(source_->Dragging());
    source_->BeginDrag(false);
    Step(CentreOf(taker_));
    EXPECT_FALSE(source_->Dragging()) << "a drag waiting with the button up ends at the next move";
    EXPECT_TRUE(log_.isEmpty()) << log_.join(u',').toStdString();
  });
}

// What a source hands from OnStartDrag: over an accepting target the pointer
// shows its own shape.
class TFieldDragObject : public TDragObject {
public:
  TCursor GetDragCursor(bool accepted, int x, int y) override {
    return accepted ? crHelp : TDragObject::GetDragCursor(accepted, x, y);
  }
};

TEST_F(ControlDragOnTheDesktop, ASourcesOwnDragObjectTravelsAndTheDragEndsFromCodeOrABrokenHandler) {
  TFieldDragObject own;
  source_->OnStartDrag = [this, &own](TObject*, TDragObject*& object) {
    Note(QStringLiteral("start"));
    object = &own;
  };
  InSession([&] {
    PointerPress(CentreOf(source_));
    Step(CentreOf(taker_));
    EXPECT_TRUE(WaitFor([&] { return PointerShape() == ShapeOf(crHelp); }));
    EXPECT_EQ(own.DragTarget(), taker_);
    source_->EndDrag(true);
    EXPECT_TRUE(own.Dropped());
    PointerRelease();
    const QStringList heard{"start", "taker enter", "taker drop", "end taker"};
    EXPECT_TRUE(WaitFor([&] { return Heard(heard); })) << log_.join(u',').toStdString();
    EXPECT_EQ(sources_, std::vector<TObject*>(sources_.size(), &own)) << "the targets get the source's drag object";

    log_.clear();
    taker_->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {
      throw Exception(QStringLiteral("the target broke."));
    };
    PointerPress(CentreOf(source_));
    Step(CentreOf(taker_));
    PointerRelease();
    EXPECT_TRUE(WaitFor([&] { return Heard({"start", "end none"}); }))
        << "the source hears a broken drag end: " << log_.join(u',').toStdString();
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("the target broke."));
    EXPECT_FALSE(source_->Dragging());
  });
}

}  // namespace
