// Bands: horizontal (or vertical) strips of a report page that the engine
// prints once, once per record, once per group or once per page according to
// their class, holding the printed objects. On a dot-matrix page a band's
// position and height snap to the 9.6 x 17 pixel character grid.
#pragma once

#include "platform/rtl/variant.h"
#include "xmlreport/objects/component.h"
#include "xmlreport/objects/data_binding.h"

#include <memory>
#include <vector>

class TxrDataSet;
class TxrUserDataSet;

class TxrBand : public TxrReportComponent {
public:
  explicit TxrBand(TComponent* owner);
  ~TxrBand() override;

  bool AllowSplit = false;
  bool KeepChild = false;
  QString OnAfterCalcHeight;
  QString OutlineText;
  bool Overflow = false;  // while the engine shows the band again on a new page or column
  bool StartNewPage = false;
  bool Stretched = false;
  bool PrintChildIfInvisible = false;
  bool Vertical = false;
  // Published only by the classes that have them.
  bool ReprintOnNewPage = false;
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
  bool KeepTogether = false;
  QString Condition;
  Variant LastValue;

  // The engine's working fields.
  std::vector<TxrBand*> SubBands;
  TxrBand* HeaderBand = nullptr;
  TxrBand* FooterBand = nullptr;
  TxrBand* GroupBand = nullptr;
  int GroupLine = 0;
  int RunningLine = 0;
  int OwnObjectCount = -1;
  bool HasCrossObjects = false;

  TxrBand* Child() const { return child_; }
  void SetChild(TxrBand* value);

  void WriteLeft(double value) override;
  void WriteTop(double value) override;
  void WriteHeight(double value) override;
  void Draw(TCanvas*, double, double, double, double) override {}
  QString DescriptionText() const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  bool OnDotMatrixPage() const;

private:
  TxrBand* child_ = nullptr;
};

class TxrDataBand : public TxrBand {
public:
  explicit TxrDataBand(TComponent* owner);
  ~TxrDataBand() override;

  int Columns = 0;
  double ColumnWidth = 0;
  double ColumnGap = 0;
  bool FooterAfterEach = false;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool PrintIfDetailEmpty = false;
  QString OnMasterDetail;
  double ColumnBottom = 0;

  TxrDataSet* DataSet() const { return binding_.DataSet(); }
  void SetDataSet(TxrDataSet* value) { binding_.SetDataSet(value); }
  QString DataSetName() const { return binding_.Name(); }
  void SetDataSetName(const QString& value) { binding_.SetName(value); }
  int RowCount() const { return rowCount_; }
  // Also the record count of RowDataSet.
  void SetRowCount(int value);
  // The data the engine walks when the band has no data set but a row count.
  TxrUserDataSet* RowDataSet() const { return rowDataSet_.get(); }
  int CurrentColumn() const { return currentColumn_; }
  // Past Columns wraps to 1; the band moves to its column.
  void SetCurrentColumn(int value);
  QString DescriptionText() const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TxrDataBinding binding_{this};
  std::unique_ptr<TxrUserDataSet> rowDataSet_;
  int rowCount_ = 0;
  int currentColumn_ = 1;
};

// Data bands of nesting levels 1 to 6, and the other kinds.
#define XR_BAND_CLASS(Name, Base)   \
  class Name : public Base {        \
  public:                           \
    using Base::Base;               \
  };
XR_BAND_CLASS(TxrMasterData, TxrDataBand)
XR_BAND_CLASS(TxrDetailData, TxrDataBand)
XR_BAND_CLASS(TxrSubdetailData, TxrDataBand)
XR_BAND_CLASS(TxrDataBand4, TxrDataBand)
XR_BAND_CLASS(TxrDataBand5, TxrDataBand)
XR_BAND_CLASS(TxrDataBand6, TxrDataBand)
XR_BAND_CLASS(TxrHeader, TxrBand)
XR_BAND_CLASS(TxrFooter, TxrBand)
XR_BAND_CLASS(TxrPageHeader, TxrBand)
XR_BAND_CLASS(TxrPageFooter, TxrBand)
XR_BAND_CLASS(TxrColumnHeader, TxrBand)
XR_BAND_CLASS(TxrColumnFooter, TxrBand)
XR_BAND_CLASS(TxrGroupHeader, TxrBand)
XR_BAND_CLASS(TxrGroupFooter, TxrBand)
XR_BAND_CLASS(TxrReportTitle, TxrBand)
XR_BAND_CLASS(TxrReportSummary, TxrBand)
XR_BAND_CLASS(TxrChild, TxrBand)
XR_BAND_CLASS(TxrOverlay, TxrBand)
XR_BAND_CLASS(TxrNullBand, TxrBand)
#undef XR_BAND_CLASS

// The band's kind number: the index, in a fixed table of 18 band classes
// from TxrReportTitle (0) to TxrOverlay (17), of the last class the band
// is an instance of; 0 when none.
int BandKindNumber(const TxrComponent* band);
