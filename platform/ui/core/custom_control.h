// TCustomControl: a windowed control that paints itself. Its widget is a
// plain QWidget; Paint draws on Canvas, then the graphic children are drawn.
#pragma once

#include "platform/ui/core/win_control.h"

#include <memory>

class TCanvas;

class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  // Draws on the widget during painting only (outside it, drawing raises
  // EInvalidOperation; measuring text works at any time). At the start of
  // each paint it takes the control's Font and, as its brush, Color.
  TCanvas* Canvas() const;

protected:
  // Draws the control; the background is already filled with Color unless
  // csOpaque is in ControlStyle.
  virtual void Paint();
  // Canvas attached to the painter, Paint, then the graphic children.
  void WMPaint(TMessage& message) override;
  void ApplyColorToHandle() override;

private:
  std::unique_ptr<TCanvas> canvas_;
};
