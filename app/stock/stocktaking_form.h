// The stocktaking window: counted quantities typed into the goods' count
// column, kept in the window's own batch data set until they are written
// over the stock on hand or discarded. Two states: browsing (the grid read
// only, only 开始盘点 enabled of the three stocktaking buttons) and counting
// (the count column editable, 写入库存 and 取消写入 enabled).
#pragma once

#include "app/forms/base_forms.h"

class TADOQuery;
class TButton;
class TDBGrid;
class TDataSource;
class TEdit;
class TTreeView;

class Tfrm_hppd : public TG_form {
public:
  explicit Tfrm_hppd(TComponent* owner);

  TADOQuery* hpzl;  // the window's own goods, batch-optimistic
  TDataSource* DataSource1;
  TTreeView* tvw;
  TEdit* pysmtxt;
  TDBGrid* DBGrid1;
  TButton* btnstart;   // 开始盘点
  TButton* btnwrite;   // 写入库存
  TButton* btncancel;  // 取消写入
  TButton* btnprint;   // 打印
  TButton* btnexit;    // 退出

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void FormKeyPress(QChar& key);
  void tvwClick();
  void pysmtxtChange();
  void btnstartClick();
  void btnwriteClick();
  void btncancelClick();
  void btnprintClick();

private:
  void SetCounting(bool counting);
};
