// TCustomMaskEdit: the typing rules of the edit-mask language on top of the
// plain edit. In masked mode every change the user makes is done here and
// written into the widget, which then only shows the text and the caret.
#include "platform/ui/controls/mask_edit.h"

#include "platform/rtl/class_registry.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

namespace {

// Holds the edit to its mask. The widget contains the edit text, and GetText and SetText convert
// between that and the control's text through mask_. Typed, pasted and composed characters go
// through InputChar and deletions through DeleteChars; both change a full-length copy of the text
// and write it back with ApplyUserEdit, which sets Modified. oldValue_ is taken when the mask
// changes or the control is entered, and Reset returns to it. Leaving the control validates the
// text.
const bool mask_edit_registered = [] {
  RegisterClassInfo<TCustomMaskEdit, TCustomEdit>(QStringLiteral("TCustomMaskEdit"))
      .Property(QStringLiteral("EditMask"), &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask)
      .Property(QStringLiteral("EditText"), &TCustomMaskEdit::EditText, &TCustomMaskEdit::SetEditText);
  RegisterClassInfo<TMaskEdit, TCustomMaskEdit>(QStringLiteral("TMaskEdit"));
  return true;
}();

}  // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const QString& value) {
  if (value == mask_.EditMask()) return;
  // Must run before mask_ is replaced, since the old mask knows which characters are its literals.
  const QString kept = mask_.StripEditText(EditText());
  mask_ = TEditMask(value);
  SetEditText(IsMasked() ? mask_.Format(kept, mask_.Blank()) : kept);
  // Escape goes back to the text the new mask started with.
  oldValue_ = EditText();
}

QString TCustomMaskEdit::EditText() const {
  // Calls the base class directly: the virtual GetText of this class calls EditText, so going
  // through it would never end.
  return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const QString& value) {
  TCustomEdit::SetText(value);
}

QString TCustomMaskEdit::GetText() const {
  return IsMasked() ? mask_.TextFromEditText(EditText()) : EditText();
}

void TCustomMaskEdit::SetText(const QString& value) {
  SetEditText(IsMasked() ? mask_.EditTextFromText(value) : value);
}

void TCustomMaskEdit::ValidateEdit() {
  int pos = 0;
  // Only a modified text is checked. On failure pos says where the caret should go.
  if (!IsMasked() || !Modified() || Validate(EditText(), pos)) return;
  if (!IsDesigning() && CanFocus() && Showing()) {
    // Coming back is no new entering: Escape still restores the text of the first.
    reEnter_ = true;
    // reEnter_ is set before this because CMEnter reads it. The focus moves before ValidateError,
    // which throws.
    SetFocus();
    SetSelStart(pos);
  }
  ValidateError();
}

// Asked before each insertion or deletion; an override that returns false blocks the edit.
bool TCustomMaskEdit::EditCanModify() {
  return true;
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  SetEditText(oldValue_);
  // With Modified off, ValidateEdit lets the restored text pass unchecked.
  SetModified(false);
}

bool TCustomMaskEdit::Validate(const QString& value, int& pos) {
  return mask_.Validate(value, pos);
}

void TCustomMaskEdit::ValidateError() {
  QApplication::beep();
  throw EDBEditError(QStringLiteral("Invalid input value. Use escape key to abandon changes"));
}

QString TCustomMaskEdit::CurrentEditText() const {
  QString text = EditText();
  const QString empty = mask_.EmptyEditText();
  // Brought to the mask's exact length so that mask positions are valid indexes: 5 characters
  // under a mask of 8 get the last 3 from the empty text.
  if (text.size() < empty.size()) text += empty.mid(text.size());
  text.truncate(empty.size());
  return text;
}

void TCustomMaskEdit::BlankRange(QString& text, int start, int length) const {
  for (int i = start; i < start + length && i < text.size(); ++i)
    if (!mask_.IsLiteral(i)) text[i] = mask_.Blank();
}

void TCustomMaskEdit::ApplyUserEdit(const QString& text, int caret) {
  SetWidgetText(text, caret);
  SetModified(true);
}

bool TCustomMaskEdit::InputChar(QChar ch) {
  if (ReadOnly() || !EditCanModify()) return false;
  const int start = SelStart();
  const int pos = mask_.NextInputPos(start);
  // The character is tried before anything changes, so a refused one leaves text and selection
  // untouched.
  const QChar accepted = pos >= 0 ? mask_.InputChar(pos, ch) : QChar();
  if (accepted.isNull()) {
    QApplication::beep();
    return false;
  }
  QString text = CurrentEditText();
  BlankRange(text, start, SelLength());
  text[pos] = accepted;
  // The caret skips literals: in "__/__", a character put at position 1 moves it to 3.
  const int next = mask_.NextInputPos(pos + 1);
  ApplyUserEdit(text, next >= 0 ? next : pos + 1);
  return true;
}

void TCustomMaskEdit::DeleteChars(bool backward) {
  if (ReadOnly() || !EditCanModify()) return;
  QString text = CurrentEditText();
  const int start = SelStart();
  const int length = SelLength();
  if (length > 0) {
    BlankRange(text, start, length);
    ApplyUserEdit(text, start);
    return;
  }
  // Nothing shifts to close the gap; the position just turns blank. Backspace takes the caret
  // along, Delete leaves it where it was.
  const int pos = backward ? mask_.PrevInputPos(start) : mask_.NextInputPos(start);
  if (pos < 0) return;
  text[pos] = mask_.Blank();
  ApplyUserEdit(text, backward ? pos : start);
}

void TCustomMaskEdit::PasteMasked() {
  const QString pasted = QGuiApplication::clipboard()->text();
  // InputChar moves the caret, so its position is read anew for each character. The first refused
  // character ends the paste, and those before it stay.
  for (const QChar ch : pasted) {
    // Literals typed along with the text are stepped over.
    const int caret = SelStart();
    if (SelLength() == 0 && mask_.IsLiteral(caret) && CurrentEditText()[caret] == ch) {
      SetSelStart(caret + 1);
      continue;
    }
    if (!InputChar(ch)) break;
  }
}

void TCustomMaskEdit::CutMasked() {
  // Needed because DeleteChars without a selection would blank the next character.
  if (SelLength() == 0) return;
  CopyToClipboard();
  DeleteChars(false);
}

void TCustomMaskEdit::KeyDown(Word& key, TShiftState shift) {
  // The base class goes first, and a key it leaves at 0 is not handled again.
  TCustomEdit::KeyDown(key, shift);
  if (!IsMasked() || key == 0 || (shift & ssAlt)) return;
  const bool ctrl = shift & ssCtrl;
  const bool shifted = shift & ssShift;
  if ((key == 'V' && ctrl) || (key == VK_INSERT && shifted && !ctrl)) {
    PasteMasked();
  } else if ((key == 'X' && ctrl) || (key == VK_DELETE && shifted)) {
    CutMasked();
  } else if (key == VK_BACK || key == VK_DELETE) {
    DeleteChars(key == VK_BACK);
  } else if (key == VK_ESCAPE && Modified()) {
    Reset();
    SelectAll();
  } else if (key == 'Z' && ctrl) {
    // Masked text changes come from the mask's rules only; undo would bypass them.
  } else {
    // Keys the mask has no use for, such as the arrows, keep their value.
    return;
  }
  key = 0;
}

void TCustomMaskEdit::KeyPress(QChar& key) {
  TCustomEdit::KeyPress(key);
  if (!IsMasked() || key.isNull()) return;
  // Copy (Ctrl+C) goes on to the widget; every other key is the mask's.
  if (key.unicode() >= 0x20) InputChar(key);
  // Refused characters and control characters such as Backspace are cleared too, or the widget
  // would act on them after KeyDown already has.
  if (key.unicode() != 0x03) key = QChar();
}

void TCustomMaskEdit::ImeCommit(const QString& text) {
  if (!IsMasked()) {
    TCustomEdit::ImeCommit(text);
    return;
  }
  for (const QChar ch : text)
    if (!InputChar(ch)) break;
}

void TCustomMaskEdit::CMEnter(TMessage& message) {
  // Skipped when ValidateEdit brought the focus back; the flag counts for one entry only.
  if (IsMasked() && !reEnter_) oldValue_ = EditText();
  reEnter_ = false;
  TCustomEdit::CMEnter(message);
}

void TCustomMaskEdit::CMExit(TMessage& message) {
  // A failed check throws, so the base class does not handle the exit.
  if (IsMasked() && !IsDesigning()) ValidateEdit();
  TCustomEdit::CMExit(message);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
