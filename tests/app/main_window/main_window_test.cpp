// The main window: the menu as the catalogue of the rights-controlled
// actions, start-up through connection and login, the exit question, the
// wallpaper setting, and the notices of actions without a window.
#include "app_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/main_window/main_window.h"
#include "app/rights/rights.h"
#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/picture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/forged_pictures.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

class MainWindow : public AppFixture {
protected:
  MainWindow() {
    form.reset(new Tfrm_main(nullptr));
    frm_main = form.get();
  }
  ~MainWindow() override { frm_main = nullptr; }

  // The next login dialog is answered as the given user.
  void AnswerLoginAs(const QString& user, const QString& password = QString()) {
    sink.OnModal = [user, password](TCustomForm* modal) {
      auto* login = dynamic_cast<Tfrm_login*>(modal);
      ASSERT_NE(login, nullptr);
      login->edit1->SetText(user);
      login->Edit2->SetText(password);
      login->btnok->Click();
    };
  }
  // Runs FormCreate with the login dialog answered as the given user.
  void StartAs(const QString& user, const QString& password = QString()) {
    AnswerLoginAs(user, password);
    form->DoCreate();
    sink.OnModal = nullptr;
  }
  // The relogin action as the user takes it.
  void LogInOver(const QString& user) {
    AnswerLoginAs(user);
    form->relogin->Execute();
    sink.OnModal = nullptr;
  }
  void Exec(const QString& sql) { data->gdzccon->Execute(sql); }
  // Gives the last row of qx_yh (a leaf page of its own in a small table)
  // a larger rowid in the closed file at path, its index entry left
  // pointing at the old one: damage only the full check sees.
  static void MoveLastUsersRow(const QString& path) {
    qint64 page = 0;
    {
      SqliteDatabase db;
      db.Open(path, DatabasePassword());
      SqliteStatement root(db, QStringLiteral("select rootpage from sqlite_master where name='qx_yh'"));
      ASSERT_TRUE(root.Step());
      page = root.ColumnValue(0).AsInteger();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 start = (page - 1) * 4096;
    ASSERT_TRUE(file.seek(start));
    const QByteArray header = file.read(12);
    ASSERT_EQ(header.at(0), 0x0D) << "a table leaf";
    const int cells = (uchar(header.at(3)) << 8) | uchar(header.at(4));
    ASSERT_TRUE(file.seek(start + 8 + 2 * (cells - 1)));
    const QByteArray pointer = file.read(2);
    const qint64 cell = start + ((uchar(pointer.at(0)) << 8) | uchar(pointer.at(1)));
    ASSERT_TRUE(file.seek(cell + 1));  // past the one-byte payload size, at the rowid
    ASSERT_EQ(file.read(1).at(0), char(cells)) << "rowids 1..n, each one byte";
    ASSERT_TRUE(file.seek(cell + 1));
    file.write(QByteArray(1, char(100)));
  }

  std::unique_ptr<Tfrm_main> form;
};

TEST_F(MainWindow, MenuListsTheRightsActionsInTheirOrder) {
  std::vector<TBasicAction*> listed;
  TMenuItem* root = form->MainMenu1->Items();
  ASSERT_EQ(root->Count(), 5);
  for (int i = 0; i < root->Count(); ++i)
    for (int j = 0; j < root->Items(i)->Count(); ++j)
      if (!root->Items(i)->Items(j)->IsLine()) listed.push_back(root->Items(i)->Items(j)->Action());

  ASSERT_EQ(static_cast<int>(listed.size()), form->sysact->ActionCount());
  ASSERT_EQ(form->sysact->ActionCount(), 24);
  for (int p = 0; p < form->sysact->ActionCount(); ++p)
    EXPECT_EQ(listed[p], form->sysact->Actions(p)) << "rights position " << p;

  // The menu keeps its own captions where they differ from the actions'.
  form->zcgys->SetVisible(false);
  EXPECT_EQ(root->Items(0)->Items(3)->Caption(), QStringLiteral("供  应  商"));
  EXPECT_EQ(root->Items(3)->Items(4)->Caption(), QStringLiteral("备份恢复"));
  EXPECT_EQ(form->bfhf->Caption(), QStringLiteral("数据备份恢复"));
}

TEST_F(MainWindow, StartUpLogsInAndShowsTheHomePage) {
  StartAs(QStringLiteral("admin"));
  ASSERT_FALSE(form->Caption().isEmpty());
  EXPECT_EQ(form->Caption(), ProductTitle() + QStringLiteral(" - 示范单位"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_sygn")), 24);
  EXPECT_TRUE(form->Stb->Panels()->Items(0)->Text().contains(QStringLiteral("admin")));
  EXPECT_EQ(form->user->Parent(), form->Stb);
  EXPECT_EQ(form->clock->Left(), 155);
  EXPECT_TRUE(form->rklbl->Enabled());
  EXPECT_GT(form->olb->GetHeaderCount(), 0);
  EXPECT_EQ(form->toolbarImages->Count(), 7);
  EXPECT_GT(data->allpic->Count(), form->sysact->ActionCount());

  form->Show();
  QApplication::processEvents();
  EXPECT_EQ(form->kctj->Caption(), QStringLiteral("今日入库货品：0  出库货品：0"));
  EXPECT_EQ(form->txtips->Caption(), QStringLiteral("温馨提醒：无"));

  const QString shot = QDir::temp().filePath(QStringLiteral("velmora-main-window.png"));
  form->Handle()->grab().toImage().save(shot);
}

// At every login the side bar's first group is the active one and so
// closed, the others open; a user none of whose functions lie in the first
// group finds it hidden and every group shown open.
TEST_F(MainWindow, TheSideBarAtEachLoginClosesTheFirstGroupAlone) {
  QString clerk(24, u'0'), keeper(24, u'0');
  for (int p : {6, 7, 20, 21}) clerk[p] = keeper[p] = u'1';  // 入库登记, 出库登记, 重新登录, 系统退出
  keeper[2] = u'1';                                           // 货品资料
  Exec(QStringLiteral("insert into qx_zhms(zh,mc,gn) values('002','领用','%1'),('003','库管','%2')").arg(clerk, keeper));
  Exec(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('clerk','','002',0),('keeper','','003',0)"));
  // Per group: '-' hidden, 'c' closed, 'o' open.
  const auto groups = [this] {
    QString states;
    for (int i = 0; i < form->olb->GetHeaderCount(); ++i) {
      const TnbHeader* header = form->olb->GetHeader(i);
      states += !header->Visible() ? u'-' : header->Opened() ? u'o' : u'c';
    }
    return states;
  };
  StartAs(QStringLiteral("admin"));
  EXPECT_EQ(groups(), QStringLiteral("coooo"));
  const std::pair<QString, QString> relogins[] = {
      {QStringLiteral("clerk"), QStringLiteral("-o-o-")},
      {QStringLiteral("keeper"), QStringLiteral("co-o-")},
      {QStringLiteral("admin"), QStringLiteral("coooo")},
  };
  for (const auto& [user, states] : relogins) {
    LogInOver(user);
    ASSERT_EQ(CurrentSession.yhname, user);
    EXPECT_EQ(groups(), states) << user.toStdString();
  }
}

// A start on a disk that takes no write leaves the function table of a new
// file unwritten; the side bar lists all the same every function the
// user's group may run, as the menu does, at the login and at a relogin.
TEST_F(MainWindow, AStartOnAFullDiskListsTheGrantedFunctionsInTheSideBar) {
  QString clerk(24, u'0');
  for (int p : {6, 7, 20, 21}) clerk[p] = u'1';  // 入库登记, 出库登记, 重新登录, 系统退出
  Exec(QStringLiteral("insert into qx_zhms(zh,mc,gn) values('002','领用','%1')").arg(clerk));
  Exec(QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('clerk','','002',0)"));
  data->gdzccon->Close();
  TFailingDisk disk;
  disk.Fill();
  // Per group, the buttons shown.
  const auto shown = [this] {
    QStringList counts;
    for (int i = 0; i < form->olb->GetHeaderCount(); ++i) {
      const TnbHeader* header = form->olb->GetHeader(i);
      int visible = 0;
      for (int j = 0; j < header->ButtonCount(); ++j) visible += header->Visible() && header->GetButton(j)->Visible();
      counts << QString::number(visible);
    }
    return counts.join(u' ');
  };
  StartAs(QStringLiteral("admin"));
  ASSERT_EQ(CurrentSession.yhname, QStringLiteral("admin"));
  EXPECT_EQ(shown(), QStringLiteral("6 3 5 8 2"));
  LogInOver(QStringLiteral("clerk"));
  ASSERT_EQ(CurrentSession.yhname, QStringLiteral("clerk"));
  EXPECT_EQ(shown(), QStringLiteral("0 2 0 2 0"));
  disk.Free();
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_sygn")), 0) << "the function table was written";
  data->gdzccon->Close();
}

// A users row whose key no longer matches its index entry: the quick check
// at start-up passes, the login's look-up by name finds the damage. The
// data-source dialog follows, as at start-up, and the login then runs on
// the file it connected.
TEST_F(MainWindow, DamageFoundAtTheLoginOffersAnotherFile) {
  Exec(QStringLiteral("insert into qx_yh(yhname,pwd,zh) values('li','','001')"));
  data->gdzccon->Close();
  const QString sound = TempPath(QStringLiteral("sound.qvd"));
  ASSERT_TRUE(QFile::copy(DatabasePath(), sound));
  MoveLastUsersRow(DatabasePath());

  std::vector<QString> windows;
  sink.OnModal = [&](TCustomForm* modal) {
    windows.push_back(modal->Name());
    if (auto* sources = dynamic_cast<Tfrm_ljsz*>(modal)) {
      sources->ydrdb->SetChecked(true);
      sources->Edit1->SetText(sound);
      sources->btnok->Click();
    } else if (auto* login = dynamic_cast<Tfrm_login*>(modal)) {
      login->edit1->SetText(QStringLiteral("li"));  // its look-up goes through the index
      if (login->ModalResult() == mrNone) login->btnok->Click();
    }
  };
  form->DoCreate();
  sink.OnModal = nullptr;

  EXPECT_EQ(windows, (std::vector<QString>{QStringLiteral("frm_login"), QStringLiteral("frm_ljsz"),
                                           QStringLiteral("frm_login")}));
  ASSERT_FALSE(sink.Calls.empty());
  EXPECT_EQ(sink.Calls.front().Text, QStringLiteral("系统有误或数据库连接失败！\r数据库文件已损坏：") + DatabasePath());
  EXPECT_EQ(CurrentSession.dbpath, sound);
  EXPECT_EQ(CurrentSession.yhname, QStringLiteral("li"));
}

TEST_F(MainWindow, ALongUserNameStandsAfterTheUserImage) {
  Exec(QStringLiteral("insert into qx_yh(yhname, pwd, zh, mmsave) "
                      "values('张三''测试用户的名字很长', '', '001', 0)"));
  StartAs(QStringLiteral("张三'测试用户的名字很长"));
  form->Show();
  QApplication::processEvents();
  // The bar alone, without the image over it.
  QWidget* bar = form->Stb->Handle();
  QImage image(bar->size(), QImage::Format_RGB32);
  bar->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  const TRect panel = form->Stb->PanelRect(0);
  const auto darkColumns = [&](int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x)
      for (int y = panel.Top + 2; y < panel.Bottom - 2; ++y)
        if (QColor(image.pixel(x, y)).lightness() < 100) {
          ++count;
          break;
        }
    return count;
  };
  const int imageRight = form->user->Left() + form->user->Width();
  EXPECT_EQ(darkColumns(panel.Left + 2, imageRight), 0) << "no text under the image";
  EXPECT_GT(darkColumns(imageRight, panel.Right - 2), 40);
  const QString shot = QDir::temp().filePath(QStringLiteral("velmora-user-panel.png"));
  image.save(shot);
}

TEST_F(MainWindow, HiddenStockInLeavesItsHomeLinkDisabled) {
  QString rights(24, QChar(u'1'));
  rights[6] = u'0';  // 入库登记
  Exec(QStringLiteral("insert into qx_zhms(zh, mc, gn) values('002', '库管', '%1')").arg(rights));
  Exec(QStringLiteral("insert into qx_yh(yhname, pwd, zh, mmsave) values('clerk', '', '002', 0)"));
  StartAs(QStringLiteral("clerk"));
  form->Show();
  QApplication::processEvents();

  EXPECT_FALSE(form->rkdj->Visible());
  EXPECT_FALSE(form->rklbl->Enabled());
  EXPECT_TRUE(form->cklbl->Enabled());
  const int boxes = static_cast<int>(sink.Calls.size());
  QWidget* surface = form->homepage->Handle();
  const QPoint at(form->rklbl->Left() + 4, form->rklbl->Top() + 4);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, surface->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
  }
  EXPECT_EQ(static_cast<int>(sink.Calls.size()), boxes);
}

// 帮助 and 退出 on the tool bar run 帮助 and 系统退出, and follow those rights
// from login to relogin.
TEST_F(MainWindow, ToolButtonsFollowTheRightsOfTheFunctionsTheyRun) {
  ASSERT_EQ(form->sysact->Actions(kReportSettingsRight), form->zcrep);
  QString rights(24, QChar(u'1'));
  rights[21] = u'0';  // 系统退出
  rights[22] = u'0';  // 帮助
  Exec(QStringLiteral("insert into qx_zhms(zh, mc, gn) values('002', '库管', '%1')").arg(rights));
  Exec(QStringLiteral("insert into qx_yh(yhname, pwd, zh, mmsave) values('clerk', '', '002', 0)"));
  const auto shownButtons = [this] {
    QStringList hints;
    for (int i = 0; i < form->tb1->ButtonCount(); ++i)
      if (form->tb1->Buttons(i)->Visible()) hints << form->tb1->Buttons(i)->Hint();
    return hints.join(u' ');
  };
  StartAs(QStringLiteral("clerk"));
  EXPECT_EQ(shownButtons(), QStringLiteral("系统导航 计算器 邮政编码 万年历 每日一贴"));
  LogInOver(QStringLiteral("admin"));
  EXPECT_EQ(shownButtons(), QStringLiteral("系统导航 计算器 邮政编码 万年历 每日一贴 帮助 退出"));
}

TEST_F(MainWindow, AnsweringNoToTheExitQuestionKeepsTheWindowAndTheLog) {
  StartAs(QStringLiteral("admin"));
  form->Show();
  const QString logout = QStringLiteral("select yh_lksj from sys_log where yh_name='admin'");
  ASSERT_EQ(RowCount(logout), 1);

  sink.Answers = {mrNo};
  form->Close();
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否退出系统？"));
  EXPECT_EQ(sink.Calls.back().Caption, ProductTitle());
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(VarIsNull(Value(logout)));

  sink.Answers = {mrYes};
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(VarIsNull(Value(logout)));
}

TEST_F(MainWindow, MissingWallpaperIsReportedOnceAndTheSettingReset) {
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(ApplicationRegistryKey(), true);
    registry.WriteString(QStringLiteral("sele_pic"), QStringLiteral("1"));
    registry.WriteString(QStringLiteral("picsource"), TempPath(QStringLiteral("gone.jpg")));
  }
  form->LoadWallpaper();
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_TRUE(sink.LastText().startsWith(QStringLiteral("用户自定义壁纸文件") + TempPath(QStringLiteral("gone.jpg"))));
  form->LoadWallpaper();
  EXPECT_EQ(sink.Calls.size(), 1u);

  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  registry.OpenKey(ApplicationRegistryKey(), false);
  EXPECT_EQ(registry.ReadString(QStringLiteral("sele_pic")), QStringLiteral("0"));
  EXPECT_EQ(registry.ReadString(QStringLiteral("picsource")), QString());
}

TEST_F(MainWindow, AWallpaperThatIsNoJpegIsReportedInChinese) {
  const QString path = TempPath(QStringLiteral("notes.jpg"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(ApplicationRegistryKey(), true);
    registry.WriteString(QStringLiteral("sele_pic"), QStringLiteral("1"));
    registry.WriteString(QStringLiteral("picsource"), path);
  }
  form->LoadWallpaper();
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("用户自定义壁纸文件") + path + QStringLiteral("不是可用的JPEG图片。\r") +
                                 QStringLiteral("将使用系统默认壁纸,谢谢！"));

  // One too large to use says so: a JPEG of more pixels than any picture
  // is drawn at, a file of 3 GB (sparse: no disk is used).
  const auto wallpaperFile = [&](const QByteArray& bytes, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    if (size > 0) {
      ASSERT_TRUE(file.resize(size));
    }
  };
  const struct {
    QByteArray bytes;
    qint64 size;
    QString cause;
  } tooLarge[] = {
      {JpegClaimingSize(65500, 65500), 0, QStringLiteral("文件中的图片太大，不能使用")},
      {QByteArray(), qint64{3} << 30, QStringLiteral("文件“%1”无法读取：文件超出了允许的大小").arg(path)},
  };
  for (const auto& c : tooLarge) {
    wallpaperFile(c.bytes, c.size);
    sink.Calls.clear();
    form->LoadWallpaper();
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QStringLiteral("用户自定义壁纸文件") + path + QStringLiteral("不是可用的JPEG图片。\r") +
                                   c.cause + QStringLiteral("\r将使用系统默认壁纸,谢谢！"));
  }
}

// A disk that refuses every write of the database, whatever its refusal:
// the start reaches the main window with its user logged in, what it can do
// without left (the function table, the login's line of the log), and so
// are 重新登录's and the exit's lines of the log, with no box; nothing is
// stored. A medium turned read-only under the running program refuses the
// journal's open, as do a full disk and a quota used up for a new file.
TEST_F(MainWindow, WhatTheDiskRefusesTheProgramCanDoWithoutIsLeftWithNoBox) {
  Exec(QStringLiteral("insert into qx_yh(yhname,pwd,zh) values('li','','001')"));
  const struct {
    const char* name;
    int refusal;
    TFailingDisk::TCall call;
    bool fromTheStart;  // else from after the start
  } disks[] = {
      {"a full disk", ENOSPC, TFailingDisk::TCall::Write, true},
      {"a quota used up", EDQUOT, TFailingDisk::TCall::Write, true},
      {"a file size limit", EFBIG, TFailingDisk::TCall::Write, true},
      {"a medium read-only at its writes", EROFS, TFailingDisk::TCall::Write, true},
      {"a quota used up at a sync", EDQUOT, TFailingDisk::TCall::Sync, true},
      {"a medium turned read-only", EROFS, TFailingDisk::TCall::Open, false},
      {"a full disk at the journal's open", ENOSPC, TFailingDisk::TCall::Open, false},
      {"a quota used up at the journal's open", EDQUOT, TFailingDisk::TCall::Open, false},
  };
  const TExceptionEvent handler = std::exchange(Application->OnException, ReportUnhandledException);
  for (const auto& d : disks) {
    SCOPED_TRACE(d.name);
    Exec(QStringLiteral("delete from qx_sygn"));  // the start writes the function table again
    const auto stored = [this] {
      return RowCount(QStringLiteral("select * from sys_log")) + RowCount(QStringLiteral("select * from qx_sygn"));
    };
    int rows = stored();
    form.reset(new Tfrm_main(nullptr));
    frm_main = form.get();
    CurrentSession.yhname.clear();
    sink.Calls.clear();
    std::optional<TFailingDisk> disk;
    disk.emplace();  // the start opens the database through it
    if (d.fromTheStart) disk->Refuse(d.refusal, d.call);
    StartAs(QStringLiteral("admin"));
    EXPECT_EQ(CurrentSession.yhname, QStringLiteral("admin")) << "the start reached the main window";
    EXPECT_EQ(form->Caption(), ProductTitle() + QStringLiteral(" - 示范单位"));
    if (!d.fromTheStart) {
      rows = stored();
      disk->Refuse(d.refusal, d.call);
    }
    LogInOver(QStringLiteral("li"));
    EXPECT_EQ(CurrentSession.yhname, QStringLiteral("li")) << "重新登录 was made";
    sink.Answers = {mrYes};
    form->Show();
    form->Close();
    EXPECT_FALSE(form->Visible());
    QStringList shown;
    for (const TMessageBoxCall& call : sink.Calls) shown << call.Text;
    EXPECT_EQ(shown, QStringList{QStringLiteral("是否退出系统？")});
    EXPECT_GT(disk->Writes(), 0) << "the disk refused nothing";
    EXPECT_EQ(stored(), rows) << "nothing stored";
    data->gdzccon->Close();  // it reads through the disk
    disk.reset();
    data->gdzccon->Open();
  }
  Application->OnException = handler;
}

TEST_F(MainWindow, FailuresLeavingAHandlerShowAChineseSentence) {
  ReportUnhandledException(nullptr, EDatabaseError(QStringLiteral("no such table: t")));
  ReportUnhandledException(nullptr, EReadError(QStringLiteral("Could not find file 'x'")));
  ASSERT_EQ(sink.Calls.size(), 2u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("数据库操作出错，本次操作未完成！"));
  EXPECT_EQ(sink.Calls[1].Text, QStringLiteral("系统出错，本次操作未完成！"));
  EXPECT_EQ(sink.Calls[1].Type, mtError);
}

TEST_F(MainWindow, AWallpaperClaimingAHugeFrameIsReportedOnceAndTheDefaultStays) {
  const QString path = TempPath(QStringLiteral("huge.jpg"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegClaimingSize(65500, 65500));
  }
  {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(ApplicationRegistryKey(), true);
    registry.WriteString(QStringLiteral("sele_pic"), QStringLiteral("1"));
    registry.WriteString(QStringLiteral("picsource"), path);
  }
  form->LoadWallpaper();
  EXPECT_EQ(sink.Calls.size(), 1u);
  EXPECT_NE(dynamic_cast<TBitmap*>(form->Image2->Picture()->Graphic()), nullptr);
  form->Handle()->grab();  // the default wallpaper paints without another report
  EXPECT_EQ(sink.Calls.size(), 1u);
}

TEST_F(MainWindow, CodeListActionsOpenTheEditorOnTheirList) {
  const struct {
    TAction* action;
    QString table;
    QString caption;
  } cases[] = {
      {form->jldw, QStringLiteral("zd_jldw"), QStringLiteral("基础资料-计量单位")},
      {form->hplb, QStringLiteral("zd_hplb"), QStringLiteral("基础资料-货品类别")},
      {form->zgzw, QStringLiteral("zd_zgzw"), QStringLiteral("基础资料-职工职位")},
      {form->zcgys, QStringLiteral("zd_gys"), QStringLiteral("基础资料-供应商")},
  };
  for (const auto& c : cases) {
    QString caption;
    bool open = false;
    sink.OnModal = [&](TCustomForm* editor) {
      caption = editor->Caption();
      open = data->simplejczl->Active();
    };
    c.action->Execute();
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(open);
    EXPECT_EQ(data->simplejczl->TableName(), c.table);
    EXPECT_FALSE(data->simplejczl->Active());  // closed with the editor
  }
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(MainWindow, TheDepartmentsActionOpensTheDepartmentsWindow) {
  QString caption;
  sink.OnModal = [&](TCustomForm* window) { caption = window->Caption(); };
  form->bmyg->Execute();
  EXPECT_EQ(caption, QStringLiteral("部门员工信息"));
  EXPECT_FALSE(data->zgxx->Active());  // closed with the window
}

TEST_F(MainWindow, RightsCommandOpensTheGroupsUsersAndRightsDialog) {
  QString caption;
  sink.OnModal = [&](TCustomForm* dialog) { caption = dialog->Caption(); };
  form->qxsz->Execute();
  EXPECT_EQ(caption, QStringLiteral("权限设置"));
  EXPECT_FALSE(data->zhms->Active()) << "closed with the dialog";
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(MainWindow, MissingCalendarAndHelpDocumentAreReported) {
  const struct {
    TAction* action;
    QString message;
  } cases[] = {
      {form->wnl, QStringLiteral("打开文件失败")},
      {form->help, QStringLiteral("文件运行失败,请检查是否安装Word")},
      {form->bz, QStringLiteral("文件运行失败,请检查是否安装Word")},
  };
  for (const auto& c : cases) {
    c.action->Execute();
    EXPECT_EQ(sink.LastText(), c.message);
  }
}

}  // namespace
