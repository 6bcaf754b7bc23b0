// TbrComboEdit: a combo box with a speed button inside its right end (the
// designer's "insert expression" button, the barcode editor's entry).
#pragma once

#include "platform/rtl/events.h"
#include "platform/ui/controls/combo_box.h"

#include <QtCore/QString>

class TBitmap;
class TPanel;
class TbrSpeedButton;

class TbrComboEdit : public TComboBox {
public:
  explicit TbrComboEdit(TComponent* owner);

  TBitmap* Glyph() const;
  void SetGlyph(TBitmap* value);  // copies
  bool ButtonEnabled() const { return buttonEnabled_; }
  void SetButtonEnabled(bool value);
  QString ButtonHint() const;
  void SetButtonHint(const QString& value);
  TbrSpeedButton* Button() const { return button_; }

  // The combo takes the focus, then OnButtonClick.
  void ButtonClick();
  // The edit part ends where the button starts.
  void SizeEdit();
  TNotifyEvent OnButtonClick;

protected:
  void CreateWnd() override;
  void WMSize(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  // Enter and Esc reach the form's default and cancel buttons first.
  void KeyDown(Word& key, TShiftState shift) override;

private:
  void PlaceButton();

  TPanel* panel_;
  TbrSpeedButton* button_;
  bool buttonEnabled_ = true;
};
