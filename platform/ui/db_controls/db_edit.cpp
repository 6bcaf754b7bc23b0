// TDBEdit: a TCustomEdit with the shared steps of TDataAwareEdit; the text
// goes through the field's Text and DisplayText.
#include "platform/ui/db_controls/db_edit.h"

#include "platform/data/field.h"

namespace {

const bool db_edit_registered = [] {
  RegisterDataAwareClass<TDBEdit, TCustomEdit>(QStringLiteral("TDBEdit"))
      .Property(QStringLiteral("ReadOnly"), &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly, false);
  return true;
}();

}  // namespace

TDBEdit::TDBEdit(TComponent* owner) : TDataAwareEdit(owner) {}

TDBEdit::~TDBEdit() = default;

void TDBEdit::ShowField() {
  const TField* field = Field();
  QString text;
  if (field) text = HasFocus() && binding_.CanModify() ? field->Text() : field->DisplayText();
  // Setting the same text again would lose the caret and the selection.
  if (text != Text()) SetText(text);
}

void TDBEdit::WriteField() { Field()->SetText(Text()); }
