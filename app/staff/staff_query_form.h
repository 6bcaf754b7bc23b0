// The staff query dialog: up to two conditions (field, operator, value)
// joined by "并且" or "或", run on the data module's staff list zgxx. OK
// replaces the list's statement and opens it; Cancel leaves the list as it
// was.
#pragma once

#include "app/forms/base_forms.h"

class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
struct TStaffQueryCondition;

class Tfrm_ygfind : public Tmymodalform {
public:
  explicit Tfrm_ygfind(TComponent* owner);

  TGroupBox* GroupBox1;  // 搜索员工记录
  TLabel* Label1;        // 搜索条件一:
  TComboBox* field1;
  TComboBox* operator1;
  TEdit* value1;
  TLabel* Label2;  // 组合条件:
  TComboBox* join;  // 无, 并且, 或
  TLabel* Label3;   // 搜索条件二:
  TComboBox* field2;
  TComboBox* operator2;
  TEdit* value2;

  // "无" hides the second condition, "并且" and "或" show it.
  void joinChange();
  void btnokClick();

private:
  TStaffQueryCondition Condition(TComboBox* field, TComboBox* op, TEdit* value) const;
};
