// A panel that can let its parent show through (the base of the family's
// data navigator): while transparent it paints only its bevels and border.
#pragma once

#include "platform/ui/controls/panel.h"

class TdcCustomTransparentPanel : public TCustomPanel {
public:
  explicit TdcCustomTransparentPanel(TComponent* owner);

  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);
  // Transparent, and the panel is not being designed.
  virtual bool IsTransparentActive() const;

protected:
  void Paint() override;

private:
  bool transparent_ = false;
};
