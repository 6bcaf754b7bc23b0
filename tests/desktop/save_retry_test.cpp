// The windows that save on an X server with a window manager, each opened
// as the main window opens it, on a disk that fills: the save's commit
// fails, the box names the full disk, and the window still shows what was
// typed; with room made, one more click of the same button stores exactly
// that and the window shows what is stored (a user moved to another group
// in 权限设置 included). A 新开单据 that fails leaves the
// document shown as it was, and a quit goes on without the logout time,
// which the program's log then names with its cause.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/main_window/main_window.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list.h"
#include "app/rights/rights_form.h"
#include "app/staff/departments_form.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "app/stock/stock_document_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "app/stock/stocktaking_form.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/lookup/lookup_combo.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/captured_log.h"
#include "tests/support/failing_disk.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <string>
#include <utility>

namespace {

// Gives each test a small stock database behind a disk whose commits can be made to fail, and the
// program's own exception handler, so that an error escaping a click becomes the box a user would
// see. ClickFailingThenWithRoom does the common part, one click that fails and one that succeeds,
// and Contents() turns the tables into a text that can be compared before and after.
class SaveRetry : public AppFixture {
protected:
  SaveRetry() {
    // One goods row with stock 10 and lower limit 1, and one department, are what the expected
    // texts below start from: before any window has run, Contents() gives |行政部|001系统管理员|10/0/1|.
    for (const char* sql : {"insert into zd_hplb(mc) values('文具')",
                            "insert into hpzl(hplbmc,hpgg,pysm,xkcl,kcxx) values('文具','铅笔','QB',10,1)",
                            "insert into zd_bm(bm_no,bm_mc) values('01','行政部')"})
      data->gdzccon->Execute(QString::fromUtf8(sql));
    // The connection goes through the failing disk.
    data->gdzccon->Close();
    data->gdzccon->SetConnectionString(ConnectionStringFor(DatabasePath()));
    data->gdzccon->Open();
    // Application is global, so the handler found here is kept and the destructor puts it back for
    // whatever runs next.
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  // The connection closes in this body because disk_ is destroyed right after it, while the data
  // module belongs to the base class and goes later; left open, the connection would outlast the
  // disk it writes through.
  ~SaveRetry() override {
    Application->OnException = handler_;
    data->gdzccon->Close();
  }

  // Clicks the control with the commit failing, checks what the window
  // kept, then clicks it again with room made.
  void ClickFailingThenWithRoom(TControl* control, const QString& sentence, const std::function<void()>& checkKept) {
    // ClickFailingThenWithRoom expects this cause in every failing box. A window with a sentence
    // of its own puts it first, with a carriage return between, as in 权限功能保存出错 and then this text;
    // an empty sentence means the box holds the cause alone.
    const QString fullDisk = QStringLiteral("磁盘空间已满，数据不能写入！");
    const QString stored = Contents();
    // Boxes from earlier steps are dropped, so the count of one below covers this click only.
    sink.Calls.clear();
    disk_.FailCommits();
    PointerClick(CentreOf(control, control->ClientRect()));
    // The result is not tested here: when no box comes, the checks on text and count that follow
    // report it.
    WaitFor([this] { return !sink.Calls.empty(); });
    EXPECT_EQ(sink.LastText(), sentence.isEmpty() ? fullDisk : sentence + u'\r' + fullDisk);
    EXPECT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(Contents(), stored) << "nothing stored";
    // Runs while commits still fail, so it sees the window as the failure left it, before the
    // retry changes anything.
    checkKept();
    disk_.Free();
    // Emptied again so that the caller finds only what the second click showed. What that should
    // be differs by window, a success message, no box or a closed dialog, so each caller checks it
    // after this returns.
    sink.Calls.clear();
    PointerClick(CentreOf(control, control->ClientRect()));
  }

  // The tables the windows below write, as one text.
  QString Contents() const {
    // group_concat over no rows is null, and joining null with || makes the whole text null. Units
    // and staff start empty and therefore need coalesce; the other three tables have rows from the
    // start. %g writes a stock of 10 as 10, whatever numeric type the column returns. Users are
    // not part of the text, so a test that changes qx_yh has to query it itself.
    return Value(QStringLiteral("select coalesce((select group_concat(mc) from zd_jldw),'')||'|'||"
                                "(select group_concat(bm_mc) from zd_bm)||'|'||"
                                "(select group_concat(zh||mc) from qx_zhms)||'|'||"
                                "(select group_concat(printf('%g/%g/%g',xkcl,kcpd,kcxx)) from hpzl)||'|'||"
                                "coalesce((select group_concat(zg_no||zg_xm) from zd_zg),'')"))
        .AsString();
  }

  TFailingDisk disk_;  // before the connection opens: it goes through the disk

private:
  TExceptionEvent handler_;
};

// Reads the row the data set stands on, and the tests use it on rows still being inserted or
// edited to see input that is not stored yet.
QString Text(TDataSet* rows, const char* field) { return rows->FieldByName(QLatin1String(field))->AsString(); }

// The windows share one database and run in the order of the table, so each expected text contains
// what the earlier ones stored. The goods part goes from 10/0/1 to 10/0/7 when the lower limit is
// edited and to 3/0/7 after stocktaking. Moving, removing or adding an entry changes the texts of
// those after it, and the last entry needs the group 002 and the name A01 that earlier ones
// brought in.
TEST_F(SaveRetry, ACommitThatFailsKeepsTheInputAndTheNextClickStoresIt) {
  const struct {
    const char* name;
    std::function<void(TCustomForm*)> drive;  // on the window shown
    std::function<void()> show;               // shows the window modally
    QString stored;                           // Contents() at the end
  } windows[] = {
      {"计量单位 增加→保存",
       [this](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
         ASSERT_NE(window, nullptr);
         PointerClick(CentreOf(window->btnadd, window->btnadd->ClientRect()));
         // The keys name no target and go to whatever has the focus, so 增加 must have left it in
         // the name's field.
         KeyboardKeys({QStringLiteral("B"), QStringLiteral("o"), QStringLiteral("x")});
         ClickFailingThenWithRoom(window->btnsave, QStringLiteral("数据库操作出错，本次操作未完成！"), [] {
           EXPECT_EQ(dm->simplejczl->State(), dsInsert);
           EXPECT_EQ(Text(dm->simplejczl, "mc"), QStringLiteral("Box"));
         });
         // Browse state shows that the retry posted the inserted row instead of leaving it
         // pending.
         EXPECT_EQ(dm->simplejczl->State(), dsBrowse);
         PointerClick(CentreOf(window->btnexit, window->btnexit->ClientRect()));
       },
       [] { ShowCodeListEditor(0); },
       QStringLiteral("Box|行政部|001系统管理员|10/0/1|")},
      {"货品 编辑 库存下限→保存",
       [this](TCustomForm* shown) {
         auto* dialog = dynamic_cast<Tfrm_hpxx*>(shown);
         ASSERT_NE(dialog, nullptr);
         PointerClick(CentreOf(dialog->kcxx));
         // Select all first, so that 7 replaces the old limit 1 instead of being added to it.
         KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("7")});
         ClickFailingThenWithRoom(dialog->btnsave, QStringLiteral("数据保存错误,请与我们联系，谢谢"), [dialog] {
           EXPECT_EQ(dialog->ModalResult(), mrNone);
           EXPECT_EQ(dm->hpzl->State(), dsEdit);
           EXPECT_EQ(Text(dm->hpzl, "kcxx"), QStringLiteral("7"));
         });
         EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
         // The driver below closes a window whose result is still mrNone, so the dialog is given
         // time to end itself with mrOk.
         WaitFor([dialog] { return dialog->ModalResult() == mrOk; });
       },
       [] {
         // The dialog edits the current row of dm->hpzl, so the list is opened before it and
         // closed only after it; the single goods row is the one edited.
         OpenGoodsList(QString());
         Tfrm_hpxx dialog(Application);
         dialog.ShowModal();
         CloseGoodsList();
       },
       QStringLiteral("Box|行政部|001系统管理员|10/0/7|")},
      {"部门 编辑项目→保存",
       [this](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_bmsz*>(shown);
         ASSERT_NE(window, nullptr);
         // Two nodes are the root and the one department, so once both are there the root's first
         // child is 行政部.
         ASSERT_TRUE(WaitFor([window] { return window->tvw->Items()->Count() == 2; }));
         TTreeNode* department = window->tvw->Items()->GetFirstNode()->getFirstChild();
         PointerClick(CentreOf(window->tvw, department->DisplayRect(true)));
         window->N3Click();  // the tree's menu
         // Typed in small letters, the name is expected in capitals, FIN, both in the box and in
         // the table.
         KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("f"), QStringLiteral("i"), QStringLiteral("n")});
         ClickFailingThenWithRoom(window->btnsave, QString(), [window] {
           EXPECT_EQ(dm->bmxx->State(), dsEdit);
           EXPECT_EQ(window->DBEdit2->Text(), QStringLiteral("FIN"));
           EXPECT_TRUE(window->btnsave->Enabled()) << "still editing";
         });
         // A disabled save button is this window's sign that editing is over; after the failed
         // click it had to stay enabled.
         EXPECT_FALSE(window->btnsave->Enabled());
         EXPECT_EQ(window->DBEdit2->Text(), QStringLiteral("FIN"));
         window->Handle()->close();
       },
       [] {
         Tfrm_bmsz window(Application);
         window.ShowModal();
       },
       QStringLiteral("Box|FIN|001系统管理员|10/0/7|")},
      {"权限设置 添加→保存",
       [this](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_qxsz*>(shown);
         ASSERT_NE(window, nullptr);
         PointerClick(CentreOf(window->btnadd));
         // Tab separates the two fields: 002 goes into the group number and Buy into the name,
         // which the check below reads joined as 002Buy.
         KeyboardKeys({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("Tab"),
                       QStringLiteral("B"), QStringLiteral("u"), QStringLiteral("y")});
         ClickFailingThenWithRoom(window->btnsave, QStringLiteral("权限功能保存出错"), [window] {
           EXPECT_EQ(dm->zhms->State(), dsInsert);
           EXPECT_EQ(Text(dm->zhms, "zh") + Text(dm->zhms, "mc"), QStringLiteral("002Buy"));
           EXPECT_TRUE(window->btnsave->Enabled()) << "still editing";
         });
         // This window reports no success, so any box after the second click would be another
         // failure.
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window->btnsave->Enabled());
         window->Handle()->close();
       },
       [] {
         Tfrm_qxsz window(Application);
         window.ShowModal();
       },
       QStringLiteral("Box|FIN|001系统管理员,002Buy|10/0/7|")},
      {"库存盘点 写入库存",
       [this](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_hppd*>(shown);
         ASSERT_NE(window, nullptr);
         PointerClick(CentreOf(window->btnstart));
         // The 3 typed next must reach the grid as the counted quantity, so the test waits until
         // the grid is the active control.
         ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->DBGrid1; }));
         KeyboardKeys({QStringLiteral("3")});
         ClickFailingThenWithRoom(window->btnwrite, QStringLiteral("系统异常,数据保存错误"), [window] {
           // Stock and count are read together. After the failure they are still 10/3, the old
           // stock and the count typed; after the retry they are 3/0, the count having become the
           // stock and gone back to zero. A write that was only half undone would show in one of
           // the two.
           EXPECT_EQ(Text(window->hpzl, "xkcl") + u'/' + Text(window->hpzl, "kcpd"), QStringLiteral("10/3"));
           EXPECT_TRUE(window->btnwrite->Enabled()) << "still counting";
         });
         EXPECT_EQ(sink.LastText(), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
         EXPECT_EQ(Text(window->hpzl, "xkcl") + u'/' + Text(window->hpzl, "kcpd"), QStringLiteral("3/0"));
         window->Handle()->close();
       },
       [] {
         Tfrm_hppd window(Application);
         window.ShowModal();
       },
       QStringLiteral("Box|FIN|001系统管理员,002Buy|3/0/7|")},
      {"员工 新建→确定",
       [this](TCustomForm* shown) {
         auto* dialog = dynamic_cast<Tfrm_zgedit*>(shown);
         ASSERT_NE(dialog, nullptr);
         PointerClick(CentreOf(dialog->zg_no));
         KeyboardKeys({QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("1")});
         PointerClick(CentreOf(dialog->zg_xm));
         KeyboardKeys({QStringLiteral("Z"), QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("o")});
         ClickFailingThenWithRoom(dialog->btnok, QString(), [dialog] {
           EXPECT_EQ(dialog->ModalResult(), mrNone) << "the dialog stays";
           EXPECT_EQ(dm->zgxx->State(), dsInsert);
           EXPECT_EQ(dialog->zg_no->Text() + dialog->zg_xm->Text(), QStringLiteral("A01Zhao"));
         });
         // As with the goods dialog, mrOk has to arrive before the driver looks at the result.
         WaitFor([dialog] { return dialog->ModalResult() == mrOk; });
       },
       [] {
         // As 新建 of the departments window, with the department chosen.
         dm->zgxx->Open();
         // The row is appended before the dialog opens, so the dialog works on a pending insert,
         // and that insert must still be there after the failed commit.
         AppendStaffRow(dm->zgxx);
         dm->zgxx->FieldByName(QStringLiteral("bm_no"))->SetAsString(QStringLiteral("01"));
         dm->zgxx->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("FIN"));
         ShowStaffRecord(true);
         dm->zgxx->Close();
       },
       QStringLiteral("Box|FIN|001系统管理员,002Buy|3/0/7|A01Zhao")},
      // The user moved to another group leaves the users the window reads
      // for the group shown: the next click stores it where it was put.
      {"权限设置 用户设置 编辑 隶属组号 002→001",
       [this](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_qxsz*>(shown);
         ASSERT_NE(window, nullptr);
         // The users page lists the users of the current group, so 002 is made current first; A01
         // would not be listed under 001.
         ASSERT_TRUE(dm->zhms->Locate(QStringLiteral("zh"), Variant(QStringLiteral("002")), {}));
         window->PageControl1->SelectNextPage(true);
         ASSERT_EQ(Text(window->yhdetail, "yhname"), QStringLiteral("A01"));
         PointerClick(CentreOf(window->btnedit));
         // The group is set on the field itself, not typed, and the check on lszh below confirms
         // that the box shows it.
         window->yhdetail->FieldByName(QStringLiteral("zh"))->SetAsString(QStringLiteral("001"));
         ClickFailingThenWithRoom(window->btnsave, QString(), [window] {
           EXPECT_EQ(window->yhdetail->State(), dsEdit);
           EXPECT_EQ(window->lszh->Text(), QStringLiteral("001"));
           EXPECT_TRUE(window->btnsave->Enabled()) << "still editing";
         });
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window->btnsave->Enabled());
         // Contents() leaves users out, so the expected text equals the one before and only this
         // query proves the move was stored.
         EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='A01'")).AsString(), QStringLiteral("001"));
         // Both data sets have to follow the user: the current group is now 001, and the users
         // read for it stand on A01.
         EXPECT_EQ(Text(dm->zhms, "zh") + Text(window->yhdetail, "yhname"), QStringLiteral("001A01"));
         window->Handle()->close();
       },
       [] {
         // Added just before this window, since group 002 exists only once the earlier 添加 entry
         // has stored it.
         dm->gdzccon->Execute(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('A01','','002',0)"));
         Tfrm_qxsz window(Application);
         window.ShowModal();
       },
       QStringLiteral("Box|FIN|001系统管理员,002Buy|3/0/7|A01Zhao")},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    bool driven = false;
    sink.OnModal = [&](TCustomForm* shown) {
      if (driven) return;  // a window the one driven opens
      // Set before drive runs, because a window opened during drive calls this same handler again
      // from inside it.
      driven = true;
      ASSERT_TRUE(WaitFor([shown] { return shown->Handle()->isActiveWindow(); }));
      // A failed ASSERT in drive leaves only that lambda and control returns here, so the modal
      // window can still be closed; otherwise show() would never come back.
      window.drive(shown);
      if (shown->ModalResult() == mrNone) shown->Close();  // a check that failed left it open
    };
    window.show();
    // The handler refers to locals of this loop pass, so it must not outlive it.
    sink.OnModal = nullptr;
    // Without this, a show that opened no window would skip the checks in drive unnoticed.
    EXPECT_TRUE(driven);
    EXPECT_EQ(Contents(), window.stored);
  }
}

// What a stock document window shows and which of its controls take input.
QString DocumentShown(TStockDocumentForm* window, TControl* party) {
  // Each value keeps its place in the joined text, an editable number giving an empty entry, so
  // two snapshots differ exactly where the window does. With one line staged, the text ends in 1
  // lines unless disabled controls follow.
  QStringList shown{window->djbhtxt->Text(), window->djbhtxt->ReadOnly() ? QStringLiteral("number fixed") : QString(),
                    party->Text(),           window->yfzk->Text(),
                    window->sfzk->Text(),    window->djzy->Text(),
                    QString::number(dm->hpcrkdj_tmp->RecordCount()) + QStringLiteral(" lines")};
  // Only direct children of the two boxes are looked at, and the disabled ones are named, so a
  // comparison also notices a control that the failed click switched off or on.
  for (TWinControl* box : {static_cast<TWinControl*>(window->GroupBox1), static_cast<TWinControl*>(window->Panel12)})
    for (int i = 0; i < box->ControlCount(); ++i)
      if (!box->Controls(i)->Enabled()) shown << box->Controls(i)->Name() + QStringLiteral(" disabled");
  if (!window->btnok->Enabled()) shown << QStringLiteral("btnok disabled");
  return shown.join(u'|');
}

// 新开单据 onto a full disk, in both document windows with a line staged
// and the header typed: one box, and the window and the database as they
// were; with room made, the next click starts the next document.
TEST_F(SaveRetry, ANewDocumentThatCannotBeWrittenLeavesTheDocumentAsItWas) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values('Acme')"));
  // At a price of 2, the single line staged below makes the payable 2, the last character of
  // Acme急用2.
  data->gdzccon->Execute(QStringLiteral("update hpzl set ckrkj=2"));  // the line's amount is the payable shown
  const struct {
    const char* name;
    std::function<void()> show;
    std::function<TWinControl*(TStockDocumentForm*)> party;  // typed into
    const char* next;                                         // the number the retry draws
  } windows[] = {
      {"入库登记", [] { Tfrm_hprk window(Application); window.ShowModal(); },
       [](TStockDocumentForm* window) -> TWinControl* { return dynamic_cast<Tfrm_hprk*>(window)->gystxt; }, "RK"},
      {"出库登记", [] { Tfrm_hpck window(Application); window.ShowModal(); },
       [](TStockDocumentForm* window) -> TWinControl* { return dynamic_cast<Tfrm_hpck*>(window)->lyr; }, "CK"},
  };
  // Joins the staged lines, the number of holder rows and both document counters, so a number
  // drawn but not undone shows up as a difference. With no staged line group_concat gives null and
  // so does the whole text, which is why it is read only while a line is staged.
  const QString stored = QStringLiteral(
      "select (select group_concat(djbh||hpgg||sl) from hpcrkdj_tmp)||'/'||"
      "(select count(*) from hpcrkdj_tmp_holder)||'/'||(select rkmaxno||ckmaxno from flowid)");
  for (const auto& kind : windows) {
    SCOPED_TRACE(kind.name);
    bool driven = false;
    sink.OnModal = [&](TCustomForm* shown) {
      if (std::exchange(driven, true)) return;
      auto* window = dynamic_cast<TStockDocumentForm*>(shown);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
      const QString number = window->djbhtxt->Text();
      PointerClick(CentreOf(window->pysm));
      ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->pysm; }));
      // QB is the code of the seeded goods row; Tab leaves the box, and the wait below needs the
      // goods name to have been filled in before the line is added.
      KeyboardKeys({QStringLiteral("Q"), QStringLiteral("B"), QStringLiteral("Tab")});
      ASSERT_TRUE(WaitFor([window] { return window->pmgg->Text() == QStringLiteral("铅笔"); }));
      PointerClick(CentreOf(window->fsadd));
      ASSERT_TRUE(WaitFor([window] { return dm->hpcrkdj_tmp->RecordCount() == 1; }));
      TWinControl* party = kind.party(window);
      for (const auto& [edit, text] : {std::pair<TWinControl*, QString>{party, QStringLiteral("Acme")},
                                       {window->djzy, QStringLiteral("急用")}}) {
        edit->SetFocus();
        TypeText(edit->Handle(), text);
      }
      // Makes sure the typing arrived and the amount was worked out before the snapshots are
      // taken; a late change would look like damage done by the failed click.
      ASSERT_EQ(party->Text() + window->djzy->Text() + window->yfzk->Text(), QStringLiteral("Acme急用2"));
      const QString shownBefore = DocumentShown(window, party);
      const QString storedBefore = Value(stored).AsString();

      ClickFailingThenWithRoom(window->Btnnew, QStringLiteral("自动编号产生异常，请稍后再试"), [&] {
        EXPECT_EQ(DocumentShown(window, party), shownBefore);
        EXPECT_EQ(Value(stored).AsString(), storedBefore);
      });
      // The number was noted before anything was typed, so a different one shows that the retry
      // has moved on to the next document.
      ASSERT_TRUE(WaitFor([window, &number] { return window->djbhtxt->Text() != number; }));
      EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
      EXPECT_TRUE(window->djbhtxt->Text().startsWith(QLatin1String(kind.next)));
      // The window's data set and, two checks further on, the table itself must both be empty; a
      // staged row left in the table could otherwise hide behind a cleared view.
      EXPECT_EQ(dm->hpcrkdj_tmp->RecordCount(), 0);
      EXPECT_TRUE(party->Text().isEmpty());
      EXPECT_EQ(Value(QStringLiteral("select count(*) from hpcrkdj_tmp")).AsInt64(), 0);
      // Both counters are joined, so the same check serves either window: the number shown has to
      // appear in one of them.
      EXPECT_TRUE(Value(QStringLiteral("select rkmaxno||ckmaxno from flowid")).AsString().contains(window->djbhtxt->Text()))
          << "the number shown is the one stored as drawn";
      window->Close();
    };
    kind.show();
    sink.OnModal = nullptr;
    EXPECT_TRUE(driven);
  }
}

// Quitting with the disk full: the logout time is not stored, the program's
// log says so with the database's cause, and the main window closes all the same.
TEST_F(SaveRetry, AQuitOntoAFullDiskLogsTheLogoutTimeNotStored) {
  // Set before the main window shows, because the login dialog opens during Show() and needs an
  // answer there.
  sink.OnModal = [](TCustomForm* shown) {
    auto* login = dynamic_cast<Tfrm_login*>(shown);
    ASSERT_NE(login, nullptr);
    login->edit1->SetText(QStringLiteral("admin"));
    login->btnok->Click();
  };
  Tfrm_main main(nullptr);
  main.Show();  // connects and logs in, as the program starts
  sink.OnModal = nullptr;
  ASSERT_EQ(CurrentSession.yhname, QStringLiteral("admin"));
  ASSERT_TRUE(WaitFor([&main] { return main.Handle()->isActiveWindow(); }));
  // Capturing starts after the login, so the text checked at the end comes from the quit.
  const TCapturedLog log;
  sink.Calls.clear();
  // Answers the question whether to leave, the one box this quit may show.
  sink.Answers = {mrYes};
  // Commits fail only from here on, so the login before it was still stored in the usual way.
  disk_.FailCommits();
  KeyboardKeys({QStringLiteral("alt+F4")});
  ASSERT_TRUE(WaitFor([&main] { return !main.Visible(); }));
  disk_.Free();
  // One call, the question itself, means the failed write was not put to the user in a box of its
  // own.
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否退出系统？"));
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select yh_lksj from sys_log where yh_name='admin'"))));
  // The log carries SQLite's own wording for a full disk, unlike the boxes above, which give the
  // user a Chinese sentence.
  EXPECT_TRUE(log.Text().contains(QStringLiteral("The logout time of admin")) &&
              log.Text().contains(QStringLiteral("database or disk is full")))
      << log.Text().toStdString();
}

}  // namespace
