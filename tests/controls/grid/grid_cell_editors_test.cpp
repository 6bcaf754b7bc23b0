// Embedded cell controls of the published grid driven by keys and the mouse
// on a goods table in a SQLite file: a combo box named in ControlType shows
// over its column's current cell with the display text of the stored value
// and stores the mapped value of the row chosen; a date column gets the
// grid's date picker, and a changed day is posted when the record changes.
#include "grid_fixture.h"

#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "tests/support/key_input.h"

#include <QtWidgets/QApplication>

namespace {

class GridCellEditors : public GridFixture {
protected:
  void SetUp() override {
    connection.Execute(QStringLiteral("alter table hpzl add column rkrq DATETIME"));
    connection.Execute(QStringLiteral("update hpzl set jldw = 'G', rkrq = 45000"));  // 2023-03-15
    units = new TdcDBComboBox(form.get());
    units->SetName(QStringLiteral("cbUnit"));
    units->SetParent(form.get());
    for (const char* item : {"个\tG", "盒\tH", "包\tB"}) units->Items()->Add(QString::fromUtf8(item));
    units->SetMapList(true);
    units->SetStyle(csDropDownList);
    names = new TdcDBEdit(form.get());
    names->SetName(QStringLiteral("edName"));
    names->SetParent(form.get());
    MakeGrid(QStringLiteral("select hpid, hpgg, jldw, rkrq from hpzl order by hpid"));
    TStringList types;
    types.Add(QStringLiteral("jldw;CustomEdit;cbUnit;F"));
    types.Add(QStringLiteral("hpgg;CustomEdit;edName;F"));
    grid->SetControlType(&types);
    grid->LayoutChanged();
    ASSERT_TRUE(FocusGrid());
  }

  // The box keeps its own height; it starts at the cell and is as wide.
  void ExpectOverCell(int col, int row) {
    const TRect cell = grid->CellRect(col, row);
    const TRect box = units->BoundsRect();
    EXPECT_EQ(box.Left, cell.Left);
    EXPECT_EQ(box.Top, cell.Top);
    EXPECT_EQ(box.Width(), cell.Width());
  }

  TdcDBComboBox* units = nullptr;
  TdcDBEdit* names = nullptr;
  static constexpr int kName = 2;
  static constexpr int kUnit = 3;
  static constexpr int kDate = 4;
};

TEST_F(GridCellEditors, AComboCellShowsTheDisplayTextAndStoresTheMappedValueChosen) {
  EXPECT_EQ(grid->GetCellText(kUnit - 1), QStringLiteral("个"));
  QApplication::processEvents();
  EXPECT_FALSE(units->Visible());
  ToColumn(kUnit);
  ASSERT_TRUE(units->Visible());
  EXPECT_EQ(units->Parent(), grid);
  ExpectOverCell(kUnit, grid->Row());
  EXPECT_EQ(units->Text(), QStringLiteral("个"));

  Key(Qt::Key_Down, Qt::AltModifier);  // into the box, its list open
  ASSERT_TRUE(units->IsDroppedDown());
  // The list's keys, to the box (the test screen may activate the list).
  PressKey(units->Handle(), Qt::Key_Down);
  PressKey(units->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(units->Text(), QStringLiteral("盒"));
  ASSERT_TRUE(FocusGrid());
  ClickCell(kUnit, 3);  // another record
  EXPECT_EQ(Stored(QStringLiteral("jldw"), 1), QStringLiteral("H"));
  EXPECT_EQ(query->RecNo(), 3);
  QApplication::processEvents();
  EXPECT_TRUE(units->Visible());
  ExpectOverCell(kUnit, 3);

  // Another column hides the box.
  Key(Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_FALSE(units->Visible());
}

TEST_F(GridCellEditors, TypingInAnEditCellGoesIntoItsControl) {
  ToColumn(kName);
  ASSERT_TRUE(names->Visible());
  Type(QStringLiteral("新"));
  EXPECT_TRUE(names->Focused());
  Type(QStringLiteral("笔"));
  EXPECT_EQ(names->Text(), QStringLiteral("新笔"));
  ClickCell(kName, 2);
  EXPECT_EQ(Stored(QStringLiteral("hpgg"), 1), QStringLiteral("新笔"));
}

TEST_F(GridCellEditors, ADateCellIsEditedInTheGridsDatePicker) {
  TdcDBDateTimePicker* created = nullptr;
  grid->OnCreateDateTimePicker = [&](TObject*, TdcDBDateTimePicker* picker) { created = picker; };
  ToColumn(kDate);
  ASSERT_NE(created, nullptr);
  ASSERT_TRUE(created->Visible());
  EXPECT_EQ(created->DataField(), QStringLiteral("rkrq"));
  EXPECT_EQ(created->Text(), QStringLiteral("2023-03-15"));

  Key(Qt::Key_F2);  // into the picker, its whole text selected: arrows would move the grid
  EXPECT_TRUE(created->Focused());
  Key(Qt::Key_F2);  // the year part, then the day
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Up);
  EXPECT_EQ(created->Text(), QStringLiteral("2023-03-16"));
  ClickCell(kDate, 2);
  EXPECT_EQ(Stored(QStringLiteral("cast(rkrq as real)"), 1).toDouble(), 45001);
  EXPECT_EQ(Stored(QStringLiteral("cast(rkrq as real)"), 2).toDouble(), 45000);
}

}  // namespace
