// TDBRadioGroup: a radio group whose checked button stands for the text of
// one field of the current record. Button i stands for Values[i], or for its
// caption Items[i] when Values has no line i. Checking a button edits the
// field (the rules of field_binding.h); a value no button stands for checks none.
#pragma once

#include "platform/ui/controls/group_box.h"
#include "platform/ui/db_controls/data_aware_control.h"

#include <memory>

class TStringList;
class TStrings;

class TDBRadioGroup : public TDataAwareControl<TCustomRadioGroup> {
public:
  explicit TDBRadioGroup(TComponent* owner);
  ~TDBRadioGroup() override;

  TStrings* Values() const;
  void SetValues(TStrings* value);  // copies
  // The value of the checked button (the field's text while unchanged).
  QString Value() const { return value_; }
  // Checks the button that stands for value.
  void SetValue(const QString& value);

protected:
  // A click checks another button only when the record can be edited.
  void Click() override;
  void CMExit(TMessage& message) override;

private:
  QString ButtonValue(int index) const;
  void ShowField();
  void WriteField();

  std::unique_ptr<TStringList> values_;
  QString value_;
  bool inClick_ = false;
};
