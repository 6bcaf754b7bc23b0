// The login log viewer: searching by user and login time, and clearing the
// log while keeping the row of the login in progress.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/maintenance/login_log_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/edit.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Runs the viewer's dialog on five seeded logins with the clock held at 10:30, so the expected
// rows can be worked out by hand. A test sets the user box and the date pickers, clicks a button
// and reads the result through Shown(), which walks cxtmp, the query behind the grid. The seeded
// times lie on both sides of 10:30, so the time of day decides what is found as well as the date.
const TDateTime kLogDay = EncodeDate(2026, 5, 18);
const TDateTime kOpened = kLogDay + EncodeTime(10, 30, 0, 0);

class LoginLogForm : public AppFixture {
protected:
  LoginLogForm() {
    const std::pair<QString, TDateTime> logins[] = {
        {QStringLiteral("张三"), kLogDay - 1 + EncodeTime(9, 0, 0, 0)},
        {QStringLiteral("张三"), kLogDay + EncodeTime(8, 0, 0, 0)},
        {QStringLiteral("O'Neil"), kLogDay + EncodeTime(9, 15, 0, 0)},
        {QStringLiteral("admin"), kLogDay + EncodeTime(10, 0, 0, 0)},
        {QStringLiteral("张三"), kLogDay + EncodeTime(11, 0, 0, 0)},  // after the dialog opened
    };
    for (const auto& [user, time] : logins)
      data->gdzccon->Execute(QStringLiteral("insert into sys_log(yh_name,yh_dlsj) values(:u,:t)"),
                             {{QStringLiteral("u"), user}, {QStringLiteral("t"), Variant::FromDate(time)}});
  }

  // The rows the grid shows, as "user hh:nn".
  QStringList Shown() {
    QStringList rows;
    // A closed query gives the same empty list as a search without hits, so the clearing test
    // checks Active() separately.
    if (!dm->cxtmp->Active()) return rows;
    for (dm->cxtmp->First(); !dm->cxtmp->Eof(); dm->cxtmp->Next())
      rows << dm->cxtmp->FieldByName(QStringLiteral("yh_name"))->AsString() + u' ' +
                  FormatDateTime(QStringLiteral("hh:nn"),
                                 dm->cxtmp->FieldByName(QStringLiteral("yh_dlsj"))->AsDateTime());
    return rows;
  }

  // Must stay above form: members are built in this order, and the dialog has to be created with
  // the clock already at 10:30.
  ScopedClock clock{kOpened};
  Tfrm_syslog form{nullptr};
};

TEST_F(LoginLogForm, FindsByUserAndLoginTime) {
  struct TCase {
    QString user;
    TDateTime from;  // a date: the picker keeps its time of day
    TDateTime to;
    QStringList rows;
  };
  // With both pickers on kLogDay the end lies between 10:00 and 11:00, so the 11:00 row is left
  // out; an end one day later lets it in. The spaces around the second name must not count.
  const TCase cases[] = {
      {QString(),
       kLogDay,
       kLogDay,
       {QStringLiteral("张三 08:00"), QStringLiteral("O'Neil 09:15"), QStringLiteral("admin 10:00")}},
      {QStringLiteral(" 张三 "), kLogDay, kLogDay, {QStringLiteral("张三 08:00")}},
      {QStringLiteral("张三"),
       kLogDay - 1,
       kLogDay + 1,
       {QStringLiteral("张三 09:00"), QStringLiteral("张三 08:00"), QStringLiteral("张三 11:00")}},
      {QStringLiteral("O'Neil"), kLogDay, kLogDay, {QStringLiteral("O'Neil 09:15")}},
      {QString(), kLogDay + 1, kLogDay, {}},  // a start after the end
  };
  for (const TCase& c : cases) {
    form.yhname->SetText(c.user);
    form.DateTimePicker1->SetDate(c.from);
    form.DateTimePicker2->SetDate(c.to);
    form.btnfind->Click();
    EXPECT_EQ(Shown(), c.rows) << c.user.toStdString() << ' ' << c.from << ' ' << c.to;
  }
}

TEST_F(LoginLogForm, ClearingKeepsTheCurrentLogin) {
  SetClock([] { return kLogDay + EncodeTime(9, 40, 12, 0); });
  CurrentSession.yhname = QStringLiteral("admin");
  CurrentSession.dlsj = Tdm::NowAsText();
  // The sixth row: admin at 09:40:12, beside the seeded admin login of 10:00, so the name alone
  // does not tell which login is current.
  dm->WriteLoginLog(CurrentSession.yhname, CurrentSession.dlsj, llLogin);
  SetClock([] { return kOpened; });
  form.btnfind->Click();

  sink.Answers = {mrCancel};
  form.btnclear->Click();
  EXPECT_EQ(sink.LastText(), QStringLiteral("确定清空系统所有日志吗？"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from sys_log")), 6);

  sink.Answers = {mrOk};
  form.btnclear->Click();
  EXPECT_FALSE(dm->cxtmp->Active()) << "the grid is emptied";
  form.DateTimePicker1->SetDate(kLogDay - 1);
  form.DateTimePicker2->SetDate(kLogDay + 1);
  form.btnfind->Click();
  // Gone are the four seeded rows up to 10:00, the other admin login among them; the 11:00 row,
  // later than the clock's 10:30, stays.
  EXPECT_EQ(Shown(), QStringList({QStringLiteral("张三 11:00"), QStringLiteral("admin 09:40")}));

  // The logout must still find its row by name and login time after the clearing.
  dm->WriteLoginLog(CurrentSession.yhname, CurrentSession.dlsj, llLogout);
  EXPECT_EQ(Value(QStringLiteral("select yh_lksj from sys_log where yh_name='admin'")).AsDateTime(), kOpened);
}

}  // namespace
