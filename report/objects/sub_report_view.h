// TbrSubReportView: a placeholder that prints another template page of the
// same report at its place; in the designer a box with its name.
#pragma once

#include "report/objects/view.h"

#include <cstdint>

class TbrSubReportView : public TbrView {
public:
  TbrSubReportView();

  std::int32_t SubPage = 0;  // 0-based index of the template page it prints

  void Draw(TCanvas* canvas) override;
  // No right-button items of its own.
  void AddPopupItems(TPopupMenu& /*menu*/) override {}
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

protected:
  bool HasFrameProperties() const override { return false; }
};
