// TFieldBinding: the data-aware controls' side of a TFieldDataLink (the
// data layer's link to one field), with the editing rules of field_binding.h.
#include "platform/ui/db_controls/field_binding.h"

#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/ui/core/win_control.h"

namespace {

// Connects a control with its TFieldDataLink in both directions. Link events run the control's
// steps, while the control's keys and changes go back to the link: BeginChange asks for edit state
// first, then Changed marks the link modified, and the value is written on leaving or posting.
// showing_ separates the two directions, so that filling the control from the field does not count
// as a change.
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCtrlV = 0x16;
constexpr char16_t kCtrlX = 0x18;
constexpr char16_t kEscape = 0x1b;

bool ChangesText(QChar key, bool multiLine) {
  const char16_t code = key.unicode();
  if (multiLine && (code == u'\r' || code == u'\n' || code == u'\t')) return true;
  // Other control codes answer false: Ctrl+C (0x03) passes without edit state, so copying works on
  // a read-only field.
  return code >= 0x20 || code == kBackspace || code == kCtrlV || code == kCtrlX;
}

}  // namespace

TFieldBinding::TFieldBinding(TControl* control, Steps steps)
    : link_(std::make_unique<TFieldDataLink>()), steps_(std::move(steps)) {
  link_->SetControl(control);
  link_->OnDataChange = [this](TObject*) { ShowField(); };
  link_->OnUpdateData = [this](TObject*) {
    if (steps_.writeField) steps_.writeField();
  };
  link_->OnEditingChange = [this](TObject*) {
    if (steps_.editingChanged) steps_.editingChanged();
  };
  link_->OnFocusControl = [control](TObject*) {
    // The cast gives null for a control that is no TWinControl; such a control cannot take the
    // focus.
    auto* window = dynamic_cast<TWinControl*>(control);
    if (window && window->CanFocus()) window->SetFocus();
  };
}

// The control is going: its steps must not run any more.
TFieldBinding::~TFieldBinding() {
  // The handlers go before the source is detached, since detaching may itself raise events.
  link_->OnDataChange = nullptr;
  link_->OnUpdateData = nullptr;
  link_->OnEditingChange = nullptr;
  link_->OnFocusControl = nullptr;
  link_->SetDataSource(nullptr);
}

TDataSource* TFieldBinding::DataSource() const { return link_->DataSource(); }

void TFieldBinding::SetDataSource(TDataSource* value) { link_->SetDataSource(value); }

QString TFieldBinding::DataField() const { return link_->FieldName(); }

void TFieldBinding::SetDataField(const QString& value) { link_->SetFieldName(value); }

TField* TFieldBinding::Field() const { return link_->Field(); }

bool TFieldBinding::ReadOnly() const { return link_->ReadOnly(); }

void TFieldBinding::SetReadOnly(bool value) { link_->SetReadOnly(value); }

bool TFieldBinding::CanModify() const { return link_->CanModify(); }

bool TFieldBinding::Editing() const { return link_->Editing() && link_->CanModify(); }

bool TFieldBinding::DataSetEditing() const {
  const TDataSetState state = DataSource() ? DataSource()->State() : dsInactive;
  return state == dsEdit || state == dsInsert;
}

bool TFieldBinding::BeginChange() {
  // CanModify comes first so that a read-only field never puts the data set in edit state. Editing
  // is asked last, as Edit can run handlers that alter the state.
  return link_->CanModify() && link_->Edit() && Editing();
}

// A read-only control may still have its value set by the program while
// the record edits; that value is written like a typed one.
void TFieldBinding::Changed() {
  if (!showing_ && Field() && DataSetEditing()) link_->Modified();
}

void TFieldBinding::Reset() { link_->Reset(); }

void TFieldBinding::ShowField() {
  showing_ = true;
  try {
    steps_.showField();
  } catch (...) {
    // If the flag stayed set after a failure, Changed would ignore every later change.
    showing_ = false;
    throw;
  }
  showing_ = false;
}

void TFieldBinding::CommitOnExit(TWinControl* control) {
  try {
    link_->UpdateRecord();
  } catch (...) {
    if (control->CanFocus()) control->SetFocus();
    throw;
  }
}

void TFieldBinding::TextKeyDown(Word& key, TShiftState shift) {
  const bool changes = key == VK_DELETE || (key == VK_INSERT && (shift & ssShift));
  if (changes && !BeginChange()) key = 0;
}

bool TFieldBinding::ResetOnEscape(QChar& key) {
  if (key != QChar(kEscape)) return false;
  Reset();
  key = QChar();
  return true;
}

bool TFieldBinding::TextKeyPress(QChar& key, bool multiLine) {
  if (ResetOnEscape(key)) return true;
  if (ChangesText(key, multiLine) && !BeginChange()) key = QChar();
  // False is also the answer for a refused key; the caller sees the refusal only by key being
  // null.
  return false;
}
