// The login dialog driven through the dialog sink: right and wrong
// passwords, the third failure, typed text that looks like SQL, saved
// passwords, relogin and the effects on the main window; the password change.
#include "app_fixture.h"
#include "rights/function_menu.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/login/password_dialog.h"
#include "app/rights/function_table.h"
#include "navbar/side_bar.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/form.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <algorithm>
#include <functional>

namespace {

struct TAttempt {
  QString name;
  QString password;
  bool savePassword = false;
};

class Login : public AppFixture {
protected:
  Login() {
    data->gdzccon->Execute(QStringLiteral(
        "insert into qx_yh(yhname,pwd,zh,mmsave) values('zhang',' secret ','002',0),('li','abc','002',1)"));
    data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc,gn) values('002','组','1111111111')"));
  }

  // Runs the dialog; each attempt fills the fields and clicks 确定 while
  // the dialog is open. `seen` looks at the dialog before the attempts.
  // Answers whether the dialog closed with a login.
  bool RunLogin(const std::vector<TAttempt>& attempts, const TLoginEffects& effects = {},
                bool relogin = false, std::function<void(Tfrm_login*)> seen = nullptr) {
    bool loggedIn = false;
    sink.OnModal = [&](TCustomForm* form) {
      auto* dialog = dynamic_cast<Tfrm_login*>(form);
      ASSERT_NE(dialog, nullptr);
      if (seen) seen(dialog);
      for (const TAttempt& attempt : attempts) {
        if (dialog->ModalResult() != mrNone) break;
        dialog->edit1->SetText(attempt.name);
        dialog->Edit2->SetText(attempt.password);
        dialog->CheckBox1->SetChecked(attempt.savePassword);
        dialog->btnok->Click();
      }
      loggedIn = dialog->ModalResult() == mrOk;
    };
    if (relogin)
      ShowReloginDialog(effects);
    else
      startupResult = ShowLoginDialog(effects);
    return loggedIn;
  }

  int Messages(const QString& text) const {
    return static_cast<int>(std::count_if(sink.Calls.begin(), sink.Calls.end(),
                                          [&](const TMessageBoxCall& c) { return c.Text == text; }));
  }

  QString StoredPassword(const char* user) const {
    return Value(QStringLiteral("select pwd from qx_yh where yhname='%1'").arg(QLatin1String(user))).AsString();
  }

  bool startupResult = false;  // what the last ShowLoginDialog answered
  const QString wrong = QStringLiteral("对不起，用户名和密码不正确！");
  const QString loginFailed = QStringLiteral("数据库操作出错，本次登录未完成！");
};

TEST_F(Login, RightPasswordFillsTheSessionAndWritesTheLog) {
  ScopedClock clock(EncodeDateTime(2024, 5, 6, 8, 30, 15, 0));
  EXPECT_TRUE(RunLogin({{QStringLiteral(" zhang "), QStringLiteral("secret")}}));
  EXPECT_TRUE(startupResult);
  EXPECT_EQ(CurrentSession.yhname, QStringLiteral("zhang"));
  EXPECT_EQ(CurrentSession.zh, QStringLiteral("002"));
  EXPECT_EQ(CurrentSession.host, QStringLiteral("示范单位"));
  EXPECT_EQ(CurrentSession.hostcode, QStringLiteral("01"));
  EXPECT_EQ(CurrentSession.dlsj, Tdm::NowAsText());
  EXPECT_EQ(RowCount(QStringLiteral("select * from sys_log where yh_name='zhang' and yh_lksj is null")), 1);
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(Login, PasswordsMatchExactlyAndNeverAsSql) {
  struct TCase {
    const char* name;
    const char* password;
    bool ok;
  };
  // zhang's clear text becomes a digest at the first login: case counts before and after.
  const TCase cases[] = {
      {"zhang", "SECRET", false},       {"li", "ABC", false},
      {"zhang", "secret", true},        {"ZHANG", " secret ", true},   // blanks trimmed, names case-blind
      {"zhang", "Secret", false},       {"zhang", "secre", false},       {"zhang", "", false},
      {"zhang", "x' or 'a'='a", false}, {"x' or 'a'='a", "x' or 'a'='a", false},
      {"zhang' --", "", false},         {"admin", "", true},           // no password: empty field only
      {"admin", "x", false},            {"nobody", "", false},
  };
  for (const auto& c : cases) {
    LoginFailures = 0;
    sink.Calls.clear();
    EXPECT_EQ(RunLogin({{QString::fromUtf8(c.name), QString::fromUtf8(c.password)}}), c.ok)
        << c.name << " / " << c.password;
    EXPECT_EQ(Messages(wrong), c.ok ? 0 : 1) << c.name << " / " << c.password;
  }
}

TEST_F(Login, ThirdFailureOfTheRunClosesTheDialog) {
  const TAttempt bad{QStringLiteral("zhang"), QStringLiteral("bad")};
  const TAttempt good{QStringLiteral("zhang"), QStringLiteral("secret")};
  EXPECT_FALSE(RunLogin({bad, bad, bad, good}));
  EXPECT_FALSE(startupResult);
  EXPECT_EQ(Messages(wrong), 3);
  EXPECT_EQ(LoginFailures, 3);

  LoginFailures = 0;
  EXPECT_TRUE(RunLogin({bad, bad, good}));  // two failures, then a login
  EXPECT_EQ(LoginFailures, 2);
  const QString loggedIn = CurrentSession.dlsj;
  EXPECT_FALSE(RunLogin({bad, good}, {}, true));  // the run's third failure ends the relogin
  EXPECT_EQ(CurrentSession.dlsj, loggedIn);
}

// 保存密码 keeps the login key in the settings, never the password: the next
// dialog offers the key for that user, and it logs in until unchecked.
TEST_F(Login, SavedPasswordIsOfferedForItsUserWithoutTheClearText) {
  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret"), true}}));
  EXPECT_EQ(Value(QStringLiteral("select mmsave from qx_yh where yhname='zhang'")).AsBoolean(), true);
  QString offered;
  const auto choose = [&](Tfrm_login* dialog, const char* user) {
    dialog->edit1->SetText(QLatin1String(user));
    dialog->edit1Change(dialog);
    offered = dialog->Edit2->Text();
    return dialog->CheckBox1->Checked();
  };
  RunLogin({}, {}, false, [&](Tfrm_login* dialog) {
    EXPECT_EQ(dialog->edit1->Items()->Count(), 3);
    EXPECT_FALSE(choose(dialog, "admin"));
    EXPECT_EQ(offered, QString());
    EXPECT_TRUE(choose(dialog, "zhang"));
  });
  EXPECT_FALSE(offered.isEmpty());
  EXPECT_FALSE(offered.contains(QStringLiteral("secret")));
  const QString settings = TempPath(QStringLiteral("config/user.ini"));
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("secret"));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the settings file is its owner's alone";

  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), offered, true}}));
  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), offered, false}}));  // unchecked: forgotten
  EXPECT_FALSE(RunLogin({{QStringLiteral("zhang"), offered}}));
  RunLogin({}, {}, false, [&](Tfrm_login* dialog) { EXPECT_FALSE(choose(dialog, "zhang")); });
  EXPECT_EQ(offered, QString());
}

// The stored text shows neither the password nor, for two users of one
// password, that they share it.
TEST_F(Login, AClearTextPasswordIsStoredAsASaltedDigestFromItsFirstLogin) {
  data->gdzccon->Execute(QStringLiteral("update qx_yh set pwd='secret' where yhname='li'"));
  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}));
  EXPECT_EQ(StoredPassword("li"), QStringLiteral("secret")) << "converted at its own user's login";
  EXPECT_TRUE(RunLogin({{QStringLiteral("li"), QStringLiteral("secret")}}));
  const QString zhang = StoredPassword("zhang");
  EXPECT_TRUE(zhang.startsWith(QStringLiteral("pbkdf2-sha256$200000$"))) << zhang.toStdString();
  EXPECT_FALSE(zhang.contains(QStringLiteral("secret")));
  EXPECT_NE(zhang, StoredPassword("li"));
  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}));
  EXPECT_FALSE(RunLogin({{QStringLiteral("zhang"), zhang}})) << "the stored text is no password";
}

// A login whose writes fail (here the log's) does not happen: at start-up
// leaving the dialog then ends the program; at relogin the previous login
// stays with its rights and its open log row.
TEST_F(Login, ALoginWhoseLogCannotBeWrittenDoesNotHappen) {
  TFunctionMenu parts;
  RebuildFunctionTable(parts.menu);
  const TLoginEffects effects{nullptr, nullptr, QString(), {parts.menu, parts.actions, parts.sideBar, {}, {}}};
  ASSERT_TRUE(RunLogin({{QStringLiteral("admin"), QString()}}, effects));
  data->gdzccon->Execute(QStringLiteral(
      "create trigger refuse_log before insert on sys_log begin select raise(abort, 'the log cannot be written'); end"));
  sink.OnModal = [&](TCustomForm* form) {
    auto* dialog = dynamic_cast<Tfrm_login*>(form);
    ASSERT_NE(dialog, nullptr);
    dialog->edit1->SetText(QStringLiteral("zhang"));
    dialog->Edit2->SetText(QStringLiteral("secret"));
    dialog->CheckBox1->SetChecked(true);
    dialog->btnok->Click();
    EXPECT_EQ(sink.LastText(), loginFailed);
    EXPECT_EQ(dialog->ModalResult(), mrNone) << "the dialog stays";
    dialog->btnclose->Click();  // 退出
  };

  ShowReloginDialog(effects);
  EXPECT_EQ(CurrentSession.yhname, QStringLiteral("admin"));
  EXPECT_EQ(CurrentSession.zh, QStringLiteral("001"));
  EXPECT_TRUE(static_cast<TCustomAction*>(parts.actions->Actions(16))->Visible());
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select yh_lksj from sys_log where yh_name='admin'"))));

  EXPECT_FALSE(ShowLoginDialog(effects));
  EXPECT_EQ(StoredPassword("zhang"), QStringLiteral(" secret ")) << "nothing of the login written";
  EXPECT_FALSE(Value(QStringLiteral("select mmsave from qx_yh where yhname='zhang'")).AsBoolean());
}

// The login's writes refused by a file another program is writing: the
// message says the login did not happen, and why on the next line.
TEST_F(Login, ALoginThatCannotWriteSaysWhyOnTheNextLine) {
  sqlite3_busy_timeout(data->gdzccon->Database().Handle(), 0);
  SqliteDatabase other;
  other.Open(DatabasePath(), DatabasePassword());
  other.Execute(QStringLiteral("begin immediate"));
  EXPECT_FALSE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}));
  EXPECT_EQ(sink.LastText(), loginFailed + u'\r' + QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
  EXPECT_TRUE(CurrentSession.yhname.isEmpty());
}

// SQLite writes a journal beside the database, so a database in a folder
// that may not be written takes no write, its file writable or not: the
// message names that folder. A read-only file keeps its own message.
TEST_F(Login, ALoginInAFolderThatMayNotBeWrittenNamesTheFolder) {
  struct TCase {
    QString folder;
    QFile::Permissions folderMode;
    QFile::Permissions fileMode;
    QString cause;
  };
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
  const QFile::Permissions writable = readOnly | QFile::WriteOwner;
  const TCase cases[] = {
      {TempPath(QStringLiteral("只读文件夹")), readOnly, QFile::ReadOwner | QFile::WriteOwner,
       QStringLiteral("数据库所在文件夹为只读，不能写入数据：") + TempPath(QStringLiteral("只读文件夹"))},
      {TempPath(QStringLiteral("可写文件夹")), writable, QFile::ReadOwner,
       QStringLiteral("数据库文件为只读，不能写入数据！")},
  };
  for (const TCase& c : cases) {
    const QString copy = c.folder + QStringLiteral("/gdzc.qvd");
    ASSERT_TRUE(QDir().mkpath(c.folder));
    ASSERT_TRUE(QFile::copy(DatabasePath(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, c.fileMode));
    ASSERT_TRUE(QFile::setPermissions(c.folder, c.folderMode));
    data->gdzccon->Close();
    data->gdzccon->SetConnectionString(ConnectionStringFor(copy));
    {
      const TScopedPermissionsBinding binding;
      data->gdzccon->Open();
      EXPECT_FALSE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}));
    }
    QFile::setPermissions(c.folder, writable);
    EXPECT_EQ(sink.LastText(), loginFailed + u'\r' + c.cause);
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral("-journal")));
  }
}

TEST_F(Login, ReloginClosesThePreviousLogRow) {
  ScopedClock first(EncodeDateTime(2024, 5, 6, 8, 0, 0, 0));
  ASSERT_TRUE(RunLogin({{QStringLiteral("admin"), QString()}}));
  {
    ScopedClock second(EncodeDateTime(2024, 5, 6, 9, 0, 0, 0));
    EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}, {}, true));
  }
  EXPECT_EQ(CurrentSession.yhname, QStringLiteral("zhang"));
  EXPECT_NEAR(Value(QStringLiteral("select yh_lksj from sys_log where yh_name='admin'")).AsDouble(),
              EncodeDateTime(2024, 5, 6, 9, 0, 0, 0), 1e-9);
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select yh_lksj from sys_log where yh_name='zhang'"))));
}

TEST_F(Login, AppliesRightsStatusBarAndCaptionToTheMainWindow) {
  TFunctionMenu parts;
  RebuildFunctionTable(parts.menu);
  auto* statusBar = new TStatusBar(parts.form);
  for (int i = 0; i < 3; ++i) statusBar->Panels()->Add();
  TLoginEffects effects{parts.form, statusBar, QStringLiteral("技术支持"), {parts.menu, parts.actions, parts.sideBar, {}, {}}};
  ScopedClock clock(EncodeDateTime(2024, 5, 5, 10, 0, 0, 0));  // a Sunday
  ASSERT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}, effects));
  EXPECT_EQ(parts.form->Caption(), QStringLiteral("Velmora办公用品管理系统 V2.0 - 示范单位"));
  EXPECT_EQ(statusBar->Panels()->Items(0)->Text(), QStringLiteral("     登陆用户: zhang"));
  EXPECT_EQ(statusBar->Panels()->Items(1)->Text(), QStringLiteral("     2024-05-05  星期日"));
  EXPECT_EQ(statusBar->Panels()->Items(2)->Text(), QStringLiteral("          技术支持"));
  EXPECT_TRUE(static_cast<TCustomAction*>(parts.actions->Actions(9))->Visible());
  EXPECT_FALSE(static_cast<TCustomAction*>(parts.actions->Actions(10))->Visible());
  EXPECT_EQ(parts.sideBar->GetHeaderCount(), 5);
}

// --- Password change ---

class PasswordChange : public Login {
protected:
  // Fills the three edits, presses 确定; answers whether the dialog closed.
  bool Change(const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
    Tfrm_yhmm dialog(nullptr);
    dialog.Edit1->SetText(oldPassword);
    dialog.Edit2->SetText(newPassword);
    dialog.Edit3->SetText(confirmation);
    sink.OnModal = [&](TCustomForm*) {
      dialog.SpeedButton1->Click();
      if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrAbort);
    };
    return dialog.ShowModal() == mrCancel;
  }
};

TEST_F(PasswordChange, ChangesOnlyWithTheOldPasswordAndAMatchingConfirmation) {
  CurrentSession.yhname = QStringLiteral("zhang");
  EXPECT_FALSE(Change(QStringLiteral("secret"), QStringLiteral("new1"), QStringLiteral("new2")));
  EXPECT_EQ(sink.LastText(), QStringLiteral("请确认新密码一致！"));
  EXPECT_FALSE(Change(QStringLiteral("x' or 'a'='a"), QStringLiteral("n'ew"), QStringLiteral("n'ew")));
  EXPECT_EQ(sink.LastText(), QStringLiteral("对不起，您无权修改密码！"));
  EXPECT_EQ(StoredPassword("zhang"), QStringLiteral(" secret "));

  EXPECT_TRUE(Change(QStringLiteral("secret"), QStringLiteral("n'ew"), QStringLiteral("n'ew")));
  EXPECT_EQ(sink.LastText(), QStringLiteral("修改密码完毕！"));
  EXPECT_FALSE(StoredPassword("zhang").contains(QStringLiteral("n'ew")));
  EXPECT_EQ(StoredPassword("li"), QStringLiteral("abc"));
  EXPECT_FALSE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("secret")}}));
  EXPECT_TRUE(RunLogin({{QStringLiteral("zhang"), QStringLiteral("n'ew")}}));
}

TEST_F(PasswordChange, AUserWithoutPasswordGivesAnEmptyOldPassword) {
  CurrentSession.yhname = QStringLiteral("admin");
  EXPECT_FALSE(Change(QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("p")));
  EXPECT_TRUE(Change(QString(), QStringLiteral("p"), QStringLiteral("p")));
  EXPECT_FALSE(RunLogin({{QStringLiteral("admin"), QString()}}));
  EXPECT_TRUE(RunLogin({{QStringLiteral("admin"), QStringLiteral("p")}}));
}

// Blanks around a typed password are no part of it, at the login and in the
// dialog alike: a password set with them is given again with them.
TEST_F(PasswordChange, TheOldPasswordIsReadAsTheLoginReadsIt) {
  CurrentSession.yhname = QStringLiteral("admin");
  const QString padded = QStringLiteral("  p w  ");
  EXPECT_TRUE(Change(QStringLiteral(" "), padded, padded));
  EXPECT_TRUE(RunLogin({{QStringLiteral("admin"), padded}}));
  EXPECT_TRUE(Change(padded, QStringLiteral("q"), QStringLiteral("q")));
  EXPECT_TRUE(RunLogin({{QStringLiteral("admin"), QStringLiteral("q")}}));
}

}  // namespace
