// The departments and staff window on an X server with a window manager,
// opened as the main window opens it, with a department editor and a staff
// list side by side: the staff list shows what a save stored, and the
// controls beside a department being edited never write it.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/staff/departments_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/db_controls/db_edit.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace {

class DepartmentsWindow : public AppFixture {
protected:
  DepartmentsWindow() {
    for (const char* sql : {"insert into zd_bm(bm_no,bm_mc) values('01','行政部')",
                            "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A01','张三','01','行政部',0)"})
      data->gdzccon->Execute(QString::fromUtf8(sql));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~DepartmentsWindow() override { Application->OnException = handler_; }

  // The staff list's departments, as the window's staff grid shows them.
  static QString ListedDepartments() {
    QStringList names;
    for (dm->zgxx->First(); !dm->zgxx->Eof(); dm->zgxx->Next())
      names << dm->zgxx->FieldByName(QStringLiteral("bm_mc"))->AsString();
    return names.join(u',');
  }

private:
  TExceptionEvent handler_;
};

// 编辑项目 with the name cleared: the radio buttons change the staff list
// only (no box); 保存 refuses the empty name. A rename saved then shows on
// the staff list at once.
TEST_F(DepartmentsWindow, TheRadioButtonsLeaveAnEditedDepartmentAndTheStaffListShowsTheNameSaved) {
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_bmsz*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow() && window->tvw->Items()->Count() == 2; }));
    TTreeNode* department = window->tvw->Items()->GetFirstNode()->getFirstChild();
    PointerClick(CentreOf(window->tvw, department->DisplayRect(true)));
    ASSERT_TRUE(WaitFor([] { return ListedDepartments() == QStringLiteral("行政部"); }));
    window->N3Click();  // the tree's menu
    ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->DBEdit2; }));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    ASSERT_TRUE(WaitFor([window] { return window->DBEdit2->Text().isEmpty(); }));
    PointerClick(CentreOf(window->RadioButton2));  // 离职
    EXPECT_TRUE(WaitFor([] { return dm->zgxx->IsEmpty(); })) << "no departed staff";
    PointerClick(CentreOf(window->RadioButton1));  // 在职
    EXPECT_TRUE(WaitFor([] { return !dm->zgxx->IsEmpty(); }));
    InputTaken();
    EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
    EXPECT_EQ(dm->bmxx->State(), dsEdit);
    EXPECT_TRUE(window->btnsave->Enabled()) << "still editing";
    PointerClick(CentreOf(window->btnsave));
    WaitFor([this] { return !sink.Calls.empty(); });
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据不能为空！"));
    EXPECT_EQ(sink.Calls.size(), 1u);

    PointerClick(CentreOf(window->DBEdit2));
    KeyboardKeys({QStringLiteral("f"), QStringLiteral("i"), QStringLiteral("n")});
    sink.Calls.clear();
    PointerClick(CentreOf(window->btnsave));
    ASSERT_TRUE(WaitFor([window] { return !window->btnsave->Enabled(); }));
    EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
    EXPECT_EQ(ListedDepartments(), QStringLiteral("FIN")) << "the staff list shows the name stored";
    SaveScreen(QStringLiteral("departments-renamed"));
    ran = true;
    window->Handle()->close();
  };
  Tfrm_bmsz window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
  EXPECT_EQ(Value(QStringLiteral("select bm_mc from zd_bm")).AsString() + u'/' +
                Value(QStringLiteral("select bm_mc from zd_zg")).AsString(),
            QStringLiteral("FIN/FIN"));
}

}  // namespace
