// The departments and staff window: the department tree with its editor on
// the data module's bmxx, and the staff of the selected department and its
// sub-departments, in service or departed, in the data module's zgxx. The
// rules (codes, save, delete, the staff list's statement) are in
// department_codes, departments and staff_record; this window places the
// controls and wires them.
#pragma once

#include "app/forms/base_forms.h"
#include "app/staff/departments.h"

#include <vector>

class TButton;
class TDBEdit;
class TDataSource;
class TGroupBox;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TRadioButton;
class TTreeView;
class TdcDBGrid;
struct TNewDepartmentCode;

class Tfrm_bmsz : public TG_form {
public:
  explicit Tfrm_bmsz(TComponent* owner);

  TTreeView* tvw;
  TRadioButton* RadioButton1;  // 在职
  TRadioButton* RadioButton2;  // 离职
  TPopupMenu* PopupMenu1;      // the tree's editing menu
  TMenuItem* N1;               // 添加新项目
  TMenuItem* N2;               // 添加子项目
  TMenuItem* N3;               // 编辑项目
  TMenuItem* N4;               // 删除项目
  TDataSource* DataSource1;    // on bmxx
  TGroupBox* GroupBox1;        // 部门信息
  TDBEdit* DBEdit1;            // bm_no, never enabled
  TLabel* Label3;              // the note on the code
  TDBEdit* DBEdit2;            // bm_mc
  TButton* btnsave;
  TButton* btncancel;
  TGroupBox* GroupBox3;        // 提示
  TGroupBox* GroupBox2;        // 员工信息
  TDataSource* DataSource2;    // on zgxx
  TdcDBGrid* dcDBGrid1;
  TButton* btnnew;
  TButton* btnedit;
  TButton* btndelete;
  TButton* btnfind;
  TButton* btnimport;
  TButton* btnexport;
  TButton* btnprint;
  TPopupMenu* PopupMenu2;  // the print menu
  TMenuItem* N5;           // 员工卡
  TMenuItem* N6;           // 员工一览表

  // Each time the window becomes active: the tree is built again with the
  // root selected; the staff list keeps its statement.
  void FormActivate();
  void FormClose(TCloseAction& action);
  // A node chosen, or either radio button: the staff of that department.
  void tvwClick();
  // Any button over a node selects it and offers the editing menu.
  void tvwMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void PopupMenu1Popup();
  void N1Click();  // NewSiblingDepartmentCode
  void N2Click();  // NewChildDepartmentCode
  void N3Click();
  void N4Click();
  void btnsaveClick();
  void btncancelClick();
  void btnnewClick();
  void btneditClick();  // also a double click on the staff list
  void btndeleteClick();
  void btnfindClick();
  void btnimportClick();
  void btnexportClick();
  void btnprintClick();
  void N5Click();
  void N6Click();

private:
  // The editor's name edit, 保存 and 取消 enabled while editing, the tree
  // while browsing.
  void SetEditing(bool editing);
  void BeginNewDepartment(const TNewDepartmentCode& next);
  void BuildTree();
  // The staff record dialog on the row the caller prepared; OK reads the
  // list again.
  void EditStaff(bool addMode);

  std::vector<TDepartmentNode> departments_;
};
