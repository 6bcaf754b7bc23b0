// TbrDesignerForm: the report designer window on the engine's contract. It
// shows one page of the current report in its workspace, where objects are
// selected, moved, sized and inserted with the mouse and keys, keeps the
// undo and redo histories and the clipboard, opens and saves report files,
// and binds the object inspector to the selection. Its menus and toolbars
// are built in designer_frame.cpp, the formatting and alignment commands
// in designer_formatting.cpp, the insert-fields layout in
// designer_insert_fields.cpp.
#pragma once

#include "platform/ui/controls/shortcut.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/geometry.h"
#include "report/designer/designer_contract.h"
#include "report/designer/editor_settings.h"
#include "report/designer/undo_history.h"
#include "report/designer/workspace_state.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TCanvas;
class TColorSelector;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TbrComboBox;
class TbrDock;
class TbrFontComboBox;
class TbrInspForm;
class TbrTBButton;
class TbrToolBar;
class TScrollBox;
class TStatusBar;
class TbrPageTabs;
class TbrDesignerPage;
class TbrPage;
class TbrPageForm;
class TbrReportTemplate;
class TbrView;
class TControl;
struct TbrPropRec;

// The style new objects take: the last one used (process-wide).
struct TbrInsertionDefaults {
  QString FontName;  // set when a designer window opens
  int FontSize = 10;
  TColor FontColor = 0;
  std::uint16_t FrameTyp = 0;
  float FrameWidth = 1;
  float LineWidth = 2;
  TColor FrameColor = 0;
  TColor FillColor = clNone;
  TFontStyles FontStyle;
  std::optional<TFontCharset> Charset;  // the engine's default until a font dialog changes it
  int MemoAlignment = 0;  // the text object's alignment word
};
TbrInsertionDefaults& InsertionDefaults();

// The dialogs of the designer built beside it, set by their module. A menu
// command whose dialog is not set stays disabled; the band tool inserts
// nothing without its band-type dialog.
class TbrDesignerForm;
// What the insert-fields dialog chose.
struct TbrInsertedFields {
  QString DataSetEntry;  // as the dictionary lists it
  TComponent* DataSet = nullptr;
  QStringList Fields;
  bool Horizontal = true;
  bool WithHeaders = false;
  bool WithBand = false;
};

struct TbrDesignerWindows {
  // The type of a new band; false when cancelled. subReportPage tells that
  // the current page is printed by a sub-report object.
  std::function<bool(int& bandType, bool subReportPage)> ChooseBandType;
  using Command = std::function<void(TbrDesignerForm&)>;
  Command NewFromTemplate;
  // On the current page; true when accepted.
  std::function<bool(TbrDesignerForm&)> PageOptions;
  Command ReportOptions;
  Command DataDictionary;
  Command DesignerOptions;
  Command FieldList;
  Command InsertFields;
  Command About;
  // Writes the report as a template (the file name ends with ".brt"); false when cancelled.
  std::function<bool(TbrDesignerForm&, const QString& fileName)> SaveTemplate;
};
TbrDesignerWindows& DesignerWindows();

// A menu item of the designer's menus, appended to parent; a command
// without its dialog, or one the designer's restrictions bar, stays disabled.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, int caption, std::function<void()> command,
                       TShortCut shortCut = scNone, bool allowed = true);
TMenuItem* AddMenuLine(TComponent* owner, TMenuItem* parent);

class TbrDesignerForm : public TbrReportDesigner {
public:
  explicit TbrDesignerForm(std::uint8_t templateMode);
  ~TbrDesignerForm() override;

  bool GetModified() override { return modified_; }
  void SetModified(bool value) override { modified_ = value; }
  void BeforeChange() override;
  void AfterChange() override;
  void RedrawPage() override;
  // An object of the shown page, else "Page" + N (1-based) shows page N;
  // raises EConvertError for a page text that is no page number.
  void SelectObject(const QString& name) override;
  // The field chooser's "[field]"; empty when cancelled.
  QString InsertDBField() override;
  // The expression builder's text, bracketed unless it is one "[...]" already.
  QString InsertExpression() override;

  TbrReportTemplate& Report() const { return *report_; }
  int CurPageIndex() const { return curPage_; }
  TbrPage* CurPage() const;
  void SetCurPage(int index);
  TbrWorkspaceState& Workspace() { return state_; }
  TbrDesignerPage* PageView() const { return pageView_; }
  TStatusBar* StatusBar() const { return statusBar_; }
  TbrComboBox* FontSizeBox() const { return fontSizeBox_; }
  TbrFontComboBox* FontNameBox() const { return fontNameBox_; }
  TbrComboBox* FrameWidthBox() const { return frameWidthBox_; }
  TbrUndoHistory& History() { return history_; }
  TbrInspForm* Inspector() const { return inspector_; }
  // The objects toolbar's button of a tool (SelectTool, 0 .. 4, add-ins).
  TbrTBButton* ToolButton(int tool) const;
  // Picks the tool a press on the page uses; sticky keeps it after inserting.
  void SetTool(int tool, bool sticky);
  bool EditAfterInsert = true;
  // The settings kept between runs take effect.
  void ApplySettings(const TbrDesignerSettings& settings);
  const TbrDesignerSettings& Settings() const { return settings_; }
  // The units of the lengths in the inspector and the status bar.
  void SetUnits(int units);

  // Creates the tool's object in the rectangle, selected, as one undo step;
  // with EditAfterInsert its editor opens unless told otherwise. Null when
  // nothing was inserted.
  TbrView* InsertObjectAt(int tool, const TRect& rect, bool openEditor = true);
  // A field dropped from the field list: a text object showing "[field]".
  bool TakesDroppedFields() const;
  void InsertFieldObject(const QString& field, const TRect& rect);
  // Writes the value into the property of every selected object (the page
  // when nothing is selected) as one undo step; the new style of fonts and
  // colours becomes the insertion default.
  void ApplyProperty(const QString& name, const Variant& value);
  // Fills the inspector from the selection, or from the page without one.
  void RefreshInspector();

  // Text objects for the fields of a data set from the page's top-left
  // margin, with headers and the bands that print them when asked, as one
  // undo step.
  void InsertFieldObjects(const TbrInsertedFields& fields);
  // Formatting of the selection as one undo step; bands and objects that may
  // not be modified keep theirs, and the text commands touch text objects only.
  void SetFontStyle(TFontStyle style, bool on);
  // 0 left, 1 right, 2 centre, 3 justified.
  void SetTextAlignment(int horizontal);
  void SetFrameSides(std::uint16_t sides, bool on);
  // The font dialog on the selected text objects: only what the dialog
  // changed is written, as one undo step.
  void EditFont();
  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 double.
  void SetFrameStyle(std::uint16_t style);
  // 0 top, 1 centre, 2 bottom.
  void SetVerticalAlignment(int vertical);
  void SetRotated(bool on);
  // The frame width box's text; it also becomes the width of new frames or lines.
  void SetFrameWidth(const QString& text);
  void FitToGrid();
  // The alignment palette, against the top selected object; objects that
  // may not move stay. Aligning left or right edges with a band selected
  // lays the band's objects side by side from that margin.
  enum TbrAlignCommand {
    AlignLeftEdges = 1,
    AlignHorizontalCentres,
    CenterHorizontally,
    SpaceHorizontally,
    AlignRightEdges,
    AlignTops,
    AlignVerticalCentres,
    CenterVertically,
    SpaceVertically,
    AlignBottomEdges
  };
  void AlignSelection(int command);
  // Arrow keys without Ctrl or Shift and one object selected: the nearest
  // object in the direction is selected instead, or with place the selected
  // object is put against it.
  void JumpToNearest(int dx, int dy, bool place);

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
  // Save as and Open also write and read the data dictionary (.brd), which
  // neither saves nor replaces the report.
  bool FileSave();
  bool FileSaveAs();
  bool FileOpen();
  // An empty report of one page, after asking to save the changes.
  void NewReport();
  // The template file's report replaces this one, untitled, without asking.
  void LoadFromTemplate(const QString& fileName);
  // Builds the report and shows it in the preview window; the designer's
  // page and inspector rest meanwhile.
  void Preview();
  bool Previewing() const { return previewing_; }
  // The editor of the top selected object (its text, picture or data source).
  void EditSelectedObject();
  // A double-click on the page: the selected object's editor, or on an
  // empty spot of a report page the page options.
  void PageDoubleClicked();
  // The data-field editor: the field chooser's pick becomes the top selected
  // object's DataField, as one undo step.
  void EditDataField();
  // The page commands. Deleting asks first and removes the sub-report
  // objects that print the page; the other sub-reports keep their pages.
  void AddPage();
  // A dialog-form page, shown in a window of its own.
  void AddDialogForm();
  void DeletePage();
  // Moves page from to place to; the page shown stays shown, sub-reports
  // keep printing the pages they printed, and the histories are emptied.
  void MovePage(int from, int to);
  // "页" + number, or the name of the sub-report object printing the page.
  QString PageTabText(int index) const;

  // The status bar: the selection's place and size, and the one selected
  // object's name with its band type or first text line. The workspace
  // shows it again after painting: some objects take their size when drawn.
  void ShowStatus();

  // While dragging near or past the edge of the visible area, the workspace
  // scrolls the point (workspace client coordinates) into view.
  void ScrollIntoView(int x, int y);

  // With the field list over the inspector's column, the two share the
  // workspace's height: the field list keeps its height at the top or the
  // bottom (whichever it was nearer), the inspector takes the rest. The
  // window manager has the last word on where windows go.
  void StackToolWindows();

  // Before a command that replaces the report: false when the user cancels
  // or the asked-for save did not happen.
  bool AskToSave();

protected:
  // Arrows are the workspace's keys whichever control has the focus: they
  // never move the focus between the window's controls.
  void CMDialogKey(TMessage& message) override;

private:
  void BuildMenus();
  void FormatSelection(const std::function<void(TbrView&)>& change);
  // An edit of the objects on the shown page: one undo step, the report
  // marked changed. Redrawing the page settles it: an edit that changed
  // nothing takes back its step and its change mark.
  void RecordEdit(const std::vector<TbrView*>& objects);
  void SettleEdit();
  // The top selected text object's style and alignment become those of new text objects.
  void RememberTextStyle();
  void LayBandRow(const TbrView& band, bool fromLeft);
  // The window's command on this designer; empty while the window is not set.
  std::function<void()> WindowCommand(const TbrDesignerWindows::Command& window);
  std::function<void()> PageOptionsCommand();
  void BuildToolBars();
  // In full mode the extra tools hold the insert-fields tool.
  bool HasExtraTools() const;
  // The six toolbars, whose placements are kept between runs.
  QStringList ToolbarNames() const;
  void SaveToolbarPlacements();
  TbrToolBar* AddToolBar(const QString& name, int caption);
  TbrTBButton* AddToolButton(TbrToolBar* bar, const QString& glyph, int hint, std::function<void()> command);
  TbrTBButton* AddToggleButton(TbrToolBar* bar, const QString& glyph, int hint, int groupIndex);
  // The formatting buttons show the style of the one selected object.
  void ShowSelectionStyle();
  // 0 nothing, 1 one band, 2 one text object, 4 one other object, 8 several;
  // plus 0x10 while the designer clipboard holds objects.
  int SelectionKind() const;
  // Toolbar controls, menu items and popup items follow the selection kind
  // through their command group.
  enum class TbrCommandGroup { Frame, Text, Order, CutCopyDelete, Paste, Edit, Undo, Redo };
  bool GroupEnabled(TbrCommandGroup group, int kind) const;
  void AddToGroup(TbrCommandGroup group, TControl* control);
  void AddToGroup(TbrCommandGroup group, TMenuItem* item);
  void EnableControls();
  // Before the page's right-button menu shows: the standard items enabled,
  // then the selected object's own items.
  void PreparePopup(TPopupMenu* menu);
  void AddObjectTool(TbrToolBar* bar, int tool, const QString& glyph, const QString& hint);
  // The objects toolbar offers the report tools on a report page and the
  // dialog controls on a dialog form; the select tool stays, and is taken
  // when the tool in use goes.
  void ShowObjectTools(bool dialogForm);
  // Opens the colour palette under the button; the colour picked goes to the property.
  void PickColor(TControl* button, const QString& property);
  // "设计器 - " and the file name of the report.
  void ShowDocumentCaption();
  // Each toolbar's item of the Toolbars menu ticked while its toolbar shows.
  void TickToolbarItems();
  // The help button stays down while the what's-this mode lasts.
  void StartHelpTool();
  void OpenInspector();
  // The inspector shows with the window unless it was closed when the last one went.
  static bool InspectorWanted();
  // The inspector's place, split position and visibility, kept between runs.
  void SaveInspectorPlacement();
  // The field list opens with a template's window when it was open as the last one closed.
  bool FieldListWanted() const;
  // Notes whether the field list is open, for the next window.
  void SaveFieldListShown() const;
  // The field list's window while it is open, else null.
  TForm* FieldListWindow() const;
  // Lengths show in other units than pixels: a report page and units set.
  bool LengthsConverted() const;
  // Scrolls the workspace down by dy pixels (up when negative); false
  // before the workspace has its window.
  bool ScrollPage(int dy);
  // The property row the inspector changed.
  void InspectorPropertyChanged(int row);
  // The inspector's "Page" + N for the page, else the selected object's name.
  QStringList InspectableNames() const;
  // The editor hook a property row without its own editor opens.
  std::function<void()> PropertyEditor(const TbrView* object, const TbrPropRec& property) const;
  // The selected objects a delete may remove.
  std::vector<TbrView*> DeletableSelection() const;
  void RemoveObjects(const std::vector<TbrView*>& objects);
  void MoveSelectionInList(bool toFront);
  // The command of a key, run; false when the key has none.
  bool RunKeyCommand(TShortCut shortCut);
  // False when DesignerRestrictions has the bit, or for a template command
  // while one prepared page is edited.
  bool Allows(std::uint16_t restriction, bool templateOnly = false) const;
  // Key commands that return nothing.
  void SaveCommand() { FileSave(); }
  void OpenCommand() { FileOpen(); }
  void ResetTool() { SetTool(SelectTool, false); }
  void AllFrames();
  void ApplyFontSize();
  void NoFrames();
  // The style's button flips and the selection follows it.
  void ToggleStyle(int button);
  void ToggleBold() { ToggleStyle(0); }
  void ToggleItalic() { ToggleStyle(1); }
  void ToggleUnderline() { ToggleStyle(2); }
  // On a report page: the field list window.
  void ShowFieldList();
  // After the report was replaced: its first page, no history, unmodified.
  void ReportReplaced();
  // The host's TbrDesigner saves through its event instead of the dialogs.
  bool HostSaves() const;
  bool HostSave(bool saveAs);
  // A control the restrictions bar is hidden when the host asks so, else disabled.
  void Gate(TControl* control, bool allowed);
  void FormKeyDown(Word& key, TShiftState shift);
  void FormCloseQuery(bool& canClose);
  // Yes, No or Cancel to saving the changes.
  TModalResult SaveQuestion() const;
  void Layout();
  // A dialog-form page moves the workspace into a window of the page's
  // bounds; a report page brings it back into the scroll box.
  void ShowPageWindow();
  void UpdatePageTabs();
  // Add page and delete page, on the tabs' right button.
  TPopupMenu* PageTabMenu();
  // The menus' items draw themselves (designer_menus.cpp): the main menu's
  // drop-downs, the page's and the page tabs' right-button menus.
  void OwnerDrawMenus();
  // The item shows the glyph of the toolbar button of that glyph's name.
  TMenuItem* LinkMenuGlyph(TMenuItem* item, const QString& glyph);
  TbrTBButton* MenuGlyphButton(const TMenuItem* item) const;
  void DrawMenuItem(const TMenuItem& item, TCanvas* canvas, const TRect& rect, bool selected) const;
  // Cut, copy, paste, delete, select all, a line and edit, on the page's right
  // button; the selected object's own items follow them.
  TPopupMenu* ObjectMenu();

  TbrReportTemplate* report_;
  int curPage_ = 0;
  bool modified_ = false;
  // The change mark before the edit step that is not yet settled.
  bool modifiedBeforeEdit_ = false;
  TbrWorkspaceState state_;
  TbrUndoHistory history_;
  TScrollBox* scrollBox_ = nullptr;
  TbrPageTabs* tabs_ = nullptr;
  // The Toolbars menu's items with the names of their toolbars.
  std::vector<std::pair<TMenuItem*, QString>> toolbarItems_;
  TbrDesignerSettings settings_;
  bool pressOnUnits_ = false;
  // Set while the toolbar shows the selection's style: the boxes' own change notifications apply nothing.
  bool showingStyle_ = false;  // the last press on the status bar was on the units' panel
  TbrTBButton* gridButton_ = nullptr;
  TbrTBButton* gridAlignButton_ = nullptr;
  TStatusBar* statusBar_ = nullptr;
  TbrDesignerPage* pageView_ = nullptr;
  TbrPageForm* dialogPage_ = nullptr;
  TbrInspForm* inspector_ = nullptr;
  TColorSelector* colorSelector_ = nullptr;
  TMainMenu* mainMenu_ = nullptr;
  TbrDock* topDock_ = nullptr;
  TbrDock* leftDock_ = nullptr;
  TbrDock* rightDock_ = nullptr;
  std::array<TbrTBButton*, 3> styleButtons_{};      // bold, italic, underline
  std::array<TbrTBButton*, 4> alignmentButtons_{};  // by horizontal alignment
  std::array<TbrTBButton*, 4> frameButtons_{};      // top, left, bottom, right
  std::array<TbrTBButton*, 3> verticalButtons_{};   // top, centre, bottom
  TbrTBButton* rotateButton_ = nullptr;
  std::array<TbrTBButton*, 3> colorButtons_{};      // font, fill, frame colour
  // Enabling by command group: each member's setter.
  std::vector<std::pair<TbrCommandGroup, std::function<void(bool)>>> groupMembers_;
  int standardPopupItems_ = 0;  // the object menu's items before the object's own
  TbrComboBox* frameWidthBox_ = nullptr;
  int toggleGroups_ = 10;                           // above the shared groups
  TbrFontComboBox* fontNameBox_ = nullptr;
  TbrComboBox* fontSizeBox_ = nullptr;
  std::vector<std::pair<int, TbrTBButton*>> toolButtons_;
  // The toolbar buttons by the name of their glyph, and the menu items showing one.
  std::map<QString, TbrTBButton*> commandButtons_;
  std::vector<std::pair<const TMenuItem*, QString>> menuGlyphs_;
  QString colorProperty_;
  bool previewing_ = false;
  std::unique_ptr<QObject> helpModeWatch_;  // lets the help button up when the mode ends
};

// A band of the type, named after it once it gets its unique name.
std::unique_ptr<TbrView> NewBand(int bandType);

// Makes this window the engine's designer class (the application's start-up).
void RegisterDesignerForm();

// Runs save, which writes a file whole or not at all (a report, a template,
// a dictionary). A file that could not be written is shown, named with why
// (FileWriteFailureText), and answers false.
bool SaveDesignerFile(const std::function<void()>& save);
