// TdcIButton and TdcGridHintWindow.
#include "controls/grid/grid_companions.h"

#include "controls/foundation/control_routines.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

TdcIButton::TdcIButton(TComponent* owner) : TSpeedButton(owner) {}

void TdcIButton::Loaded() {
  TSpeedButton::Loaded();
  // With any other kind of parent the cast gives null and this stays an ordinary speed button.
  if (auto* grid = dynamic_cast<TdcCustomDBGrid*>(Parent())) grid->SetIndicatorButton(this);
}

void TdcIButton::SetBounds(int left, int top, int width, int height) {
  // Compared before the inherited call, which changes Width and Height.
  const bool resized = width != Width() || height != Height();
  // A left of 12 becomes 0, while -3 is kept.
  TSpeedButton::SetBounds(std::min(left, 0), std::min(top, 0), width, height);
  auto* grid = dynamic_cast<TdcCustomDBGrid*>(Parent());
  // Only the button the grid has registered may set the indicator width, and not while the form is
  // still loading.
  if (resized && grid && grid->IndicatorButton() == this && !(ComponentState() & csLoading))
    grid->SetIndicatorWidth(width - 1);
}

TdcGridHintWindow::TdcGridHintWindow(TComponent* owner) : THintWindow(owner) {}

void TdcGridHintWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rect);
  // Shifts the text area 1 pixel right and 2 down without changing its size.
  rect = Rect(rect.Left + 1, rect.Top + 2, rect.Right + 1, rect.Bottom + 2);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clInfoText);
  // The background is already filled above, hence ctfNoFill.
  DrawCellText(canvas, rect, rect.Left, rect.Top, Caption(), alignment_,
               ctfNoFill | (wordWrap_ ? ctfWordWrap : 0u));
}

namespace {

// The constant exists for its initializer, which registers both classes during static
// initialization.
const bool grid_companions_registered = [] {
  RegisterClassInfo<TdcIButton, TSpeedButton>(QStringLiteral("TdcIButton"));
  RegisterClassInfo<TdcGridHintWindow, THintWindow>(QStringLiteral("TdcGridHintWindow"));
  return true;
}();

}  // namespace
