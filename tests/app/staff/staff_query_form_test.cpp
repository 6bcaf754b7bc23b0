// The staff query dialog driven with keys and the mouse: the conditions it
// runs on the staff list, the second row shown only with a join, and
// Cancel leaving the list alone.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/staff/staff_query_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Checks the staff query dialog from keystrokes to the resulting rows. The constructor stores four
// staff, one of them with sflz set, and each test opens a dialog, fills the condition rows, and
// ends it with a click on OK or Cancel. The outcome is read from data->zgxx, the shared staff list
// that the dialog reruns, and not from the dialog itself.
class StaffQueryForm : public AppFixture {
protected:
  StaffQueryForm() {
    data->gdzccon->Execute(QStringLiteral(
        "insert into zd_zg(zg_no, zg_xm, zg_xb, bm_mc, sflz) values"
        "('A01', '张三', '男', '办公室', 0), ('A02', 'O''Neil', '女', '财务部', 0),"
        "('B01', '李四', '男', '办公室', 1), ('B02', '100%纯', '女', '后勤部', 0)"));
  }

  void Open() {
    form = std::make_unique<Tfrm_ygfind>(nullptr);
    form->Show();
    QApplication::processEvents();
  }

  // Picks an entry of a drop-down list with Home and Down.
  void Choose(TComboBox* list, int index) {
    // Home returns to the first entry, so the result does not depend on what was selected before:
    // index 5 is Home and five Downs. The assertion catches a list shorter than the test expects.
    QWidget* widget = list->Handle();
    PressKey(widget, Qt::Key_Home);
    for (int i = 0; i < index; ++i) PressKey(widget, Qt::Key_Down);
    ASSERT_EQ(list->ItemIndex(), index);
  }

  void Type(TEdit* edit, const QString& text) {
    edit->SetText(QString());
    TypeText(edit->Handle(), text);
  }

  // The staff numbers the list shows.
  QStringList Listed() {
    QStringList numbers;
    // Walks the shared dataset to its end, which moves its cursor. Sorting keeps the comparison
    // independent of row order.
    for (data->zgxx->First(); !data->zgxx->Eof(); data->zgxx->Next())
      numbers << data->zgxx->FieldByName(QStringLiteral("zg_no"))->AsString();
    numbers.sort();
    return numbers;
  }

  std::unique_ptr<Tfrm_ygfind> form;
};

// Positions in the dialog's drop-down lists. If entries there are reordered or inserted, these
// numbers must follow.
enum { kNumber = 0, kName = 1, kDepartment = 5 };
enum { kEquals = 0, kContains = 1, kNotEquals = 2 };
enum { kNone = 0, kAnd = 1, kOr = 2 };

TEST_F(StaffQueryForm, RunsTheConditionsOnTheStaffList) {
  struct TCase {
    int field1, op1;
    QString value1;
    int join;
    int field2, op2;
    QString value2;
    QStringList numbers;
  };
  // " a02 " finds A02, so surrounding spaces and case do not matter, and "%" finds only the name
  // that contains that character. In the Or case the department gives A01 and B01 and the unequal
  // name gives A02, B01 and B02, together all four.
  const TCase cases[] = {
      {kName, kContains, QStringLiteral("三"), kNone, 0, 0, QString(), {QStringLiteral("A01")}},
      {kNumber, kEquals, QStringLiteral(" a02 "), kNone, 0, 0, QString(), {QStringLiteral("A02")}},
      {kName, kEquals, QStringLiteral("O'Neil"), kNone, 0, 0, QString(), {QStringLiteral("A02")}},
      {kName, kContains, QStringLiteral("%"), kNone, 0, 0, QString(), {QStringLiteral("B02")}},
      // Departed staff are found as well.
      {kDepartment, kEquals, QStringLiteral("办公室"), kAnd, kName, kContains, QStringLiteral("李"),
       {QStringLiteral("B01")}},
      {kDepartment, kEquals, QStringLiteral("办公室"), kOr, kName, kNotEquals, QStringLiteral("张三"),
       {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("B01"), QStringLiteral("B02")}},
      // A second condition standing alone narrows the list.
      {kName, kContains, QString(), kOr, kDepartment, kContains, QStringLiteral("财务"), {QStringLiteral("A02")}},
      // Without a join the second row is not read.
      {kName, kContains, QString(), kNone, kDepartment, kContains, QStringLiteral("财务"),
       {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("B01"), QStringLiteral("B02")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value1.toStdString() + " / " + c.value2.toStdString());
    Open();
    Choose(form->field1, c.field1);
    Choose(form->operator1, c.op1);
    Type(form->value1, c.value1);
    // The wanted join is set only at the end. With kNone the second row therefore already holds
    // text when it is hidden, which proves that it is ignored.
    Choose(form->join, kAnd);  // the second row is typed while shown
    Choose(form->field2, c.field2);
    Choose(form->operator2, c.op2);
    Type(form->value2, c.value2);
    Choose(form->join, c.join);
    ClickControl(form->btnok);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(Listed(), c.numbers);
  }
}

TEST_F(StaffQueryForm, TheSecondRowShowsOnlyWithAJoinAndCancelKeepsTheList) {
  // Starts from a list without B01, so a query run by mistake would show up in the SQL text or in
  // the rows.
  SetQuerySql(data->zgxx, QStringLiteral("select * from zd_zg where sflz=0"));
  data->zgxx->Open();
  Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("员工查询"));
  EXPECT_EQ(form->field1->Text(), QStringLiteral("住所"));
  EXPECT_EQ(form->operator1->Text(), QStringLiteral("包含"));
  EXPECT_EQ(form->join->Text(), QStringLiteral("无"));
  EXPECT_FALSE(form->value2->Visible());
  Choose(form->join, kOr);
  EXPECT_TRUE(form->value2->Visible());
  EXPECT_TRUE(form->field2->Visible());

  const QString shot = QDir::temp().filePath(QStringLiteral("velmora-staff-query.png"));
  form->Handle()->grab().toImage().save(shot);

  // A condition is filled in before Cancel. The unchanged SQL and the same three rows show that it
  // was dropped.
  Type(form->value1, QStringLiteral("张"));
  ClickControl(form->btncancel);
  EXPECT_EQ(form->ModalResult(), mrCancel);
  EXPECT_EQ(data->zgxx->SQL()->Text().trimmed(), QStringLiteral("select * from zd_zg where sflz=0"));
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("B02")}));
}

}  // namespace
