// The login log viewer: lists the rows of sys_log by user and login time
// and empties the log, keeping the row of the login in progress so that its
// logout time still has a row to go to.
#pragma once

#include "app/forms/base_forms.h"

class TButton;
class TDBGrid;
class TDataSource;
class TDateTimePicker;
class TEdit;
class TLabel;

class Tfrm_syslog : public TG_form {
public:
  explicit Tfrm_syslog(TComponent* owner);

  TDataSource* DataSource1;  // on the data module's scratch query
  TDBGrid* DBGrid1;
  TLabel* Label1;
  TEdit* yhname;  // 按登陆用户
  TLabel* Label2;
  TDateTimePicker* DateTimePicker1;  // login time from
  TLabel* Label3;
  TDateTimePicker* DateTimePicker2;  // to
  TButton* btnfind;
  TButton* btnclear;
  TButton* btnexit;

  void btnfindClick();
  void btnclearClick();
};

// Shows the dialog modally and frees it.
void ShowLoginLogDialog();
