// TDBComboBox: a combo box whose text is the text of one field of the
// current record; typing or choosing an item edits the field (the rules of
// field_binding.h). A drop-down list shows the item with the field's text,
// or none.
#pragma once

#include "platform/ui/controls/combo_box.h"
#include "platform/ui/db_controls/data_aware_control.h"

class TDBComboBox : public TDataAwareControl<TCustomComboBox> {
public:
  explicit TDBComboBox(TComponent* owner);
  ~TDBComboBox() override;

protected:
  void Change() override;
  // A chosen item that cannot be written returns to the field's text.
  void Select() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void CMExit(TMessage& message) override;

private:
  void ShowField();
  void WriteField();
};
