// The transparent panel. The panel never fills its background through the
// widget (it paints itself), so leaving the fill out is all transparency
// takes: Qt paints the parent under it, also after moves and realignment.
#include "controls/foundation/transparent_panel.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

namespace {

void DrawBevel(TCanvas* canvas, TRect& rect, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  const bool lowered = cut == bvLowered;
  Frame3D(canvas, rect, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, width);
}

}  // namespace

TdcCustomTransparentPanel::TdcCustomTransparentPanel(TComponent* owner) : TCustomPanel(owner) {
  SetBevelOuter(bvRaised);
}

void TdcCustomTransparentPanel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  if (!IsLoading()) Invalidate();
}

bool TdcCustomTransparentPanel::IsTransparentActive() const {
  return transparent_ && !IsDesigning();
}

void TdcCustomTransparentPanel::Paint() {
  if (!IsTransparentActive()) {
    TCustomPanel::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  DrawBevel(canvas, rect, BevelOuter(), BevelWidth());
  Frame3D(canvas, rect, Color(), Color(), BorderWidth());
  DrawBevel(canvas, rect, BevelInner(), BevelWidth());
}

namespace {

const bool transparent_panel_registered = [] {
  RegisterClassInfo<TdcCustomTransparentPanel, TCustomPanel>(QStringLiteral("TdcCustomTransparentPanel"))
      .Property(QStringLiteral("Transparent"), &TdcCustomTransparentPanel::Transparent,
                &TdcCustomTransparentPanel::SetTransparent, false);
  return true;
}();

}  // namespace
