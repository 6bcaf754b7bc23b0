// TdcDBGrid (see db_grid.h).
#include "controls/grid/db_grid.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/published_access.h"
#include "controls/grid/export_options.h"
#include "controls/grid/grid_companions.h"
#include "controls/grid/grid_data_link.h"
#include "controls/grid/grid_paint_options.h"
#include "controls/grid/ini_attributes.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/grids/grid_data_link.h"  // TActiveRecordScope
#include "platform/ui/grids/inplace_edit.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Bookmark order: 0 and 2 mean the same record.
bool AtOrAfter(int compared) { return compared == 0 || compared == 1 || compared == 2; }

// Disables the data set's controls for its lifetime.
class ControlsDisabled {
public:
  // The data set must not be null: both ends of the guard dereference it. Disable calls are
  // counted by the data set, so guards may nest.
  explicit ControlsDisabled(TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
  // Runs on every way out of the scope, exceptions included. A missed EnableControls would leave
  // all controls on the data set frozen.
  ~ControlsDisabled() { dataSet_->EnableControls(); }
  // A copy would call EnableControls a second time for a single DisableControls and upset the
  // count.
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  // Borrowed; it has to outlive the guard.
  TDataSet* dataSet_;
};

}  // namespace

// Both helpers receive the grid while it is still being constructed and are owned by it, so they
// live exactly as long as the TdcDBGrid part.
TdcDBGrid::TdcDBGrid(TComponent* owner)
    : TdcCustomDBGrid(owner),
      iniAttributes_(std::make_unique<TdcIniAttributes>(this)),
      exportOptions_(std::make_unique<TdcExportOptions>(this)) {}

// Saves the layout in the destructor body, where iniAttributes_ and the base grid with its columns
// still exist. With the attributes disabled nothing is written.
TdcDBGrid::~TdcDBGrid() {
  destroying_ = true;
  if (!iniAttributes_->Enabled()) return;
  // Switched off before the save, so SaveLayoutToIni runs with Enabled() already false.
  iniAttributes_->SetEnabled(false);
  // Destructors are noexcept by default: an exception leaving this one would end the program,
  // hence the catch-all.
  try {
    SaveLayoutToIni();
  } catch (...) {
    // A layout that cannot be written must not stop the window closing.
  }
}

// Loads the stored layout once, for the first window. A window created again later keeps the
// layout the user has by then. The flag is cleared even when the attributes are disabled, so
// enabling them afterwards does not make a later window load anything.
void TdcDBGrid::CreateWnd() {
  TdcCustomDBGrid::CreateWnd();
  if (!firstWindow_) return;
  firstWindow_ = false;
  if (iniAttributes_->Enabled()) LoadLayoutFromIni();
}

// With UseTFields the lines go to the data set's fields (widths, titles,
// order, visibility); otherwise the columns are rebuilt from them.
void TdcDBGrid::ApplySelected() {
  // Widths are about to be replaced, so the base widths of the proportional fit are dropped first
  // on both paths.
  ResetProportionalWidths();
  if (!UseTFields()) {
    LayoutChanged();
    return;
  }
  TDataSet* dataSet = DataLink()->DataSet();
  // Returns without a new layout: with no data set or an empty list there is nothing to hand to
  // the fields.
  if (!dataSet || Selected()->Count() == 0) return;
  ApplySelectedToFields(dataSet, Selected());
  LayoutChanged();
}

// Brings the data set's control lists and fields into line with the grid after the link opens or
// the memo attributes change. The work can lead back here through data set notifications;
// applyingLink_ makes such inner calls return at once.
void TdcDBGrid::ApplyDataSetLink() {
  TDataSet* dataSet = DataLink()->DataSet();
  if (applyingLink_ || !dataSet) return;
  applyingLink_ = true;
  // Clears the flag on return and on exceptions alike. It is declared before the ControlsDisabled
  // guard and so destroyed after it: whatever EnableControls sets off still finds applyingLink_
  // true and cannot start a second pass.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{applyingLink_};
  ResetProportionalWidths();
  // The reset alone changes no column on screen; with proportional resizing the layout has to be
  // computed again from the fresh widths. This happens before the controls are disabled.
  if (Options() & dgProportionalColResize) LayoutChanged();
  ControlsDisabled disabled(dataSet);
  // Entries for fields that are gone are removed from the data set's lookup and control type
  // lists, which matter here because the control information is kept in the data set.
  if (ControlInfoInDataset())
    PruneListsToExistingFields(dataSet, GetLookupFieldsList(dataSet), GetLookupLinksList(dataSet),
                               GetControlTypeList(dataSet));
  const auto calculated = [dataSet] {
    for (const TField* field : *dataSet->Fields())
      if (field->Calculated()) return true;
    return false;
  };
  // In a running program one calculated field is enough to leave the fields as they are; the
  // designer applies the Selected lines regardless. An empty list is skipped before the fields are
  // searched.
  if (Selected()->Count() > 0 && (IsDesigning() || !calculated())) ApplySelected();
}

// The attributes are stored before the link is applied, so the layout made there already sees the
// new value.
void TdcDBGrid::SetMemoAttributes(TdcMemoAttributes value) {
  memoAttributes_ = value;
  if (DataLink()->Active()) ApplyDataSetLink();
  Invalidate();  // memo cells show "(Memo)" or their text
}

// --- Fixed data columns ---

void TdcDBGrid::SetFixedCols(int value) {
  // At least one data column must remain scrollable. With IndicatorOffset() 1 and ColCount() 6, a
  // value of 4 gives 5 and passes, while 5 gives 6 and is refused. The test needs an open link,
  // since ColCount() reflects the fields only then.
  const bool leavesNoScrolling = DataLink()->Active() && value + IndicatorOffset() >= ColCount();
  // Only the designer refuses a value. A running program stores it as given, and ApplyFixedCols
  // decides whether it can be used.
  if (IsDesigning() && (value < 0 || leavesNoScrolling)) {
    MessageDlg(QStringLiteral("Invalid value for FixedCols"), mtWarning, TMsgDlgButtons(mbOK));
    return;
  }
  if (value == fixedCols_) return;
  fixedCols_ = value;
  LayoutChanged();
}

// Hands the wanted count to the base grid, whose own fixed columns include the indicator: offset 1
// and fixedCols_ 2 make 3. A negative count, a closed link or a count that would leave no
// scrolling column keeps the base grid's present number; fixedCols_ itself stays unchanged and is
// tried again at the next width computation.
void TdcDBGrid::ApplyFixedCols() {
  const int wanted = IndicatorOffset() + fixedCols_;
  if (wanted != TCustomGrid::FixedCols() && DataLink()->Active() && fixedCols_ >= 0 && wanted < ColCount())
    TCustomGrid::SetFixedCols(wanted);
  // Goes by the count the base grid really has, not by the wanted one, so a rejected value takes
  // no tab stops away from scrolling columns.
  for (int col = 0; col < TCustomGrid::FixedCols(); ++col) SetTabStops(col, false);
}

// The fixed count is applied after the base class has worked out the columns, because it is
// checked against ColCount().
void TdcDBGrid::ComputeColumnWidths() {
  TdcCustomDBGrid::ComputeColumnWidths();
  ApplyFixedCols();
}

// The layout passes through the indicator alone as the fixed part, which
// puts the current cell back at the start: it keeps its column (a fixed
// data column too, with dgFixedEditable).
void TdcDBGrid::LayoutChanged() {
  // Both positions must be read before the base call, which resets them.
  const int col = Col();
  const int left = LeftCol();
  TdcCustomDBGrid::LayoutChanged();
  if (fixedCols_ <= 0 || !HandleAllocated()) return;
  const int fixed = TCustomGrid::FixedCols();
  // First column that may hold the current cell. With offset 1 and two fixed data columns it is 3,
  // or 1 with dgFixedEditable.
  const int firstCurrent = (Options() & dgFixedEditable) ? IndicatorOffset() : fixed;
  // The new layout may have fewer columns, hence the check against ColCount(). A position that is
  // already right is not set again, which avoids needless cell changes.
  if (col >= firstCurrent && col < ColCount() && col != Col()) SetCol(col);
  // Comes after SetCol, which may itself scroll to bring the cell into view.
  if (left >= fixed && left < ColCount() && left != LeftCol()) SetLeftCol(left);
}

// Finds the column edge under the mouse inside the fixed part, which the base class handles only
// for scrolling columns and rows. The base class still decides everything when either option is
// off or the mouse is beyond the fixed part; the 3 extra pixels let the last fixed column's edge
// be caught from just past the boundary.
void TdcDBGrid::CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                TGridDrawInfo& fixedInfo) {
  const TdcDBGridOptions options = Options();
  const TGridAxisDrawInfo& horz = fixedInfo.Horz;
  if (!(options & dgColumnResize) || !(options & dgFixedResizable) || X >= horz.FixedBoundary + 3) {
    TdcCustomDBGrid::CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, fixedInfo);
    return;
  }
  // The outputs are set to "nothing to size" first, because the return below may leave without
  // calling the base class.
  state = gsNormal;
  index = -1;
  // Column edges are caught in the title area only. Beside the data rows the base class is asked
  // just for row sizing, and only if dgRowResize allows it.
  if (Y >= fixedInfo.Vert.FixedBoundary) {
    if (options & dgRowResize) TdcCustomDBGrid::CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, fixedInfo);
    return;
  }
  const int line = horz.EffectiveLineWidth;
  // Thin lines get a catch zone of 7 pixels placed around the line; lines wider than 6 use their
  // own width. A line of 1 gives zone 7 and back 3.
  const int zone = line > 6 ? line : 7;
  const int back = line > 6 ? 0 : (7 - line) / 2;
  int edge = 0;
  for (int col = 0; col < TCustomGrid::FixedCols(); ++col) {
    edge += ColWidths(col);
    if (col >= IndicatorOffset() && X >= edge - back && X <= edge + zone - back) {
      state = gsColSizing;
      sizingPos = edge;
      // Distance from the mouse to the edge, kept so that the edge does not jump to the mouse when
      // the drag starts. For an edge at 76 and X at 78 it is -2.
      sizingOfs = edge - X;
      index = col;
      return;
    }
    edge += line;
  }
  TdcCustomDBGrid::CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, fixedInfo);
}

TColor TdcDBGrid::GetColumnColor(int ACol) { return ACol <= fixedCols_ ? TitleColor() : Color(); }

// --- Field write-back ---

// OnFieldChanged fires once per edit: from the data set's own report of
// the change, else after the text was written.
void TdcDBGrid::UpdateData() {
  TField* field = SelectedField();
  // The switch means "nothing left to report". It starts true when the editor text equals the
  // field's text, so writing unchanged text raises no event from here.
  BehaviorSwitches[0] = field && field->Text() == CurrentEditText();
  // The switch must be read after WriteEditorText: if the data set reports the change during the
  // write, DoFieldChanged has turned it on and the second call is skipped.
  if (WriteEditorText() && !BehaviorSwitches[0].toBool()) DoFieldChanged(field);
}

void TdcDBGrid::DoFieldChanged(TField* field) {
  // Set before the base call, so it is already on while the OnFieldChanged handler runs.
  BehaviorSwitches[0] = true;
  TdcCustomDBGrid::DoFieldChanged(field);
}

// Null unless the link is active and has a data set. The selection methods use this one test for
// "records can be read".
TDataSet* TdcDBGrid::ActiveDataSet() const {
  TDataSet* dataSet = DataLink()->DataSet();
  return DataLink()->Active() && dataSet ? dataSet : nullptr;
}

// Gives -1 for a closed data set or a null bookmark as well as for a record that is not in the
// list, so callers need no test of their own.
int TdcDBGrid::IndexOfSelected(const TBookmark& bookmark) const {
  if (!ActiveDataSet() || bookmark.IsNull()) return -1;
  return selected_.IndexOf(bookmark);
}

// Lets the handler veto one record through the accept reference; without a handler the answer is
// yes.
bool TdcDBGrid::AskSelect(bool selecting) {
  bool accept = true;
  if (OnMultiSelectRecord) OnMultiSelectRecord(this, selecting, accept);
  return accept;
}

// The caller must have made sure that ActiveDataSet() is not null. A record already in the list is
// neither added twice nor put to the handler again. The anchor is left alone, which SelectRange
// depends on.
void TdcDBGrid::AddCurrent() {
  TDataSet* dataSet = ActiveDataSet();
  const TBookmark bookmark = dataSet->GetBookmark();
  if (IndexOfSelected(bookmark) < 0 && AskSelect(true)) selected_.Add(bookmark);
}

// The state belongs to the whole data set: while any record is being edited or inserted, every row
// asked about through IsRecordSelected also counts as not selected.
bool TdcDBGrid::IsCurrentRecordSelected() {
  const TDataSet* dataSet = ActiveDataSet();
  if (!dataSet || selected_.Empty() || dataSet->State() == dsEdit || dataSet->State() == dsInsert) return false;
  return selected_.Contains(dataSet->GetBookmark());
}

bool TdcDBGrid::IsRecordSelected(int dataRow) {
  const int record = RecordOfDataRow(dataRow);
  // Rows above the data and empty rows below the last buffered record have no record to ask about.
  if (dataRow < 0 || selected_.Empty() || record >= DataLink()->RecordCount()) return false;
  // Makes the row's record the link's active one while the scope lives, so that GetBookmark in
  // IsCurrentRecordSelected reads that row and the data set's cursor need not move.
  TActiveRecordScope scope(DataLink(), record);
  return IsCurrentRecordSelected();
}

void TdcDBGrid::SelectRecord() {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return;
  // Pending changes are settled before the bookmark is taken; for an inserted record there is no
  // settled position to remember until then.
  dataSet->CheckBrowseMode();
  // An existing anchor follows the record selected last, but none is started here: MouseDown does
  // that under msoShiftSelect. The anchor moves even if the handler then refuses the record.
  if (!anchor_.IsNull()) anchor_ = dataSet->GetBookmark();
  AddCurrent();
  InvalidateCurrentRow();
}

// Leaves the list alone if the record is not in it or the handler refuses. Unlike SelectRecord it
// does not touch the anchor.
void TdcDBGrid::UnselectRecord() {
  TDataSet* dataSet = ActiveDataSet();
  const int index = dataSet ? IndexOfSelected(dataSet->GetBookmark()) : -1;
  if (index < 0 || !AskSelect(false)) return;
  selected_.EraseAt(static_cast<std::size_t>(index));
  InvalidateCurrentRow();
}

// The handler is asked once for the whole set and before the data set is checked, so it is also
// called while the data set is closed. OnMultiSelectRecord is not raised for the single records.
void TdcDBGrid::SelectAllRecords() {
  bool accept = true;
  if (OnMultiSelectAllRecords) OnMultiSelectAllRecords(this, true, accept);
  TDataSet* dataSet = ActiveDataSet();
  if (!accept || !dataSet) return;
  // The walk below adds without looking for duplicates, so it has to start from an empty list.
  selected_.Clear();
  const TBookmark saved = dataSet->GetBookmark();
  {
    // Without the guard each step of the walk would update every control on the data set. The
    // block ends before Invalidate, so the repaint is requested with the controls enabled again.
    ControlsDisabled disabled(dataSet);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) selected_.Add(dataSet->GetBookmark());
    // The cursor returns to the user's record while the controls are still disabled, so the walk
    // stays invisible.
    if (!saved.IsNull() && dataSet->BookmarkValid(saved)) dataSet->GotoBookmark(saved);
  }
  Invalidate();
}

// If the handler refuses, the list stays whole. MouseDown goes on to select the clicked record
// either way.
void TdcDBGrid::UnselectAll() {
  bool accept = true;
  if (OnMultiSelectAllRecords) OnMultiSelectAllRecords(this, false, accept);
  if (!accept) return;
  selected_.Clear();
  Invalidate();
}

// Drops the listed records from first to last, both included; first must not come after last. The
// handler is asked for each entry inside the range, and a refused one stays.
void TdcDBGrid::UnselectRange(const TBookmark& first, const TBookmark& last) {
  const TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return;
  // The index advances only past entries that are kept, since erasing moves the next one into
  // place i. With 3, 4, 8 listed and the range 3 to 5, 3 and then 4 are erased at index 0, and 8
  // is kept.
  for (std::size_t i = 0; i < selected_.Items().size();) {
    const TBookmark& entry = selected_.Items()[i];
    const bool inside = AtOrAfter(dataSet->CompareBookmarks(entry, first)) &&
                        AtOrAfter(dataSet->CompareBookmarks(last, entry));
    if (inside && AskSelect(false))
      selected_.EraseAt(i);
    else
      ++i;
  }
  Invalidate();
}

// Selects all records between the two, in whichever direction the user went, and ends on the
// clicked one. From MouseDown, clicked is a reference to anchor_ itself, so nothing in here may
// change the anchor; that is why the walk uses AddCurrent and not SelectRecord.
void TdcDBGrid::SelectRange(const TBookmark& clicked, const TBookmark& anchor) {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet || clicked.IsNull() || anchor.IsNull()) return;
  // Equal bookmarks count as "not first"; both ends then name the same record and the walk adds
  // just that one.
  const bool clickedFirst = dataSet->CompareBookmarks(clicked, anchor) == -1;
  const TBookmark& first = clickedFirst ? clicked : anchor;
  const TBookmark& last = clickedFirst ? anchor : clicked;
  {
    ControlsDisabled disabled(dataSet);
    // Entries already in the range are taken out and added again by the walk. One whose removal
    // the handler refused stays listed, and AddCurrent passes over it.
    UnselectRange(first, last);
    dataSet->GotoBookmark(first);
    for (;;) {
      AddCurrent();
      // For 3 to 5 the walk adds 3, 4 and 5 and stops when 5 compares as equal. Testing "at or
      // after" also stops it if the last record itself is not met, and Eof ends it at the end of
      // the data.
      if (AtOrAfter(dataSet->CompareBookmarks(dataSet->GetBookmark(), last))) break;
      dataSet->Next();
      if (dataSet->Eof()) break;
    }
    dataSet->GotoBookmark(clicked);
  }
  Invalidate();
}

// The list and the anchor name records of the data set as it was: a closed,
// reopened or refreshed data set makes them meaningless.
void TdcDBGrid::DataLinkActiveChanged(bool active) {
  // Emptied before the base call, so that nothing it sets off can compare old bookmarks with the
  // new data. No handler is asked, as a veto could not make the entries valid again.
  selected_.Clear();
  anchor_ = TBookmark();
  TdcCustomDBGrid::DataLinkActiveChanged(active);
  if (active) ApplyDataSetLink();
}

void TdcDBGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  // Copied first because SelectRecord and the assignment further down overwrite anchor_, while the
  // range needs the old end.
  const TBookmark previousAnchor = anchor_;
  // The base class goes first: everything after it works on the data set's current record, which
  // must already be the clicked one.
  TdcCustomDBGrid::MouseDown(button, shift, X, Y);
  ClickCheckBoxCell(button, shift, X, Y);
  TDataSet* dataSet = ActiveDataSet();
  const TGridCoord cell = MouseCoord(X, Y);
  // Titles and the indicator select nothing. The second press of a double click is ignored too;
  // with Ctrl it would undo the toggle made by the first.
  if (!(Options() & dgMultiSelect) || !dataSet || cell.Y < TitleRows() || cell.X < IndicatorOffset() ||
      (shift & ssDouble))
    return;
  const bool toggle = shift & (ssCtrl | ssShift);
  // Left button only, so that a right click does not throw the selection away.
  const bool autoUnselect = (MultiSelectOptions() & msoAutoUnselect) && button == mbLeft;
  if (toggle) {
    if (IsCurrentRecordSelected())
      UnselectRecord();
    else
      SelectRecord();
  } else if (autoUnselect) {
    UnselectAll();
    SelectRecord();
  }
  // A click that neither toggled nor replaced the selection does not move the anchor.
  if (!(MultiSelectOptions() & msoShiftSelect) || !(toggle || autoUnselect)) return;
  // The clicked record becomes the next anchor. After a click on 3, Shift and a click on 7 select
  // 3 to 7; Shift and a click on 9 then work from 7 to 9.
  anchor_ = dataSet->GetBookmark();
  // The old anchor's record may have been deleted since, so its bookmark is checked before the
  // range is walked.
  if ((shift & ssShift) && !previousAnchor.IsNull() && dataSet->BookmarkValid(previousAnchor))
    SelectRange(anchor_, previousAnchor);
}

// Lets a plain Delete on a cell that is not being edited act on the cell's text, by opening the
// in-place editor and passing the key on. Cells with a custom control and memo cells are left out,
// as they do not use that editor for their content.
void TdcDBGrid::EraseCellOnDelete(Word& key, TShiftState shift) {
  if (key != VK_DELETE || shift != TShiftState() || !DataLink()->Active() || !IsEditable() || EditorMode() ||
      CellHasCustomControl(Col(), Row()) || IsMemoCell(Col(), Row()))
    return;
  TryShowEditor();
  TInplaceEdit* editor = InplaceEditor();
  // Opening the editor can fail. The key then stays as it was for the caller to handle.
  if (!editor || !EditorMode()) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack;
  // postEvent would need one on the heap.
  QApplication::sendEvent(editor->Handle(), &press);
  // Marks the key as used, so that the caller does not also treat it as a Delete for the record.
  key = 0;
}

namespace {

// The element enum is registered first because the set type is built on its type information.
const TTypeInfo* SetOf(const QString& setName, const QString& elementName, const QStringList& names) {
  return RegisterSetType(setName, RegisterEnumType(elementName, names));
}

// The initialiser runs once during static initialisation and registers the grid's types,
// properties and events; the bool exists only to give that code a place to run. Enum and set types
// come first, since the property entries take their type information.
const bool db_grid_registered = [] {
  using G = TdcDBGrid;
  const TTypeInfo* lineStyle = RegisterEnumType(QStringLiteral("TdcGridLineStyle"), {"glsSingle", "gls3D", "glsDynamic"});
  const TTypeInfo* memoAttributes = SetOf(QStringLiteral("TdcMemoAttributes"), QStringLiteral("TdcMemoAttribute"),
                                          {"mSizeable", "mWordWrap", "mGridShow", "mViewOnly", "mDisableDialog"});
  const TTypeInfo* editControlOptions =
      SetOf(QStringLiteral("TdcEditControlOptions"), QStringLiteral("TdcEditControlOption"),
            {"ecoCheckboxSingleClick", "ecoSearchOwnerForm", "ecoDisableCustomControls", "ecoDisableDateTimePicker",
             "ecoDisableEditorIfReadOnly"});
  const TTypeInfo* keyOptions = SetOf(QStringLiteral("TdcDBGridKeyOptions"), QStringLiteral("TdcDBGridKeyOption"),
                                      {"dgEnterToTab", "dgAllowDelete", "dgAllowInsert"});
  const TTypeInfo* multiSelectOptions = SetOf(QStringLiteral("TdcMultiSelectOptions"),
                                              QStringLiteral("TdcMultiSelectOption"), {"msoAutoUnselect", "msoShiftSelect"});
  const TTypeInfo* options = SetOf(
      QStringLiteral("TdcDBGridOptions"), QStringLiteral("TdcDBGridOption"),
      {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines",
       "dgTabs", "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgWordWrap",
       "dgPerfectRowFit", "dgMultiSelect", "dgShowFooter", "dgFooter3DCells", "dgNoLimitColSize",
       "dgTrailingEllipsis", "dgShowCellHint", "dgTabExitsOnLastCol", "dgFixedResizable", "dgFixedEditable",
       "dgProportionalColResize", "dgRowResize", "dgRowLinesDisableFixed", "dgColLinesDisableFixed",
       "dgFixedProportionalResize", "dgHideBottomDataLine", "dgDblClickColSizing"});
  const TTypeInfo* alignment =
      RegisterEnumType(QStringLiteral("TAlignment"), {"taLeftJustify", "taRightJustify", "taCenter"});
  const TTypeInfo* indicatorColor = RegisterEnumType(QStringLiteral("TIndicatorColorType"), {"icBlack", "icYellow"});
  const TTypeInfo* padColumnStyle =
      RegisterEnumType(QStringLiteral("TdcPadColumnStyle"), {"pcsPlain", "pcsPadHeader", "pcsPadHeaderAndData"});
  // In the entries below, a null setter marks a part object owned by the grid, which can be read
  // but not replaced. A trailing value is the property's default and has to agree with the
  // member's initial value, such as 15 for DragVertOffset or 1 for TitleLines: change both
  // together.
  const TClassInfo* cls = ClassInfoOf<G>();
  // Properties in the order forms store them.
  RegisterClassInfo<G, TdcCustomDBGrid>(QStringLiteral("TdcDBGrid"))
      .Property(QStringLiteral("DisableThemes"), &G::DisableThemes, &G::SetDisableThemes, false)
      .Property(QStringLiteral("DisableThemesInTitle"), &G::DisableThemesInTitle, &G::SetDisableThemesInTitle, false)
      .Property(QStringLiteral("LineStyle"), lineStyle, &G::LineStyle, &G::SetLineStyle, glsDynamic)
      .Property(QStringLiteral("ControlInfoInDataset"), &G::ControlInfoInDataset, &G::SetControlInfoInDataset, true)
      .Property(QStringLiteral("ControlType"), &G::ControlType, &G::SetControlType)
      .Property(QStringLiteral("PictureMaskFromDataSet"), &G::PictureMaskFromDataSet, &G::SetPictureMaskFromDataSet,
                true)
      .Property(QStringLiteral("PictureMasks"), &G::PictureMasks, &G::SetPictureMasks)
      .Property(QStringLiteral("Selected"), &G::Selected, &G::SetSelected)
      .Property(QStringLiteral("MemoAttributes"), memoAttributes, &G::MemoAttributes, &G::SetMemoAttributes,
                TdcMemoAttributes(mSizeable | mWordWrap))
      .Property(QStringLiteral("IniAttributes"), &G::IniAttributes, nullptr)
      .Property(QStringLiteral("ExportOptions"), &G::ExportOptions, nullptr)
      .Property(QStringLiteral("TitleColor"), ColorType(), &G::TitleColor, &G::SetTitleColor, clBtnFace)
      .Property(QStringLiteral("FixedCols"), &G::FixedCols, &G::SetFixedCols, 0)
      .Property(QStringLiteral("ShowHorzScrollBar"), &G::ShowHorzScrollBar, &G::SetShowHorzScrollBar, true)
      .Property(QStringLiteral("ShowVertScrollBar"), &G::ShowVertScrollBar, &G::SetShowVertScrollBar, true)
      .Property(QStringLiteral("EditControlOptions"), editControlOptions, &G::EditControlOptions,
                &G::SetEditControlOptions, TdcEditControlOptions(ecoSearchOwnerForm))
      .Property(QStringLiteral("IndicatorButton"), &G::IndicatorButton, &G::SetIndicatorButton)
      .Property(QStringLiteral("Anchors"), AnchorsType(), &G::Anchors, &G::SetAnchors)
      .Property(QStringLiteral("BiDiMode"), BiDiModeType(), &G::BiDiMode, &G::SetBiDiMode, bdLeftToRight)
      .Property(QStringLiteral("ParentBiDiMode"), &G::ParentBiDiMode, &G::SetParentBiDiMode, true)
      .Property(QStringLiteral("Align"), AlignType(), &G::Align, &G::SetAlign, alNone)
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &G::BorderStyle, &G::SetBorderStyle, bsSingle)
      .Property(QStringLiteral("Color"), ColorType(), &G::Color, &G::SetColor, clWindow)
      .Property(QStringLiteral("Constraints"), &G::Constraints, nullptr)
      .Property(QStringLiteral("Ctl3D"), &G::Ctl3D, &G::SetCtl3D, true)
      .Property(QStringLiteral("DataSource"), &G::DataSource, &G::SetDataSource)
      .Property(QStringLiteral("DefaultDrawing"), &G::DefaultDrawing, &G::SetDefaultDrawing, true)
      .Property(QStringLiteral("DragCursor"), CursorType(), &G::DragCursor, &G::SetDragCursor, crDrag)
      .Property(QStringLiteral("DragMode"), DragModeType(), &G::DragMode, &G::SetDragMode, dmManual)
      .Property(QStringLiteral("EditCalculated"), &G::EditCalculated, &G::SetEditCalculated, false)
      .Property(QStringLiteral("Enabled"), &G::Enabled, &G::SetEnabled, true)
      .Property(QStringLiteral("Font"), &G::Font, &G::SetFont)
      .Property(QStringLiteral("ImeMode"), ImeModeType(), &G::ImeMode, &G::SetImeMode, imDontCare)
      .Property(QStringLiteral("ImeName"), &G::ImeName, &G::SetImeName)
      .Property(QStringLiteral("KeyOptions"), keyOptions, &G::KeyOptions, &G::SetKeyOptions,
                TdcDBGridKeyOptions(dgAllowDelete | dgAllowInsert))
      .Property(QStringLiteral("MultiSelectOptions"), multiSelectOptions, &G::MultiSelectOptions,
                &G::SetMultiSelectOptions, TdcMultiSelectOptions())
      .Property(QStringLiteral("Options"), options, &G::Options, &G::SetOptions, TdcDBGridOptions::fromInt(7421))
      .Property(QStringLiteral("ParentColor"), &G::ParentColor, &G::SetParentColor, false)
      .Property(QStringLiteral("ParentCtl3D"), &G::ParentCtl3D, &G::SetParentCtl3D, true)
      .Property(QStringLiteral("ParentFont"), &G::ParentFont, &G::SetParentFont)
      .Property(QStringLiteral("ParentShowHint"), &G::ParentShowHint, &G::SetParentShowHint)
      .Property(QStringLiteral("PopupMenu"), &G::PopupMenu, [](G* grid, TPopupMenu* menu) { grid->SetPopupMenu(menu); })
      .Property(QStringLiteral("ReadOnly"), &G::ReadOnly, &G::SetReadOnly, false)
      .Property(QStringLiteral("RowHeightPercent"), &G::RowHeightPercent, &G::SetRowHeightPercent, 100)
      .Property(QStringLiteral("ShowHint"), &G::ShowHint, &G::SetShowHint)
      .Property(QStringLiteral("TabOrder"), &G::TabOrder, &G::SetTabOrder)
      .Property(QStringLiteral("TabStop"), &G::TabStop, &G::SetTabStop)
      .Property(QStringLiteral("TitleAlignment"), alignment, &G::TitleAlignment, &G::SetTitleAlignment, taLeftJustify)
      .Property(QStringLiteral("TitleFont"), &G::TitleFont, &G::SetTitleFont)
      .Property(QStringLiteral("TitleLines"), &G::TitleLines, &G::SetTitleLines, 1)
      .Property(QStringLiteral("TitleButtons"), &G::TitleButtons, &G::SetTitleButtons, false)
      .Property(QStringLiteral("UseTFields"), &G::UseTFields, &G::SetUseTFields, true)
      .Property(QStringLiteral("Visible"), &G::Visible, &G::SetVisible, true)
      .Property(QStringLiteral("LoadAllRTF"), &G::LoadAllRTF, &G::SetLoadAllRTF, false)
      .Property(QStringLiteral("LineColors"), &G::LineColors, nullptr)
      .Property(QStringLiteral("IndicatorColor"), indicatorColor, &G::IndicatorColor, &G::SetIndicatorColor, icBlack)
      .Property(QStringLiteral("IndicatorIconColor"), ColorType(), &G::IndicatorIconColor, &G::SetIndicatorIconColor,
                clBlack)
      .Property(QStringLiteral("ImageList"), &G::ImageList, &G::SetImageList)
      .Property(QStringLiteral("TitleImageList"), &G::TitleImageList, &G::SetTitleImageList)
      .Property(QStringLiteral("FooterColor"), ColorType(), &G::FooterColor, &G::SetFooterColor, clBtnFace)
      .Property(QStringLiteral("FooterCellColor"), ColorType(), &G::FooterCellColor, &G::SetFooterCellColor, clBtnFace)
      .Property(QStringLiteral("FooterHeight"), &G::FooterHeight, &G::SetFooterHeight, 0)
      .Property(QStringLiteral("DragVertOffset"), &G::DragVertOffset, &G::SetDragVertOffset, 15)
      .Property(QStringLiteral("PadColumnStyle"), padColumnStyle, &G::PadColumnStyle, &G::SetPadColumnStyle,
                pcsPadHeaderAndData)
      .Property(QStringLiteral("PaintOptions"), &G::PaintOptions, nullptr)
      .Property(QStringLiteral("HideAllLines"), &G::HideAllLines, &G::SetHideAllLines, false)
      .Property(QStringLiteral("GroupFieldName"), &G::GroupFieldName, &G::SetGroupFieldName);
  // Events, for the family's routines that read a grid's handlers by name.
  PublishEvent(cls, QStringLiteral("OnExportField"), &G::OnExportField);
  // The compiler checks the member pointer but not the string. Routines find the handler by the
  // string, so the two must be renamed together.
  PublishEvent(cls, QStringLiteral("OnExportSYLKFormat"), &G::OnExportSYLKFormat);
  PublishEvent(cls, QStringLiteral("OnMemoOpen"), &G::OnMemoOpen);
  PublishEvent(cls, QStringLiteral("OnMemoClose"), &G::OnMemoClose);
  PublishEvent(cls, QStringLiteral("OnMultiSelectAllRecords"), &G::OnMultiSelectAllRecords);
  PublishEvent(cls, QStringLiteral("OnMultiSelectRecord"), &G::OnMultiSelectRecord);
  PublishEvent(cls, QStringLiteral("OnCreateDateTimePicker"), &G::OnCreateDateTimePicker);
  PublishEvent(cls, QStringLiteral("OnLeftColChanged"), &G::OnLeftColChanged);
  PublishEvent(cls, QStringLiteral("OnRowChanged"), &G::OnRowChanged);
  PublishEvent(cls, QStringLiteral("OnCellChanged"), &G::OnCellChanged);
  PublishEvent(cls, QStringLiteral("OnCalcCellColors"), &G::OnCalcCellColors);
  PublishEvent(cls, QStringLiteral("OnCalcTitleAttributes"), &G::OnCalcTitleAttributes);
  PublishEvent(cls, QStringLiteral("OnColWidthChanged"), &G::OnColWidthChanged);
  PublishEvent(cls, QStringLiteral("OnDrawGroupHeaderCell"), &G::OnDrawGroupHeaderCell);
  PublishEvent(cls, QStringLiteral("OnTitleButtonClick"), &G::OnTitleButtonClick);
  PublishEvent(cls, QStringLiteral("OnColEnter"), &G::OnColEnter);
  PublishEvent(cls, QStringLiteral("OnColExit"), &G::OnColExit);
  PublishEvent(cls, QStringLiteral("OnDrawDataCell"), &G::OnDrawDataCell);
  PublishEvent(cls, QStringLiteral("OnDblClick"), &G::OnDblClick);
  PublishEvent(cls, QStringLiteral("OnDragDrop"), &G::OnDragDrop);
  PublishEvent(cls, QStringLiteral("OnDragOver"), &G::OnDragOver);
  PublishEvent(cls, QStringLiteral("OnEndDrag"), &G::OnEndDrag);
  PublishEvent(cls, QStringLiteral("OnStartDrag"), &G::OnStartDrag);
  PublishEvent(cls, QStringLiteral("OnEnter"), &G::OnEnter);
  PublishEvent(cls, QStringLiteral("OnExit"), &G::OnExit);
  PublishEvent(cls, QStringLiteral("OnKeyDown"), &G::OnKeyDown);
  PublishEvent(cls, QStringLiteral("OnKeyPress"), &G::OnKeyPress);
  PublishEvent(cls, QStringLiteral("OnKeyUp"), &G::OnKeyUp);
  PublishEvent(cls, QStringLiteral("OnCreateHintWindow"), &G::OnCreateHintWindow);
  PublishEvent(cls, QStringLiteral("OnMouseDown"), &G::OnMouseDown);
  PublishEvent(cls, QStringLiteral("OnMouseMove"), &G::OnMouseMove);
  PublishEvent(cls, QStringLiteral("OnMouseUp"), &G::OnMouseUp);
  PublishEvent(cls, QStringLiteral("OnCheckValue"), &G::OnCheckValue);
  PublishEvent(cls, QStringLiteral("OnColumnMoved"), &G::OnColumnMoved);
  PublishEvent(cls, QStringLiteral("OnTopRowChanged"), &G::OnTopRowChanged);
  PublishEvent(cls, QStringLiteral("OnCalcTitleImage"), &G::OnCalcTitleImage);
  PublishEvent(cls, QStringLiteral("OnDrawFooterCell"), &G::OnDrawFooterCell);
  PublishEvent(cls, QStringLiteral("OnDrawTitleCell"), &G::OnDrawTitleCell);
  PublishEvent(cls, QStringLiteral("OnFieldChanged"), &G::OnFieldChanged);
  PublishEvent(cls, QStringLiteral("OnUpdateFooter"), &G::OnUpdateFooter);
  PublishEvent(cls, QStringLiteral("OnBeforePaint"), &G::OnBeforePaint);
  PublishEvent(cls, QStringLiteral("OnURLOpen"), &G::OnURLOpen);
  PublishEvent(cls, QStringLiteral("OnBeforeDrawCell"), &G::OnBeforeDrawCell);
  PublishEvent(cls, QStringLiteral("OnAfterDrawCell"), &G::OnAfterDrawCell);
  PublishEvent(cls, QStringLiteral("OnDitto"), &G::OnDitto);
  return true;
}();

}  // namespace
