// The combo edit's drop-down window: a release of the left button inside
// it accepts.
#include "extcontrols/popup_window.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

// Builds a hidden control that belongs to the edit but opens as a window of its own, and reports
// through OnFinish how its use ended. Finish only notifies; closing the window is left to the
// handler.
TPopupWindow::TPopupWindow(TWinControl* ownerEdit) : TCustomControl(ownerEdit), ownerEdit_(ownerEdit) {
  SetControlStyle(TControlStyle(csAcceptsControls | csNoDesignVisible | csReplicatable));
  SetVisible(false);
  SetParent(ownerEdit);
}

void TPopupWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // WS_CHILD and WS_POPUP exclude each other, so the first is cleared. Without WS_VISIBLE,
  // creating the window does not show it.
  params.Style = (params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TPopupWindow::Finish(bool accept) {
  if (OnFinish) OnFinish(this, accept);
}

QString TPopupWindow::PopupDisplayText() const { return {}; }

void TPopupWindow::RepaintOwnerText() {
  ownerEdit_->Repaint();
}

void TPopupWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  // A release outside the client area reports false.
  if (button == mbLeft) Finish(PtInRect(ClientRect(), TPoint{x, y}));
}

void TPopupWindow::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWindowFrame);
  canvas->FrameRect(ClientRect());
}
