// TDataAwareEdit<Base>: what the data-aware edit and memo share on top of
// TDataAwareControl: the text is read-only unless the record is being edited
// and the field can be modified; typing asks for edit state first, Escape
// shows the stored value again, and leaving writes a change. Base is
// TCustomEdit or TCustomMemo (instantiated for those two only).
#pragma once

#include "platform/ui/controls/memo.h"
#include "platform/ui/db_controls/data_aware_control.h"

template <class Base>
class TDataAwareEdit : public TDataAwareControl<Base> {
protected:
  explicit TDataAwareEdit(TComponent* owner);

  // Shows Field() (null: nothing), the way HasFocus asks for.
  virtual void ShowField() = 0;
  // Writes the text into Field().
  virtual void WriteField() = 0;
  bool HasFocus() const { return focused_; }

  void Change() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  // Entering and leaving show the field again (it may show differently
  // with the focus); leaving writes a change first.
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;

private:
  void UpdateTextReadOnly();

  bool focused_ = false;
};

extern template class TDataAwareEdit<TCustomEdit>;
extern template class TDataAwareEdit<TCustomMemo>;
