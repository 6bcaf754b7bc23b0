// Every window that writes the database, met by a database that takes no
// write: a file another program holds, a file the user may not write, a
// full disk, another user's journal beside it. Each says why in its box,
// keeping its own sentence where it is true, and the database stays as it
// was. A save whose commit fails leaves the window holding what the user
// gave, and one more press stores exactly that once the disk has room; a
// 新开单据 that fails keeps the document shown.
#include "app_fixture.h"
#include "rights/function_menu.h"
#include "window_input.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/maintenance/login_log_form.h"
#include "app/maintenance/system_settings_form.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list.h"
#include "app/rights/function_table.h"
#include "app/rights/rights_form.h"
#include "app/staff/departments_form.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "app/stock/document_kind.h"
#include "app/stock/document_numbers.h"
#include "app/stock/stock_document_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_messages.h"
#include "app/stock/stock_out_form.h"
#include "app/stock/stocktaking_form.h"
#include "controls/edit/combo_box.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/lookup/lookup_combo.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/as_other_user.h"
#include "tests/support/failing_disk.h"
#include "tests/support/key_input.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// 库存盘点 shown, counting begun and the first goods item counted 3.
void StartCountingThree(Tfrm_hppd& window) {
  window.Show();
  ClickControl(window.btnstart);
  window.hpzl->Edit();
  window.hpzl->FieldByName(QStringLiteral("kcpd"))->SetAsFloat(3);
  window.hpzl->Post();
}

// A line of 铅笔 staged in a stock document window shown (its pinyin code
// typed, 增加) and partyName typed as its party.
void StageLineAndParty(TStockDocumentForm& window, TWinControl* party,
                       const QString& partyName = QStringLiteral("华北文具")) {
  for (const auto& [edit, text] :
       {std::pair<TWinControl*, QString>{window.pysm, QStringLiteral("QB")}, {party, partyName}}) {
    edit->SetFocus();
    TypeText(edit->Handle(), text);
    PressKey(edit->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    if (edit == window.pysm) ClickControl(window.fsadd);
  }
}

// A stock document window shown with a line of 铅笔 staged and "华北文具"
// typed as its party.
void ShowWithLineAndParty(TStockDocumentForm& window, TWinControl* party) {
  window.Show();
  QApplication::processEvents();
  StageLineAndParty(window, party);
}

class WriteFailures : public AppFixture {
protected:
  WriteFailures() {
    RebuildFunctionTable(functions.menu);
    for (const char* sql :
         {"insert into zd_jldw(mc) values('支')", "insert into zd_hplb(mc,mrdw) values('文具','支')",
          "insert into hpzl(hplbmc,hpgg,pysm,jldw,xkcl) values('文具','铅笔','QB','支',10)",
          "insert into zd_gys(mc) values('华北文具')", "insert into zd_bm(bm_no,bm_mc) values('01','行政部')",
          "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A01','张三','01','行政部',0)",
          "insert into sys_log(yh_name,yh_dlsj) values('admin',45000)"})
      data->gdzccon->Execute(QString::fromUtf8(sql));
  }

  // dm's connection on the file at path, as the program opens it; a file
  // another program holds is refused at once instead of after a wait.
  void Reopen(const QString& path) {
    data->gdzccon->Close();
    data->gdzccon->SetConnectionString(ConnectionStringFor(path));
    data->gdzccon->Open();
    sqlite3_busy_timeout(data->gdzccon->Database().Handle(), 0);
  }

  // Every stored value of every table.
  QStringList Contents() const {
    SqliteDatabase& database = data->gdzccon->Database();
    QStringList rows;
    for (const QString& table : database.TableNames()) {
      SqliteStatement select(database, QStringLiteral("select * from ") + QuoteSqlIdentifier(table));
      while (select.Step()) {
        QString row = table + u':';
        for (int column = 0; column < select.ColumnCount(); ++column)
          row += QString::fromLatin1(select.ColumnBlob(column).toBase64()) + u'|';
        rows << row;
      }
    }
    return rows;
  }

  TFunctionMenu functions;
};

TEST_F(WriteFailures, EveryWriteNamesWhyTheDatabaseTookNothing) {
  SqliteDatabase other;
  std::optional<TFailingDisk> disk;
  const QString readOnly = TempPath(QStringLiteral("只读.qvd"));
  struct TCondition {
    std::string name;
    QString cause;
    std::function<void()> begin;
    std::function<void()> end;
  };
  std::vector<TCondition> conditions = {
      {"a file another program writes", QStringLiteral("数据库正被其他程序使用，请稍后再试！"),
       [&] {
         Reopen(DatabasePath());
         other.Open(DatabasePath(), DatabasePassword());
         other.Execute(QStringLiteral("begin immediate"));
       },
       [&] { other.Close(); }},
      // Root may write any file: its right to is dropped while the file is
      // opened, so that it opens read-only, as for any other user.
      {"a read-only file", QStringLiteral("数据库文件为只读，不能写入数据！"),
       [&] {
         QFile::remove(readOnly);
         ASSERT_TRUE(QFile::copy(DatabasePath(), readOnly));
         ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
         const TScopedPermissionsBinding binding;
         Reopen(readOnly);
         ASSERT_EQ(sqlite3_db_readonly(data->gdzccon->Database().Handle(), "main"), 1);
       },
       [] {}},
  };
  // A disk that refuses the database's writes, each refusal at the first
  // call of each kind a save makes: the journal's open (SQLite retries it
  // read-only and meets no journal), a write. A medium turned read-only
  // under the program refuses the journal's open. (A sync, later, fails
  // the commit: the data layer's tests take each call in turn.)
  const struct {
    int refusal;
    const char* name;
    const char* cause;
  } refusals[] = {
      {ENOSPC, "a full disk", "磁盘空间已满，数据不能写入！"},
      {EDQUOT, "a quota used up", "磁盘配额已用完，数据不能写入！"},
      {EFBIG, "a file size limit", "文件超出了允许的大小，数据不能写入！"},
      {EROFS, "a medium turned read-only", "文件所在的磁盘为只读，数据不能写入！"},
  };
  const std::pair<TFailingDisk::TCall, const char*> calls[] = {
      {TFailingDisk::TCall::Open, " at the journal's open"},
      {TFailingDisk::TCall::Write, " at a write"},
  };
  for (const auto& refusal : refusals)
    for (const auto& [call, at] : calls) {
      if (refusal.refusal == EFBIG && call == TFailingDisk::TCall::Open) continue;  // a new file has no size
      conditions.push_back({std::string(refusal.name) + at,
                            QString::fromUtf8(refusal.cause),
                            [&, refusal = refusal.refusal, call = call] {
                              disk.emplace();
                              Reopen(DatabasePath());
                              disk->Refuse(refusal, call);
                            },
                            [&] {
                              data->gdzccon->Close();
                              disk.reset();
                            }});
    }
  // An empty journal another user put beside the file, in a folder every
  // user may write: no journal until a write wants one, and then refused.
  const QString journal = QFileInfo(DatabasePath()).canonicalFilePath() + QStringLiteral("-journal");
  const std::optional<TSecondUser> secondUser = CanActAsOtherUsers() ? SecondUser() : std::nullopt;
  if (secondUser)
    conditions.push_back(
        {"another user's journal beside the file",
         QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件").arg(journal, secondUser->name),
         [this, journal, user = secondUser->uid] {
           ASSERT_EQ(::chmod(QFile::encodeName(TempPath(QString())).constData(), 01777), 0);
           Reopen(DatabasePath());
           ASSERT_TRUE(PlantAsUser(user, journal, QByteArray(), 0644));
         },
         [journal] { QFile::remove(journal); }});
  // The same journal, world-writable, beside a file every user may write,
  // in a sticky folder of that user's: this user could not remove it once
  // used, and it is refused at the first write.
  std::optional<TScopedPermissionsBinding> bound;  // root, too, may not remove that user's file
  if (secondUser)
    conditions.push_back(
        {"another user's journal this user could not remove",
         QStringLiteral("文件“%1”属于用户 %2，所在文件夹只允许文件的所有者删除其中的文件，本用户使用后无法将其移走，"
                        "未使用：请用户 %2 打开一次该数据库，或请管理员决定如何处理该文件")
             .arg(journal, secondUser->name),
         [this, &bound, journal, other = *secondUser] {
           const QByteArray folder = QFile::encodeName(TempPath(QString()));
           ASSERT_EQ(::chown(folder.constData(), other.uid, other.group), 0);
           ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
           ASSERT_EQ(::chmod(QFile::encodeName(DatabasePath()).constData(), 0666), 0);
           Reopen(DatabasePath());
           ASSERT_TRUE(PlantAsUser(other.uid, journal, QByteArray(), 0666));
           bound.emplace();
         },
         [this, &bound, journal] {
           bound.reset();
           QFile::remove(journal);
           ASSERT_EQ(::chown(QFile::encodeName(TempPath(QString())).constData(), 0, 0), 0);
         }});

  const struct {
    const char* name;
    QString sentence;  // the window's own, shown above the cause; none where it blames the input
    std::function<void()> take;
  } roads[] = {
      {"货品 编辑→保存", QStringLiteral("数据保存错误,请与我们联系，谢谢"),
       [&] {
         OpenGoodsList(QString());
         Tfrm_hpxx dialog(nullptr);
         dialog.Show();
         dialog.bz->SetText(QStringLiteral("改过"));
         ClickControl(dialog.btnsave);
         dialog.Close();
         CloseGoodsList();
       }},
      {"职工 确定", QString(),
       [&] {
         data->zgxx->Open();
         data->zgxx->Edit();
         Tfrm_zgedit dialog(nullptr, false);
         dialog.Show();
         data->zgxx->FieldByName(QStringLiteral("zg_xm"))->SetAsString(QStringLiteral("张三丰"));
         ClickControl(dialog.btnok);
         data->zgxx->Cancel();
         data->zgxx->Close();
       }},
      {"部门 保存", QString(),
       [&] {
         Tfrm_bmsz window(nullptr);
         window.Show();
         QApplication::processEvents();  // the window opens its data on activation
         window.tvw->SetSelected(window.tvw->Items()->GetFirstNode());
         window.N2Click();
         data->bmxx->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("财务部"));
         ClickControl(window.btnsave);
         data->bmxx->Cancel();
         window.Close();
       }},
      {"库存盘点 写入库存", QStringLiteral("系统异常,数据保存错误"),
       [&] {
         Tfrm_hppd window(nullptr);
         StartCountingThree(window);
         ClickControl(window.btnwrite);
         window.Close();
       }},
      {"权限设置 保存", QString(),
       [&] {
         Tfrm_qxsz window(nullptr);
         window.Show();
         ClickControl(window.btnadd);
         data->zhms->FieldByName(QStringLiteral("zh"))->SetAsString(QStringLiteral("002"));
         data->zhms->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("采购"));
         ClickControl(window.btnsave);
         window.Close();
       }},
      {"系统日志 清空", QStringLiteral("系统日志数据库更新失败"),
       [&] {
         Tfrm_syslog window(nullptr);
         window.Show();
         sink.Answers = {mrOk};
         ClickControl(window.btnclear);
         window.Close();
       }},
      {"数据库清理", QStringLiteral("数据库清空失败，所有数据保持原样！"),
       [&] {
         Tfrm_sysinit window(nullptr);
         window.Show();
         window.CheckBox2->SetChecked(true);
         sink.Answers = {mrOk};
         window.btnok3->Click();
         window.Close();
       }},
      // The row stays in edit and the window open: the next round gives it up.
      {"货品类别 退出", QStringLiteral("数据库操作出错，本次操作未完成！"),
       [&] {
         int round = 0;
         sink.OnModal = [&](TCustomForm* shown) {
           auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
           ASSERT_NE(window, nullptr);
           if (++round == 1) {
             data->simplejczl->Edit();
             data->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("文具用品"));
             ClickControl(window->btnexit);
             return;
           }
           EXPECT_EQ(data->simplejczl->State(), dsEdit);
           data->simplejczl->Cancel();
         };
         ShowCodeListEditor(1);
         sink.OnModal = nullptr;
         EXPECT_EQ(round, 2) << "the window closed on the refused row";
       }},
      {"入库单 单据编号", QStringLiteral("自动编号产生异常，请稍后再试"),
       [&] {
         Tfrm_hprk window(nullptr);
         window.Show();
         window.Close();
       }},
  };

  const TExceptionEvent handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  for (const auto& condition : conditions) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.name) + ", " + condition.name);
      condition.begin();
      const QStringList before = Contents();
      sink.Calls.clear();
      road.take();
      const QString expected = road.sentence.isEmpty() ? condition.cause : road.sentence + u'\r' + condition.cause;
      EXPECT_EQ(sink.LastText(), expected);
      EXPECT_EQ(Contents(), before);
      condition.end();
    }
  }
  Application->OnException = handler;
  if (!secondUser)
    GTEST_SKIP() << "another user's journals beside the file (one refused, one this user could not remove): planting them "
                    "as a second user needs root";
}

// Each window's save on a disk that fills at each of its writes in turn,
// its commit's included: the box names the disk, nothing is stored, and the
// window still shows what was typed (a data set in edit again where the
// window edits one); the same press, with room for the writes, stores it
// and the window shows what is stored.
TEST_F(WriteFailures, ASaveFailingAtAnyWriteKeepsTheInputForOnePressToStore) {
  const QString fullDisk = QStringLiteral("磁盘空间已满，数据不能写入！");
  TFailingDisk disk;
  Reopen(DatabasePath());
  CurrentSession.yhname = QStringLiteral("admin");
  auto field = [](TDataSet* rows, const char* name) { return rows->FieldByName(QLatin1String(name))->AsString(); };

  // Presses save with the disk failing at the save's n-th write, for n = 1,
  // 2, ... (its statements', then its commit's), until the save needs fewer
  // writes and stores what was typed. Each failure names the full disk,
  // stores nothing and leaves the window holding the input.
  auto failThenStore = [&](const QString& sentence, const std::function<void()>& press,
                           const std::function<void()>& checkKept) {
    const QStringList before = Contents();
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      sink.Calls.clear();
      disk.FailFromWrite(n);
      press();
      const int writes = disk.Writes();
      // With room again, a commit stopped half-way is rolled back from its journal at the next read.
      disk.Free();
      if (sink.Calls.empty() || !sink.LastText().endsWith(fullDisk)) break;
      ASSERT_LT(n, 100) << "every save fails";
      EXPECT_EQ(std::ranges::count_if(sink.Calls, [&](const auto& call) { return call.Text.endsWith(fullDisk); }), 1)
          << "one box names the cause";
      if (n == 1) {
        EXPECT_GT(writes, 0) << "the save wrote nothing";
      }
      const QString own = sink.LastText().chopped(fullDisk.size());
      EXPECT_TRUE(own.isEmpty() || own == sentence + u'\r') << own.toStdString();
      EXPECT_EQ(Contents(), before);
      checkKept();
    }
    EXPECT_GT(n, 1) << "the disk never failed the save";
  };

  const struct {
    const char* name;
    std::function<void()> take;
  } roads[] = {
      {"货品 编辑 库存下限→保存",
       [&] {
         OpenGoodsList(QString());
         Tfrm_hpxx dialog(nullptr);
         dialog.Show();
         dialog.kcxx->SetValue(7);
         failThenStore(QStringLiteral("数据保存错误,请与我们联系，谢谢"), [&] { ClickControl(dialog.btnsave); }, [&] {
           EXPECT_EQ(data->hpzl->State(), dsEdit);
           EXPECT_EQ(data->hpzl->FieldByName(QStringLiteral("kcxx"))->AsFloat(), 7);
           EXPECT_EQ(dialog.ModalResult(), mrNone);
         });
         EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
         EXPECT_EQ(Value(QStringLiteral("select kcxx from hpzl")).AsDouble(), 7);
         EXPECT_EQ(data->hpzl->State(), dsBrowse);
         EXPECT_EQ(data->hpzl->FieldByName(QStringLiteral("kcxx"))->AsFloat(), 7);
         dialog.Close();
         CloseGoodsList();
       }},
      // The goods item's category and unit, the columns that place it.
      {"货品 编辑 类别→保存",
       [&] {
         data->gdzccon->Execute(QStringLiteral("insert into zd_jldw(mc) values('张');"
                                               "insert into zd_hplb(mc,mrdw) values('纸品','张')"));
         OpenGoodsList(QString());
         Tfrm_hpxx dialog(nullptr);
         dialog.Show();
         dialog.hplbmc->SetText(QStringLiteral("纸品"));
         failThenStore(QStringLiteral("数据保存错误,请与我们联系，谢谢"), [&] { ClickControl(dialog.btnsave); }, [&] {
           EXPECT_EQ(data->hpzl->State(), dsEdit);
           EXPECT_EQ(dialog.hplbmc->Text() + dialog.jldw->Text(), QStringLiteral("纸品张"));
           EXPECT_EQ(dialog.ModalResult(), mrNone);
         });
         EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
         EXPECT_EQ(Value(QStringLiteral("select hplbmc||jldw from hpzl")).AsString(), QStringLiteral("纸品张"));
         EXPECT_EQ(data->hpzl->State(), dsBrowse);
         dialog.Close();
         CloseGoodsList();
       }},
      {"职工 编辑→确定",
       [&] {
         data->zgxx->Open();
         data->zgxx->Edit();
         Tfrm_zgedit dialog(nullptr, false);
         dialog.Show();
         data->zgxx->FieldByName(QStringLiteral("zg_xm"))->SetAsString(QStringLiteral("张三丰"));
         failThenStore(QString(), [&] { ClickControl(dialog.btnok); }, [&] {
           EXPECT_EQ(dialog.ModalResult(), mrNone) << "the dialog stays";
           EXPECT_EQ(data->zgxx->State(), dsEdit);
           EXPECT_EQ(field(data->zgxx, "zg_xm"), QStringLiteral("张三丰"));
         });
         EXPECT_EQ(dialog.ModalResult(), mrOk);
         EXPECT_EQ(Value(QStringLiteral("select group_concat(zg_xm) from zd_zg")).AsString(), QStringLiteral("张三丰"));
         data->zgxx->Close();
       }},
      {"职工 新建→确定",
       [&] {
         data->zgxx->Open();
         AppendStaffRow(data->zgxx);
         Tfrm_zgedit dialog(nullptr, true);
         dialog.Show();
         for (const auto& [name, value] : {std::pair{"zg_no", "A02"}, {"zg_xm", "李四"}, {"bm_no", "01"}, {"bm_mc", "行政部"}})
           data->zgxx->FieldByName(QLatin1String(name))->SetAsString(QString::fromUtf8(value));
         failThenStore(QString(), [&] { ClickControl(dialog.btnok); }, [&] {
           EXPECT_EQ(dialog.ModalResult(), mrNone) << "the dialog stays";
           EXPECT_EQ(data->zgxx->State(), dsInsert);
           EXPECT_EQ(field(data->zgxx, "zg_no") + field(data->zgxx, "zg_xm"), QStringLiteral("A02李四"));
         });
         EXPECT_EQ(dialog.ModalResult(), mrOk);
         EXPECT_EQ(Value(QStringLiteral("select zg_xm||bm_mc from zd_zg where zg_no='A02'")).AsString(),
                   QStringLiteral("李四行政部"));
         data->zgxx->Close();
       }},
      {"部门 编辑项目→保存",
       [&] {
         Tfrm_bmsz window(nullptr);
         window.Show();
         QApplication::processEvents();  // the window opens its data on activation
         window.tvw->SetSelected(window.tvw->Items()->GetFirstNode()->GetFirstChild());
         window.N3Click();
         data->bmxx->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("财务部"));
         failThenStore(QString(), [&] { ClickControl(window.btnsave); }, [&] {
           EXPECT_EQ(data->bmxx->State(), dsEdit);
           EXPECT_EQ(window.DBEdit2->Text(), QStringLiteral("财务部"));
           EXPECT_TRUE(window.btnsave->Enabled()) << "still editing";
         });
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window.btnsave->Enabled());
         EXPECT_EQ(Value(QStringLiteral("select group_concat(bm_mc) from zd_bm")).AsString(), QStringLiteral("财务部"));
         window.Close();
       }},
      {"权限设置 添加→保存",
       [&] {
         Tfrm_qxsz window(nullptr);
         window.Show();
         ClickControl(window.btnadd);
         data->zhms->FieldByName(QStringLiteral("zh"))->SetAsString(QStringLiteral("002"));
         data->zhms->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("采购"));
         window.gnsz->SetChecked(1, true);
         failThenStore(QStringLiteral("权限功能保存出错"), [&] { ClickControl(window.btnsave); }, [&] {
           EXPECT_EQ(data->zhms->State(), dsInsert);
           EXPECT_EQ(window.zh->Text() + window.zmc->Text(), QStringLiteral("002采购"));
           EXPECT_TRUE(window.gnsz->Checked(1)) << "the ticks stay";
           EXPECT_TRUE(window.btnsave->Enabled()) << "still editing";
         });
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window.btnsave->Enabled());
         EXPECT_EQ(Value(QStringLiteral("select mc||substr(gn,1,2) from qx_zhms where zh='002'")).AsString(),
                   QStringLiteral("采购01"));
         window.Close();
       }},
      // Only a tick changes: the group's row posts nothing of its own.
      {"权限设置 编辑 勾选→保存",
       [&] {
         Tfrm_qxsz window(nullptr);
         window.Show();
         ASSERT_TRUE(data->zhms->Locate(QStringLiteral("zh"), Variant(QStringLiteral("002")), {}));
         ClickControl(window.btnedit);
         window.gnsz->SetChecked(2, true);
         failThenStore(QStringLiteral("权限功能保存出错"), [&] { ClickControl(window.btnsave); }, [&] {
           EXPECT_EQ(data->zhms->State(), dsEdit);
           EXPECT_EQ(window.zmc->Text(), QStringLiteral("采购"));
           EXPECT_TRUE(window.gnsz->Checked(1) && window.gnsz->Checked(2)) << "the ticks stay";
           EXPECT_TRUE(window.btnsave->Enabled()) << "still editing";
         });
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window.btnsave->Enabled());
         EXPECT_EQ(Value(QStringLiteral("select substr(gn,1,3) from qx_zhms where zh='002'")).AsString(),
                   QStringLiteral("011"));
         window.Close();
       }},
      // A user moved to another group: the row leaves the users the window
      // reads for the group shown, and the retry stores it where it was put.
      {"权限设置 用户设置 编辑 隶属组号 002→001",
       [&] {
         data->gdzccon->Execute(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('A01','','002',0)"));
         Tfrm_qxsz window(nullptr);
         window.Show();
         ASSERT_TRUE(data->zhms->Locate(QStringLiteral("zh"), Variant(QStringLiteral("002")), {}));
         window.PageControl1->SelectNextPage(true);
         QApplication::processEvents();
         ASSERT_EQ(field(window.yhdetail, "yhname"), QStringLiteral("A01"));
         ClickControl(window.btnedit);
         window.yhdetail->FieldByName(QStringLiteral("zh"))->SetAsString(QStringLiteral("001"));
         failThenStore(QString(), [&] { ClickControl(window.btnsave); }, [&] {
           EXPECT_EQ(window.yhdetail->State(), dsEdit);
           EXPECT_EQ(window.lszh->Text(), QStringLiteral("001"));
           EXPECT_TRUE(window.btnsave->Enabled()) << "still editing";
         });
         EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
         EXPECT_FALSE(window.btnsave->Enabled());
         EXPECT_EQ(Value(QStringLiteral("select zh from qx_yh where yhname='A01'")).AsString(), QStringLiteral("001"));
         EXPECT_EQ(field(data->zhms, "zh") + field(window.yhdetail, "yhname"), QStringLiteral("001A01"))
             << "the group the user is in now";
         window.Close();
       }},
      {"库存盘点 写入库存",
       [&] {
         Tfrm_hppd window(nullptr);
         StartCountingThree(window);
         failThenStore(QStringLiteral("系统异常,数据保存错误"), [&] { ClickControl(window.btnwrite); }, [&] {
           EXPECT_EQ(window.hpzl->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 10) << "the stock stored";
           EXPECT_EQ(window.hpzl->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 3) << "the count typed";
           EXPECT_TRUE(window.btnwrite->Enabled()) << "still counting";
         });
         EXPECT_EQ(sink.LastText(), StockMessage(TStockMessage::CountsWritten));
         EXPECT_EQ(Value(QStringLiteral("select xkcl||'/'||kcpd from hpzl")).AsString(), QStringLiteral("3.0/0.0"));
         EXPECT_EQ(window.hpzl->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 3);
         window.Close();
       }},
      {"入库单 保存单据",
       [&] {
         Tfrm_hprk window(nullptr);
         ShowWithLineAndParty(window, window.gystxt);
         failThenStore(QStringLiteral("系统异常,数据保存错误"), [&] { ClickControl(window.btnok); }, [&] {
           EXPECT_TRUE(window.btnok->Enabled()) << "the save can be tried again";
         });
         EXPECT_EQ(sink.LastText(), StockMessage(TStockMessage::DocumentSaved));
         EXPECT_EQ(Value(QStringLiteral("select count(*)||'/'||(select xkcl from hpzl) from ywdj")).AsString(),
                   QStringLiteral("1/4.0")) << "the stock counted, and the line";
         window.Close();
       }},
      // The lines staged go and the next number is drawn together, or neither.
      {"入库单 出库单 新开单据",
       [&] {
         const auto startAnew = [&](TStockDocumentForm& window, TWinControl* party) {
           ShowWithLineAndParty(window, party);
           const QString number = window.djbhtxt->Text();
           failThenStore(StockMessage(TStockMessage::NumberingFailed), [&] { ClickControl(window.Btnnew); }, [&] {
             EXPECT_EQ(window.djbhtxt->Text() + party->Text(), number + QStringLiteral("华北文具"));
             EXPECT_EQ(data->hpcrkdj_tmp->RecordCount(), 1);
           });
           EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
           EXPECT_NE(window.djbhtxt->Text(), number);
           EXPECT_EQ(party->Text(), QString());
           EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 0);
           window.Close();
         };
         Tfrm_hprk stockIn(nullptr);
         startAnew(stockIn, stockIn.gystxt);
         Tfrm_hpck stockOut(nullptr);
         startAnew(stockOut, stockOut.lyr);
       }},
      {"系统日志 清空",
       [&] {
         Tfrm_syslog window(nullptr);
         window.Show();
         window.DateTimePicker1->SetDate(40000);
         ClickControl(window.btnfind);
         failThenStore(QStringLiteral("系统日志数据库更新失败"), [&] {
           sink.Answers = {mrOk};
           ClickControl(window.btnclear);
         }, [&] { EXPECT_EQ(data->cxtmp->Active() ? data->cxtmp->RecordCount() : 0, 1) << "the grid shows the row kept"; });
         EXPECT_EQ(RowCount(QStringLiteral("select * from sys_log")), 0);
         EXPECT_FALSE(data->cxtmp->Active());
         window.Close();
       }},
      {"数据库清理",
       [&] {
         Tfrm_sysinit window(nullptr);
         window.Show();
         window.CheckBox2->SetChecked(true);
         failThenStore(QStringLiteral("数据库清空失败，所有数据保持原样！"), [&] {
           sink.Answers = {mrOk};
           window.btnok3->Click();
         }, [] {});
         EXPECT_EQ(sink.LastText(), QStringLiteral("选择的数据库已成功清空！"));
         EXPECT_EQ(RowCount(QStringLiteral("select * from zd_gys")), 0);
         window.Close();
       }},
  };

  const TExceptionEvent handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    road.take();
  }

  // The four code lists: a new row, 保存.
  for (const auto& [tag, name] : {std::pair{0, "桶"}, {1, "耗材"}, {3, "科长"}, {4, "南方纸业"}}) {
    SCOPED_TRACE(name);
    const QString table = CodeListOfTag(tag).table;
    const QString typed = QString::fromUtf8(name);
    sink.OnModal = [&](TCustomForm* shown) {
      auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
      ASSERT_NE(window, nullptr);
      ClickControl(window->btnadd);
      data->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(typed);
      failThenStore(QStringLiteral("数据库操作出错，本次操作未完成！"), [&] { ClickControl(window->btnsave); }, [&] {
        EXPECT_EQ(data->simplejczl->State(), dsInsert);
        EXPECT_EQ(field(data->simplejczl, "mc"), typed);
      });
      EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
      EXPECT_EQ(data->simplejczl->State(), dsBrowse);
      EXPECT_TRUE(data->simplejczl->Locate(QStringLiteral("mc"), Variant(typed), {}));
      ClickControl(window->btnexit);
    };
    ShowCodeListEditor(tag);
    sink.OnModal = nullptr;
    EXPECT_EQ(RowCount(QStringLiteral("select * from %1 where mc='%2'").arg(table, typed)), 1);
  }
  Application->OnException = handler;
  data->gdzccon->Close();
}

// A document window opened while the disk takes no write has no number;
// once there is room, its next 增加 or 保存 draws it, and the document is
// stored under it without the window being opened again. While the disk is
// still full, 增加 says the numbering failed, and why, never that the
// number is missing.
TEST_F(WriteFailures, ADocumentOpenedOnAFullDiskTakesItsNumberAtItsNextWrite) {
  TFailingDisk disk;
  Reopen(DatabasePath());
  CurrentSession.yhname = QStringLiteral("admin");
  const QString fullDisk = QStringLiteral("磁盘空间已满，数据不能写入！");
  const QString numberingFailed = StockMessage(TStockMessage::NumberingFailed) + u'\r' + fullDisk;
  // saveFirst: 保存 before any line, else 增加 while the disk is still full.
  const auto openFullThenSave = [&](TStockDocumentForm& window, TDocumentKind kind, TWinControl* party,
                                    const QString& partyName, bool saveFirst) {
    SCOPED_TRACE(NumberPrefix(kind).toStdString() + (saveFirst ? " 保存 first" : " 增加 first"));
    data->gdzccon->Execute(QStringLiteral("update flowid set rkmaxno='',ckmaxno=''; delete from ywdj; delete from hpcrkdj"));
    sink.Calls.clear();
    disk.Fill();
    window.Show();
    QApplication::processEvents();
    EXPECT_EQ(sink.LastText(), numberingFailed);
    EXPECT_EQ(window.djbhtxt->Text(), QString());
    if (!saveFirst) {
      sink.Calls.clear();
      StageLineAndParty(window, party, partyName);
      EXPECT_EQ(sink.LastText(), numberingFailed) << "增加 on a disk still full";
      EXPECT_EQ(sink.Calls.size(), 1u);
      EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 0);
    }
    disk.Free();
    const QString number = *FollowingDocumentNumber(kind, Date(), QString());
    if (saveFirst) {
      sink.Calls.clear();
      ClickControl(window.btnok);
      EXPECT_EQ(window.djbhtxt->Text(), number);
      EXPECT_NE(sink.LastText(), StockMessage(TStockMessage::NumberMissing));
    }
    StageLineAndParty(window, party, partyName);
    EXPECT_EQ(window.djbhtxt->Text(), number);
    sink.Calls.clear();
    ClickControl(window.btnok);
    EXPECT_EQ(sink.LastText(), StockMessage(TStockMessage::DocumentSaved));
    EXPECT_EQ(Value(QStringLiteral("select group_concat(djbh) from ywdj")).AsString(), number);
    EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='%1'").arg(number)), 1);
    window.Close();
  };
  for (const bool saveFirst : {false, true}) {
    Tfrm_hprk stockIn(nullptr);
    openFullThenSave(stockIn, TDocumentKind::StockIn, stockIn.gystxt, QStringLiteral("华北文具"), saveFirst);
    Tfrm_hpck stockOut(nullptr);
    openFullThenSave(stockOut, TDocumentKind::StockOut, stockOut.lyr, QStringLiteral("张三"), saveFirst);
  }
  data->gdzccon->Close();
}

}  // namespace
