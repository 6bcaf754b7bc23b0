// The radio group: item values (the Values line, else the caption), the
// limits of Columns and ItemIndex, the arrangement in columns, and a group
// bound to a column of the file chosen by mouse and arrow keys and posted.
#include "controls/edit/radio_group.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "staff_database_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Checks radio groups first unbound, by their values, limits and exact button rectangles, then
// bound to the zt column of the staff row. In the bound tests a choice travels from the button to
// the group's ItemIndex, puts the query in edit, is written to the record when the focus leaves
// the group, and reaches the file with the post. Stored then reads it back. The order choose,
// leave, post therefore matters.
class RadioGroupTest : public StaffDatabaseFixture {
protected:
  TdcRadioGroup* Group(const QString& items, const QString& values = QString()) {
    auto* group = Make<TdcRadioGroup>();
    group->SetBounds(10, 10, 200, 100);
    group->Items()->SetCommaText(items);
    group->Values()->SetCommaText(values);
    return group;
  }
  TdcRadioGroup* StateGroup() {
    TdcRadioGroup* group = Group(QStringLiteral("在职,离职,退休"), QStringLiteral("1,2,3"));
    group->SetText(QStringLiteral("状态"));
    group->SetDataSource(&source_);
    group->SetDataField(QStringLiteral("zt"));
    return group;
  }
};

TEST_F(RadioGroupTest, AnItemsValueIsItsValuesLineElseItsCaption) {
  // The quoted empty entry gives Values an empty second line, so item 1 falls back to its caption
  // B while items 0 and 2 use X and Z.
  TdcRadioGroup* group = Group(QStringLiteral("A,B,C"), QStringLiteral("X,\"\",Z"));
  EXPECT_EQ(group->GetItemValue(0), QStringLiteral("X"));
  EXPECT_EQ(group->GetItemValue(1), QStringLiteral("B"));
  EXPECT_EQ(group->GetItemValue(2), QStringLiteral("Z"));
  // An index past the last item yields an empty string instead of failing.
  EXPECT_EQ(group->GetItemValue(3), QString());
  EXPECT_EQ(group->GetCaptionForValue(QStringLiteral("Z")), QStringLiteral("C"));
  EXPECT_EQ(group->GetCaptionForValue(QStringLiteral("z")), QString());  // exact match
  EXPECT_EQ(group->GetCaptionForValue(QStringLiteral("Y")), QString());
}

TEST_F(RadioGroupTest, ColumnsAndItemIndexStayWithinTheirLimits) {
  TdcRadioGroup* group = Group(QStringLiteral("A,B,C"));
  // Columns is held between 1 and 16: 0 becomes 1 and 20 becomes 16.
  group->SetColumns(0);
  EXPECT_EQ(group->Columns(), 1);
  group->SetColumns(20);
  EXPECT_EQ(group->Columns(), 16);
  // With three items 5 is cut to the last index, 2. Below, -7 is raised to -1, which means no
  // choice and unchecks the button.
  group->SetItemIndex(5);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_TRUE(group->Buttons(2)->Checked());
  group->SetItemIndex(-7);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_FALSE(group->Buttons(2)->Checked());
}

TEST_F(RadioGroupTest, SevenItemsInThreeColumnsTakeThreeRowsAndNoSpacingFillsTheLastOnes) {
  TdcRadioGroup* group = Group(QStringLiteral("a,b,c,d,e,f,g"));
  group->SetShowBorder(false);
  group->SetColumns(3);
  // Width 200 - 4 = 196; columns (196 - 1) / 3 - 1 = 64 wide; rows (100 - 3) / 3 = 32 high.
  EXPECT_EQ(group->Buttons(0)->BoundsRect(), (TRect{5, 2, 69, 34}));
  // Items run down a column before the next one starts. With three rows, item 3 heads the second
  // column at 5 + 64 = 69 and item 6 the third at 69 + 64 = 133.
  EXPECT_EQ(group->Buttons(3)->BoundsRect(), (TRect{69, 2, 133, 34}));
  EXPECT_EQ(group->Buttons(6)->BoundsRect(), (TRect{133, 2, 197, 34}));
  group->SetNoSpacing(true);
  // Columns 196 / 3 = 65, the last 196 - 130 = 66; rows 100 / 3 = 33, the last 100 - 66 = 34.
  EXPECT_EQ(group->Buttons(2)->BoundsRect(), (TRect{5, 68, 70, 102}));
  // Item 6 is in the last column but the first row: it starts at 5 + 2 * 65 = 135 and gets the
  // wider 66, yet the ordinary height of 33.
  EXPECT_EQ(group->Buttons(6)->BoundsRect(), (TRect{135, 2, 201, 35}));
}

TEST_F(RadioGroupTest, TheGroupsFrameAndTheButtonFrameNarrowAndShiftTheButtons) {
  const struct {
    bool frame, buttonFrame;
    TRect fourth;
  } cases[] = {
      // Width 200, columns (200 - 1) / 3 - 1 = 65; 9 - 4 - 4 + 1 for a framed button without border.
      {false, true, TRect{67, 2, 132, 34}},
      // Width 196, columns (196 - 1) / 3 - 1 - 2 = 62; rows (100 - 3 - 2) / 3 = 31 high.
      {true, false, TRect{67, 2, 129, 33}},
  };
  for (const auto& c : cases) {
    // A new group per case, so no frame setting carries over from the one before.
    TdcRadioGroup* group = Group(QStringLiteral("a,b,c,d,e,f,g"));
    group->SetShowBorder(false);
    group->Frame()->SetEnabled(c.frame);
    group->ButtonFrame()->SetEnabled(c.buttonFrame);
    group->SetColumns(3);
    // Both cases put the second column at 67 by different sums: 2 + 65 with the button frame, 5 +
    // 62 with the group's frame. The right edge and the height tell them apart.
    EXPECT_EQ(group->Buttons(3)->BoundsRect(), c.fourth) << c.frame;
    EXPECT_EQ(group->Buttons(3)->Frame()->Enabled(), c.buttonFrame);
  }
}

TEST_F(RadioGroupTest, ABoundGroupShowsTheStoredValueAndStoresTheChosenItemsValue) {
  TdcRadioGroup* group = StateGroup();
  // The row holds '2', the second line of Values, hence index 1.
  EXPECT_EQ(group->ItemIndex(), 1);
  Focus(group);
  EXPECT_TRUE(group->Buttons(1)->Focused());  // the checked button takes the focus
  TdcRadioButton* retired = group->Buttons(2);
  ClickWidget(retired->Handle(), QPoint(5, retired->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2);
  // The click alone puts the query in edit; the file is still unchanged.
  EXPECT_EQ(query_.State(), dsEdit);
  MoveFocusTo(BoundTo<TdcDBEdit>(QStringLiteral("xm")));  // leaving writes the record
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("zt")), QStringLiteral("3"));

  group->Buttons(2)->SetFocus();
  QApplication::processEvents();
  // The arrow moves the choice and the focus together, from item 2 to item 1.
  PressKey(group->Buttons(2)->Handle(), Qt::Key_Up);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Focused());
  MoveFocusTo(BoundTo<TdcDBEdit>(QStringLiteral("xm")));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("zt")), QStringLiteral("2"));
}

TEST_F(RadioGroupTest, AValueOfNoItemChecksNoButtonAndAReadOnlyGroupRefusesChoices) {
  // '9' is none of the values 1, 2 and 3, and is posted before the group is bound, so the group
  // meets it as its first value.
  query_.Edit();
  query_.FieldByName(QStringLiteral("zt"))->SetAsString(QStringLiteral("9"));
  query_.Post();
  TdcRadioGroup* group = StateGroup();
  EXPECT_EQ(group->ItemIndex(), -1);
  group->SetReadOnly(true);
  Focus(group);
  TdcRadioButton* first = group->Buttons(0);
  ClickWidget(first->Handle(), QPoint(5, first->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), -1);
  // The refused click did not even start an edit, unlike the click on the writable group above.
  EXPECT_EQ(query_.State(), dsBrowse);
}

}  // namespace
