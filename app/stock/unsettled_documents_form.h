// The unsettled stock documents: stock-in and stock-out documents not yet
// settled, all or one kind, with the lines and the contact line of the
// current one; 结账 settles the current document for good.
#pragma once

#include "app/forms/base_forms.h"
#include "app/stock/settlement.h"

class TButton;
class TDataSource;
class TGroupBox;
class TImage;
class TLabel;
class TPanel;
class TRadioButton;
class TdcDBGrid;

class Tfrm_hpcrkwjz : public TG_form {
public:
  explicit Tfrm_hpcrkwjz(TComponent* owner);

  TPanel* Panel1;  // header
  TRadioButton* RadioButton1;  // 显示所有
  TRadioButton* RadioButton2;  // 显示入库未结账
  TRadioButton* RadioButton3;  // 显示出库未结账
  TLabel* lblinfo;             // contact line of the current document
  TImage* Image1;
  TGroupBox* GroupBox1;  // 单据记录
  TdcDBGrid* DBGrid1;    // on the data module's DS_ywdj
  TGroupBox* GroupBox2;  // 对应单据货品
  TDataSource* DataSource1;  // on the data module's hpcrkdj
  TdcDBGrid* DBGrid2;
  TButton* btnjz;      // 结账
  TButton* btnexport;  // 导出
  TButton* btnprint;   // 打印
  TButton* btnexit;    // 退出

  void FormShow();
  void FormClose(TCloseAction& action);
  void RadioButtonClick();
  void DBGrid1CellChanged();
  void btnjzClick();
  void btnprintClick();

private:
  TUnsettledFilter CheckedFilter() const;
  // Opens the documents of the checked choice with their footers and contact line.
  void LoadDocuments();
};
