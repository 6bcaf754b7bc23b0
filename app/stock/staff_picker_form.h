// The staff picker: the department tree and the staff in service of the
// chosen department and its sub-departments, in the data module's staff
// query; OK hands back the name of the person the grid stands on.
#pragma once

#include "app/forms/base_forms.h"
#include "app/staff/departments.h"

#include <QtCore/QString>
#include <optional>
#include <vector>

class TButton;
class TDBGrid;
class TDataSource;
class TGroupBox;
class TTreeView;

class Tfrm_mensel : public TG_form {
public:
  explicit Tfrm_mensel(TComponent* owner);

  TTreeView* tvw;
  TGroupBox* GroupBox1;  // 部门员工明细
  TDataSource* DataSource1;  // on the data module's zgxx
  TDBGrid* DBGrid1;
  TButton* btnok;
  TButton* btnexit;

  // The staff name (zg_xm) picked; read after OK.
  QString SelectedName;

  void FormActivate();
  void FormClose(TCloseAction& action);
  void BuildDepartmentTree();
  // By either mouse button or the keys: the tree selects the node under a
  // right click itself.
  void tvwClick();
  void btnokClick();  // 确定 and a double click on the grid
  void btnexitClick();

private:
  // The departments the tree shows; a node's data points at its entry.
  std::vector<TDepartmentNode> departments_;
};

// Shows the picker modally; the name picked, none after Cancel.
std::optional<QString> PickStaffName();
