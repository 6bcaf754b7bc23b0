// The data-aware check box, combo box and radio group: what they show for
// each row, and what a click or a chosen item writes.
#include "db_controls_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/db_controls/db_check_box.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_radio_group.h"

#include <QtWidgets/QWidget>

namespace {

// Drives a check box, a combo box and a radio group over the three staff rows and checks both
// directions: what a move of the query makes them show, and what a click or key leaves in the
// table. The helpers fill a list control's items before binding it, so the current row's value has
// items to match from the start. Clicks go to the widget handles, and a written value is read back
// from the database only after Post. The refusal tests switch off AutoEdit or make the control
// read-only, then expect the old choice and a data set still browsing.
class DBChoice : public DBControlsFixture {
protected:
  // A drop-down list of the two sexes on zg_xb.
  TDBComboBox* PlaceSexList() {
    auto* combo = Place<TDBComboBox>(10, 10);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetText(QString::fromUtf8("男\n女"));
    Bind(combo, QStringLiteral("zg_xb"));
    return combo;
  }
  TDBRadioGroup* PlaceGroup(const QString& field, const QString& items) {
    auto* group = Place<TDBRadioGroup>(10, 10, 120, 70);
    group->Items()->SetText(items);
    Bind(group, field);
    return group;
  }
  // The point is 7 pixels from the left edge at half height, so a box 21 high is clicked at (7,
  // 10).
  void ClickBox(TDBCheckBox* box) { Click(box->Handle(), 7, box->Height() / 2); }
  void ClickButton(TDBRadioGroup* group, int index) {
    QWidget* button = group->Buttons(index)->Handle();
    Click(button, 7, button->height() / 2);
  }
};

TEST_F(DBChoice, CheckBoxShowsABooleanFieldAndNullAsGrey) {
  auto* box = PlaceBound<TDBCheckBox>(QStringLiteral("sflz"), 10, 10);
  // In row order: the three rows hold 0, 1 and null.
  const TCheckBoxState expected[] = {cbUnchecked, cbChecked, cbGrayed};
  for (TCheckBoxState state : expected) {
    EXPECT_EQ(box->State(), state) << "row " << query->RecNo();
    query->Next();
  }
}

TEST_F(DBChoice, CheckBoxClickWritesOneOrZeroToABooleanField) {
  auto* box = PlaceBound<TDBCheckBox>(QStringLiteral("sflz"), 10, 10);
  // Each pass starts from the value the last one posted: 0 becomes 1, then 1 becomes 0.
  for (const char* stored : {"1", "0"}) {
    ClickBox(box);
    EXPECT_EQ(query->State(), dsEdit);
    query->Post();
    // Adding 0 makes SQLite answer with a number, so the result reads "1" or "0" however the
    // boolean column itself would be read.
    EXPECT_EQ(Stored(QStringLiteral("sflz + 0"), 1), QLatin1String(stored));
  }
}

TEST_F(DBChoice, CheckBoxOnATextFieldUsesItsValues) {
  auto* box = PlaceBound<TDBCheckBox>(QStringLiteral("zg_xb"), 10, 10);
  // A list may hold several values parted by semicolons. Each of them matches, but the first is
  // the one a click writes, here 女 and not F.
  box->SetValueChecked(QString::fromUtf8("男;M"));
  box->SetValueUnchecked(QString::fromUtf8("女;F"));
  EXPECT_EQ(box->State(), cbChecked);
  ClickBox(box);
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xb"), 1), QString::fromUtf8("女"));
  query->Edit();
  // Lower-case m matches the M in the list, so the comparison ignores case.
  Field(QStringLiteral("zg_xb"))->SetAsString(QStringLiteral("m"));
  EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(DBChoice, CheckBoxKeepsItsStateWhenTheRecordCannotBeEdited) {
  auto* box = PlaceBound<TDBCheckBox>(QStringLiteral("sflz"), 10, 10);
  source.SetAutoEdit(false);
  ClickBox(box);
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_EQ(query->State(), dsBrowse);
}

TEST_F(DBChoice, DropDownListShowsTheFieldsItemAndWritesTheChosenOne) {
  auto* combo = PlaceSexList();
  EXPECT_EQ(combo->ItemIndex(), 0);
  // The last row's zg_xb is null, which matches neither item.
  query->Last();
  EXPECT_EQ(combo->ItemIndex(), -1);
  query->First();
  ASSERT_TRUE(FocusOn(combo));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(combo->Text(), QString::fromUtf8("女"));
  EXPECT_EQ(query->State(), dsEdit);
  ASSERT_TRUE(LeaveToOther());
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xb"), 1), QString::fromUtf8("女"));
}

TEST_F(DBChoice, EditableComboWritesTheTypedText) {
  auto* combo = Place<TDBComboBox>(10, 10);
  combo->Items()->SetText(QString::fromUtf8("大专\n本科\n硕士"));
  Bind(combo, QStringLiteral("zg_xl"));
  EXPECT_EQ(combo->Text(), QString::fromUtf8("本科"));
  ASSERT_TRUE(FocusOn(combo));
  // With 本科 selected, the typed text replaces it. The new text is not one of the items, so the
  // field must take the text and not an item's index.
  combo->SelectAll();
  TypeText(QString::fromUtf8("博士后"));
  ASSERT_TRUE(LeaveToOther());
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xl"), 1), QString::fromUtf8("博士后"));
}

TEST_F(DBChoice, ChosenItemReturnsWhenTheRecordCannotBeEdited) {
  auto* combo = PlaceSexList();
  // AutoEdit stays on here, so the refusal comes from the control's own flag.
  combo->SetReadOnly(true);
  ASSERT_TRUE(FocusOn(combo));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(combo->Text(), QString::fromUtf8("男"));
  EXPECT_EQ(query->State(), dsBrowse);
}

TEST_F(DBChoice, RadioGroupChecksTheFieldsButtonAndWritesTheClickedOne) {
  auto* group = PlaceGroup(QStringLiteral("zg_xb"), QString::fromUtf8("男\n女"));
  EXPECT_EQ(group->ItemIndex(), 0);
  query->Last();
  EXPECT_EQ(group->ItemIndex(), -1);
  query->First();
  ClickButton(group, 1);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(query->State(), dsEdit);
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xb"), 1), QString::fromUtf8("女"));
}

TEST_F(DBChoice, RadioGroupValuesStandForItsButtons) {
  auto* group = PlaceGroup(QStringLiteral("sflz"), QString::fromUtf8("在职\n离职"));
  group->Values()->SetText(QStringLiteral("False\nTrue"));
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(query->State(), dsBrowse);
  query->Next();
  EXPECT_EQ(group->ItemIndex(), 1);
  ClickButton(group, 0);
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("sflz + 0"), 2), QStringLiteral("0"));
}

TEST_F(DBChoice, RadioGroupClickReturnsWhenTheRecordCannotBeEdited) {
  auto* group = PlaceGroup(QStringLiteral("zg_xb"), QString::fromUtf8("男\n女"));
  source.SetAutoEdit(false);
  ClickButton(group, 1);
  EXPECT_EQ(group->ItemIndex(), 0);
  // The button is checked as well as the index, because the click landed on the button itself and
  // could leave the two apart.
  EXPECT_TRUE(group->Buttons(0)->Checked());
  EXPECT_EQ(query->State(), dsBrowse);
}

}  // namespace
