// TDBMemo: a TCustomMemo with the shared steps of TDataAwareEdit. The whole
// text is the field's value (AsString), line ends as the memo gives them.
#include "platform/ui/db_controls/db_memo.h"

#include "platform/data/field.h"

namespace {

const bool db_memo_registered = [] {
  RegisterDataAwareClass<TDBMemo, TCustomMemo>(QStringLiteral("TDBMemo"))
      .Property(QStringLiteral("ReadOnly"), &TDBMemo::ReadOnly, &TDBMemo::SetReadOnly, false);
  return true;
}();

}  // namespace

TDBMemo::TDBMemo(TComponent* owner) : TDataAwareEdit(owner) {}

TDBMemo::~TDBMemo() = default;

void TDBMemo::ShowField() {
  const TField* field = Field();
  const QString text = field ? field->AsString() : QString();
  if (text != Text()) SetText(text);
}

void TDBMemo::WriteField() { Field()->SetAsString(Text()); }
