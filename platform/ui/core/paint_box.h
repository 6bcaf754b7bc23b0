// TPaintBox: a graphic control whose drawing is its OnPaint handler.
#pragma once

#include "platform/ui/core/graphic_control.h"

class TPaintBox : public TGraphicControl {
public:
  explicit TPaintBox(TComponent* owner);

  // Called with Canvas ready whenever the box is painted.
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};
