// TScrollBox: a container that scrolls its children over a QScrollArea.
// Children live on an inner widget sized to hold them all; scroll bars
// appear when that is larger than the visible area (AutoScroll).
#pragma once

#include "platform/ui/controls/edit.h"
#include "platform/ui/core/win_control.h"

class TScrollingWinControl : public TWinControl {
public:
  explicit TScrollingWinControl(TComponent* owner);

  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value);
  // Scrolls so that control (a child) is visible.
  void ScrollInView(TControl* control);

  QWidget* ContainerWidget() override;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void AlignControls(TControl* control, TRect& rect) override;
  void Resize() override;
  // Sizes the inner widget to the children's extent (at least the viewport).
  void UpdateScrollRange();

private:
  bool autoScroll_ = true;
};

class TScrollBox : public TScrollingWinControl {
public:
  explicit TScrollBox(TComponent* owner);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);

protected:
  void CreateWnd() override;

private:
  TBorderStyle borderStyle_ = bsSingle;
};
