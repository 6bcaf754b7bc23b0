// Objects of a dialog page: TbrControl wraps a platform control, which the
// dialog window shows while the report builds and whose picture the
// designer's page shows; TbrNonVisualControl wraps a component without a
// control and shows an icon. Concrete controls derive from them, create the
// wrapped control in their constructor and register as add-in objects:
// templates keep them as type code 10, their class name and the view record.
#pragma once

#include "report/objects/view.h"

#include <memory>

class TBitmap;
class TComponent;
class TControl;
class TWinControl;

class TbrControl : public TbrView {
public:
  TbrControl();

  // The wrapped control; the descendant owns it.
  TControl* Control() const { return control_; }

  // The control goes on the dialog window at the object's bounds.
  void PlaceOnForm(TWinControl* form);
  // The control's parent returns to none (before the window goes).
  void RemoveFromForm();

  void Draw(TCanvas* canvas) override;
  // No right-button items of its own.
  void AddPopupItems(TPopupMenu& /*menu*/) override {}
  // The picture of the control at (Left, Top) of the canvas.
  virtual void PaintControl();

  void WriteProperty(const QString& name, const Variant& value) override;
  void BuildPropertyList() override;

protected:
  void SetControl(TControl* control) { control_ = control; }

private:
  TControl* control_ = nullptr;
};

class TbrNonVisualControl : public TbrControl {
public:
  TbrNonVisualControl();
  ~TbrNonVisualControl() override;

  // The wrapped component; the descendant owns it.
  TComponent* Component() const { return component_; }

  void Draw(TCanvas* canvas) override;
  // A raised edge around the drawing rectangle and the icon inside it.
  void PaintControl() override;

  void WriteProperty(const QString& name, const Variant& value) override;
  void BuildPropertyList() override;

protected:
  void SetComponent(TComponent* component) { component_ = component; }

private:
  TComponent* component_ = nullptr;
  std::unique_ptr<TBitmap> icon_;
};
