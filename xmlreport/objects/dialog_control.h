// TxrDialogControl: a visible control of a dialog page, wrapping one of the
// platform's standard controls. The control sits on the dialog's form when
// the object has a dialog parent, else on a hidden parking form, so that it
// exists (and can be drawn in the designer) whatever its place.
#pragma once

#include "xmlreport/objects/component.h"

#include <memory>

class TControl;
class TForm;

class TxrDialogControl : public TxrReportComponent {
public:
  explicit TxrDialogControl(TComponent* owner);
  ~TxrDialogControl() override;

  // The wrapped control; owned. Concrete descendants make it.
  TControl* Control() const { return control_.get(); }
  bool Enabled() const;
  void SetEnabled(bool value);
  void SetFocus();
  TWinControl* ControlContainer() const override;

  void AttachToParent(TxrComponent* parent) override;
  void WriteLeft(double value) override;
  void WriteTop(double value) override;
  void WriteWidth(double value) override;
  void WriteHeight(double value) override;
  void WriteVisible(bool value) override;
  void WriteParentFont(bool value) override;
  // Paints the control at its absolute place, as the dialog would show it.
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

protected:
  void SetControl(std::unique_ptr<TControl> control);
  void FontChanged() override;
  // The class name less "Txr" and "Control": "Button" for TxrButtonControl.
  QString DefaultNameStem() const override;

private:
  // Puts the control where the object stands and gives it the object's state.
  void PlaceControl();

  std::unique_ptr<TControl> control_;
};

// The hidden form holding the controls of objects without a dialog parent;
// made on first use.
TForm* GetParkingForm();
// Takes every control off the parking form and frees it (at shut-down).
void FreeParkingForm();
