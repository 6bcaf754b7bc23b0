// Pages of a report. A report page describes a sheet of paper (size and
// orientation, margins in millimetres, columns, a background of colour,
// picture and frame) and holds the bands; its Width and Height follow the
// paper in pixels at 96 per inch. A sub-report object shows another report
// page inside a band.
#pragma once

#include "platform/ui/services/printer.h"
#include "xmlreport/objects/component.h"
#include "xmlreport/objects/data_binding.h"
#include "xmlreport/objects/view.h"

#include <memory>
#include <vector>

class TClassInfo;
class TStringList;
class TxrBand;
class TxrPicture;
class TxrPictureView;
class TxrSubreport;

constexpr double xrPixelsPerMillimetre = 3.77953;

enum TxrDuplexMode { dmNone, dmVertical, dmHorizontal };

// The common base of report and dialog pages.
class TxrPage : public TxrComponent {
public:
  using TxrComponent::TxrComponent;
};

class TxrReportPage : public TxrPage {
public:
  explicit TxrReportPage(TComponent* owner);
  ~TxrReportPage() override;

  int Bin = 7;
  int BinOtherPages = 7;
  TxrDuplexMode Duplex = dmNone;
  bool LargeDesignHeight = false;
  bool MirrorMargins = false;
  QString OutlineText;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool TitleBeforeHeader = true;
  QString OnAfterPrint, OnBeforePrint, OnManualBuild;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  double ColumnWidth = 0;
  // The engine's working lists: the page's horizontal and vertical top-level data bands.
  std::vector<TxrBand*> MasterBands, VerticalMasterBands;

  double PaperWidth() const { return paperWidth_; }
  double PaperHeight() const { return paperHeight_; }
  int PaperSize() const { return paperSize_; }
  // Each sets PaperSize to the custom size 256.
  virtual void WritePaperWidth(double value);
  virtual void WritePaperHeight(double value);
  // A paper of the table takes its size, turned for landscape.
  virtual void WritePaperSize(int value);
  TPrinterOrientation Orientation() const { return orientation_; }
  // Turns the paper and the margins with it.
  void SetOrientation(TPrinterOrientation value);
  int Columns() const { return columns_; }
  // Divides the printable width into equal columns.
  void SetColumns(int value);
  TStringList* ColumnPositions() const { return columnPositions_.get(); }
  void SetColumnPositions(TStringList* value);
  TStringList* HGuides() const { return hGuides_.get(); }
  void SetHGuides(TStringList* value);
  TStringList* VGuides() const { return vGuides_.get(); }
  void SetVGuides(TStringList* value);
  TxrDataSet* DataSet() const { return binding_.DataSet(); }
  void SetDataSet(TxrDataSet* value) { binding_.SetDataSet(value); }
  QString DataSetName() const { return binding_.Name(); }
  void SetDataSetName(const QString& value) { binding_.SetName(value); }
  // The background's colour, frame and picture.
  TxrPictureView* Background() const { return background_.get(); }
  TColor Color() const;
  void SetColor(TColor value);
  TxrFrame* Frame() const;
  void SetFrame(TxrFrame* value);
  TxrPicture* BackPicture() const;
  void SetBackPicture(TxrPicture* value);
  TxrSubreport* OwningSubreport() const { return owningSubreport_; }
  void SetOwningSubreport(TxrSubreport* value) { owningSubreport_ = value; }
  bool ShownBySubreport() const { return owningSubreport_ != nullptr; }

  // Margins 10 mm, and paper and orientation from the current printer.
  virtual void ApplyPrinterDefaults();
  void ArrangeChildren() override;
  void DrawPageBackground(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  TxrComponent* FirstBandOfClass(const TClassInfo* cls) const;
  QString DescriptionText() const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void UpdatePageSize();
  QString DefaultNameStem() const override { return QStringLiteral("Page"); }
  double PrintableWidth() const { return (paperWidth_ - LeftMargin - RightMargin) * xrPixelsPerMillimetre; }
  double PrintableHeight() const { return (paperHeight_ - TopMargin - BottomMargin) * xrPixelsPerMillimetre; }
  void SetPaperDimensions(double width, double height);

private:
  std::unique_ptr<TxrPictureView> background_;
  std::unique_ptr<TStringList> columnPositions_, hGuides_, vGuides_;
  TxrDataBinding binding_{this};
  double paperWidth_ = 0, paperHeight_ = 0;
  int paperSize_ = 0;
  int columns_ = 0;
  TPrinterOrientation orientation_ = poPortrait;
  TxrSubreport* owningSubreport_ = nullptr;
};

class TxrSubreport : public TxrView {
public:
  explicit TxrSubreport(TComponent* owner);
  ~TxrSubreport() override;

  TxrSubreport* AsSubreport() override { return this; }

  bool PrintOnParent = false;
  TxrReportPage* Page() const { return page_; }
  // Also makes the page refer back to this object.
  void SetPage(TxrReportPage* value);

  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  QString DescriptionText() const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TxrReportPage* page_ = nullptr;
};

const TTypeInfo* TPrinterOrientationType();
