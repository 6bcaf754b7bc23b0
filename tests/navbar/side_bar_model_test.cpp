// The side bar's object model: names, the header list, the active header and
// its events, the update bracket, selection and check states, action links.
#include "side_bar_test_support.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/actions.h"

#include <QtCore/QStringList>

namespace {

// Works on the object model through setters and reads back names, order, the active header,
// selection and check states, mostly without a layout pass. Switch tests call Record once the
// headers exist, then compare the event list as text, clearing it between steps. The action tests
// bind a TAction to buttons and follow what is copied at binding, what keeps following later, and
// which handler a click runs.
class SideBarModel : public SideBarFixture {
protected:
  // Records the switch events as text, in the order they fire.
  void Record() {
    bar->OnCanChange = [this](TObject*, TnbHeader* h, bool& allow) {
      // A null header, meaning that no header is to become active, is written as -1, the index
      // OnChange also uses for none.
      events << QStringLiteral("can %1").arg(h ? h->HeaderIndex() : -1);
      // Tests veto a switch by setting allowChange to false.
      allow = allowChange;
    };
    bar->OnChange = [this](TObject*, int from, int to) { events << QStringLiteral("change %1>%2").arg(from).arg(to); };
    // Each handler keeps the index its header had when Record ran; headers added later are not
    // recorded.
    for (int i = 0; i < bar->GetHeaderCount(); ++i)
      H(i)->OnChange = [this, i](TObject*) { events << QStringLiteral("header %1").arg(i); };
  }

  QStringList events;
  bool allowChange = true;
};

TEST_F(SideBarModel, NewItemsTakeTheFirstFreeGeneratedName) {
  Fill({"a", "b", "c"}, 0);
  // Removing the second header frees nbHeader2 and moves nbHeader3 to index 1. The next three
  // headers fill the gap first and then go on with 4 and 5.
  bar->DeleteHeaderAt(1);
  ASSERT_EQ(H(1)->Name(), "nbHeader3");
  QStringList names;
  for (int i = 0; i < 3; ++i) names << bar->AddHeader()->Name();
  EXPECT_EQ(names, QStringList({"nbHeader2", "nbHeader4", "nbHeader5"}));
  // Button names are counted within their header, so they start at 1 here.
  TnbHeader* header = H(0);
  EXPECT_EQ(header->AddButton()->Name(), "nbButton1");
  EXPECT_EQ(header->AddButton()->Name(), "nbButton2");
}

TEST_F(SideBarModel, DuplicateNamesAreRefusedRegardlessOfCase) {
  Fill({"a", "b"}, 2);
  // The check ignores case and comes before the change, so the old name is still there after the
  // exception.
  EXPECT_THROW(H(1)->SetName(QStringLiteral("NBHEADER1")), EComponentError);
  EXPECT_EQ(H(1)->Name(), "nbHeader2");
  EXPECT_THROW(B(0, 1)->SetName(QStringLiteral("nbbutton1")), EComponentError);
  EXPECT_EQ(B(0, 1)->Name(), "nbButton2");
  // Buttons of another header may share the name; a header may rename to its own name in other case.
  EXPECT_NO_THROW(B(1, 1)->SetName(QStringLiteral("Same")));
  EXPECT_NO_THROW(B(0, 1)->SetName(QStringLiteral("Same")));
  EXPECT_NO_THROW(H(0)->SetName(QStringLiteral("NBHEADER1")));
}

TEST_F(SideBarModel, HeaderLookupByIndex) {
  // An index at or past the end gives null, while a negative one throws in GetHeader but not in
  // HeaderByIndex.
  EXPECT_EQ(bar->GetHeader(0), nullptr);
  EXPECT_THROW(bar->GetHeader(-1), EListError);
  EXPECT_EQ(bar->HeaderByIndex(-1), nullptr);
  Fill({"a"}, 1);
  EXPECT_EQ(bar->GetHeader(1), nullptr);
  EXPECT_EQ(H(0)->GetButton(1), nullptr);
  EXPECT_EQ(bar->Version(), "2.13");
}

TEST_F(SideBarModel, SwitchingFiresCanChangeThenChangeThenTheHeadersEvent) {
  Fill({"a", "b", "c"}, 1);
  Record();
  bar->SetActiveHeader(H(1));
  bar->SetActiveHeader(H(0));
  EXPECT_EQ(events, QStringList({"can 1", "change -1>1", "header 1", "can 0", "change 1>0", "header 0"}));
  EXPECT_EQ(bar->ActiveHeader(), H(0));
  EXPECT_EQ(H(0)->VisualState(), nbsFocused);

  events.clear();
  allowChange = false;
  bar->SetActiveHeader(H(2));
  // A veto ends the switch right after OnCanChange, so neither change event fires.
  EXPECT_EQ(events, QStringList({"can 2"}));
  EXPECT_EQ(bar->ActiveHeader(), H(0));

  events.clear();
  allowChange = true;
  bar->SetActiveHeader(nullptr);
  // Clearing the active header still asks and reports, but there is no new header whose own event
  // could fire.
  EXPECT_EQ(events, QStringList({"can -1", "change 0>-1"}));
  EXPECT_EQ(bar->GetActiveIndex(), -1);
}

TEST_F(SideBarModel, InvisibleAndDisabledHeaders) {
  Fill({"a", "b"}, 1);
  Record();
  // A hidden header is turned down before OnCanChange is asked. A disabled one gets as far as
  // OnCanChange and is then refused, unless boChangeToDisabled is set.
  H(1)->SetVisible(false);
  bar->SetActiveHeader(H(1));
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(bar->ActiveHeader(), nullptr);

  H(1)->SetVisible(true);
  H(1)->SetEnabled(false);
  bar->SetActiveHeader(H(1));
  EXPECT_EQ(events, QStringList({"can 1"}));
  EXPECT_EQ(bar->ActiveHeader(), nullptr);

  events.clear();
  bar->SetOptions(bar->Options() | boChangeToDisabled);
  bar->SetActiveHeader(H(1));
  EXPECT_EQ(events, QStringList({"can 1", "change -1>1", "header 1"}));
  EXPECT_EQ(bar->ActiveHeader(), H(1));
}

TEST_F(SideBarModel, ExplorerViewTogglesTheActiveHeader) {
  Fill({"a", "b"}, 1);
  bar->SetViewStyle(vsExplorerBar);
  // The toggling expected below is tested for this method, so the test stops if the default
  // differs.
  ASSERT_EQ(bar->ExplorerMethod(), emCloseUp);
  ASSERT_TRUE(H(0)->Opened());
  // In this view the call flips Opened on the header it names and leaves the other header open.
  bar->SetActiveHeader(H(0));
  EXPECT_FALSE(H(0)->Opened());
  EXPECT_TRUE(H(1)->Opened());
  bar->SetActiveHeader(H(0));
  EXPECT_TRUE(H(0)->Opened());
  EXPECT_EQ(bar->ActiveHeader(), H(0));
}

TEST_F(SideBarModel, LosingTheActiveHeader) {
  Fill({"a", "b", "c"}, 1);
  bar->SetActiveHeader(H(1));
  Record();
  // Renaming the active header drops it as the active one, and this goes through the normal events
  // with -1 as the target.
  H(1)->SetName(QStringLiteral("Renamed"));
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
  EXPECT_EQ(events, QStringList({"can -1", "change 1>-1"}));

  bar->SetActiveHeader(H(2));
  events.clear();
  H(2)->SetVisible(false);
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
  EXPECT_TRUE(events.isEmpty()) << "hiding clears the active header without events";

  // The header must be visible again first, since a hidden one cannot be made active.
  H(2)->SetVisible(true);
  bar->SetActiveHeader(H(2));
  events.clear();
  bar->DeleteHeader(H(2));
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
  // The event carries index 2, the place the header had before it was deleted.
  EXPECT_EQ(events, QStringList({"can -1", "change 2>-1"}));
  EXPECT_EQ(bar->GetHeaderCount(), 2);

  bar->SetActiveHeader(H(0));
  bar->ClearHeaders();
  EXPECT_EQ(bar->GetHeaderCount(), 0);
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
}

TEST_F(SideBarModel, NothingPaintsInsideTheUpdateBracket) {
  Fill({"a"}, 1);
  // The bracket nests: after two begins, the first end leaves the bar updating and the second
  // releases it. PaintBuffer returns null until then.
  bar->BeginUpdate();
  bar->BeginUpdate();
  EXPECT_EQ(bar->PaintBuffer(), nullptr);
  bar->EndUpdate();
  EXPECT_TRUE(bar->IsUpdating());
  bar->EndUpdate();
  EXPECT_FALSE(bar->IsUpdating());
  // If this took the count below zero, a later BeginUpdate would no longer be enough to hold
  // painting back.
  bar->EndUpdate();  // an extra end is ignored
  EXPECT_FALSE(bar->IsUpdating());
  EXPECT_NE(bar->PaintBuffer(), nullptr);
}

TEST_F(SideBarModel, SelectionFollowsAllowSelectedAndEachHeaderSelection) {
  Fill({"a", "b"}, 3);
  H(0)->SetSelectedIndex(1);
  EXPECT_EQ(H(0)->SelectedIndex(), -1) << "selection needs AllowSelected";
  H(0)->SetAllowSelected(true);
  H(1)->SetAllowSelected(true);
  // With three buttons the highest index is 2, so 7 becomes 2.
  H(0)->SetSelectedIndex(7);
  EXPECT_EQ(H(0)->SelectedIndex(), 2) << "clamped to the last button";
  H(1)->SetSelectedIndex(0);
  EXPECT_EQ(H(0)->SelectedIndex(), -1) << "one selection for the whole bar";
  EXPECT_EQ(H(1)->SelectedIndex(), 0);
  // Switching the mode drops the selection made so far; from here on the two headers keep theirs
  // independently.
  bar->SetEachHeaderSelection(true);
  EXPECT_EQ(H(1)->SelectedIndex(), -1);
  H(0)->SetSelectedIndex(1);
  H(1)->SetSelectedIndex(2);
  EXPECT_EQ(H(0)->SelectedIndex(), 1);
  EXPECT_EQ(H(1)->SelectedIndex(), 2);
}

TEST_F(SideBarModel, CheckStatesAndRadioGroups) {
  Fill({"a"}, 3);
  TnbButton* b = B(0, 0);
  // Grayed counts as not checked; Checked is true for cbChecked and false for the other two
  // states.
  b->SetCheckState(cbGrayed);
  EXPECT_FALSE(b->Checked());
  b->SetChecked(true);
  EXPECT_EQ(b->CheckState(), cbChecked);
  b->SetCheckState(cbUnchecked);
  EXPECT_FALSE(b->Checked());
  // Checking one button clears the one checked before, and this works here without setting a
  // button kind.
  H(0)->CheckRadioButton(B(0, 2));
  EXPECT_FALSE(B(0, 0)->Checked());
  EXPECT_TRUE(B(0, 2)->Checked());
  H(0)->CheckRadioButton(B(0, 1));
  EXPECT_FALSE(B(0, 2)->Checked());
  EXPECT_TRUE(B(0, 1)->Checked());
}

TEST_F(SideBarModel, MovingHeadersAndButtonsByIndex) {
  Fill({"a", "b", "c"}, 3);
  TnbHeader* a = H(0);
  // An index past the end is cut to the last place, 2, so the header "b" moves up to index 0.
  a->SetHeaderIndex(10);
  EXPECT_EQ(a->HeaderIndex(), 2);
  ASSERT_EQ(H(0)->Caption(), "b");
  TnbButton* first = B(0, 0);
  first->SetButtonIndex(1);
  EXPECT_EQ(B(0, 1), first);
  // H(0) is now the header "b", and its second button has moved up to the first place.
  EXPECT_EQ(B(0, 0)->Caption(), "b 2");
}

// --- Action links ---

class SideBarActions : public SideBarFixture {
protected:
  // The action has no owner, so the unique_ptr is what deletes it.
  SideBarActions() : action(std::make_unique<TAction>(nullptr)) {
    action->SetCaption(QStringLiteral("入库单"));
    action->SetHint(QStringLiteral("货品入库"));
    action->SetImageIndex(3);
    action->OnExecute = [this](TObject*) { ++executed; };
    Fill({"库存管理"}, 2);
  }

  std::unique_ptr<TAction> action;
  int executed = 0;
};

TEST_F(SideBarActions, BindingCopiesTheActionAndFollowsItsChanges) {
  TnbButton* b = B(0, 0);
  b->SetAction(action.get());
  EXPECT_EQ(b->Caption(), "入库单");
  EXPECT_EQ(b->Hint(), "货品入库");
  EXPECT_EQ(b->ImageIndex(), 3);

  action->SetVisible(false);
  EXPECT_FALSE(b->Visible()) << "a hidden action hides its button";
  action->SetVisible(true);
  EXPECT_TRUE(b->Visible());
  action->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());

  // A caption set on the button itself no longer follows the action.
  b->SetCaption(QStringLiteral("自己的"));
  action->SetCaption(QStringLiteral("新名字"));
  EXPECT_EQ(b->Caption(), "自己的");
  // Setting the caption cut the link for the caption alone; visibility still follows the action.
  action->SetVisible(false);
  EXPECT_FALSE(b->Visible());

  b->SetAction(nullptr);
  action->SetVisible(true);
  // Unbinding keeps the last copied values, so the button stays hidden as the action last left it.
  EXPECT_FALSE(b->Visible()) << "an unbound button no longer follows";
}

TEST_F(SideBarActions, WhileLoadingOnlyDefaultValuesAreTaken) {
  TnbButton* named = B(0, 0);
  // A caption equal to the button's name counts as a default, so binding while loading may replace
  // it.
  named->SetCaption(named->Name());
  TnbButton* custom = B(0, 1);
  custom->SetCaption(QStringLiteral("自己的"));
  custom->SetHint(QStringLiteral("提示"));
  bar->Loading();
  named->SetAction(action.get());
  custom->SetAction(action.get());
  bar->Loaded();
  EXPECT_EQ(named->Caption(), "入库单");
  EXPECT_EQ(custom->Caption(), "自己的");
  EXPECT_EQ(custom->Hint(), "提示");
  // This button had no image index of its own, so it takes the action's even though its caption
  // and hint are kept.
  EXPECT_EQ(custom->ImageIndex(), 3);

  TnbButton* fresh = H(0)->AddButton();
  fresh->SetCaption(QStringLiteral("自己的"));
  fresh->SetAction(action.get());
  EXPECT_EQ(fresh->Caption(), "入库单") << "after loading, binding overwrites";
}

TEST_F(SideBarActions, BindingCopiesTheExecuteHandlerIntoOnClick) {
  TnbButton* b = B(0, 0);
  b->SetAction(action.get());
  ASSERT_TRUE(b->OnClick);
  // The handler is called directly, not through Click, which proves that it was copied into the
  // button.
  b->OnClick(b);
  EXPECT_EQ(executed, 1);

  // A new handler on the action reaches a button that still holds the old one.
  int replaced = 0;
  action->OnExecute = [&replaced](TObject*) { ++replaced; };
  action->SetHint(QStringLiteral("新提示"));  // any change of the action reaches its links
  b->OnClick(b);
  EXPECT_EQ(replaced, 1);

  // While loading, a button with a handler of its own keeps it.
  TnbButton* custom = B(0, 1);
  int own = 0;
  custom->OnClick = [&own](TObject*) { ++own; };
  bar->Loading();
  custom->SetAction(action.get());
  bar->Loaded();
  custom->OnClick(custom);
  EXPECT_EQ(own, 1);
  // The action's handler must not run in addition to the button's own, so its count stays at 1.
  EXPECT_EQ(replaced, 1);
}

TEST_F(SideBarActions, ClickRunsTheOwnHandlerElseTheAction) {
  TnbButton* b = B(0, 0);
  TObject* sender = nullptr;
  action->OnExecute = [&](TObject* s) {
    sender = s;
    ++executed;
  };
  b->SetAction(action.get());
  b->Click();
  EXPECT_EQ(executed, 1);
  // Click passes the action as the sender, not the button, which handlers that look at their
  // sender depend on.
  EXPECT_EQ(sender, action.get()) << "the copied handler runs through the action";
  int own = 0;
  b->OnClick = [&own](TObject*) { ++own; };
  b->Click();
  EXPECT_EQ(own, 1);
  // A handler that differs from the action's replaces it for the click, so the action's count does
  // not move.
  EXPECT_EQ(executed, 1);
  b->SetEnabled(false);
  b->Click();
  EXPECT_EQ(own, 1);

  b->SetEnabled(true);
  // Unbinding leaves the button's own OnClick in place, and the next click raises its count to 2.
  b->SetAction(nullptr);
  b->Click();
  EXPECT_EQ(own, 2) << "without an action OnClick runs";
}

}  // namespace
