// The drop-down window: a tool window over the owner's form that takes no
// focus; a release of the left button inside it accepts.
#include "extcontrols/popup_window.h"

#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

TPopupWindow::TPopupWindow(TWinControl* ownerEdit) : TCustomControl(ownerEdit), ownerEdit_(ownerEdit) {
  SetControlStyle(TControlStyle(csAcceptsControls | csNoDesignVisible | csReplicatable));
  SetVisible(false);
  SetParent(ownerEdit);
}

void TPopupWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = (params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_TOOLWINDOW;
}

QWidget* TPopupWindow::CreateWindowHandle(const TCreateParams& params) {
  // A window of the owner's window, so that a modal form does not block it.
  auto* widget = new TControlWidget<QWidget>(
      this, params.WndParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->setFocusPolicy(Qt::NoFocus);
  return widget;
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
  if (button == mbLeft) Finish(PtInRect(ClientRect(), TPoint{x, y}));
}

void TPopupWindow::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWindowFrame);
  canvas->FrameRect(ClientRect());
}

void ShowNoActivate(TWinControl* control, int x, int y) {
  control->SetBounds(x, y, control->Width(), control->Height());
  control->SetVisible(true);
  if (control->HandleAllocated()) control->Handle()->raise();
}

void HideNoActivate(TWinControl* control) {
  control->SetVisible(false);
}
