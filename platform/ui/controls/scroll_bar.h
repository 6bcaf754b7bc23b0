// TScrollBar over a QScrollBar: a position within Min..Max moved by the
// arrows (SmallChange), the trough (LargeChange), the thumb or by code;
// every change of the position fires OnChange.
#pragma once

#include "platform/rtl/events.h"
#include "platform/ui/core/win_control.h"

#include <memory>

class QObject;

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
public:
  explicit TScrollBar(TComponent* owner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind value);
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  // Kept within Min..Max.
  int Position() const { return position_; }
  void SetPosition(int value);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int value);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int value);

  TNotifyEvent OnChange;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;

private:
  void ShowState();

  std::unique_ptr<QObject> signals_;
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int smallChange_ = 1;
  int largeChange_ = 1;
};
