// TSplitter: a thin windowless bar between aligned controls; dragging it
// resizes the control it is aligned against (the one before it on its side).
#pragma once

#include "platform/ui/core/graphic_control.h"

#include <algorithm>
#include <functional>

// NewSize may be changed; Accept false refuses the move.
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

class TSplitter : public TGraphicControl {
public:
  explicit TSplitter(TComponent* owner);

  // The smallest size the resized control may take (and the space it must
  // leave on the other side).
  int MinSize() const { return minSize_; }
  void SetMinSize(int value) { minSize_ = std::max(value, 1); }
  bool Beveled() const { return beveled_; }
  void SetBeveled(bool value);

  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  // The sibling aligned the same way whose edge touches the splitter.
  TControl* FindResizeControl() const;
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  // The largest size the control may take without squeezing the rest below MinSize.
  int MaxControlSize() const;

  int minSize_ = 30;
  bool beveled_ = false;
  TControl* control_ = nullptr;  // being resized while dragging
  TPoint downPos_;
  int startSize_ = 0;
};
