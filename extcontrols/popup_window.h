// TPopupWindow: the drop-down window of a combo edit, shown as a platform
// drop-down (the edit keeps the caret and the keys while it shows);
// descendants hand a value in and out.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/core/custom_control.h"

#include <functional>

class TPopupWindow;

using TCloseUpEvent = std::function<void(TObject* Sender, bool Accept)>;

class TPopupWindow : public TCustomControl {
public:
  // ownerEdit also becomes the parent.
  explicit TPopupWindow(TWinControl* ownerEdit);

  TWinControl* OwnerEdit() const { return ownerEdit_; }

  virtual Variant GetPopupWindowValue() = 0;
  virtual void SetPopupWindowValue(const Variant& value) = 0;
  // Fires OnFinish.
  virtual void Finish(bool accept);
  // The text the edit shows while the pop-up is down (empty: its own).
  virtual QString PopupDisplayText() const;
  // Repaints the owner's text area at once.
  void RepaintOwnerText();

  TCloseUpEvent OnFinish;

protected:
  void CreateParams(TCreateParams& params) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

private:
  TWinControl* ownerEdit_;
};
