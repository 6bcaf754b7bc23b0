// TbrEditorForm ("文本编辑器"): edits an object's text and its script in two
// panes. The script is compiled on OK; an error keeps the window open with
// the message shown and the caret at the place the compiler names. Bands and
// dialog controls have no text pane: their script fills the window.
#pragma once

#include "platform/ui/core/keys.h"
#include "report/designer/designer_contract.h"

class TButton;
class TLabel;
class TMemo;
class TPanel;
class TSpeedButton;

class TbrEditorForm : public TbrObjEditorForm {
public:
  explicit TbrEditorForm(TComponent* owner);

  // The modal result; with mrOk the texts are in the object.
  TModalResult ShowEditor(TbrView* object) override;

  TPanel* ToolPanel;
  TSpeedButton* InsExprBtn;
  TSpeedButton* InsDBBtn;
  TSpeedButton* CutBtn;
  TSpeedButton* CopyBtn;
  TSpeedButton* PasteBtn;
  TSpeedButton* WordWrapBtn;
  TSpeedButton* ScriptBtn;
  TMemo* M1;          // the text
  TPanel* Splitter;
  TPanel* ScriptPanel;
  TMemo* M2;          // the script
  TPanel* ErrorPanel;
  TLabel* ErrorLabel;
  TPanel* ButtonPanel;
  TButton* OkBtn;
  TButton* CancelBtn;

  // Compiles the script; closes with mrOk only when it has no error.
  void OkBtnClick(TObject* sender);
  // The memo the commands act on: the one last entered.
  TMemo* ActiveMemo() const { return activeMemo_; }

private:
  void MemoKeyDown(TObject* sender, Word& key, TShiftState shift);
  void ScriptBtnClick();
  void ShowScriptPane(bool shown);
  void InsertAtCaret(const QString& text);
  // The caret at "Line <l>/<c>: ..." of the first error; at the start without "/".
  void PlaceCaretAtError(const QString& error);
  void FormResize();
  // Places the panes between the tool bar and the buttons.
  void LayoutPanes();
  void StoreTexts();

  TbrView* object_ = nullptr;
  bool memoPane_ = true;
  bool scriptShown_ = true;
  int splitterPos_ = 0;  // the splitter's top
  bool dragging_ = false;
  int pressY_ = 0;
  TMemo* activeMemo_ = nullptr;
};
