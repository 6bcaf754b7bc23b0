// TCustomControl: a windowed control painting itself through its canvas.
#include "platform/ui/core/custom_control.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <optional>

namespace {

const bool custom_control_registered = [] {
  RegisterClassInfo<TCustomControl, TWinControl>(QStringLiteral("TCustomControl"));
  return true;
}();

}  // namespace

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const { return canvas_.get(); }

void TCustomControl::Paint() {}

void TCustomControl::WMPaint(TMessage& message) {
  std::optional<QPainter> own;
  auto* painter = reinterpret_cast<QPainter*>(message.WParam);
  // With no painter in WParam, one is opened on ContainerWidget(); it lives in own until the
  // method returns, so PaintControls can still use it.
  if (!painter) painter = &own.emplace(ContainerWidget());
  {
    // The inner scope ends the canvas's attachment before the graphic children are drawn with the
    // same painter.
    TCanvasAttachment attached(canvas_.get(), painter);
    canvas_->SetFont(Font());
    canvas_->Brush()->SetColor(Color());
    Paint();
  }
  PaintControls(painter);
}

void TCustomControl::ApplyColorToHandle() {
  TWinControl::ApplyColorToHandle();
  // With csOpaque set Qt fills nothing, so Paint must cover the whole area itself.
  if (HandleAllocated()) Handle()->setAutoFillBackground(!(ControlStyle() & csOpaque));
}
