// TDBRadioGroup: TCustomRadioGroup bound through TFieldBinding.
#include "platform/ui/db_controls/db_radio_group.h"

#include "platform/data/field.h"
#include "platform/rtl/string_list.h"

namespace {

const bool db_radio_group_registered = [] {
  RegisterDataAwareClass<TDBRadioGroup, TCustomRadioGroup>(QStringLiteral("TDBRadioGroup"))
      .Property(QStringLiteral("ReadOnly"), &TDBRadioGroup::ReadOnly, &TDBRadioGroup::SetReadOnly, false)
      .Property(QStringLiteral("Values"), &TDBRadioGroup::Values, &TDBRadioGroup::SetValues);
  return true;
}();

}  // namespace

TDBRadioGroup::TDBRadioGroup(TComponent* owner)
    : TDataAwareControl(owner, {[this] { ShowField(); }, [this] { WriteField(); }}),
      values_(std::make_unique<TStringList>()) {
  values_->SetOnChange([this](TObject*) { binding_.Reset(); });
}

TDBRadioGroup::~TDBRadioGroup() { values_->SetOnChange(nullptr); }

TStrings* TDBRadioGroup::Values() const { return values_.get(); }

void TDBRadioGroup::SetValues(TStrings* value) { values_->Assign(value); }

QString TDBRadioGroup::ButtonValue(int index) const {
  if (index < 0) return QString();
  return index < values_->Count() ? values_->Get(index) : Items()->Get(index);
}

void TDBRadioGroup::SetValue(const QString& value) {
  value_ = value;
  int index = -1;
  for (int i = 0; i < Items()->Count() && index < 0; ++i)
    if (ButtonValue(i) == value) index = i;
  SetItemIndex(index);
}

void TDBRadioGroup::ShowField() {
  const TField* field = Field();
  SetValue(field ? field->Text() : QString());
}

void TDBRadioGroup::WriteField() { Field()->SetText(value_); }

// Checking a button in code while the field is shown comes here too; the
// guard keeps the steps that check a button again from starting over.
void TDBRadioGroup::Click() {
  if (inClick_) return;
  inClick_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{inClick_};
  if (!binding_.Showing()) {
    // Putting the record in edit state shows the stored value again: the
    // clicked button is checked once more.
    const int clicked = ItemIndex();
    if (!binding_.BeginChange()) {
      binding_.Reset();
      return;
    }
    value_ = ButtonValue(clicked);
    SetItemIndex(clicked);
    binding_.Changed();
  }
  TCustomRadioGroup::Click();
}

void TDBRadioGroup::CMExit(TMessage& message) {
  binding_.CommitOnExit(this);
  TCustomRadioGroup::CMExit(message);
}
