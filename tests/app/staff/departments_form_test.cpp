// The departments and staff window driven with the mouse on its tree, menu,
// radio buttons and buttons and with keys in the department editor: codes
// of new departments, deleting a subtree nobody belongs to after the
// question, the staff list following the tree, and the staff commands'
// messages.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/import/import_wizard_form.h"
#include "app/login/current_session.h"
#include "app/staff/department_tree.h"
#include "app/staff/departments_form.h"
#include "app/staff/staff_query_form.h"
#include "app/staff/staff_record_form.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/db_controls/db_edit.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace {

// Fixture for tests that work the window through its controls. Rows go into zd_bm and zd_zg first,
// then Open() builds the window over the shared data module, and Choose() and Name() act on it as
// a user would. Results are read back in two ways: Departments() queries the table itself, while
// Listed() reads the dataset behind the staff grid.
class DepartmentsForm : public AppFixture {
protected:
  // Runs before the base fixture is torn down, so Close() still finds what it works on. The check
  // covers a test that never opened the window or has already released it.
  ~DepartmentsForm() override {
    if (form) form->Close();
  }

  // The name is derived from the code, so "01" is stored as "部01". Parents are not added or
  // checked: a deep code can go in without the levels between.
  void AddDepartments(const QStringList& codes) {
    for (const QString& code : codes)
      data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values (:pno,:pmc)"),
                             {{QStringLiteral("pno"), Variant(code)}, {QStringLiteral("pmc"), Variant(QStringLiteral("部") + code)}});
  }
  // The stored bm_mc is a plain "部" whatever the department is called, so a different name seen in
  // the list cannot have come from this insert.
  void AddStaff(const QString& number, const QString& department, bool departed) {
    data->gdzccon->Execute(
        QStringLiteral("insert into zd_zg (zg_no,zg_xm,bm_no,bm_mc,sflz) values (:pno,:pxm,:pbm,'部',:plz)"),
        {{QStringLiteral("pno"), Variant(number)}, {QStringLiteral("pxm"), Variant(QStringLiteral("员工") + number)},
         {QStringLiteral("pbm"), Variant(department)}, {QStringLiteral("plz"), Variant(departed)}});
  }

  // Can be called again within a test: the new window is built first, and the assignment then
  // destroys the previous one. Pending events are processed so that the window is shown before the
  // first click.
  void Open() {
    CurrentSession.host = QStringLiteral("维尔莫拉文具公司");
    form = std::make_unique<Tfrm_bmsz>(nullptr);
    form->Show();
    QApplication::processEvents();
  }

  // Searches by code on each call, so a test gets the node as the tree stands now. An empty code
  // means the root, and an unknown code gives null, which tests use to prove that a node is gone.
  TTreeNode* Node(const QString& code) {
    TTreeNodes* nodes = form->tvw->Items();
    for (int i = 0; i < nodes->Count(); ++i)
      if (DepartmentCodeOfNode(nodes->Item(i)) == code) return nodes->Item(i);
    return code.isEmpty() ? nodes->GetFirstNode() : nullptr;
  }

  // A right click on the node, and the menu it brings up.
  void OpenMenu(TTreeNode* node) {
    node->MakeVisible();  // the user opens the branches above it
    RightClickTreeNode(form->tvw, node);
    auto* view = static_cast<QAbstractScrollArea*>(form->tvw->Handle());
    // DisplayRect is taken as relative to the whole view, whereas the event needs viewport
    // coordinates, hence the mapping. The offset of 2 puts the point just inside the node's text.
    const TRect text = node->DisplayRect(true);
    const QPoint at = view->viewport()->mapFrom(view, QPoint(text.Left + 2, text.Top + 2));
    // Qt delivers a context menu request as an event of its own, apart from the mouse press, so it
    // is sent here explicitly.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    ASSERT_TRUE(form->PopupMenu1->PopupWidget()->isVisible());
    // The popup is only needed to prove that it opens. Hiding it keeps it from staying over the
    // window, and its items can still be inspected and clicked.
    form->PopupMenu1->PopupWidget()->hide();
  }

  // The menu's item on the node, as the user picks it.
  void Choose(const QString& code, TMenuItem* item) {
    TTreeNode* node = Node(code);
    // A fatal assertion ends only the function it stands in, so after a failure here the calling
    // test carries on with its next step.
    ASSERT_NE(node, nullptr) << code.toStdString();
    OpenMenu(node);
    // Checked after the right click because the enabled items depend on the node; the root, for
    // instance, allows just one of the four.
    ASSERT_TRUE(item->Enabled());
    item->Click();
  }

  // Names the department being added or edited.
  void Name(const QString& name) {
    QWidget* edit = form->DBEdit2->Handle();
    PressKey(edit, Qt::Key_End);
    // The length is read once, before the first deletion. "部01" takes three Backspaces from the
    // end, and an empty new name then leaves the field cleared.
    for (int i = form->DBEdit2->Text().size(); i > 0; --i) PressKey(edit, Qt::Key_Backspace);
    TypeText(edit, name);
  }
  // The same, and saves it.
  void NameAndSave(const QString& name) {
    Name(name);
    ClickControl(form->btnsave);
  }

  // Uses a query of its own, so it sees what was stored and leaves the window's dataset where it
  // was. Sorting by code puts a subtree right after its parent: 01, 0101, 0102, 02.
  QString Departments() {
    QStringList rows;
    TADOQuery read;
    read.SetConnection(data->gdzccon);
    read.SQL()->SetText(QStringLiteral("select bm_no, bm_mc from zd_bm order by bm_no"));
    read.Open();
    for (; !read.Eof(); read.Next())
      rows << read.FieldByName(QStringLiteral("bm_no"))->AsString() + u'=' + read.FieldByName(QStringLiteral("bm_mc"))->AsString();
    return rows.join(u' ');
  }

  // Moves the cursor of the dataset the grid shows, so a test that needs a certain current row
  // must call Locate afterwards. Sorting makes the result independent of the list's own order, and
  // an empty list gives an empty string.
  QString Listed() {
    QStringList numbers;
    for (data->zgxx->First(); !data->zgxx->Eof(); data->zgxx->Next())
      numbers << data->zgxx->FieldByName(QStringLiteral("zg_no"))->AsString();
    numbers.sort();
    return numbers.join(u',');
  }

  std::unique_ptr<Tfrm_bmsz> form;
};

// Each level adds two digits. Below the root the first code is 01, below that 0101, beside 0101
// comes 0102, and beside 01 comes 02.
TEST_F(DepartmentsForm, NewDepartmentsTakeTheNextCodeAndNamesAreStoredVerbatim) {
  Open();
  EXPECT_EQ(form->Caption(), QStringLiteral("部门员工信息"));
  ASSERT_EQ(form->tvw->Items()->Count(), 1);  // the organisation alone

  // The root offers only a child.
  OpenMenu(Node(QString()));
  EXPECT_FALSE(form->N1->Enabled());
  EXPECT_TRUE(form->N2->Enabled());
  EXPECT_FALSE(form->N3->Enabled());
  EXPECT_FALSE(form->N4->Enabled());

  Choose(QString(), form->N2);
  EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("01"));
  // While a department is being entered the tree is locked, so the selection cannot move away from
  // it. Saving reverses both states, as checked below.
  EXPECT_FALSE(form->tvw->Enabled());
  EXPECT_TRUE(form->btnsave->Enabled());
  NameAndSave(QStringLiteral("行政部"));
  EXPECT_TRUE(form->tvw->Enabled());
  EXPECT_FALSE(form->btnsave->Enabled());

  Choose(QStringLiteral("01"), form->N2);
  EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("0101"));
  // The quote, semicolon, comment dashes and wildcards would break or change a statement that had
  // the name pasted into its text. The stored rows below show that they arrive as plain
  // characters.
  NameAndSave(QStringLiteral("o'neil \"后勤\"; drop table zd_bm; --%_"));
  Choose(QStringLiteral("0101"), form->N1);
  EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("0102"));
  NameAndSave(QStringLiteral("车队"));
  Choose(QStringLiteral("01"), form->N1);
  NameAndSave(QStringLiteral("财务部"));
  // Letters typed into the name are upper-cased; everything else is kept.
  EXPECT_EQ(Departments(), QStringLiteral("01=行政部 0101=O'NEIL \"后勤\"; DROP TABLE ZD_BM; --%_ 0102=车队 02=财务部"));
  // The new node must also hang in the right place in the tree, not just carry the right code.
  EXPECT_EQ(Node(QStringLiteral("0101"))->Parent(), Node(QStringLiteral("01")));
  EXPECT_EQ(Node(QStringLiteral("0102"))->Text(), QStringLiteral("0102 车队"));

  // 编辑项目 renames in place; the code stays.
  Choose(QStringLiteral("0102"), form->N3);
  EXPECT_FALSE(form->DBEdit1->Enabled());
  NameAndSave(QStringLiteral("车队二"));
  EXPECT_EQ(Departments(), QStringLiteral("01=行政部 0101=O'NEIL \"后勤\"; DROP TABLE ZD_BM; --%_ 0102=车队二 02=财务部"));
}

TEST_F(DepartmentsForm, ABlankNameIsRefusedAndASixthLevelTakesNoChild) {
  // Twelve digits make six levels of two, the deepest the window accepts. The levels between are
  // left out, as the test needs just these two ends.
  AddDepartments({QStringLiteral("01"), QStringLiteral("010101010101")});
  Open();
  // A refused name keeps the editor open for a correction. A radio button
  // clicked meanwhile changes the staff list only: the department being
  // edited is written by 保存 alone.
  struct TCase {
    // One refused save: the menu command that opens the editor, the name typed, an optional radio
    // button clicked before saving, the expected message, and the dataset state that must survive
    // the refusal.
    TMenuItem* command;
    const char* name;
    TRadioButton* clickedFirst;
    const char* refusal;
    TDataSetState state;
  };
  // The last name ends in a blank, yet the message quotes it without one, so names are compared
  // after trimming and a trailing blank does not get round the duplicate check.
  const TCase cases[] = {
      {form->N2, "   ", nullptr, "数据不能为空！", dsInsert},
      {form->N3, "", form->RadioButton2, "数据不能为空！", dsEdit},  // a cleared name
      {form->N3, "部010101010101 ", nullptr, "已有名为部010101010101的部门，不能保存", dsEdit},  // another department's
  };
  const QString stored = Departments();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.refusal);
    Choose(QStringLiteral("01"), c.command);
    Name(QString::fromUtf8(c.name));
    if (c.clickedFirst) {
      // Counting the boxes shows that the radio button raised no message. The text alone would not
      // do, since an earlier case's message is still the last one.
      const std::size_t boxes = sink.Calls.size();
      ClickControl(c.clickedFirst);
      EXPECT_EQ(sink.Calls.size(), boxes) << sink.LastText().toStdString();
      EXPECT_EQ(data->bmxx->State(), c.state);
    }
    ClickControl(form->btnsave);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.refusal));
    EXPECT_EQ(data->bmxx->State(), c.state);
    EXPECT_TRUE(form->btnsave->Enabled());
    // Cancelling has to bring back browse state and the unlocked tree, or the next case could not
    // choose its node.
    ClickControl(form->btncancel);
    EXPECT_EQ(data->bmxx->State(), dsBrowse);
    EXPECT_TRUE(form->tvw->Enabled());
    EXPECT_EQ(Departments(), stored);
  }

  const std::size_t boxes = sink.Calls.size();
  // The item is enabled even at the sixth level, as Choose() asserts. The refusal comes as a
  // single message after the click, and no editor opens.
  Choose(QStringLiteral("010101010101"), form->N2);
  EXPECT_EQ(sink.LastText(), QStringLiteral("节点级数超过系统规定!"));
  EXPECT_EQ(sink.Calls.size(), boxes + 1);
  EXPECT_TRUE(form->tvw->Enabled());
  // A sibling adds no level, so it is still allowed here: 010101010101 is followed by
  // 010101010102. Cancelling then leaves the two original rows.
  Choose(QStringLiteral("010101010101"), form->N1);
  EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("010101010102"));
  ClickControl(form->btncancel);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm")), 2);
}

TEST_F(DepartmentsForm, TheStaffListShowsARenamedDepartmentAtOnce) {
  AddDepartments({QStringLiteral("01")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("01"), false);
  Open();
  Choose(QStringLiteral("01"), form->N3);
  NameAndSave(QStringLiteral("行政部"));
  ASSERT_EQ(Listed(), QStringLiteral("A1"));
  // The staff row was inserted with "部", so the new name proves that the list was brought up to
  // date without reopening the window.
  EXPECT_EQ(data->zgxx->FieldByName(QStringLiteral("bm_mc"))->AsString(), QStringLiteral("行政部"));
}

TEST_F(DepartmentsForm, DeletingAsksAndThenTakesTheDepartmentWithItsSubDepartmentsUnlessStaffBelongThere) {
  AddDepartments({QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("010101"), QStringLiteral("02"),
                  QStringLiteral("0201")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("010101"), true);  // departed staff belong there too
  Open();
  // The answer must be in place before the click, because the question is asked and answered while
  // Choose() is still running.
  sink.Answers = {mrCancel};
  Choose(QStringLiteral("02"), form->N4);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请确认是否要删除,并且子目录也将被删除"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm")), 5);

  sink.Answers = {mrOk};
  Choose(QStringLiteral("01"), form->N4);
  // The employee sits two levels below 01, in 010101, and has departed, yet still blocks the
  // deletion. The refusal follows the confirmed question, so it is the last text shown.
  EXPECT_EQ(sink.LastText(), QStringLiteral("该部门或其下级部门还有职工（员工A1），不能删除"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm")), 5);
  EXPECT_NE(Node(QStringLiteral("010101")), nullptr);

  sink.Answers = {mrOk};
  Choose(QStringLiteral("02"), form->N4);
  EXPECT_EQ(Departments(), QStringLiteral("01=部01 0101=部0101 010101=部010101"));
  EXPECT_EQ(Node(QStringLiteral("02")), nullptr);
  EXPECT_EQ(Node(QStringLiteral("0201")), nullptr);
}

TEST_F(DepartmentsForm, TheStaffListFollowsTheTreeTheRadioButtonsAndTheQuery) {
  AddDepartments({QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("02")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("01"), false);
  AddStaff(QStringLiteral("A2"), QStringLiteral("0101"), false);
  AddStaff(QStringLiteral("A3"), QStringLiteral("0101"), true);
  AddStaff(QStringLiteral("B1"), QStringLiteral("02"), false);
  Open();
  // With the root selected the list covers all departments but leaves out A3, who has departed.
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2,B1"));
  ClickTreeNode(form->tvw, Node(QStringLiteral("01")));
  // A department's list takes in its sub-departments: A2 belongs to 0101 and appears under 01.
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2"));
  EXPECT_EQ(data->bmxx->FieldByName(QStringLiteral("bm_no"))->AsString(), QStringLiteral("01"));
  ClickControl(form->RadioButton2);
  EXPECT_EQ(Listed(), QStringLiteral("A3"));
  ClickTreeNode(form->tvw, Node(QStringLiteral("02")));
  // Tree and radio button narrow the list together. Department 02 has no departed staff, so the
  // list is empty until the other button is clicked.
  EXPECT_EQ(Listed(), QString());
  ClickControl(form->RadioButton1);
  EXPECT_EQ(Listed(), QStringLiteral("B1"));
  ClickTreeNode(form->tvw, Node(QString()));
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2,B1"));
  SaveWindowPicture(form.get(), QStringLiteral("velmora-departments"));
  EXPECT_EQ(form->dcDBGrid1->Selected()->Count(), 11);

  // The query's result stays when the window is active again.
  sink.OnModal = [](TCustomForm* shown) {
    auto* query = dynamic_cast<Tfrm_ygfind*>(shown);
    ASSERT_NE(query, nullptr);
    query->field1->SetItemIndex(1);  // 姓名
    query->value1->SetText(QStringLiteral("员工A"));
    ClickControl(query->btnok);
  };
  ClickControl(form->btnfind);
  form->FormActivate();
  // Part of a name is enough to match, and departed A3 is found although the radio button
  // currently hides departed staff. Activation must not replace this result with the tree's list.
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2,A3"));
  ClickTreeNode(form->tvw, Node(QString()));
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2,B1")) << "a click on the selected root reads the list again";

  form->Close();
  // The datasets belong to the shared data module and outlive the window, so closing has to leave
  // them inactive and the staff query back at its plain text.
  EXPECT_FALSE(data->zgxx->Active());
  EXPECT_FALSE(data->bmxx->Active());
  EXPECT_EQ(data->zgxx->SQL()->Text().trimmed(), QStringLiteral("select * from zd_zg"));
  // Leaves the pointer null, so the fixture's destructor does not close the window a second time.
  form.reset();
}

TEST_F(DepartmentsForm, StaffCommandsAskFirstAndPrintingShowsTheReports) {
  Open();
  // An empty list: nothing to edit, delete or print.
  for (TButton* button : {form->btnedit, form->btndelete, form->btnprint, form->btnnew}) ClickControl(button);
  EXPECT_TRUE(sink.Calls.empty());
  // The rows below are inserted directly into the tables, so the window is closed and opened
  // afresh to read them.
  form->Close();

  AddDepartments({QStringLiteral("01")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("01"), false);
  AddStaff(QStringLiteral("A2"), QStringLiteral("01"), false);
  Open();
  ClickControl(form->btnprint);
  EXPECT_TRUE(form->PopupMenu2->PopupWidget()->isVisible());
  form->PopupMenu2->PopupWidget()->hide();
  for (TMenuItem* item : {form->N5, form->N6}) {
    // Remembering the count before each click shows that each item brings up exactly one preview.
    const int shown = previewsShown;
    item->Click();
    EXPECT_EQ(previewsShown, shown + 1);
  }
  QString opened;
  sink.OnModal = [&opened](TCustomForm* modal) { opened = modal->Caption(); };
  ClickControl(form->btnimport);
  EXPECT_EQ(opened, QStringLiteral("员工记录导入向导"));
  // Cleared so that the handler, which holds a reference to a local variable, does not act on
  // later windows.
  sink.OnModal = nullptr;

  // Deletion applies to the current row, so the cursor is put on A2 first; A1 must survive.
  ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(QStringLiteral("A2")), {}));
  sink.Answers = {mrCancel};
  ClickControl(form->btndelete);
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否要删除该职工？"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg")), 2);
  sink.Answers = {mrOk};
  ClickControl(form->btndelete);
  EXPECT_EQ(Listed(), QStringLiteral("A1"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg where zg_no='A2'")), 0);
}

TEST_F(DepartmentsForm, NewAndEditOpenTheStaffRecordAndTheListShowsWhatWasSaved) {
  AddDepartments({QStringLiteral("01")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("01"), false);
  Open();
  sink.OnModal = [](TCustomForm* shown) {
    auto* record = dynamic_cast<Tfrm_zgedit*>(shown);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->AddMode());
    // The handler captures nothing, so it reaches the dataset through the global dm. The new
    // record already carries a default value before anything is typed.
    EXPECT_EQ(dm->zgxx->FieldByName(QStringLiteral("zg_xb"))->AsString(), QStringLiteral("男"));
    ClickControl(record->btncancel);
  };
  ClickControl(form->btnnew);
  // Cancelling must drop the record that was begun: the list is unchanged and the dataset is back
  // in browse state.
  EXPECT_EQ(Listed(), QStringLiteral("A1"));
  EXPECT_EQ(data->zgxx->State(), dsBrowse);

  sink.OnModal = [](TCustomForm* shown) {
    auto* record = dynamic_cast<Tfrm_zgedit*>(shown);
    ASSERT_NE(record, nullptr);
    // Typed in lower case but listed and stored as A2, so the number is upper-cased on the way.
    TypeText(record->zg_no->Handle(), QStringLiteral("a2"));
    TypeText(record->zg_xm->Handle(), QStringLiteral("李四"));
    ClickControl(record->SpeedButton1);
    // Item 0 is the root, so item 1 is department 01, which the query on bm_no at the end
    // confirms.
    DoubleClickTreeNode(record->tvw, record->tvw->Items()->Item(1));
    ClickControl(record->btnok);
  };
  ClickControl(form->btnnew);
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2"));

  // Listed() has just moved the cursor through the list, so A2 must be found again before its row
  // number is used for the double click.
  ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(QStringLiteral("A2")), {}));
  sink.OnModal = [](TCustomForm* shown) {
    auto* record = dynamic_cast<Tfrm_zgedit*>(shown);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->AddMode());
    EXPECT_FALSE(record->zg_no->Enabled());
    PressKey(record->zg_xm->Handle(), Qt::Key_End);
    TypeText(record->zg_xm->Handle(), QStringLiteral("丰"));
    ClickControl(record->btnok);
  };
  DoubleClickGridCell(form->dcDBGrid1, 1, data->zgxx->RecNo());
  EXPECT_EQ(Value(QStringLiteral("select zg_xm from zd_zg where zg_no='A2'")).AsString(), QStringLiteral("李四丰"));
  EXPECT_EQ(Value(QStringLiteral("select bm_no from zd_zg where zg_no='A2'")).AsString(), QStringLiteral("01"));
  // Two new records and one edit make three modal windows; a higher count would mean that a
  // command opened an extra one.
  EXPECT_EQ(sink.ModalCount, 3);
}

TEST_F(DepartmentsForm, StaffTheImportWizardWroteAreListedWhenItCloses) {
  AddDepartments({QStringLiteral("01")});
  AddStaff(QStringLiteral("A1"), QStringLiteral("01"), false);
  Open();
  // The row is inserted while the wizard is open, behind the staff list's back. It can only appear
  // if the window reads its list again afterwards.
  sink.OnModal = [this](TCustomForm* shown) {
    ASSERT_NE(dynamic_cast<Tfrm_zgimport*>(shown), nullptr);
    AddStaff(QStringLiteral("A2"), QStringLiteral("01"), false);  // as its write-back does
  };
  ClickControl(form->btnimport);
  form->FormActivate();  // the window is active again
  EXPECT_EQ(Listed(), QStringLiteral("A1,A2"));
}

TEST_F(DepartmentsForm, ExportWritesTheStaffListAfterTheQuestion) {
  SKIP_WITHOUT_XLSX_WRITER();
  // The leading zeros show whether the number is exported as text; as a numeric cell it would come
  // back as 7.
  AddStaff(QStringLiteral("007"), QStringLiteral("01"), false);
  Open();
  const QString path = ExportPath(QStringLiteral("员工记录"));
  // Removes any file left by an earlier run, so that its absence after the cancelled question
  // means something.
  QFile::remove(path);
  sink.Answers = {mrCancel};
  ClickControl(form->btnexport);
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否将记录导出至Excel？"));
  EXPECT_FALSE(QFile::exists(path));
  sink.Answers = {mrOk};
  ClickControl(form->btnexport);
  EXPECT_EQ(sink.LastText(), QStringLiteral("导出EXECL文件完毕，路径为：") + path);
  const TSheet sheet = ReadWorkbookSheet(path, WorkbookSheetNames(path).first());
  // One header row and one employee. The assertion is fatal because the lines below index both
  // rows.
  ASSERT_EQ(sheet.rows.size(), 2u);
  EXPECT_EQ(sheet.rows[0][0].AsString(), QStringLiteral("编号"));
  EXPECT_EQ(sheet.rows[1][0].AsString(), QStringLiteral("007"));
  QFile::remove(path);
}

}  // namespace
