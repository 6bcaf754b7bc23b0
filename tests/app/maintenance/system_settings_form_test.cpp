// The system settings dialog: the organisation name, the wallpaper values
// of the settings store, and clearing the demonstration tables in one
// transaction.
#include "app_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/database_claim.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/home/home_page.h"
#include "app/login/current_session.h"
#include "app/main_window/main_window.h"
#include "app/maintenance/system_settings_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/registry.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "tests/support/forged_pictures.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// Clicks the dialog's three OK buttons and checks what each leaves behind: btnok1 the organisation
// name, btnok2 the wallpaper choice, btnok3 the emptied tables. Results are read outside the
// dialog: rows from the database, values from the registry, message boxes from sink, whose Answers
// are set ahead of a click that asks. Filled() walks this list and QStringList compares position
// by position, so the expected lists below must name their tables in this order.
const QStringList kClearable = {QStringLiteral("zd_bm"),  QStringLiteral("zd_zg"),   QStringLiteral("zd_gys"),
                                QStringLiteral("ywdj"),   QStringLiteral("hpcrkdj"), QStringLiteral("hpzl"),
                                QStringLiteral("zd_hplb")};

class SystemSettingsForm : public AppFixture {
protected:
  // Held by pointer so that a test can replace the dialog and see what a new one reads back from
  // the settings store.
  std::unique_ptr<Tfrm_sysinit> form = std::make_unique<Tfrm_sysinit>(nullptr);

  // Puts one row in each table of kClearable, and one in hpcrkdj_tmp and a number in flowid, which
  // clearing must leave alone. The rows add up over repeated calls, so a caller that counts them
  // empties the tables first.
  void FillDemonstrationData() {
    data->gdzccon->Execute(
        QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','办公室');"
                       "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc) values('A01','张三','01','办公室');"
                       "insert into zd_gys(mc) values('文具公司');"
                       "insert into ywdj(djbh,djlx) values('RK20260518001','i');"
                       "insert into hpcrkdj(djbh,djlx,hpid,sl) values('RK20260518001','i',1,5);"
                       "insert into hpcrkdj_tmp(djbh,djlx,hpid,sl) values('RK20260518002','i',1,2);"
                       "insert into hpzl(hpbm,hplbmc,hpgg,xkcl) values('001','纸张','A4纸',5);"
                       "insert into zd_hplb(mc) values('纸张');"
                       "update flowid set rkmaxno='RK20260518001'"));
  }
  // The clearable tables that still hold rows.
  QStringList Filled() {
    QStringList filled;
    for (const QString& table : kClearable)
      if (RowCount(QStringLiteral("select * from ") + table) > 0) filled << table;
    return filled;
  }
  static QString Setting(const QString& name) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The marker tells a key that was never written from an empty value: a test that expects it
    // shows that a refused choice did not even create the key.
    return registry.OpenKeyReadOnly(ApplicationRegistryKey()) ? registry.ReadString(name) : QStringLiteral("<no key>");
  }
};

TEST_F(SystemSettingsForm, ClearsTheTablesOfTheCheckedBoxes) {
  struct TCase {
    std::vector<int> boxes;  // 1..4
    QStringList kept;
  };
  // Read the other way round, box 1 empties zd_bm and zd_zg, box 2 zd_gys, box 3 ywdj and hpcrkdj,
  // box 4 hpzl and zd_hplb.
  const TCase cases[] = {
      {{1},
       {QStringLiteral("zd_gys"), QStringLiteral("ywdj"), QStringLiteral("hpcrkdj"), QStringLiteral("hpzl"),
        QStringLiteral("zd_hplb")}},
      {{2},
       {QStringLiteral("zd_bm"), QStringLiteral("zd_zg"), QStringLiteral("ywdj"), QStringLiteral("hpcrkdj"),
        QStringLiteral("hpzl"), QStringLiteral("zd_hplb")}},
      {{3},
       {QStringLiteral("zd_bm"), QStringLiteral("zd_zg"), QStringLiteral("zd_gys"), QStringLiteral("hpzl"),
        QStringLiteral("zd_hplb")}},
      {{4},
       {QStringLiteral("zd_bm"), QStringLiteral("zd_zg"), QStringLiteral("zd_gys"), QStringLiteral("ywdj"),
        QStringLiteral("hpcrkdj")}},
      {{1, 2, 3, 4}, {}},
  };
  TCheckBox* const boxes[] = {form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4};
  for (const TCase& c : cases) {
    // The dialog does not clear this table, so without the delete the second case would find two
    // staging rows where the check below expects one.
    data->gdzccon->Execute(QStringLiteral("delete from hpcrkdj_tmp"));
    for (const QString& table : kClearable) data->gdzccon->Execute(QStringLiteral("delete from ") + table);
    FillDemonstrationData();
    for (TCheckBox* box : boxes) box->SetChecked(false);
    // Boxes are numbered from 1 and the array from 0: box 3 is boxes[2].
    for (int box : c.boxes) boxes[box - 1]->SetChecked(true);
    sink.Calls.clear();
    sink.Answers = {mrOk};
    form->btnok3->Click();
    EXPECT_EQ(Filled(), c.kept) << c.boxes.size();
    // The question and then the report; the assertion also guards the access to Calls[1].
    ASSERT_EQ(sink.Calls.size(), 2u);
    EXPECT_EQ(sink.Calls[1].Text, QStringLiteral("选择的数据库已成功清空！"));
    // Staging lines, counters and the goods' stock are not the boxes' business.
    EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 1);
    EXPECT_EQ(Value(QStringLiteral("select rkmaxno from flowid")).AsString(), QStringLiteral("RK20260518001"));
  }
}

TEST_F(SystemSettingsForm, ClearingIsAllOrNothing) {
  FillDemonstrationData();
  form->btnok3->Click();
  EXPECT_TRUE(sink.Calls.empty()) << "no box checked: nothing asked";

  form->CheckBox1->SetChecked(true);
  form->CheckBox2->SetChecked(true);
  sink.Answers = {mrCancel};
  form->btnok3->Click();
  // Just the question: a cancelled clearing reports nothing.
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(Filled(), kClearable);

  // The supplier table refuses, after the departments and staff were emptied.
  data->gdzccon->Execute(
      QStringLiteral("create trigger keep_suppliers before delete on zd_gys begin select raise(abort, 'in use'); end"));
  sink.Answers = {mrOk};
  form->btnok3->Click();
  // In SQLite raise(abort) undoes the failing statement alone and leaves the transaction open, so
  // the department and staff rows are back only if the dialog rolls the whole transaction back.
  EXPECT_EQ(Filled(), kClearable);
  EXPECT_FALSE(data->gdzccon->InTransaction());
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库清空失败，所有数据保持原样！"));

  // Another program on the file: nothing is cleared under it.
  data->gdzccon->Execute(QStringLiteral("drop trigger keep_suppliers"));
  {
    // The claim lasts to the end of this block; the same click after it must succeed.
    const TDatabaseClaim otherProgram(DatabasePath());
    ASSERT_NE(otherProgram.Holder(), 0);
    form->btnok3->Click();
    EXPECT_EQ(Filled(), kClearable);
    EXPECT_EQ(sink.LastText(), QStringLiteral("另一个程序正在使用该数据库，不能清空！请先退出其他程序后再清空。"));
  }
  form->btnok3->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("选择的数据库已成功清空！")) << "once the other program has ended";
}

// The main window's home page, behind the dialog, counts what the clearing
// left as soon as it is done.
TEST_F(SystemSettingsForm, TheHomePageShowsTheClearedFiguresAtOnce) {
  const std::unique_ptr<Tfrm_main> main(new Tfrm_main(nullptr));
  frm_main = main.get();
  // A shared_ptr runs its deleter even for a null pointer. Declared after main, it is destroyed
  // first, so frm_main is reset before the window goes, also when an assertion leaves the test
  // early.
  const std::shared_ptr<void> forget(nullptr, [](void*) { frm_main = nullptr; });
  FillDemonstrationData();
  // Dates the stock line today and marks the document unsettled, so that both figures count them.
  // The expected 5 is the sl of the hpcrkdj line; the staging line's 2 is not added.
  data->gdzccon->Execute(QStringLiteral("update hpcrkdj set ywrq=date(); update ywdj set sfjz=false"));
  RefreshHomeStatistics();
  ASSERT_EQ(main->kctj->Caption(), QStringLiteral("今日入库货品：5  出库货品：0"));
  ASSERT_EQ(main->wjzdj->Caption(), QStringLiteral("累计未结账入库单据：1  未结账出库单据：0"));

  form->CheckBox3->SetChecked(true);
  sink.Answers = {mrOk};
  form->btnok3->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("选择的数据库已成功清空！"));
  // The test does not call RefreshHomeStatistics again, so the new figures can only come from the
  // clearing itself.
  EXPECT_EQ(main->kctj->Caption(), QStringLiteral("今日入库货品：0  出库货品：0"));
  EXPECT_EQ(main->wjzdj->Caption(), QStringLiteral("累计未结账入库单据：0  未结账出库单据：0"));
}

TEST_F(SystemSettingsForm, OrganisationNameGoesToSysInfoAndTheSession) {
  EXPECT_EQ(form->dwmc->Text(), Value(QStringLiteral("select host from sys_info")).AsString());
  // A name of spaces counts as empty, and the result stays mrNone so that the dialog is not
  // closed.
  form->dwmc->SetText(QStringLiteral("   "));
  form->btnok1->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("单位名称不能为空！"));
  EXPECT_EQ(form->ModalResult(), mrNone);

  data->gdzccon->Execute(QStringLiteral("delete from sys_info"));  // an empty table gets its first row
  // The first name goes into the empty table, the second over the row the first one made, so the
  // count stays 1. The second also carries an apostrophe and inner spaces, which must survive
  // while the outer ones are trimmed.
  for (const QString& name : {QStringLiteral("东方公司"), QStringLiteral("西山 O'Hara 公司")}) {
    form->dwmc->SetText(QStringLiteral("  ") + name + QStringLiteral(" "));
    form->btnok1->Click();
    EXPECT_EQ(form->ModalResult(), mrOk);
    // Reset so that the next pass cannot succeed on this pass's mrOk.
    form->SetModalResult(mrNone);
    EXPECT_EQ(RowCount(QStringLiteral("select * from sys_info")), 1);
    EXPECT_EQ(Value(QStringLiteral("select host from sys_info")).AsString(), name);
    EXPECT_EQ(CurrentSession.host, name);
  }
}

// A wallpaper chosen where a pipe, a device, a socket, a folder or a file
// of gigabytes stands is refused at once in one box naming the file and the
// cause; nothing is stored.
TEST_F(SystemSettingsForm, AWallpaperThatIsNoRegularFileIsRefusedAtOnceNamingTheCause) {
  form->userpic->SetChecked(true);
  const QString path = TempPath(QStringLiteral("背景.jpg"));
  for (const TSpecialFile& kind : SpecialFiles()) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(PutSpecialFile(kind, path));
    sink.Calls.clear();
    {
      // Opening a pipe nobody writes to can block without end, so the watchdog covers the steps
      // that hand the path to the dialog.
      const THangWatchdog watchdog(kind.name);
      form->picpath->SetText(path);
      form->btnok2->Click();
    }
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(),
              QStringLiteral("文件“%1”无法读取：%2，背景图片未更换").arg(path, QString::fromUtf8(kind.cause)));
    EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("<no key>"));
    RemoveSpecialFile(path);
  }
}

// Another user puts a pipe, a link to a device, a socket or a folder under
// the name of the database's journal or log after the login: opening the
// dialog fails at once, in one box naming that file, never the database;
// once it is gone the dialog opens.
TEST_F(SystemSettingsForm, WhatStandsBesideTheDatabaseFailsTheOpeningAtOnceNamed) {
  // The expected message holds the full path, so the links in it are resolved here first.
  const QString database = QFileInfo(data->gdzccon->Database().FileName()).canonicalFilePath();
  const auto open = [] {
    try {
      ShowSystemSettingsDialog({});
    } catch (const Exception& e) {
      ReportUnhandledException(nullptr, e);  // as the event loop does
    }
  };
  // Closes a dialog as soon as it is shown, so that open() returns without a user.
  sink.OnModal = [](TCustomForm* shown) { shown->SetModalResult(mrCancel); };
  // The names SQLite itself gives to the rollback journal and the write-ahead log: the database's
  // name with a suffix.
  for (const QString& file : {database + QStringLiteral("-journal"), database + QStringLiteral("-wal")}) {
    for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kSocket, kFolder}) {
      SCOPED_TRACE(file.toStdString() + ": " + kind.name);
      ASSERT_TRUE(PutSpecialFile(kind, file));
      sink.Calls.clear();
      {
        const THangWatchdog watchdog(kind.name);
        open();
      }
      // Removed before the assertions, so that a failing one does not leave it beside the
      // database.
      RemoveSpecialFile(file);
      ASSERT_EQ(sink.Calls.size(), 1u);
      EXPECT_EQ(sink.LastText(), QStringLiteral("数据库操作出错，本次操作未完成！\r文件“%1”无法读取：%2")
                                     .arg(file, QString::fromUtf8(kind.cause)));
    }
  }
  sink.Calls.clear();
  // An absent message alone could also mean that nothing was shown; the count must rise by one to
  // prove that the dialog opened.
  const int modals = sink.ModalCount;
  open();
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(sink.ModalCount, modals + 1);
}

// A picture too large to use says so, naming the file: a file of 3 GB
// (sparse: no disk is used), past the size any picture file may have, or a
// JPEG of more pixels than any picture is drawn at. Nothing is stored.
TEST_F(SystemSettingsForm, APictureTooLargeToUseSaysSo) {
  form->userpic->SetChecked(true);
  const QString sparse = TempPath(QStringLiteral("大.jpg"));
  ASSERT_TRUE(QFile(sparse).open(QIODevice::WriteOnly));
  // Shifted as a qint64 because 3 << 30, or 3,221,225,472, does not fit in an int.
  ASSERT_TRUE(QFile::resize(sparse, qint64{3} << 30));
  const QString huge = TempPath(QStringLiteral("巨.jpg"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 65500 x 65500 is 4,290,250,000 pixels, with each side still within JPEG's 16-bit limit of
    // 65535.
    file.write(JpegClaimingSize(65500, 65500));
  }
  // The first refusal comes from reading the file and gives its full path; the second is about the
  // picture and gives the bare file name.
  const std::pair<QString, QString> cases[] = {
      {sparse, QStringLiteral("文件“%1”无法读取：文件超出了允许的大小，背景图片未更换").arg(sparse)},
      {huge, QStringLiteral("所选文件“巨.jpg”中的图片太大，不能使用，背景图片未更换")},
  };
  for (const auto& [path, refusal] : cases) {
    sink.Calls.clear();
    form->picpath->SetText(path);
    form->btnok2->Click();
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), refusal);
    EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("<no key>"));
  }
}

TEST_F(SystemSettingsForm, WallpaperChoiceIsKeptInTheSettingsStore) {
  EXPECT_TRUE(form->mrpic->Checked()) << "no key: the default picture";
  EXPECT_TRUE(form->picpath->Text().isEmpty());

  form->userpic->SetChecked(true);
  form->btnok2->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择背景图片!"));
  EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("<no key>"));

  // The name ends in .jpg but the bytes are text, so the content has to decide and not the
  // extension.
  const QString notJpeg = TempPath(QStringLiteral("picture.jpg"));
  {
    QFile file(notJpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  form->picpath->SetText(notJpeg);
  form->btnok2->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("所选文件“picture.jpg”不是JPEG图片，背景图片未更换"));
  EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("<no key>"));
  form->picpath->SetText(TempPath(QStringLiteral("gone.jpg")));
  form->btnok2->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("所选文件“gone.jpg”无法打开（不存在或没有读取权限），背景图片未更换"));
  EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("<no key>"));

  const QString jpeg = TempPath(QStringLiteral("背景.jpg"));
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  {
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeJpeg(image, 90, false, false));
  }
  int shownWidth = 0;
  // The width of 32 shows that the handler receives the decoded picture, not merely a signal.
  form->OnWallpaperChange = [&](TJPEGImage* picture) { shownWidth = picture->Width(); };
  form->picpath->SetText(jpeg);
  form->btnok2->Click();
  EXPECT_EQ(shownWidth, 32);
  EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("1"));
  EXPECT_EQ(Setting(QStringLiteral("picsource")), jpeg);

  // A new dialog has no memory of the old one, so the checked box and the path must come from the
  // store.
  form = std::make_unique<Tfrm_sysinit>(nullptr);
  EXPECT_TRUE(form->userpic->Checked());
  EXPECT_EQ(form->picpath->Text(), jpeg);
  form->mrpic->SetChecked(true);
  form->btnok2->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("系统下次运行时生效"));
  EXPECT_EQ(Setting(QStringLiteral("sele_pic")), QStringLiteral("0"));
  // The key exists by now, so Setting() cannot return its marker, and an empty result means that
  // the old path is gone.
  EXPECT_TRUE(Setting(QStringLiteral("picsource")).isEmpty());
}

}  // namespace
