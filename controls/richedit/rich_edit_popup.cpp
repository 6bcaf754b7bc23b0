// The rich edit's context menu with its visibility rules, and links: URLs
// in the text marked when AutoURLDetect is on, opened by a click.
#include "controls/richedit/custom_rich_edit.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/services/shell.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextEdit>

#include <initializer_list>
#include <utility>

namespace {

// The entries of the menu, in order.
enum PopupEntry {
  // The values double as indexes into the captions, the actions and the menu's items. A new entry
  // therefore needs its caption at the same place in BuildPopupMenu, and the names ending in Line
  // are the separators that UpdatePopupMenu shows or hides.
  peEdit, peEditLine, peCut, peCopy, pePaste, pePasteLine, peBold, peItalic, peUnderline,
  peUnderlineLine, peFont, peBullet, peParagraph, peTabs, peTabsLine, peFind, peReplace,
  peReplaceLine, peInsertObject, peSpellCheck, kPopupEntries
};

const QRegularExpression& UrlPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("\\b(?:(?:https?|ftp|file|mailto|news|telnet)://|www\\.)[^\\s<>\"]+[^\\s<>\".,;:!?)\\]']"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

// Creates the items in the order of PopupEntry and connects them; which of them show, and their
// check marks, is settled by UpdatePopupMenu each time the menu opens. The handlers capture this,
// so the menu must not outlive the control, which holds it in popupMenu_.
void TdcCustomRichEdit::BuildPopupMenu() {
  popupMenu_ = std::make_unique<TPopupMenu>(nullptr);
  const TdcRichEditPopupMenuLabels* labels = GlobalIntl()->RichEdit()->PopupMenuLabels();
  const QString line = QStringLiteral("-");
  const QString captions[kPopupEntries] = {
      labels->EditCaption, line, labels->CutCaption, labels->CopyCaption, labels->PasteCaption, line,
      labels->BoldCaption, labels->ItalicCaption, labels->UnderlineCaption, line, labels->FontCaption,
      labels->BulletStyleCaption, labels->ParagraphCaption, labels->TabsCaption, line,
      labels->FindCaption, labels->ReplaceCaption, line, labels->InsertObjectCaption,
      labels->SpellCheckCaption};
  // Separators, the three effects and the bullet entry keep an empty function here, which the loop
  // below tests before it connects a handler.
  std::function<void()> actions[kPopupEntries];
  actions[peEdit] = [this] { Execute(); };
  actions[peCut] = [this] { CutToClipboard(); };
  actions[peCopy] = [this] { CopyToClipboard(); };
  actions[pePaste] = [this] { PasteFromClipboard(); };
  actions[peFont] = [this] { ExecuteFontDialog(); };
  actions[peParagraph] = [this] { ExecuteParagraphDialog(); };
  actions[peTabs] = [this] { ExecuteTabDialog(); };
  actions[peFind] = [this] { ExecuteFindDialog(); };
  actions[peReplace] = [this] { ExecuteReplaceDialog(); };
  actions[peInsertObject] = [this] { InsertObjectDialog(); };
  actions[peSpellCheck] = [this] { SpellCheck(); };
  for (int i = 0; i < kPopupEntries; ++i) {
    auto* item = new TMenuItem(popupMenu_.get());
    item->SetCaption(captions[i]);
    // The handler takes its own copy of the action, because the array is gone once this method
    // returns.
    if (actions[i]) item->OnClick = [action = actions[i]](TObject*) { action(); };
    popupMenu_->Items()->Add(item);
  }
  TMenuItem* items = popupMenu_->Items();
  // These handlers need the clicked item as well, for its check mark tells whether the effect is
  // to go on or off.
  const std::pair<PopupEntry, TdcFontEffect> toggles[] = {
      {peBold, feBold}, {peItalic, feItalic}, {peUnderline, feUnderline}};
  // The effect is captured under a name of its own, since a structured binding cannot be captured
  // directly before C++20.
  for (const auto& [entry, effect] : toggles)
    items->Items(entry)->OnClick = [this, effect = effect](TObject* sender) {
      ToggleEffectFromMenu(static_cast<TMenuItem*>(sender), effect);
    };
  items->Items(peBullet)->OnClick = [this](TObject* sender) {
    auto* item = static_cast<TMenuItem*>(sender);
    ToggleBullets(!item->Checked());
    item->SetChecked(!item->Checked());
  };
  popupMenu_->OnPopup = [this](TObject*) { UpdatePopupMenu(); };
  // A menu already assigned to the control is kept; the built-in one only fills the gap.
  if (!PopupMenu()) SetPopupMenu(popupMenu_.get());
}

// The check mark, set from the text when the menu opened, decides the direction, so it must be
// flipped after the effect is applied and not before.
void TdcCustomRichEdit::ToggleEffectFromMenu(TMenuItem* item, TdcFontEffect effect) {
  StartEditing();
  SetSelectionEffect(effect, !item->Checked());
  item->SetChecked(!item->Checked());
}

// Reduces the options to those usable now, then derives entries, separators, enabled states and
// check marks from that one mask, in which option o is bit 1 << o.
void TdcCustomRichEdit::UpdatePopupMenu() {
  unsigned options = popupOptions_ & ~(1u << rpoPopupMSWordSpellCheck);  // no spell-check class here
  const bool readOnly = IsReadOnly();
  // A read-only text can at most show edit, cut, copy, paste and find; options that were switched
  // off stay off.
  if (readOnly)
    options &= (1u << rpoPopupEdit) | (1u << rpoPopupCut) | (1u << rpoPopupCopy) | (1u << rpoPopupPaste) |
               (1u << rpoPopupFind);
  const auto any = [options](std::initializer_list<TdcRichEditPopupOption> set) {
    for (const TdcRichEditPopupOption o : set)
      if (options & (1u << o)) return true;
    return false;
  };
  // Besides its option, this entry needs an edit that does not have OLE disabled.
  const bool insertObject = (options & (1u << rpoPopupInsertObject)) && !(OleOptions() & reoDisableOLE);
  const bool spellCheck = any({rpoPopupMSWordSpellCheck});
  const bool findOrReplace = any({rpoPopupFind, rpoPopupReplace});
  TMenuItem* items = popupMenu_->Items();
  const TdcRichEditPopupMenuLabels* labels = GlobalIntl()->RichEdit()->PopupMenuLabels();
  items->Items(peEdit)->SetCaption(readOnly ? labels->ViewCaption : labels->EditCaption);
  const struct {
    PopupEntry entry;
    TdcRichEditPopupOption option;
  } commands[] = {{peEdit, rpoPopupEdit},       {peCut, rpoPopupCut},         {peCopy, rpoPopupCopy},
                  {pePaste, rpoPopupPaste},     {peBold, rpoPopupBold},       {peItalic, rpoPopupItalic},
                  {peUnderline, rpoPopupUnderline}, {peFont, rpoPopupFont},   {peBullet, rpoPopupBullet},
                  {peParagraph, rpoPopupParagraph}, {peTabs, rpoPopupTabs},   {peFind, rpoPopupFind},
                  {peReplace, rpoPopupReplace}, {peSpellCheck, rpoPopupMSWordSpellCheck}};
  for (const auto& c : commands) items->Items(c.entry)->SetVisible(options & (1u << c.option));
  items->Items(peInsertObject)->SetVisible(insertObject);
  const bool fontGroup = any({rpoPopupFont, rpoPopupBullet, rpoPopupParagraph, rpoPopupTabs});
  // A separator shows only if its own group and something below it have an entry, so the menu
  // never ends in this line. With edit alone the mask without the edit bit is zero and the line is
  // hidden; adding cut shows it.
  items->Items(peEditLine)->SetVisible(any({rpoPopupEdit}) && (options & ~(1u << rpoPopupEdit)));
  items->Items(pePasteLine)->SetVisible(
      any({rpoPopupCut, rpoPopupCopy, rpoPopupPaste}) &&
      any({rpoPopupBold, rpoPopupItalic, rpoPopupUnderline, rpoPopupFont, rpoPopupBullet, rpoPopupParagraph,
           rpoPopupTabs, rpoPopupFind, rpoPopupReplace, rpoPopupInsertObject, rpoPopupMSWordSpellCheck}));
  items->Items(peUnderlineLine)->SetVisible(any({rpoPopupBold, rpoPopupItalic, rpoPopupUnderline}) &&
                                            (fontGroup || findOrReplace || insertObject || spellCheck));
  items->Items(peTabsLine)->SetVisible(fontGroup && (findOrReplace || insertObject || spellCheck));
  items->Items(peReplaceLine)->SetVisible(findOrReplace && insertObject);

  // Cut and paste may be visible in a read-only text but are greyed there, while copy needs just a
  // selection.
  items->Items(peCut)->SetEnabled(HasSelection() && !readOnly);
  items->Items(peCopy)->SetEnabled(HasSelection());
  items->Items(pePaste)->SetEnabled(CanPasteNow() && !readOnly);
  // The marks follow the format at the cursor's position, so a mixed selection is judged by that
  // one place. The toggle handlers rely on these marks being fresh.
  const QTextCursor cursor = Cursor();
  const QFont font = cursor.charFormat().font();
  items->Items(peBullet)->SetChecked(cursor.block().textList() != nullptr);
  items->Items(peBold)->SetChecked(font.bold());
  items->Items(peItalic)->SetChecked(font.italic());
  items->Items(peUnderline)->SetChecked(font.underline());
}

// --- Links ---

void TdcCustomRichEdit::MarkLinks() {
  InternalChangeScope internal(this);
  QTextCursor cursor(document_.get());
  cursor.beginEditBlock();
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {  // detected links go before they are found again
      const QTextFragment fragment = it.fragment();
      // Only links marked by this method are taken off; links that came with the text in another
      // way are left alone.
      if (!IsDetectedLink(fragment.charFormat())) continue;
      QTextCharFormat plain;
      SetDetectedLink(plain, QString());
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(plain);
    }
    // Tested after the removal, so running this with detection switched off clears the existing
    // marks and sets no new ones.
    if (!autoURLDetect_) continue;
    for (auto match = UrlPattern().globalMatch(block.text()); match.hasNext();) {
      const QRegularExpressionMatch found = match.next();
      QTextCharFormat link;
      SetDetectedLink(link, found.captured());
      // Match offsets count from the start of the paragraph, cursor positions from the start of
      // the document. In a block at 100, a match from 4 to 19 is selected as 104 to 119.
      cursor.setPosition(block.position() + found.capturedStart());
      cursor.setPosition(block.position() + found.capturedEnd(), QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(link);
    }
  }
  cursor.endEditBlock();
}

QString TdcCustomRichEdit::LinkAt(int position) const {
  if (!autoURLDetect_) return QString();
  QTextCursor cursor(document_.get());
  // A cursor reports the format of the character before it, so the character at position 10 is
  // asked for from position 11. The bound keeps the cursor at the last valid position, which is 0
  // in an empty document.
  cursor.setPosition(qBound(0, position + 1, document_->characterCount() - 1));
  const QTextCharFormat format = cursor.charFormat();
  return IsDetectedLink(format) ? format.anchorHref() : QString();
}

// DoURLOpen receives the flag by reference and can clear it to take over the opening; only
// otherwise is the shell asked.
void TdcCustomRichEdit::OpenLink(const QString& url) {
  bool useDefault = true;
  DoURLOpen(url, useDefault);
  if (!useDefault) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ShellOpen(url);
  QApplication::restoreOverrideCursor();
}

int TdcCustomRichEdit::LinkPositionAt(int x, int y) const {
  auto* widget = static_cast<QTextEdit*>(const_cast<TdcCustomRichEdit*>(this)->Handle());
  // The mouse position is relative to the whole widget, but cursorForPosition expects viewport
  // coordinates, which differ by the frame around the text.
  const QPoint inViewport = widget->viewport()->mapFrom(widget, QPoint(x, y));
  return widget->cursorForPosition(inViewport).position();
}

void TdcCustomRichEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  // Cleared on each press, so a link armed earlier cannot be opened by a later click elsewhere or
  // with another button.
  armedLink_.clear();
  if (button == mbLeft && autoURLDetect_ && HandleAllocated()) armedLink_ = LinkAt(LinkPositionAt(x, y));
}

void TdcCustomRichEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || armedLink_.isEmpty()) return;
  // The link is copied and disarmed before it is opened, because OpenLink may run other code, and
  // a further mouse release during that would otherwise open it again.
  const QString url = armedLink_;
  armedLink_.clear();
  OpenLink(url);
}
