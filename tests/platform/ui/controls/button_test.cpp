// Buttons: ModalResult ending a modal form, Default and Cancel keys, check
// box states and clicks, radio buttons unchecking their neighbours.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>

namespace {

// Clicks buttons through their Qt widgets, by messages or by code, and checks both the state that
// results and how often OnClick ran. For push buttons that state is the form's modal result; for
// check boxes, radio buttons and speed buttons it is which one is checked or down. The controls
// stand on the form of the base fixture, which makes them neighbours for the grouping rules.
class StdCtrlButton : public ControlsFixture {};

// Gives the Qt button to click as a user would. The cast is unchecked, so the control must be one
// whose widget really is a QAbstractButton.
QAbstractButton* ButtonWidget(TWinControl* control) {
  return static_cast<QAbstractButton*>(WidgetOf(control));
}

TEST_F(StdCtrlButton, ClickWithModalResultEndsTheModalForm) {
  auto* ok = Make<TButton>();
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  TTestDialogSink sink;
  // This runs while ShowModal is under way, so the click sets the result that ShowModal then
  // returns.
  sink.OnModal = [&](TCustomForm*) { ButtonWidget(ok)->click(); };
  EXPECT_EQ(Form()->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlButton, DefaultAndCancelAnswerEnterAndEscape) {
  Form()->Show();
  auto* yes = Make<TBitBtn>();
  // The kind alone supplies the caption, the modal result and the Default or Cancel role; nothing
  // else is set on these buttons.
  yes->SetKind(bkOK);
  auto* no = Make<TBitBtn>();
  no->SetKind(bkCancel);
  EXPECT_EQ(yes->Caption(), QStringLiteral("确定"));
  EXPECT_TRUE(yes->Default());
  EXPECT_TRUE(no->Cancel());
  TMessage enter{CM_DIALOGKEY, VK_RETURN, 0, 0};
  Form()->Broadcast(enter);
  EXPECT_EQ(Form()->ModalResult(), mrOk);
  // Reset so that the result checked next can come only from Escape.
  Form()->SetModalResult(mrNone);
  TMessage escape{CM_DIALOGKEY, VK_ESCAPE, 0, 0};
  Form()->Broadcast(escape);
  EXPECT_EQ(Form()->ModalResult(), mrCancel);
}

// Counts the OnClick calls of the one check box. The radio tests on this fixture use counters of
// their own.
class StdCtrlCheckBox : public ControlsFixture {
protected:
  TCheckBox* box = Make<TCheckBox>();
  int clicks = 0;
  void SetUp() override {
    box->OnClick = [this](TObject*) { ++clicks; };
  }
};

// Starting unchecked, the first SetChecked counts 1, repeating it adds nothing, and going to
// grayed makes 2. Grayed is a third state for which Checked() is false.
TEST_F(StdCtrlCheckBox, ProgramChangesFireOnClickOnlyWhenTheStateChanges) {
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetState(cbGrayed);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(static_cast<QCheckBox*>(WidgetOf(box))->checkState(), Qt::PartiallyChecked);
}

// The cycle is unchecked, grayed, checked and back to unchecked, so a first click on an empty box
// gives grayed, not checked.
TEST_F(StdCtrlCheckBox, UserClicksCycleThroughGrayedWhenAllowed) {
  box->SetAllowGrayed(true);
  QAbstractButton* widget = ButtonWidget(box);
  widget->click();
  EXPECT_EQ(box->State(), cbGrayed);
  widget->click();
  EXPECT_EQ(box->State(), cbChecked);
  widget->click();
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_EQ(clicks, 3);
}

// The two buttons share only their parent, which is enough to make them exclude each other. One is
// checked by code and the other by a click, and both the control and its widget must let go of the
// old choice.
TEST_F(StdCtrlCheckBox, RadioButtonsUncheckTheirNeighbours) {
  auto* a = Make<TRadioButton>();
  auto* b = Make<TRadioButton>();
  int bClicks = 0;
  b->OnClick = [&](TObject*) { ++bClicks; };
  a->SetChecked(true);
  ButtonWidget(b)->click();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(ButtonWidget(a)->isChecked());
  EXPECT_EQ(bClicks, 1);
}

TEST_F(StdCtrlCheckBox, RadioGroupItemIndexFollowsItsButtons) {
  auto* group = Make<TRadioGroup>();
  int groupClicks = 0;
  group->OnClick = [&](TObject*) { ++groupClicks; };
  group->Items()->Add(QStringLiteral("入库"));
  group->Items()->Add(QStringLiteral("出库"));
  group->SetColumns(2);
  // No button is chosen until the user or the code picks one.
  EXPECT_EQ(group->ItemIndex(), -1);
  ButtonWidget(group->Buttons(1))->click();
  EXPECT_EQ(group->ItemIndex(), 1);
  group->SetItemIndex(0);
  EXPECT_TRUE(group->Buttons(0)->Checked());
  EXPECT_FALSE(group->Buttons(1)->Checked());
  // The user's click and the change by SetItemIndex each count once; the button that gets
  // unchecked adds no click.
  EXPECT_EQ(groupClicks, 2);
  // With two columns the second item stands to the right of the first, not below it.
  EXPECT_GT(group->Buttons(1)->Left(), group->Buttons(0)->Left());
}

TEST_F(StdCtrlButton, SpeedButtonsOfAGroupStayDownOneAtATime) {
  auto* a = Make<TSpeedButton>();
  auto* b = Make<TSpeedButton>();
  // Sharing a group index is what links the two buttons, both for being down and for AllowAllUp.
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  a->SetDown(true);
  // A press and release inside b, as its parent hands the mouse on.
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint{5, 5}));
  // The release carries no button flag because the button is up by then. Press and release
  // together make one click.
  b->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint{5, 5}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  b->SetDown(false);  // the last one down stays down without AllowAllUp
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(a->AllowAllUp());  // the group shares AllowAllUp
}

}  // namespace
