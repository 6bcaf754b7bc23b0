// TGraphicControl: a control without a window. It paints on its parent's
// surface (after the parent, in z-order, offset to its place and clipped to
// its bounds) and gets its mouse messages through the parent.
#pragma once

#include "platform/ui/core/control.h"

#include <memory>

class TCanvas;

class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;

  // Draws on the parent during painting only, with (0, 0) at the control's
  // top-left; measuring text works at any time. At the start of each paint
  // it takes the control's Font and, as its brush, Color.
  TCanvas* Canvas() const;

protected:
  virtual void Paint();
  // WParam: the parent's QPainter, already translated and clipped.
  virtual void WMPaint(TMessage& message);
  void Dispatch(TMessage& message) override;

private:
  std::unique_ptr<TCanvas> canvas_;
};
