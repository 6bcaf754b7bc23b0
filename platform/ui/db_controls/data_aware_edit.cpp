// TDataAwareEdit: the shared steps of the data-aware edit and memo.
#include "platform/ui/db_controls/data_aware_edit.h"

#include <type_traits>

// Keeps the text of an edit or memo in step with one field through three callbacks given to
// binding_: show the field, write it, refresh the read-only state. Keys pass through Base first
// and reach the binding only if they are still non-zero afterwards.
template <class Base>
TDataAwareEdit<Base>::TDataAwareEdit(TComponent* owner)
    : TDataAwareControl<Base>(owner, {[this] {
                                        ShowField();
                                        UpdateTextReadOnly();  // the field may have changed
                                      },
                                      [this] { WriteField(); }, [this] { UpdateTextReadOnly(); }}) {
  UpdateTextReadOnly();
}

template <class Base>
void TDataAwareEdit<Base>::UpdateTextReadOnly() {
  // Qualified on purpose: the SetReadOnly inherited from TDataAwareControl hides this one and sets
  // the binding's flag instead of the text's.
  TCustomEdit::SetReadOnly(!this->binding_.Editing());
}

template <class Base>
void TDataAwareEdit<Base>::Change() {
  this->binding_.Changed();
  Base::Change();
}

template <class Base>
void TDataAwareEdit<Base>::KeyDown(Word& key, TShiftState shift) {
  Base::KeyDown(key, shift);
  if (key) this->binding_.TextKeyDown(key, shift);
}

template <class Base>
void TDataAwareEdit<Base>::KeyPress(QChar& key) {
  Base::KeyPress(key);
  if (key.isNull()) return;
  if constexpr (std::is_base_of_v<TCustomMemo, Base>) {
    this->binding_.TextKeyPress(key, this->WantReturns());
  } else if (this->binding_.TextKeyPress(key)) {
    this->SelectAll();
  }
}

template <class Base>
void TDataAwareEdit<Base>::CMEnter(TMessage& message) {
  focused_ = true;
  this->binding_.Reset();
  Base::CMEnter(message);
}

template <class Base>
void TDataAwareEdit<Base>::CMExit(TMessage& message) {
  // The commit runs while focused_ is still true; the flag must drop before Reset so that
  // ShowField sees the unfocused state.
  this->binding_.CommitOnExit(this);
  focused_ = false;
  this->binding_.Reset();
  Base::CMExit(message);
}

template class TDataAwareEdit<TCustomEdit>;
template class TDataAwareEdit<TCustomMemo>;
