// THintWindow: the small yellow window that shows a control's hint. The
// application shows one for hints; libraries make their own kinds.
#pragma once

#include "platform/ui/core/custom_control.h"

#include <QtCore/QString>

class THintWindow : public TCustomControl {
public:
  explicit THintWindow(TComponent* owner);

  // Shows hint in rect (screen coordinates) above every window, without
  // taking the focus.
  virtual void ActivateHint(const TRect& rect, const QString& hint);
  // The screen-independent size the hint needs (text wrapped at maxWidth),
  // from (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const QString& hint);
  // Hides the window.
  void ReleaseHandle();
  bool IsShown() const;

protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override;
};
