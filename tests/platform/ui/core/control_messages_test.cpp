// Messages: Perform through WndProc and Dispatch, handlers a descendant
// overrides, messages of its own, posting, and the notifications that
// properties send (text, font and colour from the parent).
#include "core_test_support.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/graphic_control.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <gtest/gtest.h>

namespace {

// Sends messages to controls by Perform, by posting and through property setters, and checks which
// handlers run and what comes back. The probe logs in WndProc, answers this private number in
// Dispatch, and hands other messages to the base class, whose Dispatch leads to the stock
// handlers. Further tests change a parent's font, colour, reading order or 3D look and follow the
// change down to children that have not set their own. The rest cover child order and freeing, the
// caption's tie to the name, and properties reached by name.
constexpr unsigned CM_PROBE = WM_USER + 7;

// A control with a handler of its own message and an override of a stock one.
class TMessageProbe : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

  QStringList seen;  // every message WndProc saw, in hex
  int textChanges = 0;
  WPARAM probeParam = 0;

  // Logs before forwarding, so a message that nobody handles is recorded as well.
  void WndProc(TMessage& message) override {
    seen << QString::number(message.Msg, 16);
    TGraphicControl::WndProc(message);
  }

  // Returns early for its own message, so the base class never sees that one. Other messages must
  // go on to the base, or stock handlers such as CMTextChanged would not run.
  void Dispatch(TMessage& message) override {
    if (message.Msg == CM_PROBE) {
      probeParam = message.WParam;
      // Perform returns this result: 21 comes back as 42.
      message.Result = static_cast<LRESULT>(message.LParam) * 2;
      return;
    }
    TGraphicControl::Dispatch(message);
  }

protected:
  // Counts and then calls the base, so the override adds to the stock handling and does not
  // replace it.
  void CMTextChanged(TMessage& message) override {
    ++textChanges;
    TGraphicControl::CMTextChanged(message);
  }
};

TEST(ControlMessages, PerformRunsWndProcDispatchAndTheHandler) {
  TMessageProbe probe(nullptr);
  EXPECT_EQ(probe.Perform(CM_PROBE, 5, 21), 42);
  EXPECT_EQ(probe.probeParam, 5u);
  // With no handler the result stays 0.
  EXPECT_EQ(probe.Perform(WM_USER + 99), 0);  // nobody handles it
  probe.SetCaption(QStringLiteral("入库"));
  probe.SetCaption(QStringLiteral("入库"));  // unchanged: no message
  EXPECT_EQ(probe.textChanges, 1);
  EXPECT_EQ(probe.Text(), QStringLiteral("入库"));
  EXPECT_TRUE(probe.seen.contains(QString::number(CM_TEXTCHANGED, 16)));
}

TEST(ControlMessages, KeptOldNumbers) {
  // Compared with literals because code may use the raw numbers: changing a constant has to fail
  // here.
  EXPECT_EQ(WM_PAINT, 0x000Fu);
  EXPECT_EQ(WM_KEYDOWN, 0x0100u);
  EXPECT_EQ(WM_CHAR, 0x0102u);
  EXPECT_EQ(WM_LBUTTONDOWN, 0x0201u);
  EXPECT_EQ(WM_USER, 0x0400u);
  EXPECT_EQ(CM_MOUSEENTER, 0xB013u);
  EXPECT_EQ(CM_EXIT, 0xB01Bu);
  EXPECT_EQ(CM_DIALOGKEY, 0xB005u);
  EXPECT_EQ(CM_TEXTCHANGED, 0xB012u);
  EXPECT_EQ(CN_KEYDOWN, 0xBD00u);
}

TEST(ControlMessages, PostedMessagesWaitForTheLoopAndSkipFreedControls) {
  auto* kept = new TMessageProbe(nullptr);
  auto* freed = new TMessageProbe(nullptr);
  EXPECT_TRUE(PostMessage(kept, CM_PROBE, 9, 1));
  EXPECT_TRUE(PostMessage(freed, CM_PROBE, 9, 1));
  // Still 0: posting only queues the message, and the handler runs in Pump.
  EXPECT_EQ(kept->probeParam, 0u);
  // Its message is still queued. Pump has to drop it, or it would be delivered to a deleted
  // object.
  delete freed;
  Pump();
  EXPECT_EQ(kept->probeParam, 9u);
  delete kept;
}

TEST(ControlMessages, ChildrenFollowTheParentsFontAndColourUntilGivenTheirOwn) {
  TCustomControl parent(nullptr);
  auto* follower = new TMessageProbe(&parent);
  follower->SetParent(&parent);
  auto* own = new TMessageProbe(&parent);
  own->SetParent(&parent);
  // Setting a single font property is enough to turn ParentFont off, and from then on the parent's
  // font name is not taken over either.
  own->Font()->SetSize(14);
  own->SetColor(clRed);
  EXPECT_FALSE(own->ParentFont());
  EXPECT_FALSE(own->ParentColor());

  parent.Font()->SetName(QStringLiteral("黑体"));
  parent.SetColor(clYellow);

  EXPECT_EQ(follower->Font()->Name(), QStringLiteral("黑体"));
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_EQ(follower->Color(), clYellow);
  EXPECT_EQ(own->Font()->Size(), 14);
  EXPECT_NE(own->Font()->Name(), QStringLiteral("黑体"));
  EXPECT_EQ(own->Color(), clRed);
  // Turning the flag back on takes the parent's present colour at once, without waiting for its
  // next change.
  own->SetParentColor(true);
  EXPECT_EQ(own->Color(), clYellow);
}

TEST(ControlMessages, ChildrenFollowTheParentsReadingOrderAnd3DLookUntilGivenTheirOwn) {
  TCustomControl parent(nullptr);
  parent.SetBiDiMode(bdRightToLeft);
  parent.SetCtl3D(false);
  auto* panel = new TCustomControl(&parent);
  panel->SetParent(&parent);  // takes the parent's on arrival
  auto* inner = new TCustomControl(&parent);
  inner->SetParent(panel);
  auto* own = new TCustomControl(&parent);
  own->SetParent(&parent);
  // Giving a value of its own clears the matching parent flag, so the later changes in the parent
  // pass this control by.
  own->SetBiDiMode(bdLeftToRight);
  own->SetCtl3D(true);
  EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(panel->Ctl3D());

  parent.SetBiDiMode(bdRightToLeftNoAlign);
  parent.SetCtl3D(true);
  // inner hangs below panel, which has set nothing itself and so passes the change on.
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeftNoAlign);  // down the whole chain
  EXPECT_TRUE(inner->Ctl3D());
  EXPECT_TRUE(inner->ParentBiDiMode());
  parent.SetCtl3D(false);
  EXPECT_FALSE(inner->Ctl3D());
  EXPECT_FALSE(own->ParentBiDiMode());
  EXPECT_FALSE(own->ParentCtl3D());
  EXPECT_EQ(own->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(own->Ctl3D());
  // These take what the parent has now, not what it had when the control was added.
  own->SetParentBiDiMode(true);
  own->SetParentCtl3D(true);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftNoAlign);
  EXPECT_FALSE(own->Ctl3D());
}

TEST(ControlMessages, ControlsOfAParentAreListedGraphicFirstAndFreedWithIt) {
  bool freed = false;
  class TWatched : public TGraphicControl {
  public:
    TWatched(TComponent* owner, bool* flag) : TGraphicControl(owner), flag_(flag) {}
    // The only sign of the deletion that the test can read once the control is gone.
    ~TWatched() override { *flag_ = true; }

  private:
    bool* flag_;
  };
  auto* parent = new TCustomControl(nullptr);
  TComponent owner(nullptr);  // owned elsewhere: the parent still frees it
  auto* windowed = new TCustomControl(&owner);
  windowed->SetParent(parent);
  auto* graphic = new TWatched(&owner, &freed);
  graphic->SetParent(parent);
  ASSERT_EQ(parent->ControlCount(), 2);
  // The graphic control was added second but is listed first: kind comes before order of arrival.
  EXPECT_EQ(parent->Controls(0), graphic);
  EXPECT_EQ(parent->Controls(1), windowed);
  EXPECT_THROW(parent->Controls(2), EListError);
  delete parent;
  EXPECT_TRUE(freed);
  // Children freed by their parent must also leave their owner's list, or the owner would delete
  // them again at the end of the test.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(ControlMessages, CaptionFollowsTheNameWhileTheyAgree) {
  TMessageProbe probe(nullptr);
  // The style flag is what lets a new name carry over to the caption.
  probe.SetControlStyle(probe.ControlStyle() | csSetCaption);
  probe.SetName(QStringLiteral("btnOk"));
  EXPECT_EQ(probe.Caption(), QStringLiteral("btnOk"));
  probe.SetCaption(QStringLiteral("确定"));
  // The caption no longer equals the old name, so renaming leaves it alone.
  probe.SetName(QStringLiteral("btnSave"));
  EXPECT_EQ(probe.Caption(), QStringLiteral("确定"));
}

}  // namespace

namespace {

TEST(ControlClasses, AreRegisteredWithTheirPublishedProperties) {
  ASSERT_NE(GetClass(QStringLiteral("TCustomControl")), nullptr);
  TPaintBox box(nullptr);
  EXPECT_EQ(box.ClassName(), QStringLiteral("TPaintBox"));
  EXPECT_TRUE(box.InheritsFrom(QStringLiteral("TGraphicControl")));
  // Enumerations and sets are written as text with their constants' names, and the typed getters
  // below must return the matching values.
  SetPropValue(&box, QStringLiteral("Align"), Variant(QStringLiteral("alClient")));
  SetPropValue(&box, QStringLiteral("Anchors"), Variant(QStringLiteral("[akLeft,akBottom]")));
  SetPropValue(&box, QStringLiteral("Width"), Variant(40));
  EXPECT_EQ(box.Align(), alClient);
  EXPECT_EQ(box.Anchors(), akLeft | akBottom);
  EXPECT_EQ(GetPropValue(&box, QStringLiteral("Width")).AsInteger(), 40);
  TForm form(nullptr);
  EXPECT_EQ(GetEnumProp(&form, QStringLiteral("BorderStyle")), QStringLiteral("bsSizeable"));
  // Fails only if KeyPreview would be stored while differing from its default; either one alone is
  // accepted.
  EXPECT_FALSE(IsStoredProp(&form, QStringLiteral("KeyPreview")) &&
               !IsDefaultPropValue(&form, GetPropInfo(&form, QStringLiteral("KeyPreview"))));
}

}  // namespace
