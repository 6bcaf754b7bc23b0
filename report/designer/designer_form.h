// TbrDesignerForm: the report designer window on the engine's contract. It
// shows one page of the current report in its workspace, where objects are
// selected, moved and sized with the mouse and keys, keeps the undo and redo
// histories, and opens and saves report files.
#pragma once

#include "platform/ui/controls/shortcut.h"
#include "platform/ui/core/keys.h"
#include "report/designer/designer_contract.h"
#include "report/designer/undo_history.h"
#include "report/designer/workspace_state.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class TPopupMenu;
class TScrollBox;
class TbrPageTabs;
class TbrDesignerPage;
class TbrPage;
class TbrReportTemplate;
class TbrView;

class TbrDesignerForm : public TbrReportDesigner {
public:
  explicit TbrDesignerForm(std::uint8_t templateMode);
  ~TbrDesignerForm() override;

  bool GetModified() override { return modified_; }
  void SetModified(bool value) override { modified_ = value; }
  void BeforeChange() override;
  void AfterChange() override;
  void RedrawPage() override;
  // An object of the shown page, or "Page" + N (1-based) to show page N;
  // raises EConvertError for a page text that is no page number.
  void SelectObject(const QString& name) override;
  QString InsertDBField() override { return QString(); }
  QString InsertExpression() override { return QString(); }

  TbrReportTemplate& Report() const { return *report_; }
  int CurPageIndex() const { return curPage_; }
  TbrPage* CurPage() const;
  void SetCurPage(int index);
  TbrWorkspaceState& Workspace() { return state_; }
  TbrDesignerPage* PageView() const { return pageView_; }
  TbrUndoHistory& History() { return history_; }

  void Undo();
  void Redo();
  void DeleteSelection();
  // The designer clipboard: copy replaces it by the selection; cut copies and
  // deletes in one undo step; paste appends its objects, selected, at the
  // visible top-left corner or on the selected band's top.
  void CopySelection();
  void CutSelection();
  void Paste();
  void SelectAll();
  // Z-order: the selection goes to the top or bottom of the list, in order.
  void BringToFront();
  void SendToBack();
  // Writes the report through a temporary file renamed over the target;
  // false, with an error shown and nothing marked saved, when that fails.
  bool SaveReport(const QString& fileName);
  // Replaces the report by the file's; false when it cannot be read.
  bool OpenReport(const QString& fileName);
  // The report file shown, or "Untitled" before it has one.
  QString CurDocName() const;

  // The File commands: each true when the report was written (or opened).
  bool FileSave();
  bool FileSaveAs();
  bool FileOpen();
  // The page commands. Deleting asks first and removes the sub-report
  // objects that print the page; the other sub-reports keep their pages.
  void AddPage();
  void DeletePage();
  // "页" + number, or the name of the sub-report object printing the page.
  QString PageTabText(int index) const;

  // Before a command that replaces the report: false when the user cancels
  // or the asked-for save did not happen.
  bool AskToSave();

private:
  // The selected objects a delete may remove.
  std::vector<TbrView*> DeletableSelection() const;
  void RemoveObjects(const std::vector<TbrView*>& objects);
  void MoveSelectionInList(bool toFront);
  // The command of a key, run; false when the key has none.
  bool RunKeyCommand(TShortCut shortCut);
  void SaveCommand() { FileSave(); }
  void OpenCommand() { FileOpen(); }
  void FormKeyDown(Word& key, TShiftState shift);
  void FormCloseQuery(bool& canClose);
  // Yes, No or Cancel to saving the changes.
  TModalResult SaveQuestion() const;
  void Layout();
  void UpdatePageTabs();
  // Add page and delete page, on the tabs' right button.
  TPopupMenu* PageTabMenu();

  TbrReportTemplate* report_;
  int curPage_ = 0;
  bool modified_ = false;
  TbrWorkspaceState state_;
  TbrUndoHistory history_;
  TScrollBox* scrollBox_ = nullptr;
  TbrPageTabs* tabs_ = nullptr;
  TbrDesignerPage* pageView_ = nullptr;
};

// Makes this window the engine's designer class (the application's start-up).
void RegisterDesignerForm();
