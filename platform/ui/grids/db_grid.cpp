// TCustomDBGrid: construction, properties, the layout (columns, widths, row
// counts) and the reactions to the data link. Painting and input are in
// db_grid_painting.cpp and db_grid_input.cpp.
#include "platform/ui/grids/db_grid.h"

#include "platform/data/data_source.h"
#include "platform/data/fields.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/grids/db_grid_private.h"
#include "platform/ui/grids/grid_property_types.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>

// Keeps a grid in step with a data set: columns stand for fields, rows for the records the data
// link buffers, and the current row for the active record. Reports from the link arrive in
// LinkActive, DataChanged, Scroll, RecordChanged and EditingChanged, which recount rows, move the
// current cell and repaint. Changes of structure go through LayoutChanged to InternalLayout, which
// pushes column count, heights, widths and tab stops into the base grid. Two counters in db_,
// updateLock and layoutLock, keep the setters used there from starting another layout.
TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TCustomGrid(owner), db_(std::make_unique<Private>()) {
  TCustomGrid::SetDefaultDrawing(false);
  SetScrollBars(ssHorizontal);
  TCustomGrid::SetOptions(TGridOptions(goFixedHorzLine | goFixedVertLine | goHorzLine | goVertLine |
                                       goColSizing | goColMoving | goTabs | goEditing));
  db_->columns = std::make_unique<TDBGridColumns>(this);
  SetRowCount(2);
  SetColCount(2);
  db_->dataLink = std::make_unique<TGridDataLink>(this);
  SetColor(clWindow);
  SetParentColor(false);
  db_->titleFont = std::make_unique<TFont>();
  db_->titleFont->Assign(Font());
  // Attached only after the first Assign, so copying the grid's font here does not mark the title
  // font as set by the user.
  db_->titleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
  db_->bookmarks = std::make_unique<TBookmarkList>(this);
  HideEditor();
}

TCustomDBGrid::~TCustomDBGrid() {
  // The link must not report to a grid that is half gone.
  if (TDataSource* source = DataSource()) source->RemoveFreeNotification(this);
  db_->dataLink->Detach();
}

// --- Data ---

TGridDataLink* TCustomDBGrid::DataLink() const { return db_->dataLink.get(); }
int TCustomDBGrid::IndicatorOffset() const { return db_->indicatorOffset; }
int TCustomDBGrid::TitleOffset() const { return db_->titleOffset; }

TDataSource* TCustomDBGrid::DataSource() const { return db_->dataLink->DataSource(); }

// The selected bookmarks are cleared before the switch because they belong to the old source's
// records. LinkActive runs at the end even when the link stays active, so the columns are laid out
// for the new data.
void TCustomDBGrid::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (TDataSource* old = DataSource()) old->RemoveFreeNotification(this);
  db_->bookmarks->Clear();
  db_->dataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
  LinkActive(db_->dataLink->Active());
}

void TCustomDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomGrid::Notification(component, operation);
  // DataSource() reads through dataLink, so both pointers are checked before it is called.
  if (operation == opRemove && db_ && db_->dataLink && component == DataSource()) SetDataSource(nullptr);
}

void TCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  LayoutChanged();
}

TDBGridColumns* TCustomDBGrid::Columns() const { return db_->columns.get(); }

void TCustomDBGrid::SetColumns(TDBGridColumns* value) { db_->columns->Assign(value); }

int TCustomDBGrid::FieldCount() const { return db_->dataLink->FieldCount(); }

TField* TCustomDBGrid::Fields(int index) const { return db_->dataLink->Fields(index); }

bool TCustomDBGrid::ValidFieldIndex(int fieldIndex) const {
  return fieldIndex >= 0 && fieldIndex < db_->dataLink->FieldCount();
}

// With the indicator shown, grid column 3 is data column 2 and the indicator itself becomes -1, so
// callers must check the range.
int TCustomDBGrid::RawToDataColumn(int ACol) const { return ACol - db_->indicatorOffset; }
int TCustomDBGrid::DataToRawColumn(int ACol) const { return ACol + db_->indicatorOffset; }

int TCustomDBGrid::SelectedIndex() const { return RawToDataColumn(Col()); }

void TCustomDBGrid::SetSelectedIndex(int value) { MoveCol(DataToRawColumn(value), 0); }

TField* TCustomDBGrid::SelectedField() const {
  const int index = SelectedIndex();
  // The index can be out of range even for a valid current cell: the layout keeps one grid column
  // when there are no data columns.
  if (index < 0 || index >= db_->columns->Count()) return nullptr;
  return db_->columns->Items(index)->Field();
}

void TCustomDBGrid::SetSelectedField(TField* value) {
  if (!value) return;
  for (int i = 0; i < db_->columns->Count(); ++i)
    if (db_->columns->Items(i)->Field() == value) {
      MoveCol(DataToRawColumn(i), 0);
      return;
    }
}

TBookmarkList* TCustomDBGrid::SelectedRows() const { return db_->bookmarks.get(); }

// --- Look and behaviour ---

TDBGridOptions TCustomDBGrid::Options() const { return db_->options; }

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
  using O = TDBGridOption;
  if (value == db_->options) return;
  TGridOptions gridOptions;
  if (value & O::dgColLines) gridOptions |= goFixedVertLine | goVertLine;
  if (value & O::dgRowLines) gridOptions |= goFixedHorzLine | goHorzLine;
  if (value & O::dgColumnResize) gridOptions |= goColSizing | goColMoving;
  if (value & O::dgTabs) gridOptions |= goTabs;
  if (value & O::dgRowSelect) {
    gridOptions |= goRowSelect;
    // Row selection excludes editing. The flags must go before the two tests below, so neither the
    // base grid nor db_->options gets them.
    value &= ~TDBGridOptions(O::dgAlwaysShowEditor | O::dgEditing);
  }
  if (value & O::dgEditing) gridOptions |= goEditing;
  if (value & O::dgAlwaysShowEditor) gridOptions |= goAlwaysShowEditor;
  TCustomGrid::SetOptions(gridOptions);
  // Needs the old options, so it must run before they are overwritten.
  if ((db_->options & O::dgMultiSelect) && !(value & O::dgMultiSelect)) db_->bookmarks->Clear();
  // The exclusive or leaves just the flags that flipped. Passing dgRowSelect with dgEditing twice
  // gets past the equality test above, but the second time nothing differs here and no layout
  // runs.
  const TDBGridOptions changed = db_->options ^ value;
  db_->options = value;
  const TDBGridOptions layoutOptions(O::dgEditing | O::dgAlwaysShowEditor | O::dgTitles | O::dgIndicator |
                                     O::dgColLines | O::dgRowLines | O::dgRowSelect | O::dgAlwaysShowSelection);
  if (changed & layoutOptions) LayoutChanged();
}

bool TCustomDBGrid::ReadOnly() const { return db_->readOnly; }

void TCustomDBGrid::SetReadOnly(bool value) {
  if (value == db_->readOnly) return;
  db_->readOnly = value;
  HideEditor();
  LayoutChanged();
}

TFont* TCustomDBGrid::TitleFont() const { return db_->titleFont.get(); }

void TCustomDBGrid::SetTitleFont(TFont* value) {
  // Set here as well as in TitleFontChanged, so the title font stops following the grid's font
  // even if Assign reports no change.
  db_->titleFontSet = true;
  db_->titleFont->Assign(value);
}

void TCustomDBGrid::TitleFontChanged() {
  // settingTitleFont marks a change that CMFontChanged makes itself; other changes count as the
  // user's choice.
  if (!db_->settingTitleFont) db_->titleFontSet = true;
  for (int i = 0; i < db_->columns->Count(); ++i) db_->columns->Items(i)->RefreshDefaultFonts();
  if (db_->options & TDBGridOption::dgTitles) LayoutChanged();
}

bool TCustomDBGrid::DefaultDrawing() const { return db_->defaultDrawing; }

void TCustomDBGrid::SetDefaultDrawing(bool value) {
  if (value == db_->defaultDrawing) return;
  db_->defaultDrawing = value;
  Invalidate();
}

void TCustomDBGrid::CMFontChanged(TMessage& message) {
  TCustomGrid::CMFontChanged(message);
  if (!db_->titleFontSet) {
    // Without this flag the Assign below could come back through OnChange, set titleFontSet, and
    // the titles would ignore the next change of the grid's font.
    db_->settingTitleFont = true;
    db_->titleFont->Assign(Font());
    db_->settingTitleFont = false;
  }
  for (int i = 0; i < db_->columns->Count(); ++i) db_->columns->Items(i)->RefreshDefaultFonts();
  LayoutChanged();
}

void TCustomDBGrid::CMColorChanged(TMessage& message) {
  TCustomGrid::CMColorChanged(message);
  Invalidate();
}

// --- Layout ---

void TCustomDBGrid::BeginUpdate() { ++db_->updateLock; }

// Releasing the lock runs no layout. LayoutChanged calls made while only this lock was held are
// dropped, so the caller must ask again if it needs one. A surplus call is ignored.
void TCustomDBGrid::EndUpdate() {
  if (db_->updateLock > 0) --db_->updateLock;
}

int TCustomDBGrid::UpdateLock() const { return db_->updateLock; }

// Pairs nest, and each must be closed by EndLayout, also on an exception. Only the outermost pair
// locks the column list.
void TCustomDBGrid::BeginLayout() {
  BeginUpdate();
  if (db_->layoutLock == 0) db_->columns->BeginUpdate();
  ++db_->layoutLock;
}

// Only the outermost call lays out, and it does so with the locks still held, so LayoutChanged and
// ColWidthsChanged return early if the setters trigger them. An outer BeginUpdate does not hold
// this layout back.
void TCustomDBGrid::EndLayout() {
  if (db_->layoutLock <= 0) return;
  const bool outermost = db_->layoutLock == 1;
  try {
    if (outermost) InternalLayout();
  } catch (...) {
    FinishLayout(outermost);
    throw;
  }
  FinishLayout(outermost);
}

// The column list's end of update asks for a layout, which the lock still
// held makes a no-op: the layout just ran.
void TCustomDBGrid::FinishLayout(bool outermost) {
  if (outermost) db_->columns->EndUpdate();
  --db_->layoutLock;
  EndUpdate();
}

void TCustomDBGrid::LayoutChanged() {
  if (db_->updateLock != 0 || db_->layoutLock != 0) return;
  BeginLayout();
  EndLayout();
}

// Works on items_ directly, under the layout lock. With kept columns A, B, C and visible fields C,
// A, D the result is the old C, the old A and a new D; B is destroyed with the local list.
void TCustomDBGrid::RebuildDefaultColumns() {
  TDBGridColumns* columns = db_->columns.get();
  TDataSet* dataSet = db_->dataLink->Active() ? db_->dataLink->DataSet() : nullptr;
  if (!dataSet) {
    columns->items_.clear();
    return;
  }
  // Keep the columns of fields still shown (with their widths), in field order.
  std::vector<std::unique_ptr<TColumn>> kept;
  kept.swap(columns->items_);
  for (TField* field : *dataSet->Fields()) {
    if (!field->Visible()) continue;
    // A column already reused leaves a null pointer in kept, hence the test of c before its name
    // is read.
    auto same = std::find_if(kept.begin(), kept.end(), [field](const std::unique_ptr<TColumn>& c) {
      return c && c->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0;
    });
    if (same != kept.end()) {
      columns->items_.push_back(std::move(*same));
    } else {
      columns->InsertDefault(columns->Count(), field->FieldName());
    }
  }
}

void TCustomDBGrid::InternalLayout() {
  // Loaded asks for the layout again once all properties have been read.
  if (ComponentState() & csLoading) return;
  if (db_->columns->State() == TDBGridColumnsState::csDefault) RebuildDefaultColumns();
  // Both offsets come first: the column count, row count and index conversions below depend on
  // them.
  db_->indicatorOffset = (db_->options & TDBGridOption::dgIndicator) ? 1 : 0;
  db_->titleOffset = (db_->options & TDBGridOption::dgTitles) ? 1 : 0;
  TGridDataLink* link = db_->dataLink.get();
  link->ClearMapping();
  for (int i = 0; i < db_->columns->Count(); ++i) {
    if (link->Active()) link->AddMapping(db_->columns->Items(i)->FieldName());
  }
  const int columnCount = db_->columns->Count();
  // One scrolling column must remain beside the fixed one: no columns with an indicator gives
  // max(0 + 1, 1 + 1) = 2. The count is set before FixedCols, which must stay below it.
  SetColCount(std::max(columnCount + db_->indicatorOffset, db_->indicatorOffset + 1));
  TCustomGrid::SetFixedCols(db_->indicatorOffset);
  int rowHeight = Font()->Cell().Height() + 3;
  if (db_->options & TDBGridOption::dgRowLines) rowHeight += GridLineWidth();
  SetDefaultRowHeight(rowHeight);
  if (db_->options & TDBGridOption::dgTitles) {
    int titleHeight = 0;
    for (int i = 0; i < columnCount; ++i)
      titleHeight = std::max(titleHeight, db_->columns->Items(i)->Title()->Font()->Cell().Height() + 4);
    if (titleHeight == 0) titleHeight = db_->titleFont->Cell().Height() + 4;
    SetRowHeights(0, titleHeight);
  }
  // Must follow the heights, since the number of records to buffer depends on how many rows fit.
  UpdateRowCount();
  SetColumnAttributes();
  UpdateActive();
  Invalidate();
}

void TCustomDBGrid::SetColumnAttributes() {
  const int offset = db_->indicatorOffset;
  if (offset > 0) {
    SetColWidths(0, kIndicatorWidth);
    SetTabStops(0, false);
  }
  for (int i = 0; i < db_->columns->Count(); ++i) {
    TColumn* column = db_->columns->Items(i);
    TField* field = column->Field();
    SetColWidths(i + offset, column->Showing() ? column->Width() : -1);
    // Tab skips columns that are hidden, read-only or without a field, and those whose field is
    // calculated, a lookup or a blob. With an inactive link no data column is a tab stop.
    SetTabStops(i + offset, column->Showing() && !column->ReadOnly() && db_->dataLink->Active() && field &&
                                !field->Calculated() && !field->Lookup() && !field->IsBlob());
  }
}

void TCustomDBGrid::ColWidthsChanged() {
  TCustomGrid::ColWidthsChanged();
  // Widths the user dragged go back into the columns.
  if (db_->layoutLock != 0 || db_->updateLock != 0) return;
  // Default columns without active data are not worth storing widths in: the next layout empties
  // that list.
  if (!db_->dataLink->Active() && db_->columns->State() != TDBGridColumnsState::csCustomized) return;
  BeginLayout();
  try {
    for (int col = db_->indicatorOffset; col < ColCount(); ++col) {
      const int index = RawToDataColumn(col);
      // The single grid column kept for an empty list has no TColumn behind it.
      if (index >= db_->columns->Count()) break;
      TColumn* column = db_->columns->Items(index);
      // Hidden columns have width -1 in the grid; storing that would lose the width they need when
      // shown again.
      if (column->Showing() && ColWidths(col) > 0) column->SetWidth(ColWidths(col));
    }
  } catch (...) {
    EndLayout();
    throw;
  }
  EndLayout();
}

void TCustomDBGrid::ColumnMoved(int fromIndex, int toIndex) {
  const int from = RawToDataColumn(fromIndex);
  const int to = RawToDataColumn(toIndex);
  // Grid indexes that fall on the indicator or past the last column leave the column list alone.
  if (from >= 0 && to >= 0 && from < db_->columns->Count() && to < db_->columns->Count()) {
    BeginLayout();
    try {
      // For default columns the closing EndLayout rebuilds the list in field order. If the fields
      // were not reindexed as well, the moved column would jump back.
      const bool defaultColumns = db_->columns->State() == TDBGridColumnsState::csDefault;
      db_->columns->Move(from, to);
      // The grid's own columns follow the field order: the fields move along.
      if (defaultColumns && db_->dataLink->Active())
        for (int i = 0; i < db_->columns->Count(); ++i)
          if (TField* field = db_->columns->Items(i)->Field()) field->SetIndex(i);
    } catch (...) {
      EndLayout();
      throw;
    }
    EndLayout();
  }
  TCustomGrid::ColumnMoved(fromIndex, toIndex);
  // The handler runs after the layout and gets grid indexes, so with an indicator the first data
  // column is 1.
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

// --- What the data link reports ---

void TCustomDBGrid::LinkActive(bool value) {
  // The editor is closed before the layout removes or replaces the column it belongs to, and
  // reopened only after the new layout is in place.
  if (!value) HideEditor();
  db_->bookmarks->LinkActive(value);
  LayoutChanged();
  UpdateScrollBar();
  if (value && (db_->options & TDBGridOption::dgAlwaysShowEditor)) ShowEditor();
}

void TCustomDBGrid::DataChanged() {
  if (!HandleAllocated()) return;
  // The row count comes first because UpdateActive ignores an active record whose row does not
  // exist yet.
  UpdateRowCount();
  UpdateScrollBar();
  UpdateActive();
  InvalidateEditor();
  Invalidate();
}

// The records shown moved by distance: the painted rows move with them and
// only the uncovered rows, the row that was current and the current row are
// painted again.
void TCustomDBGrid::Scroll(int distance) {
  if (!HandleAllocated()) return;
  // Saved before UpdateActive moves the current row; the repaint at the end needs it.
  const int oldRow = Row();
  // With 10 rows and a title, records 0 to 8 have a row; active record 9 calls for a recount.
  if (db_->dataLink->ActiveRecord() >= RowCount() - db_->titleOffset) UpdateRowCount();
  UpdateScrollBar();
  UpdateActive();
  if (distance != 0) {
    HideEditor();
    // Starts below the title row, so the titles stay in place while the data moves.
    const TRect data = BoxRect(0, db_->titleOffset, ColCount() - 1, RowCount() - 1);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (std::abs(distance) < VisibleRowCount())
      ScrollGridArea(data, -(DefaultRowHeight() + info.Vert.EffectiveLineWidth) * distance);
    else
      ContainerWidget()->update(data.ToQRect());
  }
  // Where the pixels of the formerly current row are now: row 5 after a distance of 2 is painted
  // at row 3. It may have left the data rows, hence the range test.
  const int movedRow = oldRow - distance;
  if (movedRow >= db_->titleOffset && movedRow < RowCount()) InvalidateRow(movedRow);
  InvalidateRow(Row());
  // Reopens the editor that was hidden above before the pixels moved.
  if (distance != 0 && (db_->options & TDBGridOption::dgAlwaysShowEditor)) ShowEditor();
}

// A null field stands for the whole record, so everything is repainted; otherwise just the columns
// showing that field.
void TCustomDBGrid::RecordChanged(TField* field) {
  if (!HandleAllocated()) return;
  if (!field) {
    Invalidate();
  } else {
    for (int i = 0; i < db_->columns->Count(); ++i)
      if (db_->columns->Items(i)->Field() == field) InvalidateCol(DataToRawColumn(i));
  }
  TField* selected = SelectedField();
  // Comparing with editText avoids reloading the editor when the selected field's text has not
  // changed.
  if ((!field || selected == field) && selected && selected->Text() != db_->editText) {
    InvalidateEditor();
    if (InplaceEditor()) InplaceEditor()->Deselect();
  }
}

void TCustomDBGrid::EditingChanged() {
  if (db_->options & TDBGridOption::dgIndicator) {
    // selRow and the current row can differ, so the indicator cell is repainted in both.
    InvalidateCell(0, db_->selRow);
    InvalidateCell(0, Row());
  }
}

void TCustomDBGrid::UpdateActive() {
  TGridDataLink* link = db_->dataLink.get();
  if (!link->Active() || !HandleAllocated() || (ComponentState() & csLoading)) return;
  const int newRow = link->ActiveRecord() + db_->titleOffset;
  // MoveColRow raises for a row outside the grid, so a record beyond the row count is passed over
  // here; UpdateRowCount calls this method again once the count is right.
  if (Row() != newRow && newRow < RowCount()) {
    if (!(db_->options & TDBGridOption::dgAlwaysShowEditor)) HideEditor();
    // The anchor stays and nothing is scrolled into view.
    MoveColRow(Col(), newRow, false, false);
    InvalidateEditor();
  }
  TField* field = SelectedField();
  // The row number can stay the same while another record comes under it, so the text is compared
  // too.
  if (field && field->Text() != db_->editText) InvalidateEditor();
}

void TCustomDBGrid::UpdateRowCount() {
  const int oldRowCount = RowCount();
  // SetFixedRows raises unless its value is below the row count, so the count is raised first.
  if (RowCount() <= db_->titleOffset) SetRowCount(db_->titleOffset + 1);
  TCustomGrid::SetFixedRows(db_->titleOffset);
  TGridDataLink* link = db_->dataLink.get();
  if (!link->Active() || link->RecordCount() == 0 || !HandleAllocated()) {
    SetRowCount(db_->titleOffset + 1);
  } else {
    // As many buffered records as whole rows fit.
    SetRowCount(1000);
    // The oversized count set above makes the client height, not the number of rows, limit
    // VisibleRowCount.
    link->SetBufferCount(VisibleRowCount());
    // The data set may hold fewer records than fit: 4 records under a title give 5 rows, even
    // where 10 would fit.
    SetRowCount(link->RecordCount() + db_->titleOffset);
    if (db_->options & TDBGridOption::dgRowSelect) SetTopRow(FixedRows());
    UpdateActive();
  }
  if (oldRowCount != RowCount()) Invalidate();
}

// The data set's position, not the grid's rows: a sequenced set shows its
// record number, others only the top, the middle or the bottom.
void TCustomDBGrid::UpdateScrollBar() {
  TGridDataLink* link = db_->dataLink.get();
  if (!link->Active() || !HandleAllocated()) return;
  TDataSet* dataSet = link->DataSet();
  int oldMin = 0, oldMax = 0, oldPage = 0, oldPos = 0;
  GetScrollBarInfo(sbVertical, oldMin, oldMax, oldPage, oldPos);
  int min = 0, max = 0, page = 0, pos = 0;
  // Takes the old position as input and fills the four new values; the bar is touched only when
  // one of them differs.
  RecordScrollBar(dataSet, VisibleRowCount(), oldPos, min, max, page, pos);
  if (min == oldMin && max == oldMax && page == oldPage && pos == oldPos) return;
  SetScrollBarInfo(sbVertical, min, max, page, pos);
}

void TCustomDBGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  // Setting the top row may call this method again; by then TopRow equals FixedRows, which ends
  // the recursion.
  if ((db_->options & TDBGridOption::dgRowSelect) && TopRow() != FixedRows()) SetTopRow(FixedRows());
}

// The vertical bar is there whatever ScrollBars says, because it shows the position in the data
// set.
bool TCustomDBGrid::HasScrollBar(TScrollBarKind bar) const {
  return bar == sbVertical || TCustomGrid::HasScrollBar(bar);
}

void TCustomDBGrid::CreateWnd() {
  TCustomGrid::CreateWnd();
  // Catches up on what was skipped without a window: row counting and the active row both need the
  // handle.
  LayoutChanged();
  UpdateScrollBar();
}

void TCustomDBGrid::WMSize(TMessage& message) {
  TCustomGrid::WMSize(message);
  // A new height changes how many whole rows fit, so the layout recounts the rows and the buffered
  // records.
  LayoutChanged();
  UpdateScrollBar();
}

// ---------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* owner) : TCustomDBGrid(owner) {}

namespace {

// The constant exists for its initializer, which registers both classes during static
// initialization. The properties are listed for TDBGrid only.
const bool db_grid_registered = [] {
  RegisterClassInfo<TCustomDBGrid, TCustomGrid>(QStringLiteral("TCustomDBGrid"));
  RegisterClassInfo<TDBGrid, TCustomDBGrid>(QStringLiteral("TDBGrid"))
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &TDBGrid::BorderStyle,
                &TDBGrid::SetBorderStyle, bsSingle)
      .Property(QStringLiteral("Columns"), &TDBGrid::Columns, &TDBGrid::SetColumns)
      .Property(QStringLiteral("DataSource"), &TDBGrid::DataSource, &TDBGrid::SetDataSource)
      .Property(QStringLiteral("DefaultDrawing"), &TDBGrid::DefaultDrawing, &TDBGrid::SetDefaultDrawing, true)
      .Property(QStringLiteral("FixedColor"), ColorType(), &TDBGrid::FixedColor, &TDBGrid::SetFixedColor,
                clBtnFace)
      .Property(QStringLiteral("Options"), DBGridOptionsType(), &TDBGrid::Options, &TDBGrid::SetOptions)
      .Property(QStringLiteral("ReadOnly"), &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly, false)
      .Property(QStringLiteral("TitleFont"), &TDBGrid::TitleFont, &TDBGrid::SetTitleFont);
  return true;
}();

}  // namespace
