// The groups, users and rights dialog (权限设置). The groups page edits the
// data module's groups (zhms) and the rights of the current group as a check
// list with one item per row of the function table; the check list follows
// the current group however it becomes current (mouse, keys, a re-read).
// The users page edits the users of the current group (yhdetail follows the
// group), the user name being a staff number picked from the staff list;
// a user saved is shown as stored, among the users of its group.
// Ctrl+Delete in a grid is the window's 删除 of the group or user it shows.
// The dialog is in browse state when it opens, after every save that stores
// or is refused, and after every cancel; a save that fails to write keeps
// the edit state and what was typed. ToggleEditMode switches the states.
#pragma once

#include "app/forms/base_forms.h"

class TADOQuery;
class TButton;
class TCheckListBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDataSource;
class TField;
class TGroupBox;
class TLabel;
class TPageControl;
class TTabSheet;
class TdcDBLookupCombo;

class Tfrm_qxsz : public TG_form {
public:
  explicit Tfrm_qxsz(TComponent* owner);

  TPageControl* PageControl1;
  // 分组设置
  TTabSheet* TabSheet1;
  TGroupBox* GroupBox2;  // 权限组
  TDBGrid* DBGrid3;      // the groups
  TLabel* Label1;
  TDBEdit* zh;
  TLabel* Label2;
  TDBEdit* zmc;
  TLabel* Label3;
  TDBEdit* zms;
  TDBGrid* DBGrid1;      // the group's users
  TGroupBox* GroupBox1;  // 权限设置
  TCheckListBox* gnsz;   // one item per function
  // 用户设置
  TTabSheet* TabSheet2;
  TDBGrid* DBGrid2;  // the group's users
  TLabel* Label4;
  TdcDBLookupCombo* yhm;  // the user name: a staff number
  TLabel* Label5;
  TDBComboBox* lszh;  // the user's group
  TButton* btnadd;
  TButton* btnedit;
  TButton* btndelete;
  TButton* btncancel;
  TButton* btnsave;
  TADOQuery* yhdetail;  // users of the current group
  TDataSource* DataSource1;  // zhms
  TDataSource* DataSource2;  // yhdetail

  void FormCreate();
  void FormClose();
  void btnaddClick();
  void btneditClick();
  void btndeleteClick();
  void btncancelClick();
  void btnsaveClick();
  void PageControl1Change();
  void DataSource1DataChange(TField* field);
  void lszhEnter();
  void yhmEnter();

  void ToggleEditMode();
  void FillFunctionList();
  // Ticks the stored rights of the current group (none without one).
  void ShowGroupRights();
  void ShowRights(const QString& rights);
  // The check list as the group's rights string (all "1" for the
  // administrators' group).
  QString RightsShown(const QString& group) const;

private:
  bool OnGroupsPage() const;
  void SaveGroup();
  void SaveUser();
  void DeleteGroup();
  void DeleteUser();
  void ShowStoredUserNames();
  void ShowUserAsStored();

  TTabSheet* shownPage_ = nullptr;  // the page a refused switch goes back to
};

// Shows the dialog modally and frees it.
void ShowRightsDialog();
