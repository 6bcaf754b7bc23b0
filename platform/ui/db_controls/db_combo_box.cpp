// TDBComboBox: TCustomComboBox bound through TFieldBinding.
#include "platform/ui/db_controls/db_combo_box.h"

#include "platform/data/field.h"

namespace {

const bool db_combo_box_registered = [] {
  RegisterDataAwareClass<TDBComboBox, TCustomComboBox>(QStringLiteral("TDBComboBox"))
      .Property(QStringLiteral("ReadOnly"), &TDBComboBox::ReadOnly, &TDBComboBox::SetReadOnly, false);
  return true;
}();

}  // namespace

TDBComboBox::TDBComboBox(TComponent* owner)
    : TDataAwareControl(owner, {[this] { ShowField(); }, [this] { WriteField(); }}) {}

TDBComboBox::~TDBComboBox() = default;

void TDBComboBox::ShowField() {
  const TField* field = Field();
  const QString text = field ? field->Text() : QString();
  // Setting the same text again would lose the caret and the selection.
  if (text != Text()) SetText(text);
}

void TDBComboBox::WriteField() { Field()->SetText(Text()); }

void TDBComboBox::Change() {
  binding_.Changed();
  TCustomComboBox::Change();
}

// The item is chosen already when the record is put in edit state, which
// shows the stored text again: the choice is made once more.
void TDBComboBox::Select() {
  if (!binding_.Showing()) {
    const QString chosen = Text();
    if (!binding_.BeginChange()) {
      binding_.Reset();
      return;
    }
    SetText(chosen);
    binding_.Changed();
  }
  TCustomComboBox::Select();
}

void TDBComboBox::KeyDown(Word& key, TShiftState shift) {
  TCustomComboBox::KeyDown(key, shift);
  if (key && IsEditStyle()) binding_.TextKeyDown(key, shift);
}

void TDBComboBox::KeyPress(QChar& key) {
  TCustomComboBox::KeyPress(key);
  if (!key.isNull() && binding_.TextKeyPress(key) && IsEditStyle()) SelectAll();
}

void TDBComboBox::CMExit(TMessage& message) {
  binding_.CommitOnExit(this);
  TCustomComboBox::CMExit(message);
}
