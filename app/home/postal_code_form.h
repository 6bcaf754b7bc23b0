// Postal and area code lookup: a search by province, area, postal code or
// area code over the data module's `yzbm` query. The last search stays on
// the query, so the window opens on it the next time.
#pragma once

#include "app/forms/base_forms.h"

class TButton;
class TComboBox;
class TDBGrid;
class TDataSource;
class TEdit;

class Tfrm_yzbm : public TG_form {
public:
  explicit Tfrm_yzbm(TComponent* owner);

  TComboBox* sel;  // 省份, 地区, 邮政编码, 电话区号
  TEdit* edit1;    // Enter searches
  TButton* ok;     // 查询
  TDBGrid* DBGrid1;
  TDataSource* DataSource1;

  void FormCreate();
  void FormClose(TCloseAction& action);
  void okClick();
  void Edit1KeyPress(QChar& key);
};
