/*
 * Lets a live user-interface control, or a component with no visible face, be handled as a report
 * object that can be drawn on a canvas and edited through a property list. A control can also be
 * attached to a real form and taken off again. Both Draw methods align first, then paint between
 * PrepareGeometry and RestoreGeometry. Property writes go to the base class first and are then
 * passed on to the wrapped control or component, if there is one.
 */
#include "report/objects/control_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_contract.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace {

const bool control_view_registered = [] {
  RegisterClassInfo<TbrControl, TbrView>(QStringLiteral("TbrControl"));
  RegisterClassInfo<TbrNonVisualControl, TbrControl>(QStringLiteral("TbrNonVisualControl"));
  return true;
}();

constexpr int kNonVisualSize = 28;
constexpr int kNonVisualIconSize = 24;

void CallRestrictionsHook() {
  if (const TbrEditorHookMethod& hook = DesignerEditorHooks()[ehRestrictions]) hook();
}

// A component glyph: a framed tile with a smaller raised block in it.
std::unique_ptr<TBitmap> NonVisualIcon() {
  auto icon = std::make_unique<TBitmap>(kNonVisualIconSize, kNonVisualIconSize);
  TCanvas* canvas = icon->Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, kNonVisualIconSize, kNonVisualIconSize));
  // The block runs from 5 to 24 - 5 = 19 on both axes, so it is 14 pixels square inside the tile.
  TRect block = Rect(5, 5, kNonVisualIconSize - 5, kNonVisualIconSize - 5);
  DrawEdge(canvas, block, EDGE_RAISED, BF_RECT);
  return icon;
}

}  // namespace

TbrControl::TbrControl() {
  TypeCode = brtype::AddIn;
  FillColor = clBtnFace;
  FrameTyp = 0;
}

void TbrControl::PlaceOnForm(TWinControl* form) {
  if (!control_) return;
  control_->SetParent(form);
  control_->SetBounds(Left, Top, Width, Height);
}

// Keeps the control_ pointer, so a later PlaceOnForm can attach the same control again.
void TbrControl::RemoveFromForm() {
  if (control_) control_->SetParent(nullptr);
}

void TbrControl::Draw(TCanvas* canvas) {
  ApplyBandAlign(canvas);
  // Only the size follows the object; the control keeps its own position.
  if (control_) control_->SetBounds(control_->Left(), control_->Top(), Width, Height);
  PrepareGeometry();
  PaintControl();
  RestoreGeometry();
}

// The control renders itself (frame, background, children) into a picture of
// the object's size, which goes onto the canvas; it need not be shown.
void TbrControl::PaintControl() {
  auto* windowed = dynamic_cast<TWinControl*>(control_);
  // The cast also yields null when control_ is null, so a missing control and one that is not
  // windowed both paint nothing.
  if (!windowed) return;
  TBitmap picture(Width + 1, Height + 1);
  picture.Canvas()->Brush()->SetColor(clBtnFace);
  picture.Canvas()->FillRect(Rect(0, 0, Width + 1, Height + 1));
  windowed->SetBounds(0, 0, windowed->Width(), windowed->Height());
  QImage image = picture.ToImage();
  windowed->Handle()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  // The target is as large as the image, so nothing is stretched: Left 10 and Width 100 give an
  // image 101 wide, drawn from 10 to 111.
  Canvas->StretchDrawImage(Rect(Left, Top, Left + image.width(), Top + image.height()), image);
}

void TbrControl::WriteProperty(const QString& rawName, const Variant& value) {
  TbrView::WriteProperty(rawName, value);
  if (control_ && rawName.toUpper() == u"VISIBLE") control_->SetVisible(value.AsBoolean());
}

void TbrControl::BuildPropertyList() {
  // Calls TbrObject directly, so whatever TbrView would add to the list is left out.
  TbrObject::BuildPropertyList();
  AddProperty(QStringLiteral("Name"), brprop::Text | brprop::SingleSelection);
  for (const char* side : {"Left", "Top", "Width", "Height"}) AddProperty(QString::fromLatin1(side), brprop::Pixels);
  AddProperty(QStringLiteral("Visible"), brprop::Boolean);
  AddProperty(QStringLiteral("Restrictions"), brprop::HasEditor, CallRestrictionsHook);
}

TbrNonVisualControl::TbrNonVisualControl() : icon_(NonVisualIcon()) {
  Width = Height = kNonVisualSize;
}

TbrNonVisualControl::~TbrNonVisualControl() = default;

void TbrNonVisualControl::Draw(TCanvas* canvas) {
  // Set again on every draw, which undoes any resizing since the last one.
  Width = Height = kNonVisualSize;
  ApplyBandAlign(canvas);
  PrepareGeometry();
  FillColor = clBtnFace;
  DrawFill();
  PaintControl();
  RestoreGeometry();
}

void TbrNonVisualControl::PaintControl() {
  // A copy, so DrawRect stays intact for placing the icon.
  TRect edge = DrawRect;
  DrawEdge(Canvas, edge, EDGE_RAISED, BF_RECT);
  // The 28 pixel tile leaves 4 around the 24 pixel icon, so an offset of 2 centres it.
  Canvas->Draw(DrawRect.Left + 2, DrawRect.Top + 2, icon_.get());
}

void TbrNonVisualControl::WriteProperty(const QString& rawName, const Variant& value) {
  TbrControl::WriteProperty(rawName, value);
  if (component_ && rawName.toUpper() == u"NAME") component_->SetName(value.AsString());
}

void TbrNonVisualControl::BuildPropertyList() {
  // Skips TbrControl's list too: the size is fixed, and position and Visible are not offered.
  TbrObject::BuildPropertyList();
  AddProperty(QStringLiteral("Name"), brprop::Text | brprop::SingleSelection);
  AddProperty(QStringLiteral("Restrictions"), brprop::HasEditor, CallRestrictionsHook);
}
