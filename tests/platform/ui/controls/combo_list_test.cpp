// TComboBox and TListBox: items mirrored into the widgets, selection by
// code without events and by the user with them, multi-select.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/list_box.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

namespace {

// Fills a combo box and list boxes through their Items and checks that the Qt widgets show the
// same entries and selection. Changes then come either from code or from simulated keys and
// clicks, and recorded events or counters tell which of them notify the program. In the combo box
// fixture each OnClick and OnChange is appended to events, so the order of the calls can be
// checked too.
class StdCtrlComboBox : public ControlsFixture {
protected:
  TComboBox* combo = Make<TComboBox>();
  QComboBox* Widget() { return static_cast<QComboBox*>(WidgetOf(combo)); }
  // Each change is stored with the text the combo box has at that moment, which shows whether the
  // handler already sees the new value.
  std::vector<QString> events;
  void SetUp() override {
    combo->Items()->Add(QStringLiteral("支"));
    combo->Items()->Add(QStringLiteral("个"));
    combo->Items()->Add(QStringLiteral("箱"));
    combo->OnChange = [this](TObject*) { events.push_back(QStringLiteral("change:") + combo->Text()); };
    combo->OnClick = [this](TObject*) { events.push_back(QStringLiteral("click")); };
  }
};

// The selection follows its item, not its position: with "个" chosen at index 1, inserting at 0
// moves it to 2, and deleting index 2 removes the chosen item and leaves -1.
TEST_F(StdCtrlComboBox, ItemsAndIndexSetByCodeFireNothing) {
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(Widget()->count(), 3);
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), QStringLiteral("个"));
  combo->Items()->Insert(0, QStringLiteral("把"));
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->Items()->Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(events.empty());
}

TEST_F(StdCtrlComboBox, UserPickingAnItemClicksAndChanges) {
  combo->SetStyle(csDropDownList);
  combo->SetItemIndex(0);
  PressKey(Widget(), Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 1);
  // OnClick comes before OnChange, and the new text is already in place when OnChange runs.
  const std::vector<QString> expected{QStringLiteral("click"), QStringLiteral("change:个")};
  EXPECT_EQ(events, expected);
  int selects = 0;
  combo->OnSelect = [&](TObject*) { ++selects; };
  // This second pick adds one "click" but no "change", which takes the events from two to three.
  PressKey(Widget(), Qt::Key_Down);
  EXPECT_EQ(selects, 1);  // OnSelect takes OnChange's place
  EXPECT_EQ(events.size(), 3u);
}

// Once the text is edited it no longer stands for the item, so the index falls back to -1. The
// number of events is left open; only the last one is compared.
TEST_F(StdCtrlComboBox, TypingChangesTextAndLeavesNoItemChosen) {
  combo->SetItemIndex(0);
  Widget()->setFocus();
  TypeText(Widget(), QStringLiteral("x"));
  EXPECT_EQ(combo->ItemIndex(), -1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), QStringLiteral("change:") + combo->Text());
  EXPECT_TRUE(combo->Text().endsWith(u'x'));
}

TEST_F(StdCtrlComboBox, TextGivenBeforeTheWindowShowsInIt) {
  // Built without Make, which would set the parent at once. The text must be kept until there is a
  // widget and then be handed to it.
  auto* late = new TComboBox(Form());
  late->SetText(QStringLiteral("001"));
  late->SetParent(Form());
  EXPECT_EQ(static_cast<QComboBox*>(WidgetOf(late))->currentText(), QStringLiteral("001"));
  EXPECT_EQ(late->Text(), QStringLiteral("001"));
}

TEST_F(StdCtrlComboBox, SortedItemsAndTextOfListStyles) {
  combo->SetSorted(true);
  // The Latin letter sorts before the Chinese entries, so the new item goes to the front in the
  // list and in the widget alike.
  combo->Items()->Add(QStringLiteral("a"));
  EXPECT_EQ(combo->Items()->Get(0), QStringLiteral("a"));
  EXPECT_EQ(Widget()->itemText(0), QStringLiteral("a"));
  combo->SetStyle(csDropDownList);
  combo->SetText(QStringLiteral("箱"));
  // In a pure list style, setting the text chooses the item with that text. The index is looked up
  // so that the check does not depend on how the Chinese entries sort.
  EXPECT_EQ(combo->ItemIndex(), combo->Items()->IndexOf(QStringLiteral("箱")));
  // A text that is not in the list clears the choice.
  combo->SetText(QStringLiteral("none"));
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// Four entries at indexes 0 to 3, in single-selection mode until a test changes it.
class StdCtrlListBox : public ControlsFixture {
protected:
  TListBox* list = Make<TListBox>();
  QListWidget* Widget() { return static_cast<QListWidget*>(WidgetOf(list)); }
  void SetUp() override {
    for (const char* s : {"A4纸", "订书机", "碳素笔", "文件夹"}) list->Items()->Add(QString::fromUtf8(s));
  }
};

TEST_F(StdCtrlListBox, MultiSelectKeepsSeveralItemsSelected) {
  Form()->Show();
  list->SetMultiSelect(true);
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_TRUE(list->Selected(2));
  EXPECT_FALSE(list->Selected(1));
  // A Ctrl+click adds to the selection and reports it.
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  QApplication::processEvents();  // the view lays its items out
  // Index 3 is the fourth entry, not selected so far, so the click raises the count from 2 to 3.
  // Without Ctrl the click would replace the selection.
  const QRect third = Widget()->visualItemRect(Widget()->item(3));
  ClickAt(Widget()->viewport(), third.center(), Qt::ControlModifier);
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_TRUE(list->Selected(3));
  EXPECT_GE(clicks, 1);
  list->ClearSelection();
  EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(StdCtrlListBox, SingleSelectionAndItemIndex) {
  // SelCount is meaningful only with multi-select; in single-selection mode it is -1, not 0.
  EXPECT_EQ(list->SelCount(), -1);
  list->SetItemIndex(1);
  EXPECT_TRUE(list->Selected(1));
  list->SetItemIndex(2);
  EXPECT_FALSE(list->Selected(1));
  list->Items()->Delete(0);
  EXPECT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(Widget()->count(), 3);
  // Three entries are left, so index 5 is out of range and raises an error instead of reading as
  // not selected.
  EXPECT_THROW(list->Selected(5), EListError);
}

TEST_F(StdCtrlListBox, CheckListBoxStates) {
  auto* checks = Make<TCheckListBox>();
  checks->Items()->Add(QStringLiteral("入库"));
  checks->Items()->Add(QStringLiteral("出库"));
  // Done before the handler is attached, so the count below covers the user's tick alone.
  checks->SetChecked(1, true);
  auto* widget = static_cast<QListWidget*>(WidgetOf(checks));
  EXPECT_EQ(widget->item(1)->checkState(), Qt::Checked);
  int clicked = 0;
  checks->OnClickCheck = [&](TObject*) { ++clicked; };
  widget->item(0)->setCheckState(Qt::Checked);  // as the user's tick arrives
  EXPECT_TRUE(checks->Checked(0));
  EXPECT_EQ(clicked, 1);
}

}  // namespace
