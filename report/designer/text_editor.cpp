/*
 * Edits the text and script of one report object in a modal window whose view settings carry over
 * to the next opening. ShowEditor fills the two memos from the object, runs the window and, after
 * mrOk, has StoreTexts write back what changed. LayoutPanes computes the geometry from memoPane_,
 * splitterPos_ and the visibility of the panels, so code that changes one of these has to run it
 * afterwards. The clipboard and insert buttons act on activeMemo_, which must be set before the
 * window is shown.
 */
#include "report/designer/text_editor.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/editor_settings.h"
#include "report/engine/control_helpers.h"
#include "report/engine/script_interpreter.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/control_view.h"
#include "report/objects/memo_view.h"
#include "report/windows/placement.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

const QString kTextEditorClass = QStringLiteral("TbrEditorForm");
const QStringList kScriptTemplate = {QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("end")};
constexpr int kDefaultSplitterPos = 100;

bool IsScriptTemplate(const TStrings& lines) {
  return lines.Count() == 3 && lines[0].trimmed() == u"begin" && lines[1].trimmed().isEmpty() &&
         lines[2].trimmed() == u"end";
}

TSpeedButton* ToolButton(TbrEditorForm* form, const char* name, int left, int hintId) {
  auto* button = PlaceCaptioned<TSpeedButton>(form, form->ToolPanel, name, hintId, left, 2, 80, 24);
  button->SetHint(LoadLocalizedString(hintId));
  button->SetShowHint(true);
  button->SetFlat(true);
  return button;
}

void SetMemoFont(TMemo* memo, const QString& name, int size, int charset) {
  memo->Font()->SetName(name);
  memo->Font()->SetSize(size);
  memo->Font()->SetCharset(static_cast<TFontCharset>(charset));
}

}  // namespace

TbrEditorForm::TbrEditorForm(TComponent* owner) : TbrObjEditorForm(owner) {
  SetName(QStringLiteral("brEditorForm"));
  SetCaption(LoadLocalizedString(53060));
  SetClientWidth(610);
  SetClientHeight(455);
  SetPosition(poScreenCenter);
  ToolPanel = PlaceControl<TPanel>(this, this, "ToolPanel", 0, 0, 610, 28);
  ToolPanel->SetAlign(alTop);
  InsExprBtn = ToolButton(this, "InsExprBtn", 2, 53061);
  InsDBBtn = ToolButton(this, "InsDBBtn", 84, 53062);
  CutBtn = ToolButton(this, "CutBtn", 170, 53091);
  CopyBtn = ToolButton(this, "CopyBtn", 252, 53092);
  PasteBtn = ToolButton(this, "PasteBtn", 334, 53093);
  WordWrapBtn = ToolButton(this, "WordWrapBtn", 420, 53063);
  WordWrapBtn->SetGroupIndex(1);
  WordWrapBtn->SetAllowAllUp(true);
  ScriptBtn = ToolButton(this, "ScriptBtn", 502, 53064);
  ScriptBtn->SetWidth(104);
  ScriptBtn->SetGroupIndex(2);
  ScriptBtn->SetAllowAllUp(true);

  ButtonPanel = PlaceControl<TPanel>(this, this, "ButtonPanel", 0, 419, 610, 36);
  ButtonPanel->SetBevelOuter(bvNone);
  OkBtn = PlaceCaptioned<TButton>(this, ButtonPanel, "OkBtn", brstr::Ok, 0, 6, 75, 25);
  CancelBtn = PlaceCaptioned<TButton>(this, ButtonPanel, "CancelBtn", brstr::Cancel, 0, 6, 75, 25);
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  ErrorPanel = PlaceControl<TPanel>(this, this, "ErrorPanel", 0, 399, 610, 20);
  ErrorPanel->SetBevelOuter(bvNone);
  ErrorLabel = PlaceControl<TLabel>(this, ErrorPanel, "ErrorLabel", 4, 3, 600, 14);
  ErrorLabel->Font()->SetColor(clRed);
  ScriptPanel = PlaceControl<TPanel>(this, this, "ScriptPanel", 0, 230, 610, 169);
  ScriptPanel->SetBevelOuter(bvNone);
  M2 = PlaceControl<TMemo>(this, ScriptPanel, "M2", 0, 0, 610, 169);
  M2->SetAlign(alClient);
  M2->SetWordWrap(false);
  M2->SetScrollBars(ssBoth);
  M2->SetWantTabs(true);
  Splitter = PlaceControl<TPanel>(this, this, "Splitter", 0, 226, 610, 4);
  Splitter->SetBevelOuter(bvNone);
  Splitter->SetCursor(crVSplit);
  M1 = PlaceControl<TMemo>(this, this, "M1", 0, 28, 610, 198);
  M1->SetScrollBars(ssVertical);
  M1->SetWantTabs(true);
  SetMemoFont(M2, QStringLiteral("Courier New"), 10, 1);
  scriptShown_ = true;
  splitterPos_ = ClientHeight() / 2;

  for (TMemo* memo : {M1, M2}) {
    memo->OnEnter = [this](TObject* sender) { activeMemo_ = static_cast<TMemo*>(sender); };
    memo->OnKeyDown = [this](TObject* sender, Word& key, TShiftState shift) { MemoKeyDown(sender, key, shift); };
  }
  OkBtn->OnClick = [this](TObject* sender) { OkBtnClick(sender); };
  InsExprBtn->OnClick = [this](TObject*) {
    if (TbrReportDesigner* designer = CurrentDesigner()) InsertAtCaret(designer->InsertExpression());
  };
  InsDBBtn->OnClick = [this](TObject*) {
    if (TbrReportDesigner* designer = CurrentDesigner()) InsertAtCaret(designer->InsertDBField());
  };
  CutBtn->OnClick = [this](TObject*) { activeMemo_->CutToClipboard(); };
  CopyBtn->OnClick = [this](TObject*) { activeMemo_->CopyToClipboard(); };
  PasteBtn->OnClick = [this](TObject*) { activeMemo_->PasteFromClipboard(); };
  WordWrapBtn->OnClick = [this](TObject*) { M1->SetWordWrap(WordWrapBtn->Down()); };
  ScriptBtn->OnClick = [this](TObject*) { ScriptBtnClick(); };
  Splitter->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int y) {
    dragging_ = true;
    pressY_ = y;
  };
  Splitter->OnMouseMove = [this](TObject*, TShiftState, int, int y) {
    if (!dragging_) return;
    // y counts from the splitter's own top, and LayoutPanes moves the splitter along, so each move
    // adds only what is new. Pressed at y 2 and moved to y 12, the position grows by 10 and the
    // pointer is at y 2 again.
    splitterPos_ += y - pressY_;
    LayoutPanes();
  };
  Splitter->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };
  OnResize = [this](TObject*) { FormResize(); };
  OnShow = [this](TObject*) {
    if (activeMemo_->CanFocus()) activeMemo_->SetFocus();
  };
  DoCreate();
}

TModalResult TbrEditorForm::ShowEditor(TbrView* object) {
  object_ = object;
  RestoreFormPlacement(this, kTextEditorClass);
  TRegistryIniFile ini(RegistryRoot());
  const TbrEditorSettings settings = TbrEditorSettings::Load();
  memoPane_ = !dynamic_cast<TbrControl*>(object) && !dynamic_cast<TbrBandView*>(object);

  ErrorPanel->SetVisible(false);
  // StoreTexts leaves wrapping off, so each opening takes it from the button again.
  M1->SetWordWrap(WordWrapBtn->Down());
  M1->Lines()->Assign(object->Memo.get());
  // An empty script is offered as a begin and end to fill in. StoreTexts recognises the template
  // and turns it back into an empty script.
  if (object->Script->Count() == 0) {
    M2->Lines()->Clear();
    for (const QString& line : kScriptTemplate) M2->Lines()->Add(line);
  } else {
    M2->Lines()->Assign(object->Script.get());
  }

  const int defaultCharset = LoadLocalizedString(brstr::DefaultCharset).toInt();
  auto* memoView = dynamic_cast<TbrMemoView*>(object);
  SetMemoFont(M1, settings.TextFontName, settings.TextFontSize,
              memoView ? memoView->Font().Charset() : defaultCharset);
  if (memoView && settings.UseDefaultFont) {
    M1->Font()->SetName(memoView->Font().Name());
    M1->Font()->SetSize(10);
  }
  SetMemoFont(M2, settings.ScriptFontName, settings.ScriptFontSize, defaultCharset);
  M1->SetReadOnly(object->Restrictions & rfDontEditMemo);
  M2->SetReadOnly(object->Restrictions & rfDontEditScript);

  splitterPos_ = ini.ReadInteger(DesignerSettingsSection(), QStringLiteral("SplitterPos"), kDefaultSplitterPos);
  M1->SetVisible(memoPane_);
  // An object without a text pane shows its script whatever the user last chose; otherwise
  // scriptShown_ carries the choice over from the previous opening.
  ShowScriptPane(!memoPane_ || scriptShown_);
  // Must be set before ShowModal, because OnShow gives this memo the focus.
  activeMemo_ = memoPane_ ? M1 : M2;
  M1->SetSelStart(0);

  const TModalResult result = ShowModal();
  if (result == mrOk) StoreTexts();
  // Kept only from objects with a text pane: the others have their script open in any case and
  // would overwrite a choice to hide it.
  if (memoPane_) scriptShown_ = ScriptPanel->Visible();
  StoreSettings([&] {
    ini.WriteInteger(DesignerSettingsSection(), QStringLiteral("SplitterPos"), splitterPos_);
    SaveFormPlacement(this, kTextEditorClass);
  });
  return result;
}

// OK without a change changes nothing: the page's script, edited through a
// carrier object, has no undo step that could take the change mark back.
void TbrEditorForm::StoreTexts() {
  M1->SetWordWrap(false);
  TStringList memo;
  memo.SetText(M1->Lines()->Text());
  // An untouched template leaves no script; an object without one stays so.
  TStringList script;
  if (!IsScriptTemplate(*M2->Lines())) script.SetText(M2->Lines()->Text());
  // Both memos passed through string lists above, so list text is compared with list text. An
  // untouched template counts as empty here and equals an object without a script, and the method
  // ends before the designer hears of a change.
  if (memo.Text() == object_->Memo->Text() && script.Text() == object_->Script->Text()) return;
  // Called while the object still holds its old texts, so it has to stay ahead of both Assign
  // calls.
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  object_->Memo->Assign(&memo);
  object_->Script->Assign(&script);
}

// OkBtn has no modal result of its own, unlike CancelBtn, so after a failed compilation the window
// simply stays open. The compiled lines are dropped; only the errors count.
void TbrEditorForm::OkBtnClick(TObject*) {
  TStringList compiled;
  TStringList errors;
  ScriptInterpreter().CompileScript(*M2->Lines(), compiled, errors);
  if (errors.Count() == 0) {
    SetModalResult(mrOk);
    return;
  }
  ErrorLabel->SetCaption(u' ' + errors.Text().trimmed());
  ErrorPanel->SetVisible(true);
  LayoutPanes();
  PlaceCaretAtError(errors[0]);
}

// "Line <l>/<c>: message": the caret goes to column c of line l, counted from
// the memo's own lines so that line ends of any length fit.
void TbrEditorForm::PlaceCaretAtError(const QString& error) {
  int caret = 0;
  const int slash = error.indexOf(u'/');
  const int colon = error.indexOf(u':', slash);
  if (slash >= 0 && colon > slash) {
    const int line = error.mid(5, slash - 5).trimmed().toInt();
    const int column = error.mid(slash + 1, colon - slash - 1).trimmed().toInt();
    for (int i = 0; i < line - 1 && i < M2->Lines()->Count(); ++i) caret += M2->Lines()->Get(i).size() + 1;
    caret += std::max(column - 1, 0);
  }
  if (M2->CanFocus()) M2->SetFocus();
  activeMemo_ = M2;
  M2->SetSelStart(caret);
  M2->SetSelLength(0);
}

void TbrEditorForm::MemoKeyDown(TObject*, Word& key, TShiftState shift) {
  if (ErrorPanel->Visible()) {
    ErrorPanel->SetVisible(false);
    LayoutPanes();
  }
  // Only the bare Insert key inserts a field; with Shift or Ctrl it keeps its clipboard meaning.
  // Setting key to 0 marks it as used, so the memo does not act on it too.
  if (key == VK_INSERT && !(shift & (ssShift | ssCtrl | ssAlt))) {
    InsDBBtn->Click();
    key = 0;
  } else if (key == VK_RETURN && shift.testFlag(ssCtrl)) {
    OkBtn->Click();
    key = 0;
  } else if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    key = 0;
  }
}

void TbrEditorForm::InsertAtCaret(const QString& text) {
  // Setting an empty selection text would delete what is selected, so an insertion that yields
  // nothing leaves the memo as it is.
  if (!text.isEmpty()) activeMemo_->SetSelText(text);
}

void TbrEditorForm::ScriptBtnClick() {
  if (!memoPane_) {
    // The click may have released the button, yet the script pane cannot be hidden here, so the
    // button is pressed again.
    ScriptBtn->SetDown(true);
    return;
  }
  ShowScriptPane(!ScriptPanel->Visible());
}

void TbrEditorForm::ShowScriptPane(bool shown) {
  ScriptPanel->SetVisible(shown);
  Splitter->SetVisible(shown && memoPane_);
  ScriptBtn->SetDown(shown);
  if (!shown && activeMemo_ == M2) activeMemo_ = M1;
  LayoutPanes();
}

// The script pane is as high as the client area below the splitter's top
// leaves it; without the text pane it takes all the room.
void TbrEditorForm::LayoutPanes() {
  const int width = ClientWidth();
  const int top = ToolPanel->Height();
  const int buttonsTop = ClientHeight() - ButtonPanel->Height();
  ButtonPanel->SetBounds(0, buttonsTop, width, ButtonPanel->Height());
  CancelBtn->SetLeft(width - 83);
  OkBtn->SetLeft(width - 164);
  int bottom = buttonsTop;
  if (ErrorPanel->Visible()) {
    bottom -= ErrorPanel->Height();
    ErrorPanel->SetBounds(0, bottom, width, ErrorPanel->Height());
  }
  if (!memoPane_) {
    // splitterPos_ is left alone on this path, so editing a band does not disturb the position
    // used for objects with two panes.
    ScriptPanel->SetBounds(0, top, width, bottom - top);
    return;
  }
  int textBottom = bottom;
  if (ScriptPanel->Visible()) {
    // The script gets at least 20, and 40 is kept for the splitter and the text. With client
    // height 455, tool bar 28 and buttons 36, position 100 asks for 353, but the limit is 419 - 28
    // - 40 = 351. The inner max matters in a low window, since std::clamp needs its bounds in
    // order.
    const int scriptHeight = std::clamp(ClientHeight() - splitterPos_ - 2, 20, std::max(bottom - top - 40, 20));
    ScriptPanel->SetBounds(0, bottom - scriptHeight, width, scriptHeight);
    textBottom = ScriptPanel->Top() - Splitter->Height();
    Splitter->SetBounds(0, textBottom, width, Splitter->Height());
    // Writes the limited position back, 102 in that example; otherwise a drag past the limit would
    // pile up with every move.
    splitterPos_ = ClientHeight() - scriptHeight - 2;
  }
  M1->SetBounds(0, top, width, textBottom - top);
}

void TbrEditorForm::FormResize() {
  if (!ErrorPanel || !M1) return;
  ErrorPanel->SetVisible(false);
  // The window became too low for the script pane, so the split returns to the middle: a pane of
  // 351 exceeds 340 at client height 380, and the position becomes 190. Otherwise, within the
  // limits of LayoutPanes, the text keeps its height and the script pane takes the difference.
  if (M1->Visible() && ScriptPanel->Height() > ClientHeight() - 40) splitterPos_ = ClientHeight() / 2;
  LayoutPanes();
}
