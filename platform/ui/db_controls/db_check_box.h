// TDBCheckBox: a check box showing one field of the current record. A
// boolean field is checked when true; any other field when its text is one
// of ValueChecked, unchecked when one of ValueUnchecked. A null field, or a
// text that is neither, shows grey.
#pragma once

#include "platform/ui/controls/check_box.h"
#include "platform/ui/db_controls/data_aware_control.h"

class TDBCheckBox : public TDataAwareControl<TCustomCheckBox> {
public:
  explicit TDBCheckBox(TComponent* owner);
  ~TDBCheckBox() override;

  // Texts separated by ';', compared without regard to case; the first one
  // is written. Defaults "True" and "False".
  QString ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const QString& value);
  QString ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const QString& value);

protected:
  // A click changes the state only when the record can be edited.
  void Toggle() override;
  void KeyPress(QChar& key) override;
  void CMExit(TMessage& message) override;

private:
  TCheckBoxState FieldState() const;
  void ShowField();
  void WriteField();

  QString valueChecked_;
  QString valueUnchecked_;
};
