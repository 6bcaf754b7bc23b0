// TScrollBox: a container that scrolls its children over a QScrollArea.
// Children live on an inner widget as large as the scrolled extent: the
// children's (AutoScroll) or the ranges the program sets; a scroll bar
// appears when its extent is larger than the visible area.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/qnamespace.h>
#include <memory>

class TScrollingWinControl;

// One scroll bar of a scrolling control.
class TControlScrollBar : public TPersistent {
public:
  TControlScrollBar(TScrollingWinControl* control, Qt::Orientation kind);
  TControlScrollBar(const TControlScrollBar&) = delete;
  TControlScrollBar& operator=(const TControlScrollBar&) = delete;

  Qt::Orientation Kind() const { return kind_; }
  // Pixels scrolled over when AutoScroll is off (the children's extent otherwise).
  int Range() const { return range_; }
  void SetRange(int value);
  // Pixels one click on an arrow scrolls.
  int Increment() const { return increment_; }
  void SetIncrement(int value);
  // Space kept past the farthest child (AutoScroll) and around a child scrolled into view.
  int Margin() const { return margin_; }
  void SetMargin(int value);

private:
  TScrollingWinControl* control_;
  Qt::Orientation kind_;
  int range_ = 0;
  int increment_ = 8;
  int margin_ = 0;
};

class TScrollingWinControl : public TWinControl {
public:
  explicit TScrollingWinControl(TComponent* owner);
  ~TScrollingWinControl() override;

  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value);
  TControlScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
  TControlScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
  // Scrolls so that control (a child) is visible.
  void ScrollInView(TControl* control);

  QWidget* ContainerWidget() override;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void AlignControls(TControl* control, TRect& rect) override;
  void Resize() override;

private:
  friend class TControlScrollBar;
  // Sizes the inner widget to the scrolled extent (at least the visible area).
  void UpdateScrollRange();
  // The pixels scrolled over along one bar.
  int ScrolledExtent(const TControlScrollBar& bar) const;

  bool autoScroll_ = true;
  std::unique_ptr<TControlScrollBar> horzScrollBar_;
  std::unique_ptr<TControlScrollBar> vertScrollBar_;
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
