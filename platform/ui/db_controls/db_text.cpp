// TDBText: TCustomLabel bound through TFieldBinding, display only.
#include "platform/ui/db_controls/db_text.h"

#include "platform/data/field.h"

namespace {

// Shows a field's display text in a label; only a show step is given to the base class, so nothing
// is ever written back.
const bool db_text_registered = [] {
  RegisterDataAwareClass<TDBText, TCustomLabel>(QStringLiteral("TDBText"))
      .Redefault(QStringLiteral("ShowAccelChar"), false);
  return true;
}();

}  // namespace

TDBText::TDBText(TComponent* owner) : TDataAwareControl(owner, {[this] { ShowField(); }}) {
  SetAutoSize(false);
  SetShowAccelChar(false);
}

TDBText::~TDBText() = default;

void TDBText::ShowField() {
  const TField* field = Field();
  // Without a field the label is emptied, so no earlier text lingers.
  SetText(field ? field->DisplayText() : QString());
}
