// The stock-in and stock-out report windows: the stored documents of one
// kind, this month's at first or those of a date range and a supplier or
// receiving person, with the lines of the current one; the list or the
// current document printed, the list exported.
#pragma once

#include "app/forms/base_forms.h"
#include "app/stock/document_kind.h"
#include "app/stock/document_list.h"

#include <memory>

class TButton;
class TDataSource;
class TGroupBox;
class TImage;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TWinControl;
class TbrDBDataSet;
class TbrReport;
class TdcDBDateTimePicker;
class TdcDBEdit;
class TdcDBGrid;
class TdcDBLookupCombo;
class TBitBtn;

class TStockReportForm : public TG_form {
public:
  TPanel* Panel1;  // header
  TdcDBDateTimePicker* DateTimePicker1;  // 指定日期
  TdcDBDateTimePicker* DateTimePicker2;  // 至
  TButton* btnrefresh;                   // 刷新当前
  TImage* Image1;
  TGroupBox* GroupBox1;  // 单据记录
  TdcDBGrid* DBGrid1;    // on the data module's DS_ywdj
  TGroupBox* GroupBox2;  // 对应单据货品
  TDataSource* DataSource1;  // on the data module's hpcrkdj
  TdcDBGrid* DBGrid2;
  TButton* btnexport;  // 导出
  TButton* btnprint;   // 打印
  TButton* btnexit;    // 退出
  TPopupMenu* PopupMenu1;
  TMenuItem* N1;  // the document list
  TMenuItem* N2;  // 当前单据明细
  std::unique_ptr<TbrReport> brRep;  // its data set names reach this window's adapters
  TbrDBDataSet* brDBMaster;  // brDB_rkbb / brDB_ckbb
  TbrDBDataSet* brDBDetail;  // brDB_rkbbdetail / brDB_ckbbdetail

  void FormShow();
  void FormClose(TCloseAction& action);
  void btnrefreshClick();
  void btnexportClick();
  void btnprintClick();
  void N1Click();
  void N2Click();

  ~TStockReportForm() override;

protected:
  TStockReportForm(TComponent* owner, TDocumentKind kind);
  // The party filter's trimmed text: the supplier or the receiving person.
  virtual QString PartyText() const = 0;
  // Readies the filter control's list when the window shows.
  virtual void PreparePartyList() {}
  // Places the label and the filter control at (left, top) of the header.
  void PlacePartyLabel(const QString& caption);
  static constexpr int kPartyLeft = 470;
  static constexpr int kPartyTop = 34;
  static constexpr int kPartyWidth = 160;

private:
  QString ListTitle() const;  // "入库单据一览" / "出库单据一览"
  void ShowFooters(const TDocumentFooters& footers);
  bool HasDocuments() const;

  TDocumentKind kind_;
};

class Tfrm_hprkrep : public TStockReportForm {
public:
  explicit Tfrm_hprkrep(TComponent* owner);
  TdcDBLookupCombo* gystxt;  // 供 应 商

protected:
  QString PartyText() const override;
  void PreparePartyList() override;
};

class Tfrm_hpckrep : public TStockReportForm {
public:
  explicit Tfrm_hpckrep(TComponent* owner);
  TdcDBEdit* lyr;     // 领 用 人
  TBitBtn* BitBtn1;   // opens the staff picker
  void BitBtn1Click();

protected:
  QString PartyText() const override;
};
