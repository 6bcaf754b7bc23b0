// The check box: value lists holding several values read case-blind, the
// first one written; a bound box toggled by Space and by a click and
// posted to the file; NullAndBlankState for a closed data set; the caption
// following the state; unbound boxes and ReadOnly.
#include "controls/edit/check_box.h"
#include "platform/data/field.h"
#include "staff_database_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// The tests bind a check box to the field sfjz of the staff table and follow a value in both
// directions. SetStored posts a value through the query, and the box shows it as checked,
// unchecked or grayed. Going the other way, a key or a click changes the state, the box writes its
// value to the field, query_.Post saves the record and Stored gives the result. Boxes made without
// a field cover the caption, the read-only state and the place of the mark.
class CheckBoxTest : public StaffDatabaseFixture {
protected:
  TdcCheckBox* PartTime() {
    auto* box = BoundTo<TdcCheckBox>(QStringLiteral("sfjz"));
    // Spaces around an item do not count, so " Yes " matches a stored yes. Any item is accepted
    // when reading, but the first one, Y here and N below, is what gets written.
    box->SetValueChecked(QStringLiteral("Y; Yes ;1"));
    box->SetValueUnchecked(QStringLiteral("N;No;0"));
    // Grayed keeps a null apart from a real N, which would otherwise both be able to show as
    // unchecked.
    box->SetNullAndBlankState(cbGrayed);
    return box;
  }
  void SetStored(const QString& value) {
    query_.Edit();
    // A null QString clears the field, while an empty one that is not null is stored as text. The
    // value list uses this: fromLatin1("") is empty but not null, and QString() is null.
    if (value.isNull())
      query_.FieldByName(QStringLiteral("sfjz"))->Clear();
    else
      query_.FieldByName(QStringLiteral("sfjz"))->SetAsString(value);
    query_.Post();
  }
};

TEST_F(CheckBoxTest, ValueListsHoldSeveralValuesReadWithoutRegardToCase) {
  TdcCheckBox* box = PartTime();
  const struct {
    const char* stored;
    TCheckBoxState shown;
  } cases[] = {{"Y", cbChecked},  {"yes", cbChecked},   {"1", cbChecked}, {"no", cbUnchecked},
               {"0", cbUnchecked}, {"maybe", cbGrayed}, {"", cbGrayed}};
  for (const auto& c : cases) {
    SetStored(QString::fromLatin1(c.stored));
    EXPECT_EQ(box->State(), c.shown) << c.stored;
  }
  SetStored(QString());
  EXPECT_EQ(box->State(), cbGrayed);  // null
  EXPECT_EQ(CheckBoxValueItems(QStringLiteral(" a ; b;c ")), QStringList({"a", "b", "c"}));
}

TEST_F(CheckBoxTest, SpaceAndAClickToggleABoundBoxAndWriteTheFirstValueOfTheList) {
  // Starting from yes shows that the old spelling is not kept: after one toggle to N and one back,
  // the field holds Y.
  SetStored(QStringLiteral("yes"));
  TdcCheckBox* box = PartTime();
  Focus(box);
  PressKey(WidgetOf(box), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_TRUE(box->Modified());
  EXPECT_EQ(query_.State(), dsEdit);
  MoveFocusTo(BoundTo<TdcDBEdit>(QStringLiteral("xm")));  // leaving writes the record
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("sfjz")), QStringLiteral("N"));

  // The click lands on the mark, 5 pixels from the left at half height, while the focus is in
  // another editor.
  ClickWidget(WidgetOf(box), QPoint(5, box->Height() / 2));
  EXPECT_EQ(box->State(), cbChecked);
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("sfjz")), QStringLiteral("Y"));
}

// Escape puts back the state the box had before Space, checked for this record, and clears
// Modified with it.
TEST_F(CheckBoxTest, EscapeUndoesTheToggleOfABoundBox) {
  TdcCheckBox* box = PartTime();
  Focus(box);
  PressKey(WidgetOf(box), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(box->State(), cbUnchecked);
  PressKey(WidgetOf(box), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(box->State(), cbChecked);
  EXPECT_FALSE(box->Modified());
}

TEST_F(CheckBoxTest, ABoundBoxForgetsItsChangeOnceWrittenWhenTheFocusComesBack) {
  TdcCheckBox* box = PartTime();
  Focus(box);
  PressKey(WidgetOf(box), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  MoveFocusTo(BoundTo<TdcDBEdit>(QStringLiteral("xm")));  // writes the record, still editing
  // Leaving the box writes N to the field but does not clear Modified. The flag goes only when the
  // focus returns, which the next check shows while the field still holds N.
  EXPECT_TRUE(box->Modified());
  MoveFocusTo(box);
  EXPECT_FALSE(box->Modified());
  EXPECT_EQ(query_.FieldByName(QStringLiteral("sfjz"))->AsString(), QStringLiteral("N"));
}

TEST_F(CheckBoxTest, AClosedDataSetShowsNullAndBlankState) {
  TdcCheckBox* box = PartTime();
  query_.Close();
  EXPECT_EQ(box->State(), cbGrayed);
}

TEST_F(CheckBoxTest, TheCaptionFollowsTheStateWithoutMovingTheText) {
  auto* box = Make<TdcCheckBox>();
  box->SetDisplayValueChecked(QStringLiteral("兼职"));
  box->SetDisplayValueUnchecked(QStringLiteral("全职员工"));
  box->SetDynamicCaption(true);
  EXPECT_EQ(box->Text(), QStringLiteral("全职员工"));
  // With the gray state allowed, Toggle goes from unchecked to grayed to checked, so the caption
  // passes through an empty text on its way from one display value to the other.
  box->SetAllowGrayed(true);
  box->Toggle();
  EXPECT_TRUE(box->Text().isEmpty());  // grayed
  box->Toggle();
  EXPECT_EQ(box->Text(), QStringLiteral("兼职"));
}

TEST_F(CheckBoxTest, AnUnboundBoxTogglesUnlessReadOnly) {
  auto* box = Make<TdcCheckBox>();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  Focus(box);
  PressKey(WidgetOf(box), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  // The box is checked at this point, so a Space that still worked would turn it off.
  box->SetReadOnly(true);
  PressKey(WidgetOf(box), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, TheMarkSitsAtTheChosenSideAndFollowsTheIndents) {
  auto* box = Make<TdcCheckBox>();
  box->SetBounds(10, 10, 100, 21);
  // The rectangle is in the box's own coordinates: a mark of 13 by 13, centred in the height of
  // 21, has its top at (21 - 13) / 2 = 4. The indents then shift it by 3 to the right and 2 up,
  // giving 4, 2, 17, 15.
  EXPECT_EQ(box->GetCheckRect(), (TRect{1, 4, 14, 17}));
  box->Indents()->SetButtonX(3);
  box->Indents()->SetButtonY(-2);
  EXPECT_EQ(box->GetCheckRect(), (TRect{4, 2, 17, 15}));
  box->SetAlignment(taLeftJustify);
  EXPECT_EQ(box->GetCheckRect(), (TRect{82, 2, 95, 15}));  // centre 100 - 4 - 6 - 2
}

}  // namespace
