// The login log viewer over the data module's scratch query. The user name
// and the time bounds reach the statement as parameters.
#include "app/maintenance/login_log_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "app/forms/form_building.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/parameters.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

namespace {

// Builds the login log dialog and runs its two statements on sys_log: a filtered select through
// the shared query dm->cxtmp, which feeds the grid by way of DataSource1, and a delete sent
// straight to the connection dm->gdzccon. The constructor only places and wires controls; rows are
// fetched when btnfindClick opens the query. A search sets the statement text first and binds its
// values second, because SetParam looks parameters up by name. Clearing leaves cxtmp alone until
// the delete has succeeded, so the grid never runs ahead of the log.
void AddColumn(TDBGrid* grid, const QString& field, const QString& title, int width) {
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->Title()->SetCaption(title);
  column->SetWidth(width);
}

void SetParam(const QString& name, const Variant& value) { dm->cxtmp->ParamByName(name)->SetValue(value); }

}  // namespace

Tfrm_syslog::Tfrm_syslog(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_syslog"));
  SetDialogFrame(this, QStringLiteral("系统日志"), 560, 320);

  // The form owns the data source but not the query behind it: cxtmp belongs to the data module,
  // and other dialogs put their own statements into it.
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  DataSource1->SetDataSet(dm->cxtmp);
  DBGrid1 = PlaceControl<TDBGrid>(this, this, QStringLiteral("DBGrid1"), 8, 8, 370, 304);
  // Without dgEditing and with dgRowSelect the highlight covers whole rows, and
  // dgAlwaysShowSelection keeps it visible while the focus is in the filter controls.
  DBGrid1->SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgIndicator | TDBGridOption::dgColumnResize |
                      TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgTabs |
                      TDBGridOption::dgRowSelect | TDBGridOption::dgAlwaysShowSelection);
  DBGrid1->SetReadOnly(true);
  // These field names have to match the select list in btnfindClick; a column renamed in one place
  // must be renamed in the other.
  AddColumn(DBGrid1, QStringLiteral("yh_name"), QStringLiteral("登录用户"), 60);
  AddColumn(DBGrid1, QStringLiteral("yh_dlsj"), QStringLiteral("登陆时间"), 131);
  AddColumn(DBGrid1, QStringLiteral("yh_lksj"), QStringLiteral("离开时间"), 136);
  DBGrid1->SetDataSource(DataSource1);

  Label1 = PlaceControl<TLabel>(this, this, QStringLiteral("Label1"), 392, 12, 150, 14, QStringLiteral("按登陆用户"));
  yhname = PlaceControl<TEdit>(this, this, QStringLiteral("yhname"), 392, 30, 160, 21);
  Label2 =
      PlaceControl<TLabel>(this, this, QStringLiteral("Label2"), 392, 64, 150, 14, QStringLiteral("按登陆时间范围从"));
  DateTimePicker1 = PlaceControl<TDateTimePicker>(this, this, QStringLiteral("DateTimePicker1"), 392, 82, 160, 21);
  Label3 = PlaceControl<TLabel>(this, this, QStringLiteral("Label3"), 392, 110, 150, 14, QStringLiteral("至"));
  DateTimePicker2 = PlaceControl<TDateTimePicker>(this, this, QStringLiteral("DateTimePicker2"), 392, 128, 160, 21);
  for (TDateTimePicker* picker : {DateTimePicker1, DateTimePicker2}) {
    picker->SetKind(dtkDate);
    picker->SetDateMode(dmComboBox);
    picker->SetFormat(QStringLiteral("yyyy年MM月dd日"));
  }
  // The end bound keeps the time of day the dialog opened at.
  DateTimePicker1->SetDateTime(Date());
  // Opened on 5 March at 14:30, the dialog offers 5 March 00:00 to 5 March 14:30, though the
  // pickers show the dates alone.
  DateTimePicker2->SetDateTime(Now());

  btnfind = PlaceButton(this, this, QStringLiteral("btnfind"), 392, 200, 75, 25, QStringLiteral("查找"),
                        [this] { btnfindClick(); });
  btnclear = PlaceButton(this, this, QStringLiteral("btnclear"), 476, 200, 75, 25, QStringLiteral("清空"),
                         [this] { btnclearClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 476, 287, 75, 25, QStringLiteral("退出"),
                        [this] { SetModalResult(mrCancel); });
  // Esc then presses this button, closing the dialog with mrCancel.
  btnexit->SetCancel(true);
  DoCreate();
}

void Tfrm_syslog::btnfindClick() {
  const QString user = Trim(yhname->Text());
  QString sql = QStringLiteral("select yh_name,yh_dlsj,yh_lksj from sys_log where ");
  // The same test guards the condition here and its value below, so pyhname is bound exactly when
  // the text names it. A blank name drops the condition and finds every user; a name typed must
  // match in full.
  if (!user.isEmpty()) sql += QStringLiteral("yh_name=:pyhname and ");
  // Both bounds are inclusive. They come last and without a trailing "and", so the statement is
  // complete with or without the user condition.
  sql += QStringLiteral("yh_dlsj>=:pfrom and yh_dlsj<=:pto");
  SetQuerySql(dm->cxtmp, sql);
  if (!user.isEmpty()) SetParam(QStringLiteral("pyhname"), user);
  SetParam(QStringLiteral("pfrom"), Variant::FromDate(DateTimePicker1->DateTime()));
  SetParam(QStringLiteral("pto"), Variant::FromDate(DateTimePicker2->DateTime()));
  dm->cxtmp->Open();
}

// The rows found stay in the grid until the clearing is stored: after a
// failure they are what the log still holds.
void Tfrm_syslog::btnclearClick() {
  if (dm->ShowMessageText(mkConfirm, QStringLiteral("确定清空系统所有日志吗？")) != IDOK) return;
  const bool loggedIn = !CurrentSession.dlsj.isEmpty();
  // Limits the delete to logins before the moment it runs; a row dated later, say after the clock
  // was set back, stays.
  QString sql = QStringLiteral("delete * from sys_log where yh_dlsj<now");
  TSqlParams params;
  // The current login's row stays: its logout time is written there at exit.
  if (loggedIn) {
    // The row is singled out by name and login time together: with the name alone, earlier logins
    // of the same user would escape the clearing too.
    sql += QStringLiteral(" and not (yh_name=:pyhname and yh_dlsj=:pyhdlsj)");
    params = {{QStringLiteral("pyhname"), Variant(CurrentSession.yhname)},
              {QStringLiteral("pyhdlsj"), Variant::FromDate(StrToDateTime(CurrentSession.dlsj))}};
  }
  try {
    dm->gdzccon->Execute(sql, params);
  } catch (const Exception& e) {
    InformFailure(QStringLiteral("系统日志数据库更新失败"), e);
    return;
  }
  // Empties the grid, the kept row included; that row shows again at the next search whose bounds
  // cover it.
  dm->cxtmp->Close();
}

void ShowLoginLogDialog() {
  Tfrm_syslog form(Application);
  form.ShowModal();
}
