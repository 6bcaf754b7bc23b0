// TxrDialogComponent: a non-visual object of a dialog page, shown in the
// designer as a 28-pixel icon with its name below. Its position is stored as
// the further properties "pLeft" and "pTop" while it belongs to a report.
#pragma once

#include "xmlreport/objects/component.h"

#include <memory>

class TxrDialogComponent : public TxrReportComponent {
public:
  static constexpr int kIconSize = 28;

  explicit TxrDialogComponent(TComponent* owner);
  ~TxrDialogComponent() override;

  // The component the object stands for; owned.
  TComponent* Component() const { return component_.get(); }
  void SetComponent(std::unique_ptr<TComponent> component);
  // The picture in the report object images; -1 for none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }

  // The size stays that of the icon.
  void WriteWidth(double value) override;
  void WriteHeight(double value) override;
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

  void WritePropData(TxrPropRecords& records) const override;
  void ReadPropData(const TxrPropRecord& record) override;

private:
  std::unique_ptr<TComponent> component_;
  int imageIndex_ = -1;
};
