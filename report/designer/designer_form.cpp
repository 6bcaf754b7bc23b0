/*
 * Drives the designer window, which edits the report that was current when it was built, one page
 * at a time, in a workspace whose selection and tool live in state_. Menus and keys lead to the
 * same command methods; those that change objects, such as Paste and DeleteSelection, record an
 * undo entry in history_, raise modified_ and redraw. SetCurPage binds the workspace, tabs and
 * inspector to a page, so DeletePage, MovePage and the loading paths clear the history and then go
 * through it. Code that frees pages must not let state_ touch the old one afterwards.
 */
#include "report/designer/designer_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/services/file_dialogs.h"
#include "report/designer/choosers.h"
#include "report/designer/designer_clipboard.h"
#include "report/designer/designer_component.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/designer_page.h"
#include "report/designer/editor_settings.h"
#include "report/designer/expression_builder.h"
#include "report/designer/inspector.h"
#include "report/designer/toolbar_combos.h"
#include "report/windows/docking.h"
#include "report/windows/placement.h"
#include "report/designer/page_tabs.h"
#include "report/designer/small_forms.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/composite_report.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"
#include "report/objects/view.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPoint>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// A click on a dialog form inserts an object that has no size of its own as this square.
constexpr int kUnsizedObjectSide = 36;

// A letter's virtual key code equals its upper-case character, whether or not Shift is down, so
// these combine directly with scCtrl in the table of RunKeyCommand.
constexpr Word KeyZ = 'Z';
constexpr Word KeyY = 'Y';
constexpr Word KeyS = 'S';
constexpr Word KeyO = 'O';
constexpr Word KeyC = 'C';
constexpr Word KeyX = 'X';
constexpr Word KeyV = 'V';
constexpr Word KeyA = 'A';
constexpr Word KeyP = 'P';
constexpr Word KeyF = 'F';
constexpr Word KeyD = 'D';
constexpr Word KeyB = 'B';
constexpr Word KeyI = 'I';
constexpr Word KeyU = 'U';

// One filter entry is a label and a pattern with a bar between them; for "brf" it ends in "
// (*.brf)|*.brf". Entries joined by a further bar make up the whole filter.
QString FileFilter(int text, const char* extension) {
  return LoadLocalizedString(text) + QStringLiteral(" (*.%1)|*.%1").arg(QLatin1String(extension));
}

// Report files first, data dictionaries second.
QString OpenFilter() { return FileFilter(55213, "brf") + u'|' + FileFilter(55215, "brd"); }
// The dialogs count their filters from 1, so this number has to follow the order of the entries in
// OpenFilter.
constexpr int OpenDictionaryFilter = 2;

// Report files, templates, data dictionaries.
QString SaveFilter() { return FileFilter(55213, "brf") + u'|' + FileFilter(55214, "brt") + u'|' + FileFilter(55215, "brd"); }
// Both numbers follow the order in SaveFilter. Report files, entry 1, need no constant: FileSaveAs
// reaches them when neither of the others was chosen.
constexpr int SaveTemplateFilter = 2;
constexpr int SaveDictionaryFilter = 3;

// The chosen name with the extension of its file kind.
QString WithExtension(const QString& fileName, const QString& extension) {
  // Only the last suffix is replaced: "out/sales.north.txt" with "brf" becomes
  // "out/sales.north.brf". A name without a folder gets "./" in front, because path() answers "."
  // for it.
  const QFileInfo chosen(fileName);
  return chosen.path() + u'/' + chosen.completeBaseName() + u'.' + extension;
}

}  // namespace

// The order of construction matters. Tool bars, tabs, status bar and page view come before
// ApplySettings, which presses buttons, writes the units panel and lays out the page. SetCurPage
// follows once the callbacks are in place, since it touches nearly everything built before it.
TbrDesignerForm::TbrDesignerForm(std::uint8_t templateMode)
    : TbrReportDesigner(templateMode), report_(RunState().CurrentReport) {
  // OpenDesigner and EditPreparedPage set the current report before the window is made; a window
  // made any other way without one stops here, before report_ is used.
  if (!report_) throw EInvalidOperation(QStringLiteral("No report to design"));
  if (report_->Pages().Count() == 0) report_->Pages().Add();
  // The designer designs: its pages read their stored margins from the first
  // frame, also when a preview that was drawing pages opened it.
  RunState().PrintingMode = 0;
  SetKeyPreview(true);
  SetClientWidth(900);
  SetClientHeight(700);
  SetWindowState(wsMaximized);
  TbrInsertionDefaults& defaults = InsertionDefaults();
  // 宋体 is always in the list: the font table draws it with the Song face.
  if (defaults.FontName.isEmpty()) defaults.FontName = QStringLiteral("宋体");
  LoadPencilCursor();
  BuildMenus();
  BuildToolBars();
  tabs_ = new TbrPageTabs(this);
  tabs_->SetParent(this);
  tabs_->SetAlign(alBottom);
  tabs_->OnChange = [this](int index) { SetCurPage(index); };
  tabs_->OnMove = [this](int from, int to) { MovePage(from, to); };
  tabs_->SetPopupMenu(PageTabMenu());
  // Below the page tabs.
  statusBar_ = new TStatusBar(this);
  statusBar_->SetParent(this);
  statusBar_->SetAlign(alBottom);
  statusBar_->SetTop(ClientHeight());
  // The first panel shows the units. Its width of 75 is repeated in the OnMouseDown test below, so
  // the two numbers have to change together.
  for (int width : {75, 140, 140, 400}) statusBar_->Panels()->Add()->SetWidth(width);
  // A double-click on the units' panel cycles pixels, millimetres, inches.
  statusBar_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int) { pressOnUnits_ = x < 75; };
  // The double-click event carries no position, so the press before it notes whether it fell on
  // the units panel. The remainder wraps the unit: 0 goes to 1, 1 to 2 and 2 back to 0.
  statusBar_->OnDblClick = [this](TObject*) {
    if (pressOnUnits_) SetUnits((settings_.Units + 1) % 3);
  };
  scrollBox_ = new TScrollBox(this);
  scrollBox_->SetParent(this);
  scrollBox_->SetAlign(alClient);
  scrollBox_->SetColor(clGray);
  pageView_ = new TbrDesignerPage(this, *this);
  pageView_->SetParent(scrollBox_);
  // A resized workspace places the page again (left, right or centred).
  scrollBox_->OnResize = [this](TObject*) { Layout(); };
  pageView_->SetPopupMenu(ObjectMenu());
  OwnerDrawMenus();
  // Each notch of the wheel scrolls the page 8 pixels.
  pageView_->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& handled) { handled = ScrollPage(-8); };
  pageView_->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& handled) { handled = ScrollPage(8); };
  // Edits that start in the workspace go through the same RecordEdit as BeforeChange, but with the
  // objects the workspace names instead of the whole selection.
  state_.BeforeEdit = [this](const std::vector<TbrView*>& objects) {
    RecordEdit(objects);
  };
  ApplySettings(TbrDesignerSettings::Load());
  state_.InsertObject = [this](int tool, const TRect& rect) { InsertObjectAt(tool, rect); };
  // The host's own OnShow runs last, when the font boxes are filled, the wanted side windows are
  // open and the two hooks are stored.
  OnShow = [this](TObject*) {
    fontNameBox_->PopulateFonts();
    fontNameBox_->SetText(InsertionDefaults().FontName);
    fontSizeBox_->SetText(QString::number(InsertionDefaults().FontSize));
    if (InspectorWanted()) OpenInspector();
    if (FieldListWanted()) ShowFieldList();
    // The hooks outlive the window: they reach the designer open at the time.
    DesignerEditorHooks()[ehDataField] = [] {
      if (auto* designer = dynamic_cast<TbrDesignerForm*>(CurrentDesigner())) designer->EditDataField();
    };
    DesignerEditorHooks()[ehFont] = [] {
      if (auto* designer = dynamic_cast<TbrDesignerForm*>(CurrentDesigner())) designer->EditFont();
    };
    if (TbrDesigner* host = TheDesignerComponent(); host && host->OnShow) host->OnShow(this);
  };
  OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  SetCurPage(0);
  ShowDocumentCaption();
  DoCreate();
}

// The shown page goes with the window (the report may go right after it).
TbrDesignerForm::~TbrDesignerForm() {
  // Settings and placements are stored first, while the inspector and the field list they describe
  // still exist; the deletions below would leave nothing to read.
  StoreSettings([this] {
    settings_.Save();
    SaveToolbarPlacements();
    SaveInspectorPlacement();
    SaveFieldListShown();
  });
  delete FieldListWindow();  // its window lives inside this one's
  if (RunState().CurrentPage == CurPage()) RunState().CurrentPage = nullptr;
  // The page view leaves the dialog form's window before that window is deleted, in the same order
  // as in ShowPageWindow.
  if (dialogPage_) pageView_->SetParent(scrollBox_);
  delete dialogPage_;
  delete inspector_;  // its window lives inside this one's
}

// Keeps a copy and passes each value on to where it takes effect: the grid to state_, the pressed
// state to the buttons, the names to the global locale. A setting changed only in settings_
// therefore shows no effect until it comes through here.
void TbrDesignerForm::ApplySettings(const TbrDesignerSettings& settings) {
  settings_ = settings;
  state_.GridSize = settings.GridSize;
  state_.GridAlign = settings.GridAlign;
  gridButton_->SetDown(settings.GridShow);
  gridAlignButton_->SetDown(settings.GridAlign);
  EditAfterInsert = settings.EditAfterInsert;
  SetBandTitles(settings.BandTitles);
  GetLocaleObject().LocalizedPropNames = settings.LocalizedPropNames;
  // Walks the components this window owns, whatever bar they sit on; a button created with another
  // owner would not be reached.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TbrTBButton*>(Components(i))) button->SetGrayedInactive(settings.GrayButtons);
  SetUnits(settings.Units);
  if (pageView_) Layout();
}

void TbrDesignerForm::SetUnits(int units) {
  settings_.Units = units;
  statusBar_->Panels()->Items(0)->SetText(UnitsName(units));
  RefreshInspector();
}

// The scroll bar limits the value to its own range, so at either end the page stays put and the
// wheel still counts as handled. False is returned only when the scroll box has no scroll area
// behind it.
bool TbrDesignerForm::ScrollPage(int dy) {
  auto* scroller = qobject_cast<QAbstractScrollArea*>(scrollBox_->Handle());
  if (!scroller) return false;
  QScrollBar* bar = scroller->verticalScrollBar();
  bar->setValue(bar->value() + dy);
  return true;
}

// With margins of 0 the area scrolls just far enough to show the point. On a dialog form the page
// view sits in a window of its own, so the scroll box is left alone.
void TbrDesignerForm::ScrollIntoView(int x, int y) {
  if (auto* area = qobject_cast<QScrollArea*>(scrollBox_->Handle()); area && !dialogPage_) area->ensureVisible(x, y, 0, 0);
}

// Null when curPage_ lies beyond the last page, which can happen between a change of the page list
// and the next SetCurPage. Callers that dereference the result without a test rely on SetCurPage
// having run with at least one page present.
TbrPage* TbrDesignerForm::CurPage() const {
  return curPage_ < report_->Pages().Count() ? report_->Pages().GetPage(curPage_) : nullptr;
}

// The page before may be gone (the report was replaced): only the new one is touched.
void TbrDesignerForm::SetCurPage(int index) {
  // Needs a report with at least one page: with none the upper bound would be -1, below the lower
  // one, which std::clamp does not permit. This is why ReportReplaced and NewReport add a page
  // first. An index past the end shows the last page.
  curPage_ = std::clamp(index, 0, report_->Pages().Count() - 1);
  state_.SetPage(CurPage());
  state_.ClearSelection();
  // A click inserts the default size on a report page, an empty rectangle
  // (the object's own size) on a dialog form.
  const bool dialog = CurPage()->PageType == ptDialog;
  const TSize insertSize = dialog ? TSize{0, 0} : DefaultInsertSize(state_.GridSize, InsertionDefaults().FontSize);
  state_.InsertWidth = insertSize.cx;
  state_.InsertHeight = insertSize.cy;
  RunState().CurrentPage = CurPage();
  // Has to precede Layout: it creates or deletes dialogPage_, and Layout chooses between the
  // dialog window's client area and the paper size by that pointer.
  ShowPageWindow();
  UpdatePageTabs();
  SortBands(*CurPage());
  Layout();
  RefreshInspector();
}

// The first sub-report object that points at the page lends it its name. Any other page gets the
// localized word and its number counted from one, so index 2 shows 3.
QString TbrDesignerForm::PageTabText(int index) const {
  const TbrPages& pages = report_->Pages();
  for (int p = 0; p < pages.Count(); ++p)
    for (int i = 0; i < pages.GetPage(p)->Count(); ++i) {
      const auto* sub = dynamic_cast<const TbrSubReportView*>(pages.GetPage(p)->Object(i));
      if (sub && sub->SubPage == index) return sub->Name;
    }
  return LoadLocalizedString(55004) + QString::number(index + 1);
}

// Permissions are read once, when the menu is built. AddPage, AddDialogForm and DeletePage test
// them again when they run, which also covers calls that do not come from this menu.
TPopupMenu* TbrDesignerForm::PageTabMenu() {
  auto* menu = new TPopupMenu(this);
  const auto addItem = [this, menu](int caption, bool allowed, std::function<void()> command) {
    return AddMenuItem(this, menu->Items(), caption, std::move(command), scNone, allowed);
  };
  LinkMenuGlyph(addItem(53172, Allows(drAddPages, true), [this] { AddPage(); }), QStringLiteral("ADDPAGE"));
  LinkMenuGlyph(addItem(53192, Allows(drAddPages, true), [this] { AddDialogForm(); }), QStringLiteral("ADDDIALOG"));
  LinkMenuGlyph(addItem(53173, Allows(drDeletePages, true), [this] { DeletePage(); }), QStringLiteral("DELPAGE"));
  if (const std::function<void()> pageOptions = PageOptionsCommand())
    LinkMenuGlyph(addItem(53160, Allows(drPageOptions, true), pageOptions), QStringLiteral("PAGEOPTIONS"));
  return menu;
}

TPopupMenu* TbrDesignerForm::ObjectMenu() {
  auto* menu = new TPopupMenu(this);
  struct StandardItem {
    int caption;
    void (TbrDesignerForm::*command)();
    std::optional<TbrCommandGroup> group;
    const char* glyph;
    TShortCut shortCut = scNone;
  };
  const StandardItem items[] = {
      {53148, &TbrDesignerForm::CutSelection, TbrCommandGroup::CutCopyDelete, "CUT"},
      {53149, &TbrDesignerForm::CopySelection, TbrCommandGroup::CutCopyDelete, "COPY"},
      {53150, &TbrDesignerForm::Paste, TbrCommandGroup::Paste, "PASTE"},
      {53151, &TbrDesignerForm::DeleteSelection, TbrCommandGroup::CutCopyDelete, nullptr, VK_DELETE},
      {53152, &TbrDesignerForm::SelectAll, std::nullopt, "SELECTALL"},
      {0, nullptr, std::nullopt, nullptr},  // the line above Edit
      {53153, &TbrDesignerForm::EditSelectedObject, TbrCommandGroup::Edit, nullptr},
  };
  for (const StandardItem& standard : items) {
    if (!standard.command) {
      AddMenuLine(menu, menu->Items());
      continue;
    }
    // The command is copied into the lambda, because the items array is local and gone by the time
    // the item is clicked.
    TMenuItem* item = AddMenuItem(
        menu, menu->Items(), standard.caption, [this, command = standard.command] { (this->*command)(); },
        standard.shortCut);
    if (standard.group) AddToGroup(*standard.group, item);
    if (standard.glyph) LinkMenuGlyph(item, QString::fromLatin1(standard.glyph));
  }
  // PreparePopup deletes everything past this count before each popup, so items an object added
  // last time do not pile up. Standard items must therefore all be added before this line.
  standardPopupItems_ = menu->Items()->Count();
  menu->OnPopup = [this, menu](TObject*) { PreparePopup(menu); };
  return menu;
}

// Several objects show the top one's items only when all are of its kind
// (add-ins of its class); bands never show theirs for a group.
void TbrDesignerForm::PreparePopup(TPopupMenu* menu) {
  EnableControls();
  TMenuItem* items = menu->Items();
  while (items->Count() > standardPopupItems_) items->Delete(items->Count() - 1);
  const std::vector<TbrView*> selection = state_.Selection();
  if (selection.empty()) return;
  TbrView& top = *selection.back();
  const auto sameKind = [&top](const TbrView* object) {
    // Add-ins of all classes share one type code, so typeid has to tell them apart; for the
    // built-in kinds the code alone is enough.
    return object->TypeCode == top.TypeCode && (top.TypeCode != brtype::AddIn || typeid(*object) == typeid(top));
  };
  const bool allOfItsKind = std::all_of(selection.begin(), selection.end(), sameKind);
  if (selection.size() > 1 && (top.TypeCode == brtype::Band || !allOfItsKind)) return;
  top.AddPopupItems(*menu);
}

// Acts on the last object of the selection only and picks the editor by kind: a sub-report leads
// to the page it prints, an add-in opens its own editor, and the rest go to one of the shared
// hooks, with the memo editor as the default.
void TbrDesignerForm::EditSelectedObject() {
  const std::vector<TbrView*> selection = state_.Selection();
  if (selection.empty() || (selection.back()->Restrictions & rfDontEditContents)) return;
  const TbrView& object = *selection.back();
  if (const auto* sub = dynamic_cast<const TbrSubReportView*>(&object)) {
    SetCurPage(sub->SubPage);
    return;
  }
  if (object.TypeCode == brtype::AddIn) {
    if (Allows(drEditors)) selection.back()->OpenEditor();
    return;
  }
  TbrEditorHook hook = ehMemoEditor;
  if (object.TypeCode == brtype::Picture) hook = ehPicture;
  if (const auto* band = dynamic_cast<const TbrBandView*>(&object)) {
    switch (band->GetBandType()) {
      case btMasterData:
      case btDetailData:
      case btSubDetailData: hook = ehDataSource; break;
      case btCrossData: hook = ehCrossDataSource; break;
      case btGroupHeader: hook = ehUnused; break;  // the group condition's dialog sits in the spare hook
      default: return;  // other bands have nothing to edit
    }
  }
  // The drEditors restriction bars the special editors but not the memo editor. A hook nobody has
  // filled is empty and simply does nothing.
  if (hook != ehMemoEditor && !Allows(drEditors)) return;
  if (const TbrEditorHookMethod& editor = DesignerEditorHooks()[hook]) editor();
}

// A selected object takes precedence. With nothing selected, a dialog form opens its script and a
// report page its options.
void TbrDesignerForm::PageDoubleClicked() {
  if (!state_.Selection().empty()) {
    EditSelectedObject();
    return;
  }
  if (CurPage()->PageType == ptDialog) {
    CurPage()->EditScript();
    return;
  }
  const auto& pageOptions = DesignerWindows().PageOptions;
  if (pageOptions && Allows(drPageOptions, true)) pageOptions(*this);
}

void TbrDesignerForm::EditDataField() {
  const std::vector<TbrView*> selection = state_.Selection();
  if (selection.empty() || !Allows(drEditors) || (selection.back()->Restrictions & rfDontEditContents)) return;
  const QString field = InsertDBField();
  if (field.isEmpty()) return;
  // Recorded only once a field has been chosen, so a cancelled chooser leaves neither an undo
  // entry nor a raised modified_.
  BeforeChange();
  selection.back()->WriteProperty(QStringLiteral("DataField"), Variant(field));
  RedrawPage();
}

void TbrDesignerForm::Preview() {
  auto* report = dynamic_cast<TbrReport*>(report_);
  // Only a plain TbrReport is previewed; a composite report and a template that is no TbrReport
  // are turned away before any state changes.
  if (!report || dynamic_cast<TbrCompositeReport*>(report) || !Allows(drPreview, true)) return;
  struct Resume {
    TbrDesignerForm& form;
    TbrReport& report;
    bool modal;
    // Runs however ShowReport ends, also by an exception. PropertiesHidden is lifted before
    // SetCurPage, whose last step refreshes the inspector, and SetCurPage also sets the current
    // page again, which the build may have changed.
    ~Resume() {
      report.ModalPreview = modal;
      form.previewing_ = false;
      // The build is over: the page reads its stored margins again, not the built ones.
      RunState().PrintingMode = 0;
      if (form.inspector_) form.inspector_->PropertiesHidden = false;
      RunState().CurrentReport = form.report_;
      form.SetCurPage(form.curPage_);
    }
  } resume{*this, *report, report->ModalPreview};
  // The cleanup in Resume runs as soon as ShowReport returns, so the preview is made modal for
  // this one call; the report's own setting comes back afterwards.
  report->ModalPreview = true;
  state_.ClearSelection();
  previewing_ = true;
  if (inspector_) {
    inspector_->PropertiesHidden = true;
    inspector_->RebuildRows();
  }
  pageView_->Invalidate();
  report->ShowReport();
}

void TbrDesignerForm::UpdatePageTabs() {
  QStringList texts;
  for (int i = 0; i < report_->Pages().Count(); ++i) texts << PageTabText(i);
  tabs_->SetTabs(texts, curPage_);
}

// The flag names what is barred, so true means the action is permitted. With templateOnly it must
// also be a template that is being designed: page and file commands are thus refused while a
// single prepared page is edited, where TemplateMode is 0.
bool TbrDesignerForm::Allows(std::uint16_t restriction, bool templateOnly) const {
  return !(DesignerRestrictions() & restriction) && (!templateOnly || TemplateMode() == 1);
}

void TbrDesignerForm::AddPage() {
  if (!Allows(drAddPages, true)) return;
  const int index = report_->Pages().Add();
  report_->Pages().GetPage(index)->CreateUniqueName();
  // A new page whose options are cancelled goes again.
  if (const auto& pageOptions = DesignerWindows().PageOptions) {
    // The options dialog receives only the form, so the new page has to be the shown one while it
    // runs. When it is cancelled, the page goes, the one shown before returns and modified_ is not
    // raised here.
    const int shown = curPage_;
    SetCurPage(index);
    if (!pageOptions(*this)) {
      report_->Pages().Delete(index);
      SetCurPage(shown);
      return;
    }
  }
  modified_ = true;
  SetCurPage(index);
}

void TbrDesignerForm::AddDialogForm() {
  if (!Allows(drAddPages, true)) return;
  const int index = report_->Pages().Add();
  TbrPage& page = *report_->Pages().GetPage(index);
  page.CreateUniqueName();
  page.PageType = ptDialog;
  modified_ = true;
  SetCurPage(index);
}

// Moves the one page view between the scroll box and a separate dialog window, as the type of the
// current page asks. Going from one dialog form to another keeps the window and only gives it new
// bounds, caption and colour.
void TbrDesignerForm::ShowPageWindow() {
  TbrPage& page = *CurPage();
  const bool dialog = page.PageType == ptDialog;
  if (dialog && !dialogPage_) {
    ShowObjectTools(true);
    dialogPage_ = new TbrPageForm(this);
    // The user cannot close this window; it goes when a report page is shown or when the designer
    // itself is destroyed.
    dialogPage_->OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    // The form's window takes the designer's keys: its own window has no menu.
    dialogPage_->SetKeyPreview(true);
    dialogPage_->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    pageView_->SetParent(dialogPage_);
    dialogPage_->Show();
  } else if (!dialog && dialogPage_) {
    ShowObjectTools(false);
    // The page view is moved out before its parent is deleted, and the pointer is set to null
    // because Layout and the destructor decide by it.
    pageView_->SetParent(scrollBox_);
    delete dialogPage_;
    dialogPage_ = nullptr;
  }
  // The workspace shows the form's colour; a report page is white paper.
  pageView_->SetColor(dialog ? static_cast<TColor>(page.Color) : clWhite);
  if (!dialogPage_) return;
  // Detached while the stored bounds are applied. Otherwise SetBounds could fire the handler of
  // the page shown before, which writes to the current page and raises modified_ although the user
  // has only switched pages.
  dialogPage_->OnResize = nullptr;
  dialogPage_->SetBounds(page.WindowLeft, page.WindowTop, page.WindowWidth, page.WindowHeight);
  dialogPage_->SetCaption(page.Caption);
  dialogPage_->SetColor(static_cast<TColor>(page.Color));
  // Moving or sizing the window moves or sizes the dialog form.
  dialogPage_->OnResize = [this](TObject*) {
    TbrPage& shown = *CurPage();
    shown.WindowLeft = dialogPage_->Left();
    shown.WindowTop = dialogPage_->Top();
    shown.WindowWidth = dialogPage_->Width();
    shown.WindowHeight = dialogPage_->Height();
    modified_ = true;
    Layout();
  };
}

void TbrDesignerForm::DeletePage() {
  TbrPages& pages = report_->Pages();
  if (!Allows(drDeletePages, true) || pages.Count() < 2 ||
      MessageDlg(LoadLocalizedString(55005), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  const int doomed = curPage_;
  // Done while the page still exists, since clearing the selection works on its objects.
  state_.ClearSelection();
  pages.Delete(doomed);
  // Sub-reports refer to pages by index and have to follow the deletion. When page 2 goes, objects
  // with SubPage 2 are deleted, 3 becomes 2, and 0 and 1 stay. The inner loop runs backwards so
  // that a deletion does not shift objects still to be visited.
  for (int p = 0; p < pages.Count(); ++p) {
    TbrPage& page = *pages.GetPage(p);
    for (int i = page.Count() - 1; i >= 0; --i) {
      auto* sub = dynamic_cast<TbrSubReportView*>(page.Object(i));
      if (!sub) continue;
      if (sub->SubPage == doomed)
        page.Delete(i);
      else if (sub->SubPage > doomed)
        --sub->SubPage;
    }
  }
  // Undo entries are recorded under a page index, and after a deletion the same index may mean
  // another page.
  history_.Clear();
  modified_ = true;
  SetCurPage(0);
}

void TbrDesignerForm::MovePage(int from, int to) {
  TbrPages& pages = report_->Pages();
  if (from == to || from < 0 || to < 0 || from >= pages.Count() || to >= pages.Count()) return;
  // Maps an old page index to its new one. Moving page 1 to 3 turns 1 into 3, 2 into 1 and 3 into
  // 2; moving 3 to 1 turns 3 into 1, 1 into 2 and 2 into 3. Pages outside the range keep their
  // index. The shown page goes through the same mapping, so the user keeps seeing it.
  const auto newIndex = [from, to](int index) {
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
  };
  for (int p = 0; p < pages.Count(); ++p)
    for (int i = 0; i < pages.GetPage(p)->Count(); ++i)
      if (auto* sub = dynamic_cast<TbrSubReportView*>(pages.GetPage(p)->Object(i))) sub->SubPage = newIndex(sub->SubPage);
  const int shown = newIndex(curPage_);
  pages.Move(from, to);
  history_.Clear();
  modified_ = true;
  SetCurPage(shown);
}

// The page sits left, right or centred in the workspace, at least 10 pixels
// from its left edge; an unlimited height gives three page heights to draw on.
void TbrDesignerForm::Layout() {
  if (dialogPage_) {
    pageView_->SetBounds(0, 0, dialogPage_->ClientWidth(), dialogPage_->ClientHeight());
    pageView_->Invalidate();
    return;
  }
  const TbrPage* page = CurPage();
  const int width = page->PageWidthPixels();
  // With 1000 pixels of workspace and a page of 700 the room is 300: position 3 puts the page at
  // 10, position 4 at 290, any other at 150. A page of 1200 makes the room negative, and the lower
  // bound below brings all three to 10.
  const int room = scrollBox_->ClientWidth() - width;
  const int left = settings_.PagePosition == 3 ? 10 : settings_.PagePosition == 4 ? room - 10 : room / 2;
  const int height = page->PageHeightPixels() * (settings_.UnlimitedHeight ? 3 : 1);
  pageView_->SetBounds(std::max(10, left), 10, width, height);
  pageView_->Invalidate();
}

void TbrDesignerForm::BeforeChange() { RecordEdit(state_.Selection()); }

// The old flag has to be saved before modified_ is raised, because SettleEdit puts it back when
// the edit turns out to have changed nothing. The objects must be passed in before they change.
void TbrDesignerForm::RecordEdit(const std::vector<TbrView*>& objects) {
  modifiedBeforeEdit_ = modified_;
  history_.Record(TbrUndoKind::Edit, curPage_, objects, *CurPage());
  modified_ = true;
}

// Runs at each RedrawPage and so closes the edit that RecordEdit opened. If the history drops the
// entry as unchanged, the report counts as modified only if it did before the edit.
void TbrDesignerForm::SettleEdit() {
  if (history_.DropUnchangedEdit(curPage_, *CurPage())) modified_ = modifiedBeforeEdit_;
}

void TbrDesignerForm::AfterChange() { RedrawPage(); }

void TbrDesignerForm::RedrawPage() {
  SettleEdit();
  pageView_->Invalidate();
  RefreshInspector();
}

// Object names come first, so an object called "Page2" hides the page of that number. Otherwise
// "Page3" shows the page at index 2, "Page" with a missing or unknown number throws, and any other
// unknown name is ignored.
void TbrDesignerForm::SelectObject(const QString& name) {
  if (TbrView* object = CurPage()->FindObject(name)) {
    state_.Select(object);
    RedrawPage();
    return;
  }
  if (!name.startsWith(QStringLiteral("Page"), Qt::CaseInsensitive)) return;
  bool ok = false;
  const int number = name.mid(4).toInt(&ok);
  if (!ok || number < 1 || number > report_->Pages().Count())
    throw EConvertError(QStringLiteral("'%1' is not a page of the report").arg(name));
  SetCurPage(number - 1);
}

QString TbrDesignerForm::InsertDBField() {
  TbrFieldsForm chooser(this);
  if (chooser.ShowModal() != mrOk || chooser.ChosenField.isEmpty()) return QString();
  return u'[' + chooser.ChosenField + u']';
}

QString TbrDesignerForm::InsertExpression() {
  TbrExprForm builder(this);
  if (builder.ShowModal() != mrOk) return QString();
  const QString text = builder.ExprMemo->GetText();
  if (text.isEmpty()) return text;
  // One bracketed expression stays as it is.
  if (text.startsWith(u'[') && text.endsWith(u']') && text.count(u'[') == 1) return text;
  // "[a]+[b]" also begins and ends with brackets but holds two opening ones, so it is wrapped as a
  // whole into "[[a]+[b]]", while "[a]" has already been returned unchanged.
  return u'[' + text + u']';
}

// An undo raises modified_ rather than restoring it, since it may step back past the last save.
// The selection is dropped because the step may have removed or replaced the selected objects.
void TbrDesignerForm::Undo() {
  if (history_.Undo(curPage_, *CurPage())) modified_ = true;
  state_.ClearSelection();
  RedrawPage();
}

void TbrDesignerForm::Redo() {
  if (history_.Redo(curPage_, *CurPage())) modified_ = true;
  state_.ClearSelection();
  RedrawPage();
}

// Two rules apply: drDeleteObjects bars deletion altogether, rfDontDelete protects single objects.
// DeleteSelection and CutSelection stop when nothing is left, so no empty undo entry is recorded.
std::vector<TbrView*> TbrDesignerForm::DeletableSelection() const {
  std::vector<TbrView*> doomed;
  if (!Allows(drDeleteObjects)) return doomed;
  for (TbrView* object : state_.Selection())
    if (!(object->Restrictions & rfDontDelete)) doomed.push_back(object);
  return doomed;
}

// Callers record the undo entry first, because the objects leave the page here and the pointers
// passed in must not be used afterwards.
void TbrDesignerForm::RemoveObjects(const std::vector<TbrView*>& objects) {
  TbrPage& page = *CurPage();
  // The bands a deleted child band continued name none any more.
  for (const TbrView* object : objects)
    if (const auto* child = dynamic_cast<const TbrBandView*>(object); child && child->GetBandType() == btChild)
      for (int i = 0; i < page.Count(); ++i)
        if (auto* band = dynamic_cast<TbrBandView*>(page.Object(i)); band && band->ChildBand == child->Name)
          band->ChildBand.clear();
  // Each deletion shifts the indexes behind it, so the position is looked up by ID just before
  // each call.
  for (TbrView* object : objects) page.Delete(page.FindObjectByID(object->ID));
  modified_ = true;
  UpdatePageTabs();  // a deleted sub-report no longer names its page
  RedrawPage();
}

void TbrDesignerForm::DeleteSelection() {
  const std::vector<TbrView*> doomed = DeletableSelection();
  if (doomed.empty()) return;
  history_.Record(TbrUndoKind::Delete, curPage_, doomed, *CurPage());
  RemoveObjects(doomed);
}

void TbrDesignerForm::CopySelection() {
  const std::vector<TbrView*> selection = state_.Selection();
  if (!selection.empty()) CopyObjectsToClip(selection);
  EnableControls();  // paste now has objects
}

void TbrDesignerForm::CutSelection() {
  const std::vector<TbrView*> doomed = DeletableSelection();
  if (doomed.empty()) return;
  history_.Record(TbrUndoKind::Delete, curPage_, doomed, *CurPage());
  // The clipboard takes the whole selection, including objects that rfDontDelete keeps on the
  // page, and has to be filled before RemoveObjects takes the others away.
  CopyObjectsToClip(state_.Selection());
  RemoveObjects(doomed);
}

void TbrDesignerForm::Paste() {
  if (ClipboardEmpty() || !Allows(drInsertObjects)) return;
  TbrPasteOrigin origin;
  origin.gridSize = state_.GridSize;
  // The workspace's place in the scroll box, or in the dialog form's window.
  const QPoint corner = pageView_->Handle()->mapTo(pageView_->Parent()->Handle(), QPoint(0, 0));
  origin.workspaceLeft = corner.x();
  origin.workspaceTop = corner.y();
  // The first selected band becomes the paste target. The old selection is cleared in the same
  // pass, because the pasted objects arrive selected and should be the only ones.
  for (TbrView* object : state_.Selection()) {
    if (!origin.targetBand && object->TypeCode == brtype::Band) origin.targetBand = object;
    object->Selected = false;
  }
  const std::vector<TbrView*> pasted = PasteObjects(*CurPage(), origin);
  if (pasted.empty()) return;
  SortBands(*CurPage());
  // An insertion is recorded after the objects are on the page, whereas deletions and edits are
  // recorded before the change.
  history_.Record(TbrUndoKind::Insert, curPage_, pasted, *CurPage());
  modified_ = true;
  RedrawPage();
}

void TbrDesignerForm::SelectAll() {
  TbrPage& page = *CurPage();
  for (int i = 0; i < page.Count(); ++i) page.Object(i)->Selected = true;
  RedrawPage();
}

void TbrDesignerForm::MoveSelectionInList(bool toFront) {
  TbrPage& page = *CurPage();
  std::vector<TbrView*> moving;
  for (TbrView* object : state_.Selection())
    if (MayMove(*object)) moving.push_back(object);
  if (moving.empty()) return;
  std::vector<TbrView*> all;
  for (int i = 0; i < page.Count(); ++i) all.push_back(page.Object(i));
  // A single move shifts the positions of other objects too, so the entry covers the whole page
  // and not just the selection.
  history_.Record(TbrUndoKind::ZOrder, curPage_, all, page);
  for (std::size_t n = 0; n < moving.size(); ++n) {
    // Positions are looked up anew because each move changes them. With A B C D and A and C
    // selected, moving to the front gives B C D A and then B D A C; moving to the back uses places
    // 0 and 1 and gives A C B D. Either way A stays before C.
    const int from = page.FindObjectByID(moving[n]->ID);
    page.Move(from, toFront ? page.Count() - 1 : static_cast<int>(n));
  }
  SortBands(page);
  modified_ = true;
  RedrawPage();
}

void TbrDesignerForm::BringToFront() { MoveSelectionInList(true); }

void TbrDesignerForm::SendToBack() { MoveSelectionInList(false); }

namespace {

// Takes the style of the last objects formatted.
void StyleNewObject(TbrView& object) {
  const TbrInsertionDefaults& style = InsertionDefaults();
  if (object.TypeCode != brtype::AddIn) object.FrameWidth = style.FrameWidth;
  object.FrameColor = style.FrameColor;
  object.FillColor = style.FillColor;
  // Must come after the general frame width above, which it replaces: lines keep a width of their
  // own among the defaults.
  if (object.TypeCode == brtype::Line) object.FrameWidth = style.LineWidth;
  // Everything below is for memo objects only, and the static_cast to TbrMemoView relies on this
  // return.
  if (object.TypeCode != brtype::Memo) return;
  object.FrameTyp = style.FrameTyp;
  object.WriteProperty(QStringLiteral("Font.Name"), Variant(style.FontName));
  object.WriteProperty(QStringLiteral("Font.Size"), Variant(style.FontSize));
  object.WriteProperty(QStringLiteral("Font.Color"), Variant(static_cast<int>(style.FontColor)));
  auto& memo = static_cast<TbrMemoView&>(object);
  memo.Font().SetStyle(style.FontStyle);
  // Without a remembered character set the font keeps the one it has.
  if (style.Charset) memo.Font().SetCharset(*style.Charset);
  memo.Alignment = style.MemoAlignment;
}

// A line runs from the press to the release along its longer direction.
TRect LineBounds(const TRect& drag) {
  int left = drag.Left, top = drag.Top, width = drag.Right - drag.Left, height = drag.Bottom - drag.Top;
  // Equal lengths count as vertical. A press at (100,50) with release at (40,45) is horizontal:
  // left becomes 40 and the width 60, while top stays 50 and the height turns into 5. The line
  // thus keeps the level of the press even when the mouse drifts upwards.
  const bool horizontal = std::abs(width) > std::abs(height);
  if (width < 0) {
    width = -width;
    if (horizontal) left = drag.Right;
  }
  if (height < 0) {
    height = -height;
    if (!horizontal) top = drag.Bottom;
  }
  return TRect{left, top, left + width, top + height};
}

// The band type's name without blanks, each word after one capitalised.
QString BandBaseName(int bandType) {
  // A type name such as "Page header" would give "PageHeader"; the first letter stays as it is,
  // since only a blank turns capitalising on.
  QString name;
  bool capital = false;
  for (const QChar c : BandTypeName(bandType)) {
    if (c == u' ') {
      capital = true;
      continue;
    }
    name += capital ? c.toUpper() : c;
    capital = false;
  }
  return name;
}

// Looks through the pages for a sub-report object that points at this one. InsertObjectAt passes
// the answer to the band type chooser.
bool SubReportPrints(const TbrPages& pages, int pageIndex) {
  for (int p = 0; p < pages.Count(); ++p)
    for (int i = 0; i < pages.GetPage(p)->Count(); ++i) {
      const auto* sub = dynamic_cast<const TbrSubReportView*>(pages.GetPage(p)->Object(i));
      if (sub && sub->SubPage == pageIndex) return true;
    }
  return false;
}

}  // namespace

std::unique_ptr<TbrView> NewBand(int bandType) {
  std::unique_ptr<TbrView> object = CreateObjectOfType(brtype::Band, QString());
  static_cast<TbrBandView*>(object.get())->SetBandType(bandType);
  // Set here so that the band's own base name is in place when InsertObjectAt asks for a unique
  // name.
  object->BaseName = BandBaseName(bandType);
  return object;
}

bool TbrDesignerForm::TakesDroppedFields() const {
  return Allows(drInsertObjects) && CurPage()->PageType != ptDialog && !previewing_;
}

void TbrDesignerForm::InsertFieldObject(const QString& field, const TRect& rect) {
  if (!TakesDroppedFields()) return;
  // The editor stays closed even with EditAfterInsert on, because the text is already known and is
  // filled in below.
  if (TbrView* inserted = InsertObjectAt(brtype::Memo, rect, false)) {
    inserted->Memo->SetText(u'[' + field + u']');
    RedrawPage();
  }
}

// Makes the object the tool stands for, gives it name, bounds and style, and only then hands it to
// the page, which owns it from then on. Null means the insertion was barred, cancelled or not
// possible; each of these returns comes before the page is changed.
TbrView* TbrDesignerForm::InsertObjectAt(int tool, const TRect& rect, bool openEditor) {
  if (!Allows(drInsertObjects)) return nullptr;
  TbrPage& page = *CurPage();
  std::unique_ptr<TbrView> object;
  if (tool == brtype::Band) {
    int bandType = btMasterData;
    const auto& choose = DesignerWindows().ChooseBandType;
    if (!choose || !choose(bandType, SubReportPrints(report_->Pages(), curPage_))) return nullptr;
    object = NewBand(bandType);
  } else if (tool >= AddInToolBase) {
    // Tool numbers from AddInToolBase upwards are indexes into the registered add-ins, so
    // AddInToolBase + 2 stands for the add-in at index 2; lower ones are the object's type code
    // itself.
    const TbrAddInObjectInfo& addIn = AddInObject(tool - AddInToolBase);
    object = CreateObjectOfType(brtype::AddIn, addIn.ClassName);
    for (int i = 0; i < page.Count(); ++i)
      if (page.Object(i)->AddInClass == addIn.ClassName && (page.Object(i)->Flags & OnePerPageFlag)) {
        Application->MessageBox(QString(LoadLocalizedString(55442)).replace(QStringLiteral("%s"), addIn.ClassName),
                                LoadLocalizedString(brstr::Error), MB_ICONERROR);
        return nullptr;
      }
  } else {
    object = CreateObjectOfType(tool, QString());
  }
  if (!object) return nullptr;
  // The page this sub-report prints does not exist yet. It is appended further down, so the
  // present count is the index it will get: with two pages SubPage becomes 2, the third page. No
  // page may be added in between.
  if (auto* sub = dynamic_cast<TbrSubReportView*>(object.get())) sub->SubPage = report_->Pages().Count();
  object->CreateUniqueName();
  TRect bounds = tool == LineTool ? LineBounds(rect) : rect;
  // A side of zero length means a click instead of a drag, so the object's own size is used. Lines
  // are left out, because a straight line naturally has no width or no height.
  if (tool != LineTool && (bounds.Right == bounds.Left || bounds.Bottom == bounds.Top)) {
    const bool sized = object->Width > 0 && object->Height > 0;
    bounds.Right = bounds.Left + (sized ? object->Width : kUnsizedObjectSide);
    bounds.Bottom = bounds.Top + (sized ? object->Height : kUnsizedObjectSide);
  }
  object->SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
  StyleNewObject(*object);
  state_.ClearSelection();
  object->Selected = true;
  TbrView* inserted = page.Add(std::move(object));
  if (tool == brtype::SubReport) report_->Pages().GetPage(report_->Pages().Add())->CreateUniqueName();
  SortBands(page);
  history_.Record(TbrUndoKind::Insert, curPage_, {inserted}, page);
  modified_ = true;
  if (tool == brtype::SubReport) UpdatePageTabs();
  if (state_.Tool == SelectTool) SetTool(SelectTool, false);
  RedrawPage();
  // Comes last, because EditSelectedObject finds its object through the selection. For a new
  // sub-report it shows the page just added; on dialog forms nothing opens.
  if (openEditor && EditAfterInsert && CurPage()->PageType != ptDialog) EditSelectedObject();
  return inserted;
}

// Only a file write error turns into a message and false; any other exception passes through to
// the caller.
bool SaveDesignerFile(const std::function<void()>& save) {
  try {
    save();
  } catch (const EFileWriteError& e) {
    ShowMessage(QStringLiteral("不能保存文件\n") + FileWriteFailureText(e.Path(), e.ErrorNumber()));
    return false;
  }
  return true;
}

// The file name, modified_ and the caption change only after the write has succeeded, so a failed
// save leaves the report under its old name and still modified.
bool TbrDesignerForm::SaveReport(const QString& fileName) {
  if (!SaveDesignerFile([&] { report_->SaveToFile(fileName); })) return false;
  report_->FileName = fileName;
  modified_ = false;
  ShowDocumentCaption();
  return true;
}

bool TbrDesignerForm::OpenReport(const QString& fileName) {
  state_.SetPage(nullptr);  // loading frees the pages: the shown one must not be touched after
  if (!report_->LoadFromFile(fileName, TbrReportTemplate::TLoadPurpose::Edit)) {
    // The page is asked for anew instead of being remembered from before the load, whose pointer
    // might no longer be valid.
    state_.SetPage(CurPage());
    return false;
  }
  ReportReplaced();
  return true;
}

// The old pages are gone: the workspace lets go of the one it showed first.
void TbrDesignerForm::ReportReplaced() {
  state_.SetPage(nullptr);
  if (report_->Pages().Count() == 0) report_->Pages().Add();
  history_.Clear();
  modified_ = false;
  SetCurPage(0);
  ShowDocumentCaption();
}

QString TbrDesignerForm::CurDocName() const { return report_->FileName; }

// One prepared page has no file of its own.
void TbrDesignerForm::ShowDocumentCaption() {
  const QString name = TemplateMode() ? QFileInfo(CurDocName()).fileName() : LoadLocalizedString(brstr::Untitled);
  SetCaption(LoadLocalizedString(53080) + QStringLiteral(" - ") + name);
}

bool TbrDesignerForm::FileSave() {
  if (!Allows(drSave)) return false;
  // The localized untitled text serves as the mark of a report without a file; NewReport and
  // LoadFromTemplate set it. Testing it before HostSaves means that a host's handler receives such
  // a report with saveAs true.
  if (CurDocName() == LoadLocalizedString(brstr::Untitled)) return FileSaveAs();
  if (HostSaves()) return HostSave(false);
  return SaveReport(CurDocName());
}

// The event takes a TbrReport, so any other kind of template is saved through the designer's own
// dialogs even when the host has a handler.
bool TbrDesignerForm::HostSaves() const {
  const TbrDesigner* host = TheDesignerComponent();
  return host && host->OnSaveReport && dynamic_cast<TbrReport*>(report_);
}

// Call only after HostSaves has answered true: the component, its handler and the cast are used
// here without a test. A handler that leaves saved alone counts as successful, and the name it
// sets is taken over only for a save under a new name.
bool TbrDesignerForm::HostSave(bool saveAs) {
  QString name = CurDocName();
  bool saved = true;
  TheDesignerComponent()->OnSaveReport(*dynamic_cast<TbrReport*>(report_), name, saveAs, saved);
  if (!saved) return false;
  if (saveAs) report_->FileName = name;
  modified_ = false;
  ShowDocumentCaption();
  return true;
}

bool TbrDesignerForm::FileSaveAs() {
  if (!Allows(drSave)) return false;
  if (HostSaves()) return HostSave(true);
  TSaveDialog dialog(this);
  if (const TbrDesigner* host = TheDesignerComponent()) dialog.SetInitialDir(host->SaveDir);
  dialog.SetFilter(SaveFilter());
  dialog.SetDefaultExt(QStringLiteral("brf"));
  dialog.SetOptions(ofOverwritePrompt | ofHideReadOnly);
  if (CurDocName() != LoadLocalizedString(brstr::Untitled)) dialog.SetFileName(CurDocName());
  if (!dialog.Execute()) return false;
  auto* report = dynamic_cast<TbrReport*>(report_);
  if (dialog.FilterIndex() == SaveDictionaryFilter && report) {
    // A dictionary file is no save of the report: it stays modified.
    const QString name = WithExtension(dialog.FileName(), QStringLiteral("brd"));
    SaveDesignerFile([&] { report->DataDictionary().SaveToFile(name); });
    // To AskToSave and FormCloseQuery, false means the report is not saved, so whatever was
    // waiting for the answer does not go ahead.
    return false;
  }
  if (dialog.FilterIndex() == SaveTemplateFilter) {
    const auto& saveTemplate = DesignerWindows().SaveTemplate;
    // A template is no save of the report either: its edits still wait.
    return saveTemplate && saveTemplate(*this, WithExtension(dialog.FileName(), QStringLiteral("brt")));
  }
  return SaveReport(WithExtension(dialog.FileName(), QStringLiteral("brf")));
}

bool TbrDesignerForm::FileOpen() {
  // The permission is tested first, so the user is not asked about saving for an action that is
  // barred anyway.
  if (!Allows(drOpenFiles, true) || !AskToSave()) return false;
  const TbrDesigner* host = TheDesignerComponent();
  auto* report = dynamic_cast<TbrReport*>(report_);
  if (host && host->OnLoadReport && report) {
    QString name;
    // Starts as true, so a handler that has loaded the report need not set it. The handler works
    // on the report directly, and ReportReplaced then binds the window to the new pages.
    bool opened = true;
    host->OnLoadReport(*report, name, opened);
    if (!opened) return false;
    report_->FileName = name;
    ReportReplaced();
    return true;
  }
  TOpenDialog dialog(this);
  if (host) dialog.SetInitialDir(host->OpenDir);
  dialog.SetFilter(OpenFilter());
  dialog.SetOptions(ofHideReadOnly | ofFileMustExist);
  if (!dialog.Execute()) return false;
  if (dialog.FilterIndex() == OpenDictionaryFilter && report) {
    report->LoadShowingFailure([&] { report->DataDictionary().LoadFromFile(dialog.FileName()); }, dialog.FileName());
    // A dictionary goes into the report that is already open, so the caller is told that no other
    // report was opened.
    return false;
  }
  return OpenReport(dialog.FileName());
}

void TbrDesignerForm::NewReport() {
  if (!Allows(drNewReport, true) || !AskToSave()) return;
  history_.Clear();
  // The workspace lets go of its page before Clear removes it; SetCurPage binds it again once the
  // new page has been added.
  state_.SetPage(nullptr);
  report_->Clear();
  report_->Pages().GetPage(report_->Pages().Add())->CreateUniqueName();
  report_->FileName = LoadLocalizedString(brstr::Untitled);
  modified_ = false;
  SetCurPage(0);
  ShowDocumentCaption();
}

void TbrDesignerForm::LoadFromTemplate(const QString& fileName) {
  if (!report_->LoadShowingFailure([&] { report_->LoadTemplate(fileName, nullptr, nullptr, true); })) return;
  // Marked as untitled so that FileSave asks for a name instead of writing over the template file.
  report_->FileName = LoadLocalizedString(brstr::Untitled);
  ReportReplaced();
}

TModalResult TbrDesignerForm::SaveQuestion() const {
  const QString text = LoadLocalizedString(55306) + u' ' + LoadLocalizedString(55336) + u' ' +
                       QFileInfo(CurDocName()).fileName() + u'?';
  return MessageDlg(text, mtConfirmation, mbYesNoCancel);
}

// True means the caller may go on: nothing has changed, the user gave the changes up, or the save
// succeeded. A save that fails or is cancelled in its dialog counts like Cancel and keeps the
// report.
bool TbrDesignerForm::AskToSave() {
  if (!modified_) return true;
  switch (SaveQuestion()) {
    case mrYes: return FileSave();
    case mrNo: return true;
    default: return false;
  }
}

void TbrDesignerForm::FormCloseQuery(bool& canClose) {
  // Nothing to keep: a prepared page is kept by the preview's own question.
  if (!modified_ || TemplateMode() != 1 || !Allows(drSave)) return;
  if (const TbrDesigner* host = TheDesignerComponent(); host && !host->CloseQuery) return;
  // Unlike AskToSave, answering no also sets the modal result to mrCancel, which OpenDesigner
  // hands on to its caller. canClose is then left as it came in.
  switch (SaveQuestion()) {
    case mrYes: canClose = FileSave(); break;
    case mrNo: SetModalResult(mrCancel); break;
    default: canClose = false; break;
  }
}

bool TbrDesignerForm::RunKeyCommand(TShortCut shortCut) {
  // The whole shortcut has to match, modifiers included: Delete alone deletes, Shift+Delete cuts.
  // Keys that are not in the table return false, and FormKeyDown goes on to the arrow keys.
  const std::pair<TShortCut, void (TbrDesignerForm::*)()> commands[] = {
      {VK_DELETE, &TbrDesignerForm::DeleteSelection},
      {VK_ESCAPE, &TbrDesignerForm::ResetTool},
      {scCtrl | KeyZ, &TbrDesignerForm::Undo},
      {scCtrl | KeyY, &TbrDesignerForm::Redo},
      {scCtrl | KeyC, &TbrDesignerForm::CopySelection},
      {scCtrl | VK_INSERT, &TbrDesignerForm::CopySelection},
      {scCtrl | KeyX, &TbrDesignerForm::CutSelection},
      {scShift | VK_DELETE, &TbrDesignerForm::CutSelection},
      {scCtrl | KeyV, &TbrDesignerForm::Paste},
      {scShift | VK_INSERT, &TbrDesignerForm::Paste},
      {scCtrl | KeyA, &TbrDesignerForm::SelectAll},
      {scCtrl | KeyS, &TbrDesignerForm::SaveCommand},
      {scCtrl | KeyO, &TbrDesignerForm::OpenCommand},
      {scCtrl | KeyP, &TbrDesignerForm::Preview},
      {scCtrl | KeyF, &TbrDesignerForm::AllFrames},
      {scCtrl | KeyD, &TbrDesignerForm::NoFrames},
      {scCtrl | KeyB, &TbrDesignerForm::ToggleBold},
      {scCtrl | KeyI, &TbrDesignerForm::ToggleItalic},
      {scCtrl | KeyU, &TbrDesignerForm::ToggleUnderline},
      {VK_RETURN, &TbrDesignerForm::EditSelectedObject},
      {VK_INSERT, &TbrDesignerForm::ShowFieldList},
      {VK_F11, &TbrDesignerForm::OpenInspector},
  };
  for (const auto& [key, command] : commands)
    if (key == shortCut) {
      (this->*command)();
      return true;
    }
  return false;
}

void TbrDesignerForm::FormKeyDown(Word& key, TShiftState shift) {
  // Enter in a toolbar box applies the box rather than opening an editor.
  if (key == VK_RETURN && ActiveControl() == fontSizeBox_) {
    ApplyFontSize();
    key = 0;
    return;
  }
  if (key == VK_RETURN && ActiveControl() == frameWidthBox_) {
    SetFrameWidth(frameWidthBox_->GetText());
    key = 0;
    return;
  }
  // The key is left as it is, so the font name box still receives Enter itself; in the two cases
  // above, setting it to 0 marks it as used up.
  if (key == VK_RETURN && ActiveControl() == fontNameBox_) return;
  // Ctrl+1 .. Ctrl+9: the frame width.
  if (shift == TShiftState(ssCtrl) && key >= '1' && key <= '9') {
    // Digit keys have the code of their character, so Ctrl+3 puts "3" in the box, and the width is
    // then applied as if it had been typed there.
    frameWidthBox_->SetText(QString(QChar(key)));
    SetFrameWidth(frameWidthBox_->GetText());
    key = 0;
    return;
  }
  if (RunKeyCommand(ShortCut(key, shift))) {
    key = 0;
    return;
  }
  int dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    default: return;
  }
  key = 0;
  // Ctrl or Shift moves the selected objects; without either the arrow goes to JumpToNearest, with
  // Alt as its last argument. Shift alone passes true as the third argument of NudgeSelection,
  // while Ctrl passes false, also when both are held.
  if (shift & (ssCtrl | ssShift))
    state_.NudgeSelection(dx, dy, !(shift & ssCtrl));
  else
    JumpToNearest(dx, dy, shift & ssAlt);
  RedrawPage();
}

void TbrDesignerForm::CMDialogKey(TMessage& message) {
  Word key = static_cast<Word>(message.WParam);
  // Arrow keys arrive here as dialog keys and would otherwise move the focus between controls.
  // They are handed to FormKeyDown instead, and the result of 1 reports them as handled.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    FormKeyDown(key, KeyDataToShiftState(message.LParam));
    message.Result = 1;
    return;
  }
  TbrReportDesigner::CMDialogKey(message);
}

// Shared by all designer windows and kept between them, so a new window starts with the style used
// last; the constructor sets the font name only when it is still empty.
TbrInsertionDefaults& InsertionDefaults() {
  static TbrInsertionDefaults defaults;
  return defaults;
}

// Entries may be empty, so the methods above test each one before calling it: without a page
// options dialog AddPage just adds the page, and without a band chooser no band is inserted.
TbrDesignerWindows& DesignerWindows() {
  static TbrDesignerWindows windows;
  return windows;
}

// Must run before OpenDesigner, which answers mrCancel as long as no class is stored. The window
// is returned as a bare pointer, and RunDesigner takes ownership of it.
void RegisterDesignerForm() {
  DesignerClass() = [](std::uint8_t templateMode) -> TbrReportDesigner* { return new TbrDesignerForm(templateMode); };
}
