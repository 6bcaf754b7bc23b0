// THintWindow: a frameless tool-tip window with the hint text on the hint colour.
#include "platform/ui/core/hint_window.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QWidget>

namespace {

// Measures, shows and paints a hint popup. CalcHintRect gives a size from (0, 0), ActivateHint
// takes a rectangle already placed on the screen and keeps the text as the caption, and Paint
// draws that caption.
const bool hint_window_registered = [] {
  RegisterClassInfo<THintWindow, TCustomControl>(QStringLiteral("THintWindow"));
  return true;
}();

}  // namespace

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  SetFont(Screen->HintFont());
  // ActivateHint and ReleaseHandle show and hide the Qt widget directly, so IsShown asks the
  // widget and not this flag.
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = (params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER;
  params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const QString& hint) {
  const QFontMetrics metrics(Font()->ToQFont());
  // The lower limit of 1 keeps the wrapping width positive when maxWidth is zero or negative.
  const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, maxWidth), 0),
                                            Qt::TextWordWrap | Qt::AlignLeft, hint);
  // Text measuring 100 by 13 gives 106 by 17; the inset in Paint uses 4 by 2 of that margin.
  return Rect(0, 0, bounds.width() + 6, bounds.height() + 4);
}

void THintWindow::ActivateHint(const TRect& rect, const QString& hint) {
  SetCaption(hint);
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  QWidget* widget = Handle();
  // Must be set before show(), or showing the hint could activate its window.
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  widget->show();
  widget->raise();
  widget->update();
}

void THintWindow::ReleaseHandle() {
  if (HandleAllocated()) Handle()->hide();
}

bool THintWindow::IsShown() const {
  return HandleAllocated() && const_cast<THintWindow*>(this)->Handle()->isVisible();
}

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(clInfoText);
  canvas->FrameRect(rect);
  InflateRect(rect, -2, -1);
  // The brush coloured the frame; cleared, it leaves no filled box behind the text.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(Screen->HintFont()->Color());
  canvas->DrawText(GetText(), rect, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
