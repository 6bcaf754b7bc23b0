// The rights dialog driven by the keyboard on an X server with a window
// manager, opened from the main window's 权限设置: the ticks follow the group
// that the arrow keys, End and Home make current, 编辑, 保存 store the
// rights shown for the group shown, a refusal while editing is the
// window's only answer, and a user saved into another group is shown there.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/main_window/main_window.h"
#include "app/rights/function_table.h"
#include "app/rights/rights_form.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>
#include <functional>

namespace {

const QString kBuyers = QStringLiteral("101000000000000000000000");
const QString kStorekeepers = QStringLiteral("010100000000000000000001");

class RightsByKeyboard : public AppFixture {
protected:
  RightsByKeyboard() {
    data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc,ms,gn) values('002','采购','',:pbuy),"
                                          "('003','库管','',:pstore)"),
                           {{QStringLiteral("pbuy"), Variant(kBuyers)}, {QStringLiteral("pstore"), Variant(kStorekeepers)}});
  }

  static QString Ticks(Tfrm_qxsz* window) {
    QString ticks;
    for (int i = 0; i < window->gnsz->Items()->Count(); ++i) ticks += window->gnsz->Checked(i) ? u'1' : u'0';
    return ticks;
  }
  static QString CurrentGroup() { return dm->zhms->FieldByName(QStringLiteral("zh"))->AsString(); }
  // The user the users page stands on, with its group as the list shows it.
  static QString UserShown(Tfrm_qxsz* window) {
    return window->yhdetail->FieldByName(QStringLiteral("yhname"))->AsString() + u' ' +
           window->yhdetail->FieldByName(QStringLiteral("zh"))->AsString();
  }

  // Keys to the groups grid; answers once the group is current.
  static bool KeysMakeCurrent(const QStringList& keys, const QString& group) {
    KeyboardKeys(keys);
    return WaitFor([&] { return CurrentGroup() == group; });
  }

  // Opens the window from the main window's 权限设置 and runs steps in it
  // once it is active; closes it after them.
  void InRightsWindow(const std::function<void(Tfrm_qxsz*)>& steps) {
    Tfrm_main main(nullptr);
    RebuildFunctionTable(main.MainMenu1);
    sink.OnModal = [&](TCustomForm* shown) {
      auto* window = dynamic_cast<Tfrm_qxsz*>(shown);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
      steps(window);
      window->Close();
    };
    main.qxsz->Execute();
    sink.OnModal = nullptr;
    EXPECT_EQ(sink.ModalCount, 1);
  }

  static void EditAndSave(Tfrm_qxsz* window, const QString& description) {
    PointerClick(CentreOf(window->btnedit));
    ASSERT_TRUE(WaitFor([&] { return window->btnsave->Enabled(); }));
    if (!description.isEmpty()) TypeText(window->zms->Handle(), description);
    PointerClick(CentreOf(window->btnsave));
    ASSERT_TRUE(WaitFor([&] { return window->btnedit->Enabled(); }));
  }

  QString StoredRights(const char* group) const {
    return Value(QStringLiteral("select gn from qx_zhms where zh='%1'").arg(QLatin1String(group))).AsString();
  }
};

TEST_F(RightsByKeyboard, TheTicksFollowTheKeysAndSaveStoresThemForTheGroupShown) {
  InRightsWindow([&](Tfrm_qxsz* window) {
    TDBGrid* groups = window->DBGrid3;
    PointerClick(CentreOf(groups, groups->CellRect(1, 1)));
    ASSERT_TRUE(WaitFor([groups] { return groups->Focused(); }));
    EXPECT_EQ(Ticks(window), QString(24, u'1'));

    ASSERT_TRUE(KeysMakeCurrent({QStringLiteral("Down")}, QStringLiteral("002")));
    EXPECT_EQ(Ticks(window), kBuyers);
    SaveScreen(QStringLiteral("rights-by-keyboard"));
    EditAndSave(window, QStringLiteral("办公用品采购"));

    PointerClick(CentreOf(groups, groups->CellRect(1, 2)));
    ASSERT_TRUE(KeysMakeCurrent({QStringLiteral("End")}, QStringLiteral("003")));
    EXPECT_EQ(Ticks(window), kStorekeepers);
    EditAndSave(window, QString());
    PointerClick(CentreOf(groups, groups->CellRect(1, 3)));  // the focus back, on the same group
    ASSERT_TRUE(KeysMakeCurrent({QStringLiteral("Up")}, QStringLiteral("002")));
    EXPECT_EQ(Ticks(window), kBuyers);
    ASSERT_TRUE(KeysMakeCurrent({QStringLiteral("Home")}, QStringLiteral("001")));
    EXPECT_EQ(Ticks(window), QString(24, u'1'));
  });
  EXPECT_EQ(StoredRights("002"), kBuyers);
  EXPECT_EQ(StoredRights("003"), kStorekeepers);
  EXPECT_EQ(Value(QStringLiteral("select ms from qx_zhms where zh='002'")).AsString(), QStringLiteral("办公用品采购"));
  EXPECT_TRUE(sink.Calls.empty());
}

// A refusal while editing is the window's only answer, the focus on a box
// that can take it (the group number is disabled while editing); after
// 添加 and 恢复 the user name shows as stored (admin is no staff number).
TEST_F(RightsByKeyboard, ARefusalWhileEditingIsTheOnlyAnswerAndNamesShowAsStored) {
  InRightsWindow([&](Tfrm_qxsz* window) {
    PointerClick(CentreOf(window->btnedit));
    ASSERT_TRUE(WaitFor([window] { return window->zmc->Focused(); }));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
    ASSERT_TRUE(WaitFor([window] { return window->zmc->Text().isEmpty(); }));
    PointerClick(CentreOf(window->btnsave));
    ASSERT_TRUE(WaitFor([&] { return !sink.Calls.empty(); }));
    EXPECT_EQ(sink.LastText(), QStringLiteral("组号和组名称不能为空，请输入！"));
    EXPECT_TRUE(WaitFor([window] { return window->zmc->Focused(); }));
    PointerClick(CentreOf(window->btncancel));
    ASSERT_TRUE(WaitFor([window] { return window->btnedit->Enabled(); }));

    window->PageControl1->SetActivePage(window->TabSheet2);
    PointerClick(CentreOf(window->btnadd));
    ASSERT_TRUE(WaitFor([window] { return window->yhm->Focused() && dm->zgxx->Active(); }));
    PointerClick(CentreOf(window->btncancel));
    ASSERT_TRUE(WaitFor([window] { return window->btnadd->Enabled(); }));
    EXPECT_EQ(window->yhm->Text(), QStringLiteral("admin"));
    PointerClick(CentreOf(window->btnedit));
    ASSERT_TRUE(WaitFor([window] { return window->btnsave->Enabled(); }));
    PointerClick(CentreOf(window->btnsave));
    EXPECT_TRUE(WaitFor([window] { return window->btnedit->Enabled(); }));
  });
  ASSERT_EQ(sink.Calls.size(), 1u) << sink.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select mc from qx_zhms where zh='001'")).AsString(), QStringLiteral("系统管理员"));
  EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='admin'")).AsString(), QStringLiteral("001"));
}

// A user moved to another group and saved is shown as stored: the lists
// are read again, with the user among the users of its new group, that
// group current.
TEST_F(RightsByKeyboard, AUserMovedToAnotherGroupIsShownUnderItsNewGroup) {
  data->gdzccon->Execute(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('clerk','','002',0)"));
  InRightsWindow([&](Tfrm_qxsz* window) {
    PointerClick(CentreOf(window->DBGrid3, window->DBGrid3->CellRect(1, 2)));
    ASSERT_TRUE(WaitFor([] { return CurrentGroup() == QStringLiteral("002"); }));
    window->PageControl1->SetActivePage(window->TabSheet2);
    ASSERT_EQ(UserShown(window), QStringLiteral("clerk 002"));
    PointerClick(CentreOf(window->btnedit));
    ASSERT_TRUE(WaitFor([window] { return window->btnsave->Enabled(); }));
    PointerClick(CentreOf(window->lszh));
    ASSERT_TRUE(WaitFor([window] { return window->lszh->Focused(); }));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3")});
    ASSERT_TRUE(WaitFor([window] { return window->lszh->Text() == QStringLiteral("003"); }));
    PointerClick(CentreOf(window->btnsave));
    ASSERT_TRUE(WaitFor([window] { return window->btnedit->Enabled(); }));
    EXPECT_EQ(CurrentGroup(), QStringLiteral("003"));
    EXPECT_EQ(UserShown(window), QStringLiteral("clerk 003"));
    EXPECT_EQ(window->yhdetail->RecordCount(), 1);
  });
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select group_concat(yhname||zh) from qx_yh")).AsString(),
            QStringLiteral("admin001,clerk003"));
}

}  // namespace
