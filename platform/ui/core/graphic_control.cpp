// TGraphicControl: painted by its parent through WM_PAINT with the parent's painter.
#include "platform/ui/core/graphic_control.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QPainter>

namespace {

// Paints a windowless control: Dispatch diverts WM_PAINT to WMPaint, which ties the canvas to the
// parent's painter for as long as the virtual Paint runs.
const bool graphic_control_registered = [] {
  RegisterClassInfo<TGraphicControl, TControl>(QStringLiteral("TGraphicControl"));
  return true;
}();

}  // namespace

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const { return canvas_.get(); }

void TGraphicControl::Paint() {}

void TGraphicControl::Dispatch(TMessage& message) {
  if (message.Msg == WM_PAINT)
    WMPaint(message);
  else
    TControl::Dispatch(message);
}

void TGraphicControl::WMPaint(TMessage& message) {
  auto* painter = reinterpret_cast<QPainter*>(message.WParam);
  if (!painter) return;  // only its parent paints it
  // Has to stay in scope until Paint returns. Font and brush colour are set again at each paint,
  // so what an earlier Paint chose for them does not carry over.
  TCanvasAttachment attached(canvas_.get(), painter);
  canvas_->SetFont(Font());
  canvas_->Brush()->SetColor(Color());
  Paint();
}
