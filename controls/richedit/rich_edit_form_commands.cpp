// The editor window at work: showing (options, captions, user buttons),
// the layout, the state of buttons and entries, the commands, files, keys
// and the close question. Rules by number: rich_edit_form.h.
#include "controls/richedit/rich_edit_form.h"

#include "controls/edit/combo_box.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/dialog_layout.h"
#include "controls/richedit/rich_page_setup_dialog.h"
#include "controls/richedit/ruler.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bevel.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/print_dialogs.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

namespace {

TdcDBRichEditIntl* Texts() { return GlobalIntl()->RichEdit(); }

// The order of the pairs matters: SaveAs1Click takes filter index 2 to mean plain text, so the
// text pair must stay second.
constexpr const char* kFileFilter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";

// Text bytes as the window reads them (rule 4).
QString DecodeTextFile(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error instead of being
  // held for a next call, so a file ending in half a character goes to the GBK branch.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is turned into a QString. Keep this a QString, not
  // auto, or hasError below would be asked before anything was decoded.
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? GbkDecode(bytes) : text;
}

}  // namespace

// Asks the inner editor, not the caller, so RichEdit1 must exist before this is called.
bool TdcRichEditForm::Writable() const { return !RichEdit1->ReadOnly(); }

// --- Showing ---

void TdcRichEditForm::DoShow() {
  // The last entry of the colour menu carries the editor's own font colour in its tag. The menu
  // must hold at least one entry by now, as the index is Count() - 1.
  PopupMenu1->Items()->Items(PopupMenu1->Items()->Count() - 1)->SetTag(RichEdit1->Font()->Color());
  TakeHints();
  TdcCustomRichEdit::CopyRichText(caller_, RichEdit1);
  RichEdit1->SetGutterWidth(6);
  FontNameCombo->Items()->Assign(Screen->Fonts());
  UpdateEditorState();
  // Must come after the copy and the set-up above, so that filling the editor does not count as an
  // edit; FormCloseQuery decides by this flag whether to ask.
  RichEdit1->Document()->setModified(false);
  ApplyOptions();
  ApplyCaptionsAndHints();
  ShowUserButtons();
  // Runs after options, captions and user buttons are applied, so a handler can override them, and
  // before FormResize, so bars it shows or hides are laid out correctly.
  if (RichEdit1->OnInitDialog) RichEdit1->OnInitDialog(RichEdit1, this);
  TForm::DoShow();
  FormResize();
}

void TdcRichEditForm::ApplyOptions() {
  // A bit mask in which each option's enum value is its bit position: an option with value 3 is
  // the bit 1 << 3 = 8. This method only clears bits, so it cannot show something the editor's
  // options left out.
  unsigned options = RichEdit1->EditorOptions();
  const bool readOnly = !Writable();
  const auto drop = [&options](std::initializer_list<TdcRichEditOption> dropped) {
    for (TdcRichEditOption option : dropped) options &= ~(1u << option);
  };
  // Print, page setup and hints are not dropped, so a viewer still offers them if its options do.
  if (readOnly)
    drop({reoShowLoad, reoShowSaveAs, reoShowSaveExit, reoShowFormatBar, reoShowToolBar, reoShowStatusBar,
          reoShowRuler, reoShowSpellCheck});
  // No spell checker runs here.
  drop({reoShowSpellCheck});
  // Written back so that later HasEditorOption calls on RichEdit1 see the reduced set.
  RichEdit1->SetEditorOptions(options);
  const auto has = [options](TdcRichEditOption option) { return (options & (1u << option)) != 0; };

  Load1->SetVisible(has(reoShowLoad));
  LoadButton1->SetVisible(has(reoShowLoad));
  SaveAs1->SetVisible(has(reoShowSaveAs));
  SaveAsButton->SetVisible(has(reoShowSaveAs));
  Print1->SetVisible(has(reoShowPrint));
  PrintButton->SetVisible(has(reoShowPrint));
  for (TMenuItem* entry : {Tools1, Spelling1}) entry->SetVisible(has(reoShowSpellCheck) && !readOnly);
  SpellButton->SetVisible(has(reoShowSpellCheck) && !readOnly);
  JustifyButton->SetVisible(has(reoShowJustifyButton) && !readOnly);
  // Inserting objects needs all three: the option, OLE not disabled, and a writable text.
  const bool objects = has(reoShowInsertObject) && !(RichEdit1->OleOptions() & reoDisableOLE) && !readOnly;
  Insert1->SetVisible(objects);
  Object1->SetVisible(objects);
  PageSetup1->SetVisible(has(reoShowPageSetup));
  // The separator shows as long as one of the two entries it belongs with does, so no stray line
  // is left in the menu.
  FileSep2->SetVisible(has(reoShowPrint) || has(reoShowPageSetup));
  SaveExit1->SetVisible(has(reoShowSaveExit));
  FileSep1->SetVisible(has(reoShowLoad) || has(reoShowSaveExit));

  StatusBar->SetVisible(has(reoShowStatusBar));
  FormatBar->SetVisible(has(reoShowFormatBar));
  FormatBarBevel->SetVisible(has(reoShowFormatBar));
  Toolbar->SetVisible(has(reoShowToolBar));
  ToolBarBevel->SetVisible(has(reoShowToolBar));
  Ruler->SetVisible(has(reoShowRuler));
  RulerBevel->SetVisible(has(reoShowRuler));
  Format1->SetVisible(!readOnly);
  View1->SetVisible(!readOnly);
  NewButton->SetVisible(!readOnly);
  // The check marks are taken from the bars themselves after the options are applied; from then on
  // ViewToggle keeps each pair in step.
  Toolbar1->SetChecked(Toolbar->Visible());
  FormatBar1->SetChecked(FormatBar->Visible());
  StatusBar1->SetChecked(StatusBar->Visible());
  Ruler1->SetChecked(Ruler->Visible());
  MainMenu1->SetImages(has(reoShowMainMenuIcons) ? ImageList1 : nullptr);
  for (TSpeedButton* button : {NewButton, PrintButton, FindButton, SpellButton, CutButton, CopyButton, PasteButton,
                               UndoButton, RedoButton, BoldButton, ItalicButton, UnderlineButton, ColorButton,
                               LeftButton, CenterButton, RightButton, JustifyButton, BulletButton, HighlightButton})
    button->SetFlat(caller_->HasEditorOption(reoFlatButtons));
}

void TdcRichEditForm::ApplyCaptionsAndHints() {
  TdcDBRichEditIntl* texts = Texts();
  TdcRichEditMenuLabels* labels = texts->MenuLabels();
  // The captions are fetched at every show, so texts changed in the global object between two
  // openings are picked up. Redo, Ruler and Insert also pass an English fallback.
  const std::pair<TMenuItem*, QString> captions[] = {
      {File1, labels->FileCaption},           {Load1, labels->LoadCaption},
      {SaveAs1, labels->SaveAsCaption},       {SaveExit1, labels->SaveExitCaption},
      {Print1, labels->PrintCaption},         {PageSetup1, labels->PageSetupCaption},
      {Exit1, labels->ExitCaption},           {Edit1, labels->EditCaption},
      {Undo1, labels->UndoCaption},           {Redo1, TextOrDefault(labels->RedoCaption, "&Redo")},
      {Cut1, labels->CutCaption},             {Copy1, labels->CopyCaption},
      {Paste1, labels->PasteCaption},         {Clear1, labels->ClearCaption},
      {SelectAll1, labels->SelectallCaption}, {Find1, labels->FindCaption},
      {FindNext1, labels->FindNextCaption},   {Replace1, labels->ReplaceCaption},
      {View1, labels->ViewCaption},           {Toolbar1, labels->ToolbarCaption},
      {FormatBar1, labels->FormatBarCaption}, {StatusBar1, labels->ViewStatusBarCaption},
      {Ruler1, TextOrDefault(labels->RulerCaption, "&Ruler")},
      {Insert1, TextOrDefault(labels->InsertCaption, "&Insert")},
      {Object1, labels->InsertObjectCaption}, {Format1, labels->FormatCaption},
      {Font1, labels->FontCaption},           {BulletStyle1, labels->BulletStyleCaption},
      {Paragraph1, labels->ParagraphCaption}, {Tabs1, labels->TabsCaption},
      {Tools1, labels->ToolCaption},          {Spelling1, labels->SpellCheckCaption}};
  for (const auto& [entry, caption] : captions) entry->SetCaption(caption);
  // Captions are set in any case, hints only with this option. Everything below is skipped without
  // it, so steps that have nothing to do with hints belong above this line.
  if (!RichEdit1->HasEditorOption(reoShowHints)) return;
  const std::pair<TControl*, QString> hints[] = {
      {FontNameCombo, texts->FontNameComboHint}, {FontSizeCombo, texts->FontSizeComboHint},
      {NewButton, texts->NewButtonHint},         {LoadButton1, texts->LoadButtonHint},
      {SaveAsButton, texts->SaveAsButtonHint},   {PrintButton, texts->PrintButtonHint},
      {FindButton, texts->FindButtonHint},       {CutButton, texts->CutButtonHint},
      {CopyButton, texts->CopyButtonHint},       {UndoButton, texts->UndoButtonHint},
      {RedoButton, TextOrDefault(texts->RedoButtonHint, "Redo | Reverses the last undo action")},
      {PasteButton, texts->PasteButtonHint},     {BoldButton, texts->BoldButtonHint},
      {ColorButton, texts->ColorButtonHint},     {UnderlineButton, texts->UnderlineButtonHint},
      {ItalicButton, texts->ItalicButtonHint},   {LeftButton, texts->LeftButtonHint},
      {CenterButton, texts->CenterButtonHint},   {JustifyButton, texts->JustifyButtonHint},
      {RightButton, texts->RightButtonHint},     {BulletButton, texts->BulletButtonHint},
      {HighlightButton, texts->HighlightButtonHint}, {SpellButton, texts->SpellCheckHint}};
  for (const auto& [control, hint] : hints) {
    control->SetHint(hint);
    // Controls need the hint switched on as well as set; the menu entries below get the text only.
    control->SetShowHint(true);
  }
  const std::pair<TMenuItem*, QString> entryHints[] = {
      {Load1, texts->LoadButtonHint},    {SaveAs1, texts->SaveAsButtonHint}, {SaveExit1, texts->SaveExitHint},
      {Print1, texts->PrintButtonHint},  {PageSetup1, texts->PageSetupHint}, {Exit1, texts->ExitHint},
      {Undo1, texts->UndoButtonHint},    {Cut1, texts->CutButtonHint},       {Copy1, texts->CopyButtonHint},
      {Paste1, texts->PasteButtonHint},  {Clear1, texts->ClearHint},         {SelectAll1, texts->SelectAllHint},
      {Find1, texts->FindButtonHint},    {FindNext1, texts->FindNextHint},   {Replace1, texts->ReplaceHint},
      {Object1, texts->InsertObjectHint}, {Spelling1, texts->SpellCheckHint}, {Toolbar1, texts->ToolbarHint},
      {FormatBar1, texts->FormatBarHint}, {StatusBar1, texts->ViewStatusBarHint}, {Font1, texts->FontHint},
      {BulletStyle1, texts->BulletButtonHint}, {Paragraph1, texts->ParagraphHint}, {Tabs1, texts->TabsHint}};
  for (const auto& [entry, hint] : entryHints) entry->SetHint(hint);
}

void TdcRichEditForm::TakeHints() {
  // A second call without RestoreHints between would save this window's own handler as the
  // previous one, and the real previous handler would be lost.
  if (hintsTaken_) return;
  hintsTaken_ = true;
  savedHintHandler_ = Application->OnHint;
  // The handler is shared by the whole application and holds this window's pointer, so
  // RestoreHints must run before the window is destroyed. The option is tested at each hint, not
  // once when the handler is installed.
  Application->OnHint = [this](TObject*) {
    if (RichEdit1->HasEditorOption(reoShowHints)) StatusBar->Panels()->Items(0)->SetText(Application->Hint());
  };
}

void TdcRichEditForm::RestoreHints() {
  // Without the flag, a call with nothing taken would overwrite the application's handler with an
  // empty or outdated one. Because the saved handler is put back as it was, windows that overlap
  // must restore in the reverse order of taking.
  if (!hintsTaken_) return;
  hintsTaken_ = false;
  Application->OnHint = savedHintHandler_;
}

// The caller's own buttons join the tool bar while the window is open.
void TdcRichEditForm::ShowUserButtons() {
  // The buttons line up with Undo and start 8 pixels right of Redo. If Redo is at 300 and 24 wide,
  // the first goes to 332 and the second to 364.
  const int top = UndoButton->Top(), height = UndoButton->Height();
  int left = RedoButton->Left() + RedoButton->Width() + 8;
  bool any = false;
  // Each button is paired with the address of the member that remembers its parent. The parent has
  // to be stored before SetParent changes it, or RestoreUserButtons would have nowhere to return
  // the button to.
  for (auto [button, parent] : {std::pair{caller_->UserSpeedButton1(), &userButtonParent1_},
                                std::pair{caller_->UserSpeedButton2(), &userButtonParent2_}}) {
    if (!button) continue;
    *parent = button->Parent();
    button->SetParent(Toolbar);
    button->SetBounds(left, top, button->Width(), height);
    button->SetVisible(true);
    // The step is fixed and does not follow the button's width, so a first button wider than 32
    // pixels would reach into the second.
    left += 32;
    any = true;
  }
  // The dividing bevel is wanted only when at least one user button was placed.
  UserButtonBevel->SetVisible(any);
}

void TdcRichEditForm::RestoreUserButtons() {
  // Relies on ShowUserButtons having stored the parents, which are null until then, and on the
  // caller still being alive with the same buttons assigned.
  for (auto [button, parent] : {std::pair{caller_->UserSpeedButton1(), userButtonParent1_},
                                std::pair{caller_->UserSpeedButton2(), userButtonParent2_}}) {
    if (!button) continue;
    // Hidden before it moves, so the button does not appear in its old parent.
    button->SetVisible(false);
    button->SetParent(parent);
  }
}

void TdcRichEditForm::FormResize() {
  // Setting bounds below can trigger another resize, which the flag stops from running inside this
  // one. The null test covers a resize that arrives before the editor is built.
  if (resizing_ || !RichEdit1) return;
  resizing_ = true;
  try {
    // Running upper edge of the free area. With both bars 30 high and a ruler 26 high, the bevels
    // land at 0, 32 and 64, the bars at 2 and 34, the ruler at 66, and the editor starts at 92.
    int top = 0;
    for (auto [bar, bevel] : {std::pair<TControl*, TControl*>{Toolbar, ToolBarBevel}, {FormatBar, FormatBarBevel}}) {
      // A hidden bar takes no height, so what follows moves up.
      if (!bar->Visible()) continue;
      bevel->SetBounds(0, top, ClientWidth(), 2);
      bar->SetBounds(0, top + 2, ClientWidth(), bar->Height());
      top += bar->Height() + 2;
    }
    if (Ruler->Visible()) {
      RulerBevel->SetBounds(0, top, ClientWidth(), 2);
      // At printer width the ruler works out its own width; otherwise it spans the window.
      if (RichEdit1->EditWidth() == rewPrinterSize) Ruler->SetRulerWidth();
      else Ruler->SetWidth(ClientWidth());
      Ruler->SetTop(top + 2);
      top += Ruler->Height() + 2;
    }
    const int statusHeight = StatusBar->Visible() ? StatusBar->Height() : 0;
    // The editor gets what is left: 400 client height, a 20 high status bar and top 92 give 288.
    // In a very low window the difference turns negative, hence the lower bound of 0.
    RichEdit1->SetBounds(RichEdit1->Left(), top, ClientWidth(), std::max(0, ClientHeight() - statusHeight - top));
    // Keeps 90 pixels for the panels after the first, which show the lock keys: a 600 wide window
    // gives the first panel 510.
    StatusBar->Panels()->Items(0)->SetWidth(std::max(0, ClientWidth() - 90));
    // The markers come last because their places depend on the ruler width set above.
    Ruler->ResetMarkers();
    Ruler->PlaceMarkers();
  } catch (const Exception&) {
    // Cleared before the message as well, since a flag left set would make every later resize
    // return at once.
    resizing_ = false;
    ShowMessage(QStringLiteral("Error in resize"));
    return;
  }
  resizing_ = false;
}

// --- State ---

void TdcRichEditForm::UpdateEditorState() {
  const QTextCharFormat format = RichEdit1->SelectionFormat();
  // Weights from Bold upwards count as bold, so semi-bold shows the button up. BoldButtonClick
  // uses the same limit; change both together.
  BoldButton->SetDown(format.fontWeight() >= QFont::Bold);
  ItalicButton->SetDown(format.fontItalic());
  UnderlineButton->SetDown(format.fontUnderline());
  // A format without a font family gives an empty list, and the editor's own font name is used
  // instead.
  const QString family = DocumentFaceName(format.fontFamilies().toStringList().value(0, RichEdit1->Font()->Name()));
  const int index = FontNameCombo->Items()->IndexOf(family);
  FontNameCombo->SetText(family);
  // A font missing from the list, for example one used in a document from another computer, is
  // shown in a different colour from the normal window text.
  FontNameCombo->Font()->SetColor(index < 0 ? static_cast<TColor>(255) : clWindowText);
  // Qt reports 0 for a size that is not set, so the editor's font size stands in. The number is
  // shown without needless decimals: 12 as "12", 10.5 as "10.5".
  const double points = format.fontPointSize() > 0 ? format.fontPointSize() : RichEdit1->Font()->Size();
  FontSizeCombo->SetText(QString::number(points));
  const TdcParagraphFormat paragraph = RichEdit1->GetParagraphFormat();
  BulletButton->SetDown(paragraph.numbering);
  BulletStyle1->SetChecked(paragraph.numbering);
  // Both sides go through ColorToRGB so that a system colour and the same colour given as plain
  // RGB compare equal.
  HighlightButton->SetDown(ColorToRGB(RichEdit1->GetSelectionBackColor()) == ColorToRGB(RichEdit1->HighlightColor()));
  JustifyButton->SetDown(paragraph.alignment == Qt::AlignJustify);
  LeftButton->SetDown(paragraph.alignment == Qt::AlignLeft);
  RightButton->SetDown(paragraph.alignment == Qt::AlignRight);
  CenterButton->SetDown(paragraph.alignment == Qt::AlignHCenter);

  const bool writable = Writable();
  const bool selection = RichEdit1->HasSelection();
  const bool hasText = !RichEdit1->Document()->isEmpty();
  // Takes menu entries and controls mixed. Anything that is not a TMenuItem is cast to TControl
  // without a check, so pass no other kind of object.
  const auto enable = [](bool on, std::initializer_list<TObject*> targets) {
    for (TObject* target : targets) {
      if (auto* entry = dynamic_cast<TMenuItem*>(target)) entry->SetEnabled(on);
      else static_cast<TControl*>(target)->SetEnabled(on);
    }
  };
  enable(RichEdit1->CanPasteNow() && writable, {Paste1, PasteButton});
  enable(RichEdit1->CanUndo(), {Undo1, UndoButton});
  enable(RichEdit1->CanRedo(), {Redo1, RedoButton});
  enable(selection && writable, {Cut1, CutButton, Clear1});
  // Copying and searching stay available in a read-only text; pasting, cutting, clearing and
  // replacing also need it to be writable.
  enable(selection, {Copy1, CopyButton});
  enable(hasText, {SelectAll1, Find1, FindButton});
  enable(RichEdit1->CanFindNext(), {FindNext1});
  enable(hasText && writable, {Replace1});
  Ruler->PlaceMarkers();
}

// --- Commands ---

bool TdcRichEditForm::DoDefault(const std::function<void(bool&)>& event) {
  // Starts true, so a caller without a handler gets the built-in action; a handler sets it to
  // false to replace that action.
  bool doDefault = true;
  if (event) event(doDefault);
  return doDefault;
}

void TdcRichEditForm::NewButtonClick() {
  if (MessageDlg(GlobalIntl()->UserMessages()->RichEditClearWarning, mtConfirmation,
                 TMsgDlgButtons(mbOK) | mbCancel) != mrOk)
    return;
  RichEdit1->Clear();
  // An emptied text counts as an edit, so closing still asks before it replaces the caller's
  // content.
  RichEdit1->Document()->setModified(true);
  UpdateEditorState();
}

void TdcRichEditForm::LoadFile(const QString& fileName) {
  // Nothing is caught here, so a failure to open or read goes to the caller of this method. The
  // whole file is read before the editor is touched, which leaves its text intact in that case.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
  file.ReadBuffer(bytes.data(), bytes.size());
  // The content decides, not the file extension: RTF stored under a .txt name still loads as RTF.
  // The mark must be the very first bytes, or the file is read as text.
  if (bytes.startsWith("{\\rtf")) {
    TBytesStream stream(bytes);
    RichEdit1->StreamIn(stream, false, 0);
  } else {
    RichEdit1->SetText(DecodeTextFile(bytes));
  }
  // Set after loading, so that closing asks whether the loaded text should go back to the caller.
  RichEdit1->Document()->setModified(true);
}

bool TdcRichEditForm::SaveFile(const QString& fileName, bool plainText) {
  try {
    SaveFileWhole(fileName, plainText ? RichEdit1->GetText().toUtf8() : RichEdit1->ContentBytes());
  } catch (const EFileWriteError& e) {
    MessageDlg(FileWriteFailureText(e.Path(), e.ErrorNumber()), mtError, mbOK);
    return false;
  }
  // The modified flag is left alone on success too: writing a file does not hand the text to the
  // caller, so the close question is still due.
  return true;
}

void TdcRichEditForm::Load1Click() {
  if (!DoDefault([this](bool& d) { if (caller_->OnMenuLoadClick) caller_->OnMenuLoadClick(caller_, d); })) return;
  TOpenDialog dialog(nullptr);
  dialog.SetFilter(QString::fromLatin1(kFileFilter));
  if (!dialog.Execute()) return;
  // LoadFile does not refresh the buttons itself, which is why UpdateEditorState follows here.
  LoadFile(dialog.FileName());
  RichEdit1->SetFocus();
  UpdateEditorState();
}

void TdcRichEditForm::SaveAs1Click() {
  if (!DoDefault([this](bool& d) { if (caller_->OnMenuSaveAsClick) caller_->OnMenuSaveAsClick(caller_, d); }))
    return;
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(QString::fromLatin1(kFileFilter));
  dialog.SetDefaultExt(QStringLiteral("rtf"));
  if (!dialog.Execute()) return;
  const QString fileName = dialog.FileName();
  // A read-only file is refused by the save without asking first.
  if (QFileInfo::exists(fileName) && !IsReadOnlyFile(fileName) &&
      MessageDlg(QStringLiteral("OK to overwrite %1").arg(fileName), mtConfirmation,
                 TMsgDlgButtons(mbYes) | mbNo | mbCancel) != mrYes)
    return;
  // The chosen filter sets the format, not the name typed: "notes.txt" under the RTF filter is
  // written as rich content. The result can be ignored because SaveFile has already reported a
  // failure.
  SaveFile(fileName, dialog.FilterIndex() == 2);
}

void TdcRichEditForm::SaveExit1Click() {
  if (!DoDefault([this](bool& d) {
        if (caller_->OnMenuSaveAndExitClick) caller_->OnMenuSaveAndExitClick(caller_, d);
      }))
    return;
  // With mrOk already set, FormCloseQuery returns at once and the close question is not asked.
  SetModalResult(mrOk);
}

void TdcRichEditForm::Print1Click() {
  if (!DoDefault([this](bool& d) { if (caller_->OnMenuPrintClick) caller_->OnMenuPrintClick(caller_, d); })) return;
  TPrintDialog dialog(nullptr);
  dialog.SetCollate(true);
  // Prints the edited copy, under the job name set on the caller.
  if (dialog.Execute()) RichEdit1->Print(caller_->PrintJobName());
}

void TdcRichEditForm::PageSetup1Click() {
  TdcPageSetupDialog dialog(nullptr, RichEdit1);
  if (!dialog.Execute()) return;
  // At printer width the page setup can change how wide the text is. The ruler is therefore
  // resized first, the markers are placed on it, and only then is the right marker handled as if
  // it had been dropped at its new place.
  if (RichEdit1->EditWidth() == rewPrinterSize) {
    Ruler->SetRulerWidth();
    Ruler->PlaceMarkers();
    Ruler->MarkerDropped(Ruler->RightMarker());
  }
  FormResize();
}

// The mrCancel is provisional: FormCloseQuery turns it into mrOk when the caller wants no
// confirmation or the user answers Yes.
void TdcRichEditForm::Exit1Click() { SetModalResult(mrCancel); }

void TdcRichEditForm::ViewToggle(TMenuItem* item) {
  // Any entry not named here falls through to the ruler, so a new View entry needs a branch of its
  // own.
  TControl* bar = item == Toolbar1 ? static_cast<TControl*>(Toolbar)
                  : item == FormatBar1 ? static_cast<TControl*>(FormatBar)
                  : item == StatusBar1 ? static_cast<TControl*>(StatusBar)
                                       : static_cast<TControl*>(Ruler);
  const bool show = !bar->Visible();
  bar->SetVisible(show);
  // The bevels are separate controls and must follow their bar, or a line would remain where the
  // bar was. The status bar has none.
  if (item == Toolbar1) ToolBarBevel->SetVisible(show);
  if (item == FormatBar1) FormatBarBevel->SetVisible(show);
  if (item == Ruler1) RulerBevel->SetVisible(show);
  item->SetChecked(show);
  FormResize();
}

void TdcRichEditForm::BoldButtonClick() {
  // The new state comes from the text, not from the button, so the shortcut in KeyDown works the
  // same as a click.
  RichEdit1->SetSelectionEffect(feBold, RichEdit1->SelectionFormat().fontWeight() < QFont::Bold);
  UpdateEditorState();
}

void TdcRichEditForm::ItalicButtonClick() {
  RichEdit1->SetSelectionEffect(feItalic, !RichEdit1->SelectionFormat().fontItalic());
  UpdateEditorState();
}

void TdcRichEditForm::UnderlineButtonClick() {
  RichEdit1->SetSelectionEffect(feUnderline, !RichEdit1->SelectionFormat().fontUnderline());
  UpdateEditorState();
}

void TdcRichEditForm::BulletButtonClick() {
  RichEdit1->ToggleBullets(!RichEdit1->GetParagraphFormat().numbering);
  UpdateEditorState();
}

void TdcRichEditForm::AlignButtonClick(TSpeedButton* button) {
  TdcRichEditParagraphDlg* names = Texts()->ParagraphDialog();
  // The alignment is passed on by its display name, so it has to come from the same text object,
  // not from a fixed string. Any button other than the three tested means centred.
  const QString name = button == LeftButton     ? names->AlignLeft
                       : button == RightButton  ? names->AlignRight
                       : button == JustifyButton ? names->AlignJustify
                                                 : names->AlignCenter;
  RichEdit1->SetParagraphFormat(paAlignment, name, 0, 0, 0, 0, {}, 0, 0, 0, 0, false);
  UpdateEditorState();
}

void TdcRichEditForm::HighlightButtonClick() {
  // Unlike bold or italic, this reads the button, which must already have changed its state when
  // the handler runs. An unpressed button passes -1 in place of a colour.
  RichEdit1->SetSelectionBackColor(HighlightButton->Down() ? RichEdit1->HighlightColor() : -1);
  UpdateEditorState();
}

void TdcRichEditForm::ColorChosen(TColor color) {
  // Only the colour is set in this fresh format, so merging it leaves font, size and style of the
  // selection as they are. The font name and size commands work the same way.
  QTextCharFormat format;
  format.setForeground(ColorToQColor(color));
  RichEdit1->MergeSelectionFormat(format);
  UpdateEditorState();
}

void TdcRichEditForm::FontNameChosen(const QString& name) {
  // Choosing the font already in use does nothing, which avoids a needless change to the document.
  if (name.isEmpty() || RichEdit1->SelectionFormat().fontFamilies().toStringList().value(0) == name) return;
  QTextCharFormat format;
  format.setFontFamilies({name});
  RichEdit1->MergeSelectionFormat(format);
  RichEdit1->SetFocus();
  UpdateEditorState();
}

void TdcRichEditForm::FontSizeChosen(const QString& size) {
  bool ok = false;
  const double points = size.toDouble(&ok);
  if (!ok || points <= 0) return;
  QTextCharFormat format;
  format.setFontPointSize(points);
  RichEdit1->MergeSelectionFormat(format);
  UpdateEditorState();
}

// --- Keys and closing ---

void TdcRichEditForm::KeyDown(Word& key, TShiftState shift) {
  // The base class goes first and may change the key, so the tests below see what it left.
  TForm::KeyDown(key, shift);
  // Each press flips a state that starts as off; KeyUp then shows it in the status bar.
  if (key == VK_CAPITAL) capsLock_ = !capsLock_;
  if (key == VK_NUMLOCK) numLock_ = !numLock_;
  if (key == VK_ESCAPE) {
    // Escape closes a viewer in any case, and a writable editor only if the caller asks for it;
    // otherwise it undoes the last change.
    if (!Writable() || caller_->HasEditorOption(reoCloseOnEscape)) SetModalResult(mrCancel);
    else RichEdit1->Undo();
    // A key set to 0 counts as handled and goes no further.
    key = 0;
    return;
  }
  if (!(shift & ssCtrl) || !Writable()) return;
  // Key codes are the capital letters whatever the Shift state, so no lower-case cases are needed.
  // Other keys return before the reset below and keep their normal effect.
  switch (key) {
    case 'B': BoldButtonClick(); break;
    case 'U': UnderlineButtonClick(); break;
    case 'I': ItalicButtonClick(); break;
    default: return;
  }
  key = 0;
}

void TdcRichEditForm::KeyUp(Word& key, TShiftState shift) {
  TForm::KeyUp(key, shift);
  if (key == 'Z' && (shift & ssCtrl)) RichEdit1->Undo();
  UpdateLockPanels();
}

void TdcRichEditForm::UpdateLockPanels() {
  StatusBar->Panels()->Items(1)->SetText(capsLock_ ? Texts()->CAPLockCaption : QString());
  StatusBar->Panels()->Items(2)->SetText(numLock_ ? Texts()->NUMLockCaption : QString());
}

void TdcRichEditForm::FormCloseQuery(bool& canClose) {
  if (ModalResult() == mrOk) return;
  // Tested before the modified flag, so with this option even an unchanged text closes with mrOk.
  if (caller_->HasEditorOption(reoNoConfirmation)) return SetModalResult(mrOk);
  // With nothing changed, or nothing that may be changed, there is no edit to lose and no reason
  // to ask.
  if (!RichEdit1->Document()->isModified() || !Writable()) return SetModalResult(mrCancel);
  switch (MessageDlg(GlobalIntl()->UserMessages()->RichEditExitWarning, mtConfirmation,
                     TMsgDlgButtons(mbYes) | mbNo | mbCancel)) {
    case mrYes: SetModalResult(mrOk); break;
    case mrNo: SetModalResult(mrCancel); break;
    // Cancel, or dismissing the question, keeps the window open with the text as it is.
    default: canClose = false; break;
  }
}
