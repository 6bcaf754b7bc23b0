// The dialog lookup combo: its drop-down opens the lookup dialog and takes
// the record chosen there.
#include "controls/dialogs/lookup_combo_dlg.h"

#include "controls/foundation/db_custom_edit.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/messages.h"

#include <QtCore/QStringList>

namespace {

// Field names and initial texts are cut where stored forms cut them.
constexpr int kLookupDialogTextLimit = 63;

}  // namespace

// The ellipsis button and typing both lead to DropDown, which opens the lookup form in place of a
// list.
TdcDBLookupComboDlg::TdcDBLookupComboDlg(TComponent* owner)
    : TdcDBCustomLookupCombo(owner),
      controlType_(std::make_unique<TStringList>()),
      pictureMasks_(std::make_unique<TStringList>()) {
  SetButtonStyle(cbsEllipsis);
}

TdcDBLookupComboDlg::~TdcDBLookupComboDlg() = default;

TStrings* TdcDBLookupComboDlg::ControlType() const { return controlType_.get(); }
TStrings* TdcDBLookupComboDlg::PictureMasks() const { return pictureMasks_.get(); }

// Keys are compared as text, in order, up to the first position without a key field. With no key
// fields the answer is false.
bool TdcDBLookupComboDlg::KeyValuesDiffer() const {
  for (int i = 0; i < TdcDBLookupList::kMaxKeyFields; ++i) {
    const TField* key = Grid()->KeyField(i);
    if (!key) break;
    if (key->AsString() != Grid()->KeyText(i)) return true;
  }
  return false;
}

void TdcDBLookupComboDlg::DropDown() {
  if (ReadOnly()) return;
  // The handler runs before LookupTable is read, so it can still assign or open the table.
  if (OnDropDown) OnDropDown(this);
  TDataSet* table = LookupTable();
  if (!table || !table->Active())
    MessageDlg(QStringLiteral("No lookup table specified!"), mtWarning, mbOK);
  else
    RunDialog(table);
  if (Style() == csDropDown || AutoDropDown()) SelectAll();
}

bool TdcDBLookupComboDlg::RunDialog(TDataSet* table) {
  TStringList columns;
  columns.Assign(Selected());
  // Of a list such as "ID;Name" the first name, "ID", is taken.
  const QString resultField = LookupField().section(u';', 0, 0).left(kLookupDialogTextLimit);
  if (columns.Count() == 0) {
    if (const TField* field = table->FindField(resultField))
      columns.Add(QStringList{field->FieldName(), QString::number(field->DisplayWidth()), field->DisplayLabel()}
                      .join(u'\t'));
  }
  const bool typed = OpenedByTyping();
  QString initialText;
  // With ShowMatchText the text after the caret is left out: "Smith" with the caret at 2 starts
  // the search with "Sm".
  if (typed) initialText = (ShowMatchText() ? Text().left(SelStart()) : Text()).left(kLookupDialogTextLimit);
  // Opened by the button, the dialog should start on the combo's own record. After typing the
  // table is left alone, as the typed text does the positioning.
  if (!typed && !LookupValue().isEmpty() && KeyValuesDiffer()) Grid()->SetLookupValue(LookupValue());

  const bool confirmed = ExecuteLookupDialog(this, settings_, &columns, initialText, table);
  // The bound record takes the keys through its data link, which needs the
  // bound data set's controls listening.
  if (confirmed && !LookupField().isEmpty()) {
    // Without a LookupField a confirmed dialog stores nothing, yet OnCloseUp below still reports
    // true.
    AcceptCurrentRecord();
    SaveValue();
  } else if (!confirmed && typed && Style() == csDropDownList) {
    Perform(WM_CHAR, VK_ESCAPE, 0);
  }
  if (OnCloseUp) OnCloseUp(this, confirmed);
  return confirmed;
}

namespace {
// The flag exists so that its initializer registers the class during static initialization.
const bool lookup_combo_dlg_registered = [] {
  using C = TdcDBLookupComboDlg;
  auto builder = RegisterClassInfo<C, TdcDBCustomEdit>(QStringLiteral("TdcDBLookupComboDlg"));
  PublishLookupDlgLists(builder);
  return true;
}();
}  // namespace
