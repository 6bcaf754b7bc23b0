// TdcCustomDBGrid: construction, the properties, the option mapping onto the
// platform grid, the layout rebuild and the row heights. Columns, the data
// link and painting are in grid_column.cpp, grid_sync.cpp, cell_painting.cpp
// and grid_painting.cpp.
#include "controls/grid/custom_db_grid.h"

#include "controls/foundation/intl.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/expand_button.h"
#include "controls/grid/grid_companions.h"
#include "controls/grid/grid_keyboard_hook.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

constexpr TdcDBGridOptions kDefaultOptions = TdcDBGridOptions::fromInt(7421);

// Options whose change rebuilds the layout.
constexpr TdcDBGridOptions kLayoutOptions =
    TdcDBGridOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines | dgRowLines |
                     dgRowSelect | dgAlwaysShowSelection | dgPerfectRowFit | dgShowFooter |
                     dgProportionalColResize);

// Translates the grid's own options into the base grid's. SetOptions is its caller; the
// constructor lists the base flags itself.
TGridOptions PlatformOptions(TdcDBGridOptions value) {
  TGridOptions result;
  if (value & dgColLines) result |= goFixedVertLine | goVertLine;
  if (value & dgRowLines) result |= goHorzLine;
  // This flag works the other way round: the fixed row keeps its horizontal line unless
  // dgRowLinesDisableFixed is set, even when dgRowLines is off.
  if (!(value & dgRowLinesDisableFixed)) result |= goFixedHorzLine;
  // Columns are moved by the grid's own drag (with its image and groups).
  if (value & dgColumnResize) result |= goColSizing;
  if (value & dgRowResize) result |= goRowSizing;
  if (value & dgTabs) result |= goTabs;
  if (value & dgRowSelect) result |= goRowSelect;
  // Row selection wins over editing: dgEditing together with dgRowSelect gives goRowSelect without
  // goEditing.
  if ((value & dgEditing) && !(value & dgRowSelect)) result |= goEditing;
  if (value & dgAlwaysShowEditor) result |= goAlwaysShowEditor;
  return result;
}

}  // namespace

// --- TdcGridLineColors ---

TdcGridLineColors::TdcGridLineColors(TdcCustomDBGrid* grid) : grid_(grid) {}

// Copies the four members directly rather than through the setters, so the grid is invalidated
// once and not up to four times. A null source or one of another class fails the cast and goes to
// the base Assign.
void TdcGridLineColors::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdcGridLineColors*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  dataColor_ = other->dataColor_;
  highlightColor_ = other->highlightColor_;
  shadowColor_ = other->shadowColor_;
  fixedColor_ = other->fixedColor_;
  Changed();
}

// Works without a grid: the colours are then just stored and nothing is repainted.
void TdcGridLineColors::Changed() {
  if (grid_) grid_->Invalidate();
}

// Generates one setter per colour. Setting the value already held returns early, so it causes no
// repaint.
#define LINE_COLOR_SETTER(Name, member) \
  void TdcGridLineColors::Set##Name(TColor value) { \
    if (value == member) return; \
    member = value; \
    Changed(); \
  }
LINE_COLOR_SETTER(DataColor, dataColor_)
LINE_COLOR_SETTER(HighlightColor, highlightColor_)
LINE_COLOR_SETTER(ShadowColor, shadowColor_)
LINE_COLOR_SETTER(FixedColor, fixedColor_)
#undef LINE_COLOR_SETTER

// --- Construction ---

TdcCustomDBGrid::TdcCustomDBGrid(TComponent* owner) : TCustomGrid(owner), dc_(std::make_unique<Private>()) {
  Private& d = *dc_;
  // This switches off the base grid's drawing. The DefaultDrawing property of this class is a
  // separate flag in Private, and its setter leaves the base value alone.
  TCustomGrid::SetDefaultDrawing(false);
  d.options = kDefaultOptions;
  SetScrollBars(ssHorizontal);
  TCustomGrid::SetOptions(TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing |
                                       goEditing | goTabs));
  SetRowCount(2);
  SetColCount(2);
  // DataSource(), DataLink(), FieldCount() and Fields() all go through this link without testing
  // it, so it has to exist before any of them is called.
  d.dataLink = std::make_unique<TdcGridDataLink>(this);
  SetColor(clWindow);
  SetParentColor(false);
  d.titleFont = std::make_unique<TFont>();
  d.titleFont->Assign(Font());
  // Installed after the first Assign, so copying the initial font does not count as a deliberate
  // choice. Later changes set titleFontSet, except those CMFontChanged makes under
  // settingTitleFont. The layout depends on this font only while titles are shown.
  d.titleFont->OnChange = [this](TObject*) {
    if (!dc_->settingTitleFont) dc_->titleFontSet = true;
    if (dc_->options & dgTitles) LayoutChanged();
  };
  SetFixedColor(clBtnFace);
  HideEditor();
  d.selected = std::make_unique<TStringList>();
  d.controlType = std::make_unique<TStringList>();
  d.pictureMasks = std::make_unique<TStringList>();
  d.emptyColumn = std::make_unique<TdcColumn>(nullptr, QString());
  // Must precede the paint options, which receive a raw pointer to it. GetPaintCanvas also falls
  // back on its canvas for measuring text outside painting.
  d.paintBitmap = std::make_unique<TBitmap>(1, 1);
  d.paintOptions = std::make_unique<TdcGridPaintOptions>(this, d.paintBitmap.get());
  d.lineColors = std::make_unique<TdcGridLineColors>(this);
}

TdcCustomDBGrid::~TdcCustomDBGrid() {
  // Another grid holding the focus keeps the shared hook.
  TdcGridKeyboardHook::Remove(this);
  // DataSource() reads through the link, so the source is fetched and told to forget this grid
  // before the link is detached.
  if (TDataSource* source = DataSource()) source->RemoveFreeNotification(this);
  dc_->dataLink->Detach();
}

// LayoutChanged returns at once while csLoading is set, so property changes made during loading
// take effect in the single rebuild here, after the base has finished its own loading step.
void TdcCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  LayoutChanged();
  if (Parent() && dc_->paintOptions->HasBackground()) dc_->paintOptions->BuildBackgroundBitmaps(true);
}

// Drops references to components that are being destroyed. The data source, the button and both
// image lists are not owned by the grid, so without this their pointers would dangle.
void TdcCustomDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomGrid::Notification(component, operation);
  if (operation != opRemove || !dc_) return;
  // Goes through the setter rather than just clearing a pointer, so the link is switched over and
  // DataLinkActiveChanged runs as for any other change of source.
  if (dc_->dataLink && component == DataSource()) SetDataSource(nullptr);
  if (component == dc_->indicatorButton) dc_->indicatorButton = nullptr;
  if (component == dc_->imageList) dc_->imageList = nullptr;
  if (component == dc_->titleImageList) dc_->titleImageList = nullptr;
}

// LayoutChanged does nothing without a window handle, so whatever was set before this point is
// laid out now. The scroll bar and current row are brought up to date after that.
void TdcCustomDBGrid::CreateWnd() {
  TCustomGrid::CreateWnd();
  LayoutChanged();
  UpdateVertScrollBar();
  CheckRowChanged();
}

// --- Data ---

TDataSource* TdcCustomDBGrid::DataSource() const { return dc_->dataLink->DataSource(); }

void TdcCustomDBGrid::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  // Has to come before the link is switched, because DataSource() would return the new source
  // afterwards and the old one would keep notifying this grid.
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  dc_->dataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  DataLinkActiveChanged(dc_->dataLink->Active());
}

TdcGridDataLink* TdcCustomDBGrid::DataLink() const { return dc_->dataLink.get(); }
int TdcCustomDBGrid::FieldCount() const { return dc_->dataLink->FieldCount(); }
// The index counts data columns from 0 and leaves out the indicator column; callers that hold a
// grid column subtract indicatorOffset first.
TField* TdcCustomDBGrid::Fields(int index) const { return dc_->dataLink->GetMappedField(index); }

// With the indicator shown the offset is 1, so grid column 3 gives field 2; without it, column 3
// gives field 3.
TField* TdcCustomDBGrid::SelectedField() const { return Fields(Col() - dc_->indicatorOffset); }

// Moves to the first data column mapped to the field. A null field, or one that no column shows,
// leaves the current column where it is.
void TdcCustomDBGrid::SetSelectedField(TField* value) {
  if (!value) return;
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields(i) == value) {
      SetCol(i + dc_->indicatorOffset);
      return;
    }
}

// --- Simple properties ---

TStrings* TdcCustomDBGrid::Selected() const { return dc_->selected.get(); }
// Copies the strings into the grid's own list, so the caller keeps ownership of the list it
// passes. SetControlType and SetPictureMasks work the same way.
void TdcCustomDBGrid::SetSelected(TStrings* value) { dc_->selected->Assign(value); }
bool TdcCustomDBGrid::UseTFields() const { return dc_->useTFields; }

void TdcCustomDBGrid::SetUseTFields(bool value) {
  if (value == dc_->useTFields) return;
  dc_->useTFields = value;
  // UseTFields also decides whether IsProportionalResize can be true, so the stored base widths
  // are discarded before the layout computes widths again.
  ResetProportionalWidths();
  LayoutChanged();
}

void TdcCustomDBGrid::ResetProportionalWidths() { dc_->baseWidths.clear(); }

TStrings* TdcCustomDBGrid::ControlType() const { return dc_->controlType.get(); }
void TdcCustomDBGrid::SetControlType(TStrings* value) { dc_->controlType->Assign(value); }
bool TdcCustomDBGrid::ControlInfoInDataset() const { return dc_->controlInfoInDataset; }
void TdcCustomDBGrid::SetControlInfoInDataset(bool value) { dc_->controlInfoInDataset = value; }
TStrings* TdcCustomDBGrid::PictureMasks() const { return dc_->pictureMasks.get(); }
void TdcCustomDBGrid::SetPictureMasks(TStrings* value) { dc_->pictureMasks->Assign(value); }
bool TdcCustomDBGrid::PictureMaskFromDataSet() const { return dc_->pictureMaskFromDataSet; }
void TdcCustomDBGrid::SetPictureMaskFromDataSet(bool value) { dc_->pictureMaskFromDataSet = value; }
TdcDBGridKeyOptions TdcCustomDBGrid::KeyOptions() const { return dc_->keyOptions; }
void TdcCustomDBGrid::SetKeyOptions(TdcDBGridKeyOptions value) { dc_->keyOptions = value; }
TdcMultiSelectOptions TdcCustomDBGrid::MultiSelectOptions() const { return dc_->multiSelectOptions; }
void TdcCustomDBGrid::SetMultiSelectOptions(TdcMultiSelectOptions value) { dc_->multiSelectOptions = value; }
TdcEditControlOptions TdcCustomDBGrid::EditControlOptions() const { return dc_->editControlOptions; }
void TdcCustomDBGrid::SetEditControlOptions(TdcEditControlOptions value) { dc_->editControlOptions = value; }
bool TdcCustomDBGrid::ReadOnly() const { return dc_->readOnly; }
void TdcCustomDBGrid::SetReadOnly(bool value) { dc_->readOnly = value; }
bool TdcCustomDBGrid::DefaultDrawing() const { return dc_->defaultDrawing; }

void TdcCustomDBGrid::SetDefaultDrawing(bool value) {
  if (value == dc_->defaultDrawing) return;
  dc_->defaultDrawing = value;
  Invalidate();
}

bool TdcCustomDBGrid::EditCalculated() const { return dc_->editCalculated; }
void TdcCustomDBGrid::SetEditCalculated(bool value) { dc_->editCalculated = value; }

// --- Options ---

TdcDBGridOptions TdcCustomDBGrid::Options() const { return dc_->options; }

// Passes the mapped flags to the base grid, then reacts to the options that differ. Changing only
// dgTabs, for instance, reaches the base grid but neither repaints nor rebuilds here, while
// changing dgTitles rebuilds the layout.
void TdcCustomDBGrid::SetOptions(TdcDBGridOptions value) {
  Private& d = *dc_;
  if (value == d.options) return;
  TCustomGrid::SetOptions(PlatformOptions(value));
  // Exclusive or leaves just the flags that differ, so it must be taken before d.options is
  // overwritten.
  const TdcDBGridOptions changed = d.options ^ value;
  if (changed & dgWordWrap) Invalidate();
  // Stored before LayoutChanged, which reads the titles, indicator and line flags from here.
  d.options = value;
  if (changed & dgIndicator) d.baseWidths.clear();
  if (changed & kLayoutOptions) LayoutChanged();
}

// --- Titles ---

TAlignment TdcCustomDBGrid::TitleAlignment() const { return dc_->titleAlignment; }

void TdcCustomDBGrid::SetTitleAlignment(TAlignment value) {
  if (value == dc_->titleAlignment) return;
  dc_->titleAlignment = value;
  LayoutChanged();
}

TFont* TdcCustomDBGrid::TitleFont() const { return dc_->titleFont.get(); }

// Assigning fires the font's OnChange handler, which marks the title font as chosen; from then on
// it no longer follows the grid's font.
void TdcCustomDBGrid::SetTitleFont(TFont* value) {
  dc_->titleFont->Assign(value);
  LayoutChanged();
}

int TdcCustomDBGrid::TitleLines() const { return dc_->titleLines; }

void TdcCustomDBGrid::SetTitleLines(int value) {
  // Values below 1 are ignored and the previous count stays, so the title height is computed from
  // at least the count already held.
  if (value < 1 || value == dc_->titleLines) return;
  dc_->titleLines = value;
  LayoutChanged();
}

bool TdcCustomDBGrid::TitleButtons() const { return dc_->titleButtons; }

void TdcCustomDBGrid::SetTitleButtons(bool value) {
  if (value == dc_->titleButtons) return;
  dc_->titleButtons = value;
  Invalidate();
}

TColor TdcCustomDBGrid::TitleColor() const { return FixedColor(); }

// The title colour is stored as the base grid's fixed colour. The two tints are copies of it, and
// LayoutChanged refreshes them from TitleColor() at its end.
void TdcCustomDBGrid::SetTitleColor(TColor value) {
  SetFixedColor(value);
  dc_->paintOptions->FixedColumnTint = value;
  dc_->paintOptions->FixedRowTint = value;
}

TImageList* TdcCustomDBGrid::TitleImageList() const { return dc_->titleImageList; }

// The list stays owned by the caller. The free notification lets Notification clear the pointer
// when the list is destroyed; null simply removes the images.
void TdcCustomDBGrid::SetTitleImageList(TImageList* value) {
  dc_->titleImageList = value;
  if (value) value->FreeNotification(this);
  Invalidate();
}

TImageList* TdcCustomDBGrid::ImageList() const { return dc_->imageList; }

void TdcCustomDBGrid::SetImageList(TImageList* value) {
  dc_->imageList = value;
  if (value) value->FreeNotification(this);
  Invalidate();
}

void TdcCustomDBGrid::CMFontChanged(TMessage& message) {
  TCustomGrid::CMFontChanged(message);
  // Until a title font has been chosen it follows the grid's font. The flag around Assign tells
  // the OnChange handler that this copy is not such a choice; without it, the first font change
  // would end the following.
  if (!dc_->titleFontSet) {
    dc_->settingTitleFont = true;
    dc_->titleFont->Assign(Font());
    dc_->settingTitleFont = false;
  }
  LayoutChanged();
}

// --- Rows, indicator, scroll bars ---

int TdcCustomDBGrid::RowHeightPercent() const { return dc_->rowHeightPercent; }

void TdcCustomDBGrid::SetRowHeightPercent(int value) {
  Private& d = *dc_;
  if (value <= 0) {
    d.rowHeightPercent = 100;
    return;
  }
  // Recorded before the equality test on purpose of RestoreRowHeightPercent: if the current
  // percent is 150 and the given one 100, setting 150 changes no height but makes 150 the value
  // that is restored.
  d.givenRowHeightPercent = value;
  d.minRowResizePercent = value;
  if (value == d.rowHeightPercent) return;
  d.rowHeightPercent = value;
  LayoutChanged();
}

void TdcCustomDBGrid::RestoreRowHeightPercent() {
  if (dc_->rowHeightPercent == dc_->givenRowHeightPercent) return;
  dc_->rowHeightPercent = dc_->givenRowHeightPercent;
  LayoutChanged();
}

TIndicatorColorType TdcCustomDBGrid::IndicatorColor() const { return dc_->indicatorColor; }

// Also overwrites the icon colour, so a custom IndicatorIconColor has to be set after this. Every
// value but icYellow gives black.
void TdcCustomDBGrid::SetIndicatorColor(TIndicatorColorType value) {
  dc_->indicatorColor = value;
  SetIndicatorIconColor(value == icYellow ? clYellow : clBlack);
}

TColor TdcCustomDBGrid::IndicatorIconColor() const { return dc_->indicatorIconColor; }

void TdcCustomDBGrid::SetIndicatorIconColor(TColor value) {
  dc_->indicatorIconColor = value;
  InvalidateCurrentRow();
}

TdcIButton* TdcCustomDBGrid::IndicatorButton() const { return dc_->indicatorButton; }

void TdcCustomDBGrid::SetIndicatorButton(TdcIButton* value) {
  dc_->indicatorButton = value;
  if (!value) return;
  value->FreeNotification(this);
  // The column is one pixel narrower than the button: a button 12 wide gives 11. Removing the
  // button keeps the last width.
  SetIndicatorWidth(value->Width() - 1);
}

int TdcCustomDBGrid::IndicatorWidth() const { return dc_->indicatorWidth; }

void TdcCustomDBGrid::SetIndicatorWidth(int value) {
  if (value == dc_->indicatorWidth) return;
  dc_->indicatorWidth = value;
  LayoutChanged();
}

bool TdcCustomDBGrid::ShowVertScrollBar() const { return dc_->showVertScrollBar; }

void TdcCustomDBGrid::SetShowVertScrollBar(bool value) {
  dc_->showVertScrollBar = value;
  UpdateScrollBarPolicy();
  UpdateVertScrollBar();
  Invalidate();
}

bool TdcCustomDBGrid::ShowHorzScrollBar() const { return dc_->showHorzScrollBar; }

void TdcCustomDBGrid::SetShowHorzScrollBar(bool value) {
  dc_->showHorzScrollBar = value;
  // The flag keeps what was asked for, while the bar itself is withheld when columns are resized
  // in proportion. With showHorzScrollBar true and proportional resizing on, the base grid gets
  // ssNone.
  SetScrollBars(value && !IsProportionalResize() ? ssHorizontal : ssNone);
}

// The base grid is given just ssHorizontal or ssNone by this code, so it can't answer for the
// vertical bar; that answer comes from the grid's own flag.
bool TdcCustomDBGrid::HasScrollBar(TScrollBarKind bar) const {
  return bar == sbVertical ? dc_->showVertScrollBar : TCustomGrid::HasScrollBar(bar);
}

// --- Lines, footer, pad column, painting ---

TdcGridLineStyle TdcCustomDBGrid::LineStyle() const { return dc_->lineStyle; }

void TdcCustomDBGrid::SetLineStyle(TdcGridLineStyle value) {
  if (value == dc_->lineStyle) return;
  dc_->lineStyle = value;
  Invalidate();
}

TdcGridLineColors* TdcCustomDBGrid::LineColors() const { return dc_->lineColors.get(); }
bool TdcCustomDBGrid::HideAllLines() const { return dc_->hideAllLines; }

void TdcCustomDBGrid::SetHideAllLines(bool value) {
  if (value == dc_->hideAllLines) return;
  dc_->hideAllLines = value;
  Invalidate();
}

TColor TdcCustomDBGrid::FooterColor() const { return dc_->footerColor; }

void TdcCustomDBGrid::SetFooterColor(TColor value) {
  if (value == dc_->footerColor) return;
  dc_->footerColor = value;
  LayoutChanged();
}

TColor TdcCustomDBGrid::FooterCellColor() const { return dc_->footerCellColor; }

void TdcCustomDBGrid::SetFooterCellColor(TColor value) {
  if (value == dc_->footerCellColor) return;
  dc_->footerCellColor = value;
  LayoutChanged();
}

int TdcCustomDBGrid::FooterHeight() const { return dc_->footerHeight; }

void TdcCustomDBGrid::SetFooterHeight(int value) {
  // Negative heights become 0 before the comparison, so -5 on a grid whose footer height is
  // already 0 changes nothing.
  value = std::max(value, 0);
  if (value == dc_->footerHeight) return;
  dc_->footerHeight = value;
  LayoutChanged();
}

int TdcCustomDBGrid::DragVertOffset() const { return dc_->dragVertOffset; }
void TdcCustomDBGrid::SetDragVertOffset(int value) { dc_->dragVertOffset = value; }
TdcPadColumnStyle TdcCustomDBGrid::PadColumnStyle() const { return dc_->padColumnStyle; }

void TdcCustomDBGrid::SetPadColumnStyle(TdcPadColumnStyle value) {
  if (value == dc_->padColumnStyle) return;
  dc_->padColumnStyle = value;
  Invalidate();
}

TdcGridPaintOptions* TdcCustomDBGrid::PaintOptions() const { return dc_->paintOptions.get(); }
QString TdcCustomDBGrid::GroupFieldName() const { return dc_->groupFieldName; }

void TdcCustomDBGrid::SetGroupFieldName(const QString& value) {
  if (value == dc_->groupFieldName) return;
  dc_->groupFieldName = value;
  Invalidate();
}

TColor TdcCustomDBGrid::GetActiveRecordColor() const {
  const TColor color = dc_->paintOptions->ActiveRecordColor();
  // clNone means that no colour was chosen, and the highlight colour stands in for it.
  return color == clNone ? clHighlight : color;
}

bool TdcCustomDBGrid::UseDirectCanvas() {
  return GlobalIntl()->GridPaintStyle() == gpsDynamicDeviceContext && !(ControlState() & csPaintCopy);
}

// Returns the canvas in use while painting, otherwise that of the off-screen bitmap.
// ComputeRowHeights relies on this to measure text when no paint is running.
TCanvas* TdcCustomDBGrid::GetPaintCanvas() {
  if (dc_->painting && dc_->paintCanvas) return dc_->paintCanvas;
  return dc_->paintBitmap->Canvas();
}

// --- Geometry helpers ---

int TdcCustomDBGrid::IndicatorOffset() const { return dc_->indicatorOffset; }
int TdcCustomDBGrid::TitleRows() const { return dc_->titleRows; }
// False only when dgRowLines is off and dgRowLinesDisableFixed is on. ComputeRowHeights uses the
// answer to reserve a pixel for the line.
bool TdcCustomDBGrid::HasHorzLines() const {
  return (dc_->options & dgRowLines) || !(dc_->options & dgRowLinesDisableFixed);
}
int TdcCustomDBGrid::RowOffset() const { return dc_->rowOffset; }

void TdcCustomDBGrid::SetRowOffset(int value) {
  // An odd shift flips the phase, so that alternating colours can stay with their records while
  // scrolling. Going from 10 to 13 flips it, 10 to 12 does not. Comparing with 0 matters for
  // backward shifts, where the remainder is -1.
  if ((value - dc_->rowOffset) % 2 != 0) dc_->alternatingPhase = !dc_->alternatingPhase;
  dc_->rowOffset = value;
}

// Data rows leave out the title row, while GridRowOfRecord returns a grid row that includes it.
// With one title row and an offset of 20, record 25 is data row 5 and grid row 6.
int TdcCustomDBGrid::RecordOfDataRow(int dataRow) const { return dataRow + dc_->rowOffset; }

int TdcCustomDBGrid::GridRowOfRecord(int record) const { return record + dc_->titleRows - dc_->rowOffset; }

// Only shrinks the control. With a height of 200 and a client bottom of 196 the frame is 4; rows
// of 120 and a footer of 20 then give 144.
void TdcCustomDBGrid::ShrinkHeightToRows() {
  const int frame = Height() - TCustomGrid::GetClientRect().Bottom;  // border and a showing bar
  const int height = GridHeight() + FooterBandHeight() + frame;
  if (height < Height()) SetHeight(height);
}

// MoveColRow may scroll sideways, so the left column is saved and put back, never below the fixed
// columns. It is left alone if that column no longer exists. The redraw lock keeps the
// intermediate position off the screen.
void TdcCustomDBGrid::MoveToRowKeepingLeft(int row) {
  const int leftCol = LeftCol();
  BeginRedrawLock();
  MoveColRow(Col(), row, false, false);
  if (leftCol < ColCount()) SetLeftCol(std::max(leftCol, FixedCols()));
  EndRedrawLock(true);
}

void TdcCustomDBGrid::SetKeepCellControl(bool value) { dc_->keepCellControl = value; }

bool TdcCustomDBGrid::AlternatingPhase() const { return dc_->alternatingPhase; }

void TdcCustomDBGrid::InvalidateCurrentRow() {
  if (HandleAllocated()) InvalidateRow(Row());
}

// Locks nest, and the outermost one switches updates off. Without a handle or while hidden no lock
// is counted, and EndRedrawLock then returns at once if none is held.
void TdcCustomDBGrid::BeginRedrawLock() {
  if (!HandleAllocated() || !Showing()) return;
  if (dc_->redrawLock++ == 0) ContainerWidget()->setUpdatesEnabled(false);
}

void TdcCustomDBGrid::EndRedrawLock(bool invalidate) {
  if (dc_->redrawLock == 0) return;
  // Inner calls just lower the count, so the invalidate argument matters only in the call that
  // releases the last lock.
  if (--dc_->redrawLock > 0) return;
  if (HandleAllocated()) ContainerWidget()->setUpdatesEnabled(true);
  if (invalidate) Invalidate();
}

// Proportional widths need the columns to come from Selected rather than from the fields, so
// UseTFields overrides the option.
bool TdcCustomDBGrid::IsProportionalResize() const {
  return (dc_->options & dgProportionalColResize) && !dc_->useTFields;
}

// --- Layout ---

void TdcCustomDBGrid::LayoutChanged() {
  Private& d = *dc_;
  // Setters call this freely: it waits for loading and for the window handle, and layoutLock stops
  // the changes made below from starting another rebuild.
  if ((ComponentState() & csLoading) || !HandleAllocated() || d.layoutLock > 0) return;
  ++d.layoutLock;
  ++d.widthBatch;
  try {
    d.lastClientWidth = ClientWidth();
    // Passing true keeps the request in the flag, but with proportional resizing the setter gives
    // the base grid ssNone, which takes the visible bar away.
    if (d.showHorzScrollBar && IsProportionalResize() && ScrollBarVisible(sbHorizontal))
      SetShowHorzScrollBar(true);
    d.titleRows = (d.options & dgTitles) ? 1 : 0;
    ComputeRowHeights();
    d.indicatorOffset = (d.options & dgIndicator) ? 1 : 0;
    d.dataLink->ClearFieldMapping();
    if (d.dataLink->Active()) BuildColumnList();
    const int mapped = d.dataLink->FieldCount();
    // Without mapped fields, as with a closed data set, the columns come from Selected unless
    // UseTFields is on. Four entries plus the indicator give five grid columns.
    const int dataColumns = d.useTFields || mapped > 0 ? mapped : d.selected->Count();
    // At least one data column always remains, so the fixed indicator column is never the only
    // one.
    SetColCount(std::max(dataColumns, 1) + d.indicatorOffset);
    TCustomGrid::SetFixedCols(d.indicatorOffset);
    if (d.indicatorOffset > 0) {
      SetColWidths(0, d.indicatorWidth);
      SetTabStops(0, false);
      // The indicator column holds no data, so the current cell is moved off it.
      if (Col() == 0) SetCol(1);
    }
    HideCellControl();
    UpdateRowCount();
    const int visibleRows = VisibleRowCount();
    ComputeColumnWidths();
    // New column widths can change how many rows are visible, for example by showing or hiding the
    // horizontal bar, so the rows are counted again if that happened.
    if (visibleRows != VisibleRowCount()) UpdateRowCount();
    UpdateFooter();
  } catch (...) {
    // Releases both counters before rethrowing; a layoutLock left above 0 would block every later
    // rebuild.
    FinishLayout();
    throw;
  }
  // The locks are released before the current row is synchronised, so that step runs outside the
  // layout.
  FinishLayout();
  SyncCurrentRow();
  Invalidate();
  d.paintOptions->FixedColumnTint = TitleColor();
  d.paintOptions->FixedRowTint = TitleColor();
}

void TdcCustomDBGrid::FinishLayout() {
  --dc_->widthBatch;
  --dc_->layoutLock;
}

// Sets the default row height from the grid's font and, if titles are shown, the height of row 0.
// LayoutChanged calls it before the rows are counted, since the count depends on these heights.
void TdcCustomDBGrid::ComputeRowHeights() {
  Private& d = *dc_;
  CollapseExpandButtonOf(this);
  const bool linePixel = HasHorzLines();
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(Font());
  d.footerTextHeight = canvas->TextHeight(QStringLiteral("W"));
  // Text height plus 2, plus 1 for a line. A text height of 16 with lines gives 19, and at 150
  // percent the row is 28, as the division drops the fraction.
  const int base = d.footerTextHeight + 2 + (linePixel ? 1 : 0);
  const int rowHeight = base * d.rowHeightPercent / 100;
  if (DefaultRowHeight() != rowHeight) SetDefaultRowHeight(rowHeight);
  if (!(d.options & dgTitles)) return;
  int titleHeight = 0;
  if (dynamic_cast<TCustomGrid*>(Parent())) {
    // A grid placed inside another grid builds its title from the row height, not the title font:
    // a base of 19 with two title lines gives 19 * 2 + 2 - 1 = 39.
    titleHeight = base * d.titleLines + d.titleLines - 1;
  } else {
    canvas->SetFont(d.titleFont.get());
    // Otherwise the title font decides: a text height of 16 with two lines gives 36.
    titleHeight = canvas->TextHeight(QStringLiteral("W")) * d.titleLines + 4;
  }
  if (!linePixel) titleHeight += 1;
  d.indicatorButtonOffset = 2;
  if ((d.options & dgIndicator) && d.indicatorButton) {
    const int larger = std::max(titleHeight, d.indicatorButton->Height());
    // Centres the button's offset when the button is the taller. With lines, a title of 20 and a
    // button of 30 give an offset of 7 and a final title height of 29.
    d.indicatorButtonOffset = (larger - titleHeight) / 2 + 2;
    titleHeight = larger + (linePixel ? -1 : 1);
  }
  if (RowCount() > 0) SetRowHeights(0, titleHeight);
}

void TdcCustomDBGrid::WMSize(TMessage& message) {
  Private& d = *dc_;
  // Columns are fitted before the base grid handles the new size, so it already works with the new
  // widths.
  if (IsProportionalResize() && FieldCount() > 0) FitColumnsToWidth();
  TCustomGrid::WMSize(message);
  // During a layout this is skipped, because LayoutChanged hides the cell control and counts the
  // rows itself.
  if (d.layoutLock == 0) {
    HideCellControl();
    HideEditor();
    UpdateRowCount();
  }
  d.paintOptions->BlendBitmapsDirty = true;
}

// --- Base behaviour of the hooks that later parts of the class fill ---

bool TdcCustomDBGrid::CellHasCustomControl(int, int) { return false; }
void TdcCustomDBGrid::RefreshSelectedRowFlags() {}
// The default does nothing, so the calls in LayoutChanged and WMSize have no effect until a
// derived grid overrides it.
void TdcCustomDBGrid::HideCellControl() {}
void TdcCustomDBGrid::UnselectAll() {}
void TdcCustomDBGrid::ApplySelected() {}
void TdcCustomDBGrid::SelectRecord() {}
void TdcCustomDBGrid::UnselectRecord() {}
bool TdcCustomDBGrid::CanCancelOnExit() { return true; }
bool TdcCustomDBGrid::IsRecordSelected(int) { return false; }
bool TdcCustomDBGrid::IsCurrentRecordSelected() { return false; }
TColor TdcCustomDBGrid::GetColumnColor(int) { return Color(); }

// The link and useDefault are passed by reference, so a handler can change both; with no handler
// they keep the caller's values.
void TdcCustomDBGrid::DoURLOpen(QString& urlLink, TField* field, bool& useDefault) {
  if (OnURLOpen) OnURLOpen(this, urlLink, field, useDefault);
}

void TdcCustomDBGrid::DoTitleButtonClick(const QString& fieldName) {
  if (OnTitleButtonClick) OnTitleButtonClick(this, fieldName);
}

void TdcCustomDBGrid::DoDrawTitleCell(TCanvas* canvas, TField* field, const TRect& rect, bool& defaultDrawing) {
  if (OnDrawTitleCell) OnDrawTitleCell(this, canvas, field, rect, defaultDrawing);
}

void TdcCustomDBGrid::DoDrawGroupHeaderCell(TCanvas* canvas, const QString& name, const TRect& rect,
                                            bool& defaultDrawing) {
  if (OnDrawGroupHeaderCell) OnDrawGroupHeaderCell(this, canvas, name, rect, defaultDrawing);
}

void TdcCustomDBGrid::DoCalcTitleImage(TField* field, TdcTitleImageAttributes& attributes) {
  if (OnCalcTitleImage) OnCalcTitleImage(this, field, attributes);
}

void TdcCustomDBGrid::DoFieldChanged(TField* field) {
  if (OnFieldChanged) OnFieldChanged(this, field);
}

void TdcCustomDBGrid::DoUpdateFooter() {
  if (OnUpdateFooter) OnUpdateFooter(this);
}

void TdcCustomDBGrid::DoDrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
  if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

// A handler changes the colours by modifying the font and brush it is given; nothing is returned.
void TdcCustomDBGrid::DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                                       TBrush* brush) {
  if (OnCalcCellColors) OnCalcCellColors(this, field, state, highlight, font, brush);
}

void TdcCustomDBGrid::InvalidateTitles() {
  if (!HandleAllocated() || dc_->titleRows == 0) return;
  // Covers row 0 from the first data column to the last, leaving out the indicator cell.
  InvalidateGridRect({dc_->indicatorOffset, 0, ColCount() - 1, 0});
}

namespace {

// The constant exists to run the registration during static initialisation. Lookups go by the
// strings, so ControlInfoInDataSet must keep its spelling even though the C++ accessor is written
// with a small s.
const bool custom_db_grid_registered = [] {
  // Read by name by the family's routines (which control edits a field,
  // which masks apply, whether calculated fields are edited).
  RegisterClassInfo<TdcCustomDBGrid, TCustomGrid>(QStringLiteral("TdcCustomDBGrid"))
      .Property(QStringLiteral("ControlType"), &TdcCustomDBGrid::ControlType, &TdcCustomDBGrid::SetControlType)
      .Property(QStringLiteral("ControlInfoInDataSet"), &TdcCustomDBGrid::ControlInfoInDataset,
                &TdcCustomDBGrid::SetControlInfoInDataset, true)
      .Property(QStringLiteral("PictureMasks"), &TdcCustomDBGrid::PictureMasks, &TdcCustomDBGrid::SetPictureMasks)
      .Property(QStringLiteral("PictureMaskFromDataSet"), &TdcCustomDBGrid::PictureMaskFromDataSet,
                &TdcCustomDBGrid::SetPictureMaskFromDataSet, true)
      .Property(QStringLiteral("EditCalculated"), &TdcCustomDBGrid::EditCalculated,
                &TdcCustomDBGrid::SetEditCalculated, false);
  RegisterClassInfo<TdcGridLineColors, TPersistent>(QStringLiteral("TdcGridLineColors"));
  return true;
}();

}  // namespace
