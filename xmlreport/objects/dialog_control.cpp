/*
 * Keeps a live control in step with the report object that stands for it. The object's bounds,
 * font and visibility are the master copy: each writer updates the base class first and then
 * passes the value on, if there is a control. PlaceControl transfers all of them at once when the
 * control or the parent changes. The control sits in the parent's control container, or on a
 * shared parking form while there is none.
 */
#include "xmlreport/objects/dialog_control.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <cmath>

namespace {

std::unique_ptr<TForm>& ParkingForm() {
  static std::unique_ptr<TForm> form;
  return form;
}

int RoundedOf(double value) { return static_cast<int>(std::nearbyint(value)); }

const bool dialog_control_registered = [] {
  using D = TxrDialogControl;
  // A font is stored only when it is the control's own; a followed one comes back from the parent.
  RegisterClassInfo<D, TxrReportComponent>(QStringLiteral("TxrDialogControl"))
      .Property(QStringLiteral("Left"), &TxrComponent::Left, &TxrComponent::WriteLeft)
      .Property(QStringLiteral("Top"), &TxrComponent::Top, &TxrComponent::WriteTop)
      .Property(QStringLiteral("Width"), &TxrComponent::Width, &TxrComponent::WriteWidth)
      .Property(QStringLiteral("Height"), &TxrComponent::Height, &TxrComponent::WriteHeight)
      .Property(QStringLiteral("Font"), &TxrComponent::Font, &TxrComponent::WriteFont)
      .Stored([](const D* control) { return !control->ParentFont(); })
      .Property(QStringLiteral("GroupIndex"), &TxrComponent::GroupIndex, &TxrComponent::SetGroupIndex, 0)
      .Property(QStringLiteral("ParentFont"), &TxrComponent::ParentFont, &TxrComponent::WriteParentFont, true)
      .Property(QStringLiteral("Enabled"), &D::Enabled, &D::SetEnabled, true)
      .Property(QStringLiteral("Visible"), &TxrComponent::Visible, &TxrComponent::WriteVisible, true);
  return true;
}();

}  // namespace

// Made at the first request, and made anew if asked for after FreeParkingForm.
TForm* GetParkingForm() {
  std::unique_ptr<TForm>& form = ParkingForm();
  if (!form) form = std::make_unique<TForm>(nullptr);
  return form.get();
}

// The parked controls belong to their report objects, so they are taken off before the form is
// destroyed. Each removal shortens the list, which is why the loop keeps taking index 0.
void FreeParkingForm() {
  std::unique_ptr<TForm>& form = ParkingForm();
  if (!form) return;
  while (form->ControlCount() > 0) form->Controls(0)->SetParent(nullptr);
  form.reset();
}

TxrDialogControl::TxrDialogControl(TComponent* owner) : TxrReportComponent(owner) {}

QString TxrDialogControl::DefaultNameStem() const { return StemWithout(QStringLiteral("Control")); }

TxrDialogControl::~TxrDialogControl() = default;

// Destroys any previous control. The base constructor attaches to the parent before a control
// exists, so this is where the control first gets its place.
void TxrDialogControl::SetControl(std::unique_ptr<TControl> control) {
  control_ = std::move(control);
  PlaceControl();
}

TWinControl* TxrDialogControl::ControlContainer() const { return dynamic_cast<TWinControl*>(control_.get()); }

void TxrDialogControl::PlaceControl() {
  if (!control_) return;
  TWinControl* container = Parent() ? Parent()->ControlContainer() : nullptr;
  control_->SetParent(container ? container : GetParkingForm());
  control_->SetBounds(RoundedOf(Left()), RoundedOf(Top()), RoundedOf(Width()), RoundedOf(Height()));
  control_->SetVisible(Visible());
  control_->Font()->Assign(Font());
}

// Enabled has no copy in the object: without a control it reads true and SetEnabled has no effect,
// so the control must be set first.
bool TxrDialogControl::Enabled() const { return !control_ || control_->Enabled(); }

void TxrDialogControl::SetEnabled(bool value) {
  if (control_) control_->SetEnabled(value);
}

void TxrDialogControl::SetFocus() {
  if (auto* windowed = dynamic_cast<TWinControl*>(control_.get())) windowed->SetFocus();
}

void TxrDialogControl::AttachToParent(TxrComponent* parent) {
  TxrReportComponent::AttachToParent(parent);
  PlaceControl();
}

// Passes on Left(), not value, as the base may refuse the move: with rfDontMove in the designer,
// an object at 10 told to go to 50 sends 10. The other bounds writers do the same.
void TxrDialogControl::WriteLeft(double value) {
  TxrReportComponent::WriteLeft(value);
  if (control_) control_->SetLeft(RoundedOf(Left()));
}

void TxrDialogControl::WriteTop(double value) {
  TxrReportComponent::WriteTop(value);
  if (control_) control_->SetTop(RoundedOf(Top()));
}

void TxrDialogControl::WriteWidth(double value) {
  TxrReportComponent::WriteWidth(value);
  if (control_) control_->SetWidth(RoundedOf(Width()));
}

void TxrDialogControl::WriteHeight(double value) {
  TxrReportComponent::WriteHeight(value);
  if (control_) control_->SetHeight(RoundedOf(Height()));
}

void TxrDialogControl::WriteVisible(bool value) {
  TxrReportComponent::WriteVisible(value);
  if (control_) control_->SetVisible(value);
}

void TxrDialogControl::WriteParentFont(bool value) {
  TxrReportComponent::WriteParentFont(value);
  if (control_) control_->SetParentFont(value);
}

void TxrDialogControl::FontChanged() {
  TxrReportComponent::FontChanged();
  if (control_) control_->Font()->Assign(Font());
}

// Scale and offsets are ignored; the picture goes to the absolute position at its own size. Sizes
// that round to zero or less are skipped, since no image can be made of them. A control without a
// window shows only the background.
void TxrDialogControl::Draw(TCanvas* canvas, double, double, double, double) {
  const int width = RoundedOf(Width()), height = RoundedOf(Height());
  if (width <= 0 || height <= 0) return;
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(ColorToQColor(clBtnFace));
  if (auto* windowed = dynamic_cast<TWinControl*>(control_.get())) windowed->Handle()->render(&picture);
  const int left = RoundedOf(GetAbsLeft()), top = RoundedOf(GetAbsTop());
  canvas->StretchDrawImage(TRect{left, top, left + width, top + height}, picture);
}
