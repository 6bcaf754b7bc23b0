// The stock-alert window: goods outside their limits in the data module's
// goods query, by category and kind of alert, or found by pinyin prefix;
// red rows are under their lower limit, blue rows over their upper limit.
// The shown rows follow the last of a tree click, a radio click or a
// search.
#pragma once

#include "app/forms/base_forms.h"
#include "app/stock/stock_alerts.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QString>

class TButton;
class TColumn;
class TDBGrid;
class TDataSource;
class TEdit;
class TImage;
class TPanel;
class TRadioButton;
class TTreeView;

class Tfrm_hpkcts : public TG_form {
public:
  explicit Tfrm_hpkcts(TComponent* owner);

  TPanel* Panel1;  // header
  TImage* Image1;
  TRadioButton* RadioButton1;  // 显示所有库存预警记录
  TRadioButton* RadioButton2;  // 显示库存不足记录
  TRadioButton* RadioButton3;  // 显示库存超上限记录
  TTreeView* tvw;
  TDataSource* DataSource1;  // on the data module's hpzl
  TDBGrid* DBGrid1;
  TEdit* pysmtxt;
  TButton* btnprint;
  TButton* btnexit;

  void FormShow();
  void FormClose(TCloseAction& action);
  void tvwClick();
  void RadioButtonClick();
  void pysmtxtChange();
  void DBGrid1DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  void btnprintClick();

private:
  TAlertChoice CheckedChoice() const;

  // The category of the node clicked last (empty: the root).
  QString category_;
};
