// TDBCheckBox: TCustomCheckBox bound through TFieldBinding.
#include "platform/ui/db_controls/db_check_box.h"

#include "platform/data/field.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

// Maps a field's value to a check box state for showing and the state back to a value for writing.
// A click asks the binding for permission before the state changes and reports the change
// afterwards; leaving the control commits it. The class and its properties are registered during
// static initialisation.
const bool db_check_box_registered = [] {
  RegisterDataAwareClass<TDBCheckBox, TCustomCheckBox>(QStringLiteral("TDBCheckBox"))
      .Property(QStringLiteral("ReadOnly"), &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly, false)
      .Property(QStringLiteral("ValueChecked"), &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked)
      .Property(QStringLiteral("ValueUnchecked"), &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked);
  return true;
}();

// Entries are compared whole, spaces included: "Yes;Y" matches "y", but "Yes; Y" does not.
bool ValueMatches(const QString& values, const QString& text) {
  const QStringList list = values.split(u';');
  return std::any_of(list.begin(), list.end(), [&text](const QString& value) {
    return value.compare(text, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* owner)
    : TDataAwareControl(owner, {[this] { ShowField(); }, [this] { WriteField(); }}),
      valueChecked_(QStringLiteral("True")),
      valueUnchecked_(QStringLiteral("False")) {}

TDBCheckBox::~TDBCheckBox() = default;

void TDBCheckBox::SetValueChecked(const QString& value) {
  valueChecked_ = value;
  binding_.Reset();
}

void TDBCheckBox::SetValueUnchecked(const QString& value) {
  valueUnchecked_ = value;
  binding_.Reset();
}

TCheckBoxState TDBCheckBox::FieldState() const {
  const TField* field = Field();
  if (!field) return cbUnchecked;
  if (field->IsNull()) return cbGrayed;
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  const QString text = field->Text();
  // The checked list is tried first, so a text found in both lists shows as checked.
  if (ValueMatches(valueChecked_, text)) return cbChecked;
  if (ValueMatches(valueUnchecked_, text)) return cbUnchecked;
  return cbGrayed;
}

void TDBCheckBox::ShowField() { SetState(FieldState()); }

void TDBCheckBox::WriteField() {
  TField* field = Field();
  // Grey is stored as null, which FieldState reads back as grey.
  if (State() == cbGrayed) {
    field->Clear();
  } else if (field->DataType() == ftBoolean) {
    field->SetAsBoolean(Checked());
  } else {
    const QString values = Checked() ? valueChecked_ : valueUnchecked_;
    // Only the first entry is written: with "Yes;Y" a checked box stores "Yes".
    field->SetText(values.section(u';', 0, 0));
  }
}

void TDBCheckBox::Toggle() {
  // Must come before the flip: entering edit state shows the stored value again, which would undo
  // a state already changed.
  if (!binding_.BeginChange()) return;
  TCustomCheckBox::Toggle();
  binding_.Changed();
}

void TDBCheckBox::KeyPress(QChar& key) {
  TCustomCheckBox::KeyPress(key);
  binding_.ResetOnEscape(key);
}

void TDBCheckBox::CMExit(TMessage& message) {
  binding_.CommitOnExit(this);
  TCustomCheckBox::CMExit(message);
}
