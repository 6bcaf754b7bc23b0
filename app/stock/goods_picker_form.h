// The goods picker: goods by category or by pinyin prefix in the data
// module's goods query, coloured by stock level; OK hands back the name of
// the goods item the grid stands on.
#pragma once

#include "app/forms/base_forms.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QString>
#include <optional>

class TButton;
class TColumn;
class TDBGrid;
class TDataSource;
class TEdit;
class TPanel;
class TSpeedButton;
class TTreeView;

class Tfrm_hpsel : public TG_form {
public:
  explicit Tfrm_hpsel(TComponent* owner);

  TPanel* Panel1;  // banner
  TTreeView* tvw;
  TDataSource* DataSource1;  // on the data module's hpzl
  TDBGrid* DBGrid1;
  TEdit* pysmtxt;
  TSpeedButton* SpeedButton1;  // 更新
  TButton* btnok;
  TButton* btnexit;

  // The goods name (hpgg) picked; read after OK.
  QString SelectedName;

  void FormShow();
  void FormClose(TCloseAction& action);
  void tvwClick();
  void pysmtxtChange();
  void DBGrid1DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  void btnokClick();  // 确定 and a double click on the grid
  void btnexitClick();
  void SpeedButton1Click();
};

// Shows the picker modally; the name picked, none after Cancel.
std::optional<QString> PickGoodsName();
