// The groups, users and rights dialog driven with mouse and keys: a group
// added with rights ticked comes back with them, a user is picked from the
// staff through the lookup combo, typed texts reach the file verbatim, a
// failing save leaves the file as it was, and the refusals of the
// administrators' group.
#include "app_fixture.h"
#include "function_menu.h"

#include "app/data_module/data_module.h"
#include "app/rights/function_table.h"
#include "app/rights/rights_form.h"
#include "app/rights/rights_records.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/app/window_input.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Texts users may type: quotes, Chinese and SQL metacharacters.
const QString kOddGroup = QStringLiteral("0'2");
const QString kOddName = QStringLiteral("采购'组\"; drop table qx_yh;--");
// The quote has to be doubled in the SQL literals below (O''1%), and the percent sign would be a
// wildcard if the name were ever matched with like.
const QString kOddStaff = QStringLiteral("O'1%");

// Each test starts with a function table built from parts.menu, two staff rows and an open dialog.
// The tests then act through the controls and read the outcome back by SQL, while the boxes shown
// are collected in sink.
class RightsForm : public AppFixture {
protected:
  // The function table and the staff are in the database before the dialog opens. The odd staff
  // number goes in as a bound value, so its quote needs no doubling here.
  void SetUp() override {
    RebuildFunctionTable(parts.menu);
    data->gdzccon->Execute(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_mc) values(:a,'张三','办公室'),"
                                          "(:b,'李四','办公室')"),
                           {{QStringLiteral("a"), QStringLiteral("A01")}, {QStringLiteral("b"), kOddStaff}});
    Open();
  }

  void Open() {
    form = std::make_unique<Tfrm_qxsz>(nullptr);
    form->Show();
    QApplication::processEvents();
  }
  // The old dialog is destroyed before the new one is made. Without the reset, make_unique would
  // construct the second while the first still existed.
  void Reopen() {
    form->Close();
    form.reset();
    Open();
  }

  // The pending events are run before returning, so that a check right after the click sees what
  // the click set off.
  void Click(TControl* control) {
    ClickControl(control);
    QApplication::processEvents();
  }
  // Clears nothing itself: a test that replaces a value empties the box with SetText first.
  void Type(TWinControl* control, const QString& text) {
    control->SetFocus();
    TypeText(control->Handle(), text);
  }
  // A click on the item, then Space ticks or unticks it.
  void Tick(int item) {
    // Item rectangles are known only to the Qt widget, so this relies on gnsz being backed by a
    // QListWidget.
    auto* list = static_cast<QListWidget*>(form->gnsz->Handle());
    const QRect rect = list->visualItemRect(list->item(item));
    // visualItemRect answers in viewport coordinates, and item views take their mouse events
    // through the viewport. The centre therefore serves as the local position unchanged, and both
    // events go to the viewport rather than the list.
    QMouseEvent press(QEvent::MouseButtonPress, rect.center(), list->viewport()->mapToGlobal(rect.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, rect.center(), list->viewport()->mapToGlobal(rect.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);
    // Keys, unlike the mouse events, go to the list itself. Space toggles, so a second Tick on the
    // same item takes the right away again.
    PressKey(list, Qt::Key_Space);
  }
  // Gives the ticks in the form of the stored gn column, one character per item in list order, so
  // the two can be compared directly: items 0 and 5 ticked give 100001 and then eighteen zeros.
  QString Checks() {
    QString checks;
    for (int i = 0; i < form->gnsz->Items()->Count(); ++i) checks += form->gnsz->Checked(i) ? u'1' : u'0';
    return checks;
  }
  // Makes the group current through its row of the groups grid.
  void ChooseGroup(const QString& group) {
    // Grid rows count from 1 here, so the last record is row RecordCount itself. The click moves
    // dm->zhms to the record, which is why the number is read only afterwards, and the loop stops
    // with the wanted group current.
    for (int row = 1; row <= dm->zhms->RecordCount(); ++row) {
      ClickGridCell(form->DBGrid3, 1, row);
      QApplication::processEvents();
      if (dm->zhms->FieldByName(QStringLiteral("zh"))->AsString() == group) return;
    }
    // FAIL leaves this helper only: the calling test runs on with the last group clicked.
    FAIL() << "no group " << group.toStdString();
  }
  // Leaves the new group unsaved, so the caller can tick rights before it saves or cancels.
  void AddGroup(const QString& group, const QString& name) {
    Click(form->btnadd);
    Type(form->zh, group);
    Type(form->zmc, name);
  }
  // Holds every text since sink.Calls was last cleared. A test with several stages clears it
  // between them or looks at the last text alone.
  std::vector<QString> Boxes() const {
    std::vector<QString> texts;
    for (const TMessageBoxCall& call : sink.Calls) texts.push_back(call.Text);
    return texts;
  }

  // Declared before form, so the dialog is destroyed first and the menu it was set up with
  // outlives it.
  TFunctionMenu parts;
  std::unique_ptr<Tfrm_qxsz> form;
};

TEST_F(RightsForm, AddedGroupKeepsItsTickedRightsAndOddTextsVerbatim) {
  EXPECT_EQ(Checks(), QString(24, u'1')) << "the administrators' group is shown first";
  AddGroup(kOddGroup, kOddName);
  EXPECT_EQ(Checks(), QString(24, u'0'));
  Tick(0);
  Tick(5);
  Click(form->btnsave);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Value(QStringLiteral("select mc from qx_zhms where zh='0''2'")).AsString(), kOddName);
  // Items 0 and 5 were ticked, so characters 0 and 5 are 1, and the eighteen zeros fill the string
  // up to its 24 functions.
  const QString expected = QStringLiteral("100001") + QString(18, u'0');
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_zhms where zh='0''2'")).AsString(), expected);
  // The group name contains a drop of this very table. The administrator's row still being there
  // shows that the name was stored as text and not run.
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh")), 1);
  EXPECT_TRUE(form->btnadd->Enabled());
  EXPECT_FALSE(form->btnsave->Enabled());
  EXPECT_FALSE(form->zh->Enabled());

  Reopen();
  ChooseGroup(kOddGroup);
  EXPECT_EQ(Checks(), expected);
  EXPECT_FALSE(form->gnsz->ItemEnabled(0)) << "rights are ticked only while editing";

  // Editing a right away and back to the administrators.
  Click(form->btnedit);
  EXPECT_FALSE(form->zh->Enabled()) << "a group number is never changed";
  // Item 5 was ticked when the group was stored, so this takes it away and only item 0 stays
  // granted.
  Tick(5);
  Click(form->btnsave);
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_zhms where zh='0''2'")).AsString(),
            QStringLiteral("1") + QString(23, u'0'));
}

TEST_F(RightsForm, AdministratorsAlwaysShowAndSaveEveryRight) {
  // The stored string is both too short and all refusals, so the full set of ticks below can only
  // come from the group being the administrators'.
  data->gdzccon->Execute(QStringLiteral("update qx_zhms set gn='0000' where zh='001'"));
  Reopen();
  EXPECT_EQ(Checks(), QString(24, u'1'));
  Click(form->btnedit);
  // Tries to take a right away. The save still writes 24 ones, so the attempt has no effect on the
  // file.
  Tick(3);
  Click(form->btnsave);
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_zhms where zh='001'")).AsString(), QString(24, u'1'));
}

TEST_F(RightsForm, UserIsPickedFromTheStaffThroughTheLookupCombo) {
  form->PageControl1->SelectNextPage(true);
  // Everything below works on the users page, so the test stops here if the page did not change.
  ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
  Click(form->btnadd);
  ASSERT_TRUE(form->yhm->Focused());
  PressKey(form->yhm->Handle(), Qt::Key_F4);
  ASSERT_TRUE(form->yhm->IsDroppedDown());
  PressKey(form->yhm->Handle(), Qt::Key_Down);
  // What lands in the box is the staff number of the chosen row, not the person's name, and that
  // number is stored as the user name.
  PressKey(form->yhm->Handle(), Qt::Key_Return);
  EXPECT_EQ(form->yhm->Text(), kOddStaff);
  // The groups are counted only once the combo has the focus and the pending events have run; 001
  // is the only group so far.
  form->lszh->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->lszh->Items()->Count(), 1) << "the groups are offered";
  Type(form->lszh, QStringLiteral("001"));
  Click(form->btnsave);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='O''1%'")).AsString(), QStringLiteral("001"));

  // Switching pages while adding is refused and keeps the users page.
  Click(form->btnadd);
  form->PageControl1->SelectNextPage(true);
  EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
  EXPECT_EQ(Boxes().back(), QStringLiteral("在切换页面之前请先确认数据工作！"));
  Click(form->btncancel);
  // The two rows are the administrator and the user saved above. The one begun after that was
  // cancelled and left nothing.
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh")), 2);
}

TEST_F(RightsForm, FailingSavesLeaveTheFileAsItWas) {
  // A group number that exists: the post fails.
  AddGroup(QStringLiteral("001"), QStringLiteral("重复"));
  Click(form->btnsave);
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("数据保存有误，请检查输入项目！\r已有组号“001”")});
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_zhms")), 1);
  EXPECT_FALSE(form->btnsave->Enabled()) << "back in browse state";

  // The group row is written but its rights are refused: neither stays, and
  // the window keeps the group and its ticks for 保存 to try again.
  data->gdzccon->Execute(QStringLiteral("create trigger refuse_rights before update of gn on qx_zhms "
                                        "begin select raise(abort, 'refused'); end"));
  AddGroup(QStringLiteral("002"), QStringLiteral("采购"));
  Tick(1);
  Click(form->btnsave);
  EXPECT_EQ(Boxes().back(), QStringLiteral("权限功能保存出错"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_zhms")), 1);
  // The data set must still be inserting: the row was taken back from the file, so the next save
  // has to insert it again rather than update it.
  EXPECT_EQ(dm->zhms->State(), dsInsert);
  EXPECT_EQ(form->zh->Text() + form->zmc->Text(), QStringLiteral("002采购"));
  EXPECT_TRUE(form->gnsz->Checked(1));
  EXPECT_TRUE(form->btnsave->Enabled()) << "still editing";
  data->gdzccon->Execute(QStringLiteral("drop trigger refuse_rights"));
  // Nothing is typed or ticked again before this save, so what it stores is what the window kept
  // from the failed one.
  Click(form->btnsave);
  // Name and first two rights are read as one text: item 1 was ticked, so gn begins with 01 and
  // the whole reads 采购01.
  EXPECT_EQ(Value(QStringLiteral("select mc||substr(gn,1,2) from qx_zhms where zh='002'")).AsString(),
            QStringLiteral("采购01"));
  EXPECT_FALSE(form->btnsave->Enabled()) << "back in browse state";
}

// Group numbers and user names compare trimmed, letter case ignored, as the
// login and the rights read them; a refused save names why and stores nothing.
TEST_F(RightsForm, BlankTakenAndUnknownNumbersAndNamesAreRefusedNamingWhy) {
  data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc) values('Q02','库管')"));
  // The group was inserted by SQL behind the data set's back, so the rows are read again before
  // the window works with them.
  dm->zhms->Requery();
  struct TCase {
    // Picks the page, and with it the pair of boxes that first and second are typed into.
    bool usersPage;
    const char* first;   // group number / user name
    const char* second;  // group name / the user's group
    const char* expected;
  };
  // The expected texts show how names are compared and quoted: 001 with blanks around it is
  // reported without them, q02 is reported as the stored Q02, and ADMIN as the stored admin.
  const TCase cases[] = {
      {false, "   ", "空号", "组号和组名称不能为空，请输入！"},
      {false, "Q02", "   ", "组号和组名称不能为空，请输入！"},
      {false, " 001 ", "重复", "数据保存有误，请检查输入项目！\r已有组号“001”"},
      {false, "q02", "重复", "数据保存有误，请检查输入项目！\r已有组号“Q02”"},
      {true, "   ", "001", "用户名和隶属组号不能为空，请输入！"},
      {true, "A01", "   ", "用户名和隶属组号不能为空，请输入！"},
      {true, "A01", "999", "数据保存有误，请检查输入项目！\r隶属组号“999”不存在"},
      {true, " ADMIN ", "001", "数据保存有误，请检查输入项目！\r已有用户“admin”"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.first);
    // Each case is compared with the whole list of boxes, so those of the case before must be
    // gone.
    sink.Calls.clear();
    form->PageControl1->SetActivePage(c.usersPage ? form->TabSheet2 : form->TabSheet1);
    Click(form->btnadd);
    // The boxes are of different control classes, and the cast gives both branches the common type
    // that Type takes.
    Type(c.usersPage ? static_cast<TWinControl*>(form->yhm) : form->zh, QString::fromUtf8(c.first));
    Type(c.usersPage ? static_cast<TWinControl*>(form->lszh) : form->zmc, QString::fromUtf8(c.second));
    Click(form->btnsave);
    EXPECT_EQ(Boxes(), std::vector<QString>{QString::fromUtf8(c.expected)});
    // A blank entry leaves the window editing, while a group number already taken ends the edit.
    // Cancelling only when 保存 is still enabled brings either kind back to browsing for the next
    // case.
    if (form->btnsave->Enabled()) Click(form->btncancel);
    EXPECT_EQ(RowCount(QStringLiteral("select * from qx_zhms")), 2);
    EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh")), 1);
  }

  // Blanks around a new number or name are no part of it.
  sink.Calls.clear();
  form->PageControl1->SetActivePage(form->TabSheet1);
  AddGroup(QStringLiteral(" 005 "), QStringLiteral("采购"));
  Tick(2);
  Click(form->btnsave);
  // The lookup is by 005 without blanks and would find no row if they had been stored. Item 2 was
  // ticked, hence 001 at the front.
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_zhms where zh='005'")).AsString(),
            QStringLiteral("001") + QString(21, u'0'));
  form->PageControl1->SetActivePage(form->TabSheet2);
  Click(form->btnadd);
  Type(form->yhm, QStringLiteral(" A01 "));
  Type(form->lszh, QStringLiteral(" 005 "));
  Click(form->btnsave);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh where yhname='A01' and zh='005'")), 1);

  // Another data set over the users meets the same check on its post.
  dm->yhxx->Open();
  dm->yhxx->Append();
  dm->yhxx->FieldByName(QStringLiteral("yhname"))->SetAsString(QStringLiteral("B02"));
  dm->yhxx->FieldByName(QStringLiteral("zh"))->SetAsString(QStringLiteral("999"));
  // No button or dialog code takes part here, so the unknown group 999 is refused by the post
  // itself.
  EXPECT_THROW(dm->yhxx->Post(), EAccountRefused);
  // The refused record is dropped, unlike the group whose rights could not be written, which stays
  // in insert state.
  EXPECT_EQ(dm->yhxx->State(), dsBrowse);
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh")), 2);
  dm->yhxx->Close();
}

TEST_F(RightsForm, RefusalsKeepTheAdministratorsAndAskBeforeDeleting) {
  struct TCase {
    const char* name;
    bool usersPage;
    const char* expected;
  };
  // Neither case selects anything first: the administrators' group is the current one when the
  // window opens, and admin is the only user on the other page.
  const TCase cases[] = {
      {"the administrators' group", false, "此组号为系统保留，不得删除！"},
      {"the only administrator", true, "至少保留一位系统管理员，不得删除！"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Calls.clear();
    form->PageControl1->SetActivePage(c.usersPage ? form->TabSheet2 : form->TabSheet1);
    Click(form->btndelete);
    // Exactly one box means the refusal came without a question before it. The test must stop
    // otherwise, as the first call is read next.
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, QString::fromUtf8(c.expected));
    EXPECT_EQ(sink.Calls[0].Type, mtError);
  }
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh")), 1);

  // An empty group number is refused and keeps the edit state.
  form->PageControl1->SetActivePage(form->TabSheet1);
  sink.Calls.clear();
  AddGroup(QString(), QStringLiteral("无号"));
  Click(form->btnsave);
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("组号和组名称不能为空，请输入！")});
  EXPECT_TRUE(form->btnsave->Enabled());
  Click(form->btncancel);

  // Another group goes after the question, with its users.
  data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc) values('003','库管');"
                                        "insert into qx_yh(yhname,zh) values('王五','003'),('赵六','001')"));
  dm->zhms->Requery();
  ChooseGroup(QStringLiteral("003"));
  // Answers holds the replies given to the boxes to come. With 否 both groups must still be there,
  // which the next count checks.
  sink.Answers = {mrNo};
  Click(form->btndelete);
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_zhms")), 2);
  sink.Answers = {mrYes};
  Click(form->btndelete);
  EXPECT_EQ(sink.Calls.back().Text, QStringLiteral("确认删除此组和组用户吗？"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_zhms where zh='003'")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh where zh='003'")), 0);

  // One of two administrators may go.
  ChooseGroup(QStringLiteral("001"));
  form->PageControl1->SetActivePage(form->TabSheet2);
  sink.Answers = {mrYes};
  Click(form->btndelete);
  // Group 001 had admin and the user added above, so one deletion is allowed and one administrator
  // remains.
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh where zh='001'")), 1);
}

// A refusal is the window's only answer, the focus on a box that can take
// it (the number and the user name are disabled while editing), and every
// user name shows as stored whatever was pressed before: admin is no staff
// number, which the staff list picked from while adding lacks.
TEST_F(RightsForm, ARefusalIsTheOnlyAnswerAndUserNamesShowAsStored) {
  Click(form->btnedit);
  form->zmc->SetFocus();
  form->zmc->SetText(QString());
  Click(form->btnsave);
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("组号和组名称不能为空，请输入！")});
  EXPECT_TRUE(form->zmc->Focused());
  EXPECT_TRUE(form->btnsave->Enabled()) << "still editing";
  // The box was emptied before, so it holds just this text; the blanks around it are not stored.
  Type(form->zmc, QStringLiteral("  组二  "));
  Click(form->btnsave);
  EXPECT_EQ(Value(QStringLiteral("select mc from qx_zhms where zh='001'")).AsString(), QStringLiteral("组二"));

  sink.Calls.clear();
  form->PageControl1->SetActivePage(form->TabSheet2);
  Click(form->btnadd);
  Type(form->yhm, QStringLiteral("A01"));
  Type(form->lszh, QStringLiteral("001"));
  Click(form->btnsave);
  // Goes back from the user just added to the first row, admin, whose name is not among the staff
  // numbers.
  ClickGridCell(form->DBGrid2, 1, 1);
  QApplication::processEvents();
  EXPECT_EQ(form->yhm->Text(), QStringLiteral("admin")) << "after 添加";
  Click(form->btnadd);
  Click(form->btncancel);
  EXPECT_EQ(form->yhm->Text(), QStringLiteral("admin")) << "after 恢复";
  // Saves admin with nothing changed: a user name outside the staff list must not be refused or
  // bring up a box.
  Click(form->btnedit);
  Click(form->btnsave);
  EXPECT_TRUE(Boxes().empty());

  Click(form->btnedit);
  form->lszh->SetFocus();
  form->lszh->SetText(QString());
  Click(form->btnsave);
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("用户名和隶属组号不能为空，请输入！")});
  EXPECT_TRUE(form->lszh->Focused());
  Click(form->btncancel);
  // Both users are still in 001, so the emptied group of the cancelled edit never reached the
  // file.
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_yh where yhname in ('admin','A01') and zh='001'")), 2);
}

TEST_F(RightsForm, UsersPageShowsTheUserAndItsGroupAndEditsKeepThem) {
  SaveWindowPicture(form.get(), QStringLiteral("velmora-rights-groups"));
  form->PageControl1->SelectNextPage(true);
  QApplication::processEvents();
  SaveWindowPicture(form.get(), QStringLiteral("velmora-rights-users"));
  EXPECT_EQ(form->yhm->Text(), QStringLiteral("admin"));
  EXPECT_EQ(form->lszh->Text(), QStringLiteral("001"));

  Click(form->btnedit);
  EXPECT_FALSE(form->yhm->Enabled()) << "a user name is never changed";
  form->lszh->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->lszh->Text(), QStringLiteral("001")) << "offering the groups keeps the one shown";
  Click(form->btnsave);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='admin'")).AsString(), QStringLiteral("001"));

  // Moving the only administrator to another group would leave none.
  data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc) values('003','库管')"));
  Click(form->btnedit);
  form->lszh->SetFocus();
  QApplication::processEvents();
  // Focusing the combo keeps the 001 it shows, so the box is emptied for the typed number to stand
  // alone.
  form->lszh->SetText(QString());
  Type(form->lszh, QStringLiteral("003"));
  Click(form->btnsave);
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("至少保留一位系统管理员，不得修改其组号！")});
  EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='admin'")).AsString(), QStringLiteral("001"));
  // The test presses no 恢复 here: the refusal itself puts the stored group back in the box.
  EXPECT_EQ(form->lszh->Text(), QStringLiteral("001")) << "the window shows the file";
}

}  // namespace
