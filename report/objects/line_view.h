// TbrLineView: a horizontal or vertical line drawn with the frame pen. The
// first drawing normalises its geometry to one of the two for good.
#pragma once

#include "report/objects/stretcheable.h"

class TbrLineView : public TbrStretcheable {
public:
  TbrLineView();

  void Draw(TCanvas* canvas) override;
  TRect GetDrawRegion(bool extended) const override;
  int MeasureHeight() override { return Height; }
  int MinimumHeight() override { return 1; }
  int RemainingHeight() override { return 0; }

  void BuildPropertyList() override;
};
