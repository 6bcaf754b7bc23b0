// The code-list editor: one window for the four simple code lists (units,
// goods categories, staff positions, suppliers), chosen by the window's Tag
// (see CodeListOfTag). The list's rows are the data module's table object
// simplejczl, which the caller points at the list's table and opens before
// showing the window; closing the window posts a pending row and closes the
// table. Ctrl+Delete in the grid is the window's 删除.
#pragma once

#include "app/forms/base_forms.h"

class TDBGrid;
class TDataSource;
class TToolBar;
class TToolButton;

class Tfrm_jczlmodal : public TG_form {
public:
  explicit Tfrm_jczlmodal(TComponent* owner);

  TToolBar* ToolBar1;
  TToolButton* btnadd;     // " 增加 "
  TToolButton* btndelete;  // "删除"
  TToolButton* btnsave;    // "保存"
  TToolButton* ToolButton4;  // separator
  TToolButton* btnprint;   // "打印"
  TToolButton* btnexit;    // "退出"
  TDataSource* DataSource1;  // on simplejczl
  TDBGrid* DBGrid1;

  // Caption and, for the lists with more than a name, the grid's columns.
  void FormShow();
  // A pending row is posted; one refused keeps the window open, the row in edit.
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void btnaddClick();
  void btndeleteClick();
  void btnsaveClick();
  void btnprintClick();
  // Enter: at the end of the table a new row, otherwise the next row.
  void DBGrid1KeyDown(Word& key, TShiftState shift);
};

// Points simplejczl at the list of the Tag, opens it, shows the editor
// modally and frees it.
void ShowCodeListEditor(int tag);
