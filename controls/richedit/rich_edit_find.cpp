// Find and replace of the rich edit. A search pass starts where the user
// started searching; the search wraps to the start once and ends at the
// first match beyond the pass start, with one "no more matches" message.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/find_dialogs.h"
#include "platform/ui/services/font_dialog.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

// Connects the find, replace and font dialogs to the editor's selection. The dialog handlers
// record the wanted text in lastFindText_ and, like the menu's find commands, end up in
// SearchLoop, which works on the current selection. wrapped_ and passStart_ carry the state of a
// pass from one call to the next, so opening a find or replace dialog resets both. This function
// has to run before the others use the dialogs.
void TdcCustomRichEdit::CreateStandardDialogs() {
  findDialog_ = std::make_unique<TFindDialog>(nullptr);
  findDialog_->SetOptions(frHideUpDown | frReplace | frReplaceAll);
  replaceDialog_ = std::make_unique<TReplaceDialog>(nullptr);
  fontDialog_ = std::make_unique<TFontDialog>(nullptr);
  fontDialog_->SetDevice(fdBoth);
  findDialog_->OnFind = [this](TObject*) {
    lastFindText_ = findDialog_->FindText();
    FindNext();
  };
  replaceDialog_->OnFind = [this](TObject*) {
    lastFindText_ = replaceDialog_->FindText();
    findDialog_->SetFindText(lastFindText_);
    SearchLoop(replaceDialog_.get(), nullptr);
  };
  replaceDialog_->OnReplace = [this](TObject*) {
    lastFindText_ = replaceDialog_->FindText();
    ReplaceAndFindNext();
  };
}

namespace {

void ShowDialogWith(TFindDialog* dialog, const QString& selected, const QString& lastFindText) {
  // A selection spanning paragraphs is no useful search text, so the last one is offered instead.
  const bool oneLine = !selected.isEmpty() && !selected.contains(QLatin1Char('\r'));
  dialog->SetFindText(oneLine ? selected : lastFindText);
  dialog->Execute();
}

}  // namespace

void TdcCustomRichEdit::ExecuteFindDialog() {
  wrapped_ = false;
  passStart_ = SelStart();
  ShowDialogWith(findDialog_.get(), SelText(), lastFindText_);
}

void TdcCustomRichEdit::ExecuteReplaceDialog() {
  wrapped_ = false;
  passStart_ = SelStart();
  ShowDialogWith(replaceDialog_.get(), SelText(), lastFindText_);
}

// Returns the start of the first match at or after from, or -1. The selection does not move.
int TdcCustomRichEdit::Search(const QString& text, int from, unsigned options) const {
  QTextDocument::FindFlags flags;
  if (options & frMatchCase) flags |= QTextDocument::FindCaseSensitively;
  if (options & frWholeWord) flags |= QTextDocument::FindWholeWords;
  const QTextCursor found = document_->find(text, from, flags);
  return found.isNull() ? -1 : found.selectionStart();
}

// Repeats the last search without opening the dialog; with no earlier text SearchLoop returns at
// once.
void TdcCustomRichEdit::FindNext() { SearchLoop(findDialog_.get(), nullptr); }

void TdcCustomRichEdit::ReplaceAndFindNext() {
  const QString replacement = replaceDialog_->ReplaceText();
  SearchLoop(replaceDialog_.get(), &replacement);
}

// Moves to the next match, first replacing the current one if replacement is given. With
// frReplaceAll it repeats until no match is left.
void TdcCustomRichEdit::SearchLoop(TFindDialog* dialog, const QString* replacement) {
  const QString& findText = lastFindText_;
  if (findText.isEmpty()) return;
  unsigned options = 0;
  do {
    options = dialog->Options();
    // Replaces only when the selection is itself a match under the current options. Otherwise this
    // round just finds the next match, so unrelated selected text is not overwritten.
    if (replacement && Search(findText, SelStart(), options) == SelStart() && SelLength() == findText.size()) {
      // After the wrap, replacements happen ahead of the pass start and shift it: replacing "cat"
      // by "horse" moves it by 2.
      if (wrapped_) passStart_ += replacement->size() - findText.size();
      StartEditing();
      SetSelText(*replacement);
    }
    int match = Search(findText, SelStart() + 1, options);
    // For a pass begun at 40, wrapped matches at 10 and 25 count, but one at 55 was already
    // visited and ends the pass.
    if (wrapped_ && match > passStart_) match = -1;
    if (!wrapped_ && match < 0 && SelStart() > 0) {
      match = Search(findText, 0, options);
      wrapped_ = true;
      if (match > passStart_) match = -1;
    }
    if (match < 0) {
      MessageDlg(GlobalIntl()->UserMessages()->LocateNoMoreMatches, mtInformation, mbOK);
      // The next search begins a new pass from here.
      passStart_ = SelStart();
      wrapped_ = false;
      return;
    }
    SetSelStart(match);
    SetSelLength(findText.size());
  } while (options & frReplaceAll);
}

// Searches from the selection start without wrapping or showing a message, and leaves the state of
// the interactive pass alone.
bool TdcCustomRichEdit::ReplaceOnce(const QString& findStr, const QString& replaceStr, unsigned options) {
  const int match = Search(findStr, SelStart(), options);
  if (match < 0) return false;
  SetSelStart(match);
  SetSelLength(findStr.size());
  SetSelText(replaceStr);
  return true;
}

bool TdcCustomRichEdit::ExecuteFontDialog() {
  const QTextCharFormat format = Cursor().charFormat();
  const QFont font = format.font();
  // Text without a foreground brush has no colour of its own, so the window text colour stands in.
  const TColor colour = format.foreground().style() == Qt::NoBrush ? clWindowText
                                                                   : QColorToColor(format.foreground().color());
  TFont* chosen = fontDialog_->Font();
  chosen->SetName(DocumentFaceName(font.family()));
  chosen->SetSize(qRound(font.pointSizeF()));
  chosen->SetColor(colour);
  TFontStyles styles;
  if (font.bold()) styles |= fsBold;
  if (font.italic()) styles |= fsItalic;
  if (font.underline()) styles |= fsUnderline;
  if (font.strikeOut()) styles |= fsStrikeOut;
  chosen->SetStyle(styles);
  // The dialog object is kept between calls, so the flag of an earlier call is cleared before it
  // is decided anew.
  TFontDialogOptions options = fontDialog_->Options() & ~TFontDialogOptions(fdWysiwyg);
  if (editWidth_ == rewPrinterSize) options |= fdWysiwyg;
  fontDialog_->SetOptions(options);
  if (!fontDialog_->Execute()) return false;
  // Editing starts only after the dialog is confirmed; cancelling leaves the text as it was.
  StartEditing();
  // An unchanged colour is not applied, so that mixed colours survive.
  const TColor newColour = chosen->Color() == colour ? clNone : chosen->Color();
  SetSelectionFont(chosen->Name(), chosen->Size(), newColour, chosen->Style().toInt());
  return true;
}
