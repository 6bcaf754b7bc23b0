// TPaintBox: OnPaint draws the box.
#include "platform/ui/core/paint_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_types.h"

namespace {

// Registers TPaintBox and its properties during static initialization, then leaves all drawing at
// run time to the OnPaint handler.
const bool paint_box_registered = [] {
  // The last argument, where present, is the property's default, so it has to agree with the state
  // a new box starts in.
  RegisterClassInfo<TPaintBox, TGraphicControl>(QStringLiteral("TPaintBox"))
      .Property(QStringLiteral("Align"), AlignType(), &TControl::Align, &TControl::SetAlign, alNone)
      .Property(QStringLiteral("Anchors"), AnchorsType(), &TControl::Anchors, &TControl::SetAnchors,
                akLeft | akTop)
      .Property(QStringLiteral("Color"), ColorType(), &TControl::Color, &TControl::SetColor)
      .Property(QStringLiteral("ParentColor"), &TControl::ParentColor, &TControl::SetParentColor, true)
      .Property(QStringLiteral("ParentFont"), &TControl::ParentFont, &TControl::SetParentFont, true)
      .Property(QStringLiteral("ParentShowHint"), &TControl::ParentShowHint,
                &TControl::SetParentShowHint, true)
      .Property(QStringLiteral("ShowHint"), &TControl::ShowHint, &TControl::SetShowHint)
      .Property(QStringLiteral("Visible"), &TControl::Visible, &TControl::SetVisible, true);
  return true;
}();

}  // namespace

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  // Adds to the inherited style bits; assigning csReplicatable alone would drop them.
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  // An unassigned handler is skipped, and the box then draws nothing of its own.
  if (OnPaint) OnPaint(this);
}
