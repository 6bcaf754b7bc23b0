// The side bar's caption editor: Enter commits, Escape cancels, leaving the
// edit commits; the frame follows Flat, ShowBorder and BorderColor.
#include "navbar/inplace_editor.h"

#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

// --- TnbInplaceEdit ---

TnbInplaceEdit::TnbInplaceEdit(TComponent* owner, TnbInplaceEditor* editor)
    : TCustomMemo(owner), editor_(editor) {
  SetAutoSize(false);
  SetWordWrap(true);
  SetAlignment(taLeftJustify);
}

void TnbInplaceEdit::SetBorderColor(TColor value) {
  if (borderColor_ == value) return;
  borderColor_ = value;
  // The colour shows only in the flat frame, so the sunken one needs no update.
  if (flat_) ApplyFrame();
}

void TnbInplaceEdit::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  // While loading, only the value is stored; CreateWnd applies the frame once the window exists.
  if (!IsLoading()) ApplyFrame();
}

void TnbInplaceEdit::SetShowBorder(bool value) {
  if (showBorder_ == value) return;
  showBorder_ = value;
  if (!IsLoading()) ApplyFrame();
}

void TnbInplaceEdit::CreateWnd() {
  TCustomMemo::CreateWnd();
  // The frame lives in the native widget, so it can be set only after the inherited call has
  // created it, and again whenever the window is recreated.
  ApplyFrame();
}

void TnbInplaceEdit::ApplyFrame() {
  if (!HandleAllocated()) return;
  auto* frame = qobject_cast<QFrame*>(Handle());
  if (!frame) return;
  if (!flat_) {
    // A sunken edge: the platform's own frame.
    frame->setStyleSheet(QString());
    // The style sheet is cleared first, because a border left there from the flat look would
    // override the frame style.
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return;
  }
  frame->setFrameStyle(QFrame::NoFrame);
  // An unlit flat edit keeps its one-pixel border but in the background colour, so the text does
  // not shift when the mouse lights it up.
  const bool lit = showBorder_ || (activate_ && hot_);
  const QColor color = ColorToQColor(lit ? borderColor_ : Color());
  frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; }").arg(color.name()));
}

void TnbInplaceEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomMemo::KeyDown(key, shift);
  const bool plain = !(shift & (TShiftState(ssShift) | ssCtrl | ssAlt));
  // With Shift, Ctrl or Alt held, Enter and Escape do not end the edit and stay with the memo.
  if (!plain || !editor_ || (key != VK_RETURN && key != VK_ESCAPE)) return;
  const bool cancel = key == VK_ESCAPE;
  // The key is cleared to mark it as handled, so that Enter is not also taken as a line break.
  key = 0;
  editor_->FinishEdit(cancel);
}

void TnbInplaceEdit::DoExit() {
  TCustomMemo::DoExit();
  // FinishEdit resets the editing flag before it hides the edit, so a loss of focus caused by the
  // hiding does not commit again, nor turn an Escape into a commit.
  if (editor_ && editor_->Editing()) editor_->FinishEdit(false);
}

void TnbInplaceEdit::CMMouseEnter(TMessage& message) {
  TCustomMemo::CMMouseEnter(message);
  hot_ = true;
  if (flat_ && activate_) ApplyFrame();
}

void TnbInplaceEdit::CMMouseLeave(TMessage& message) {
  TCustomMemo::CMMouseLeave(message);
  hot_ = false;
  if (flat_ && activate_) ApplyFrame();
}

void TnbInplaceEdit::CMFontChanged(TMessage& message) {
  TCustomMemo::CMFontChanged(message);
  if (OnSettingsChange) OnSettingsChange(this);
}

// --- TnbInplaceEditor ---

TnbInplaceEditor::TnbInplaceEditor(TnbSideBar* bar)
    : bar_(bar), edit_(new TnbInplaceEdit(bar, this)) {
  // Hidden and moved out of view before it gets its parent, so it does not flash up on the bar.
  edit_->SetVisible(false);
  edit_->SetTop(-1000);
  edit_->SetParent(bar);
}

TnbInplaceEditor::~TnbInplaceEditor() { delete edit_; }

void TnbInplaceEditor::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbInplaceEditor*>(source);
  if (!other) return TPersistent::Assign(source);
  // Copies the font and the frame settings only; alignment, word wrap and any edit in progress
  // stay as they are.
  edit_->SetFont(other->edit_->Font());
  edit_->SetFlat(other->edit_->Flat());
  edit_->SetBorderColor(other->edit_->BorderColor());
  edit_->SetShowBorder(other->edit_->ShowBorder());
  if (edit_->OnSettingsChange) edit_->OnSettingsChange(edit_);
  if (OnChange) OnChange(this);
}

TAlignment TnbInplaceEditor::Alignment() const { return edit_->Alignment(); }
void TnbInplaceEditor::SetAlignment(TAlignment value) { edit_->SetAlignment(value); }
TColor TnbInplaceEditor::BorderColor() const { return edit_->BorderColor(); }
void TnbInplaceEditor::SetBorderColor(TColor value) { edit_->SetBorderColor(value); }
bool TnbInplaceEditor::Flat() const { return edit_->Flat(); }
void TnbInplaceEditor::SetFlat(bool value) { edit_->SetFlat(value); }
TFont* TnbInplaceEditor::Font() const { return edit_->Font(); }
void TnbInplaceEditor::SetFont(TFont* value) { edit_->SetFont(value); }
TPopupMenu* TnbInplaceEditor::PopupMenu() const { return edit_->PopupMenu(); }
bool TnbInplaceEditor::ShowBorder() const { return edit_->ShowBorder(); }
void TnbInplaceEditor::SetShowBorder(bool value) { edit_->SetShowBorder(value); }
bool TnbInplaceEditor::WordWrap() const { return edit_->WordWrap(); }
void TnbInplaceEditor::SetWordWrap(bool value) { edit_->SetWordWrap(value); }
void TnbInplaceEditor::SetOnContextPopup(const TContextPopupEvent& handler) { edit_->OnContextPopup = handler; }
TRect TnbInplaceEditor::EditBounds() const { return edit_->BoundsRect(); }

bool TnbInplaceEditor::EditHeader(TnbHeader* header) {
  if (!header || header->Options().testFlag(hoReadOnlyCaption)) return false;
  // Edits the full caption, not the shortened text on screen. The place comes from the last paint,
  // so a header whose caption was not laid out cannot be edited.
  return Open(header, true, header->Caption(), header->CaptionRect());
}

bool TnbInplaceEditor::EditButton(TnbButton* button) {
  if (!button || button->Options().testFlag(boReadOnlyCaption)) return false;
  return Open(button, false, button->Caption(), button->LabelRect());
}

bool TnbInplaceEditor::Open(TPersistent* target, bool isHeader, const QString& text, const TRect& place) {
  // A second edit is refused while one is open; it does not commit the first. The target is only
  // referenced, so its owner must report its removal through ForgetTarget.
  if (editing_ || IsRectEmpty(place)) return false;
  target_ = target;
  targetIsHeader_ = isHeader;
  edit_->SetText(text);
  edit_->SetBoundsRect(place);
  edit_->SetVisible(true);
  // Set before the focus moves, so that an exit from here on finds an edit to finish.
  editing_ = true;
  if (edit_->CanFocus()) edit_->SetFocus();
  edit_->SelectAll();
  return true;
}

void TnbInplaceEditor::FinishEdit(bool cancel) {
  if (!editing_) return;
  // Cleared first, so that a nested call from DoExit returns at once. The target is dropped last,
  // because DoEditDone still writes to it.
  editing_ = false;
  edit_->SetTop(-1000);
  DoEditDone(cancel);
  edit_->SetVisible(false);
  target_ = nullptr;
}

void TnbInplaceEditor::ForgetTarget(const TPersistent* target) {
  // Cancels rather than commits, so no caption is written to an object that is going away.
  if (editing_ && target_ == target) FinishEdit(true);
}

void TnbInplaceEditor::DoEditDone(bool cancel) {
  if (!target_ || cancel) return;
  // Open sets the flag together with the target, which is what makes the matching cast valid.
  // OnChange follows a commit only, even if the text is unchanged.
  if (targetIsHeader_)
    static_cast<TnbHeader*>(target_)->SetCaption(edit_->Text());
  else
    static_cast<TnbButton*>(target_)->SetCaption(edit_->Text());
  if (OnChange) OnChange(this);
}
