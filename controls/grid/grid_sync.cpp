// The grid's data link and the row synchronisation: the field map, the data
// set's notifications, the rows following the buffered records, the record
// scroll bar, the row, cell and column events and the footer update.
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/published_access.h"
#include "controls/grid/custom_db_grid_private.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/grids/grid_texts.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// Data set notifications arrive at the link and pass to the grid only while grid_ is set; the grid
// then fits its row count, current row and scroll bar to the link's record buffer. DataSetChanged
// and DataSetScrolled repaint, and CheckRowChanged compares bookmarks to decide whether the row
// events are due. Scrolling by the user runs the other way: WMVScroll and TimedScroll move the
// data set, and the rows follow through the notifications. The flags and bookmarks in dc_ carry
// state between these calls, so their order matters.
constexpr int kMaxMappedFields = 16380;

}  // namespace

// --- TdcGridDataLink ---

TdcGridDataLink::TdcGridDataLink(TdcCustomDBGrid* grid) : grid_(grid) {}

// The grid pointer goes first, so a notification raised while the data source is being released
// finds no grid to call.
void TdcGridDataLink::Detach() {
  grid_ = nullptr;
  SetDataSource(nullptr);
}

// The map holds positions in the data set's field list, not field pointers. An unknown name
// returns false and adds no entry; a full map throws.
bool TdcGridDataLink::AddFieldMapping(const QString& fieldName) {
  if (FieldCount() >= kMaxMappedFields)
    throw EInvalidGridOperation(QStringLiteral("Grid requested to display more than 256 columns"));
  const TDataSet* dataSet = DataSet();
  const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
  if (!field) return false;
  fieldMap_.push_back(dataSet->Fields()->IndexOf(field));
  return true;
}

void TdcGridDataLink::ClearFieldMapping() { fieldMap_.clear(); }

TField* TdcGridDataLink::GetMappedField(int index) const {
  const TDataSet* dataSet = DataSet();
  if (!dataSet || index < 0 || index >= FieldCount()) return nullptr;
  const int fieldIndex = fieldMap_[static_cast<std::size_t>(index)];
  // The field list may have become shorter since the mapping was made, so a stale position gives
  // null.
  return fieldIndex < dataSet->Fields()->Count() ? dataSet->Fields()->Fields(fieldIndex) : nullptr;
}

bool TdcGridDataLink::DefaultFields() const {
  const TDataSet* dataSet = DataSet();
  return !dataSet || dataSet->DefaultFields();
}

// Works in two stages: while a cell edit is pending only that edit is dropped, and RecordChanged
// clears modified_ so that the next call reaches the record itself.
void TdcGridDataLink::Reset() {
  if (modified_) {
    RecordChanged(nullptr);
    return;
  }
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  const bool changing = dataSet->State() == dsEdit || dataSet->State() == dsInsert;
  // The question is asked only for a record in edit or insert state that has changes; any answer
  // but Yes keeps the record as it is.
  if (changing && dataSet->Modified() &&
      MessageDlg(GlobalIntl()->UserMessages()->dcDBGridDiscardChanges, mtConfirmation, TMsgDlgButtons(mbYes | mbNo)) != mrYes)
    return;
  dataSet->Cancel();
}

void TdcGridDataLink::ActiveChanged() {
  if (grid_) grid_->DataLinkActiveChanged(Active());
}

void TdcGridDataLink::DataSetChanged() {
  if (grid_) grid_->DataSetChanged();
  modified_ = false;
}

void TdcGridDataLink::DataSetScrolled(int distance) {
  if (grid_) grid_->DataSetScrolled(distance);
}

void TdcGridDataLink::LayoutChanged() {
  if (grid_) grid_->LayoutChanged();
}

void TdcGridDataLink::EditingChanged() {
  if (grid_) grid_->EditingChanged();
}

// Clearing *field marks the request as taken, so it happens only when the grid really selected
// that field and holds the focus.
void TdcGridDataLink::FocusControl(TField** field) {
  if (!grid_ || !field || !*field) return;
  grid_->SetSelectedField(*field);
  if (grid_->SelectedField() == *field && grid_->AcquireFocus()) *field = nullptr;
}

void TdcGridDataLink::RecordChanged(TField* field) {
  if (!grid_) return;
  // A single field's change during UpdateData comes from within the grid's own write, so it must
  // not refresh the cell or clear modified_. A null field stands for the whole record and is
  // always passed on.
  if (!field || !inUpdate_) {
    grid_->RecordChanged(field);
    modified_ = false;
  }
  const TDataSet* dataSet = DataSet();
  if (field && dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) grid_->FieldChanged(field);
}

// The guard's destructor lowers inUpdate_ even when the grid's write throws. In that case
// modified_ stays set, since the line clearing it is not reached, and the edit still counts as
// pending.
void TdcGridDataLink::UpdateData() {
  if (!grid_ || inUpdate_) return;
  inUpdate_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inUpdate_};
  if (modified_) grid_->UpdateData();
  modified_ = false;
}

// --- The grid's side ---

bool TdcCustomDBGrid::AcquireFocus() {
  // True here means that the caller may go on, not that the focus moved. The cell editor having
  // the focus counts as the grid having it.
  if (!CanFocus() || IsDesigning() || !dc_->focusSwitch) return true;
  SetFocus();
  return Focused() || (InplaceEditor() && InplaceEditor()->Focused());
}

void TdcCustomDBGrid::DataLinkActiveChanged(bool active) {
  Private& d = *dc_;
  if (!active) HideEditor();
  LayoutChanged();
  UpdateVertScrollBar();
  // Bookmarks belong to the data set that was open before. Null ones make the next CheckRowChanged
  // report a row change without comparing.
  d.currentBookmark = TBookmark();
  d.masterBookmark = TBookmark();
  if (active) {
    if (HandleAllocated()) {
      if (Col() != d.lastEnteredCol) {
        d.lastEnteredCol = Col();
        ColEnter();
      }
    } else {
      // Without a window the column entry is left to CheckRowChanged, which raises it after the
      // row events.
      d.columnEntryPending = true;
    }
    d.footerUpdatePending = true;
    CheckRowChanged();  // the first record is a row change
  } else {
    // No column has this number, so activating again raises ColEnter even in the same column.
    d.lastEnteredCol = -1;
  }
}

void TdcCustomDBGrid::DataSetChanged() {
  Private& d = *dc_;
  if (!HandleAllocated() || d.ignoreDataSetChanges) return;
  // Runs before CheckRowChanged stores the new bookmark: UpdateFooter still needs the previous one
  // to notice that its record is gone.
  UpdateFooter();
  if (!d.keepCellControl) {
    const TDataSet* dataSet = d.dataLink->DataSet();
    const TDataSetState state = dataSet ? dataSet->State() : dsInactive;
    // The cell's control survives a change in edit state, and an insert into an empty data set,
    // where Bof and Eof are both true.
    if ((state == dsInsert && !(dataSet->Bof() && dataSet->Eof())) || state == dsBrowse) HideCellControl();
  }
  UpdateRowCount();
  UpdateVertScrollBar();
  SyncCurrentRow();
  InvalidateEditor();
  Invalidate();
  CheckRowChanged();
}

// The rows shown move by distance records: their pixels move with them and
// only the uncovered rows, the row that was current and the current row are
// painted again.
void TdcCustomDBGrid::DataSetScrolled(int distance) {
  Private& d = *dc_;
  if (!HandleAllocated()) return;
  // Taken before SyncCurrentRow moves the current row; the row to repaint is worked out from it
  // below.
  const int oldRow = Row();
  UpdateVertScrollBar();
  SyncCurrentRow();
  HideEditor();
  bool repainted = false;
  if (distance != 0) {
    HideCellControl();
    // A jump longer than the visible rows leaves no painted row to reuse.
    if (std::abs(distance) > VisibleRowCount()) {
      Invalidate();
      return;
    }
    // An odd distance moves a record between even and odd rows, so the phase flips to keep its
    // colour; after a move by 2 the parity is unchanged.
    if (distance % 2 != 0) d.alternatingPhase = !d.alternatingPhase;
    const TRect data = BoxRect(0, d.titleRows, ColCount() - 1, RowCount() - 1);
    if (d.paintOptions->FastRecordScrolling() && !d.paintOptions->HasBackground() && d.groupFieldName.isEmpty()) {
      TGridDrawInfo info;
      CalcDrawInfo(info);
      // Records further down move the pixels up: with rows of 20, a line of 1 and a distance of 2
      // the area moves by -42.
      ScrollGridArea(data, -(DefaultRowHeight() + info.Vert.EffectiveLineWidth) * distance);
    } else {
      const TRect client = ClientRect();
      ContainerWidget()->update(TRect{0, d.titleRows > 0 ? data.Top : 0, client.Right, client.Bottom}.ToQRect());
      repainted = true;
    }
  }
  if (!repainted) {
    // The pixels of the former current row have moved too: from row 5 with a distance of 2 they
    // are now in row 3.
    const int movedRow = oldRow - distance;
    if (movedRow >= d.titleRows && movedRow < RowCount()) InvalidateRow(movedRow);
    if ((d.options & dgIndicator) && d.indicatorRow >= 0 && d.indicatorRow < RowCount())
      InvalidateCell(0, d.indicatorRow - distance);
    InvalidateCurrentRow();
  }
  // The editor was hidden above for the move, so a grid that always shows it needs it back, except
  // over cells with their own control or a memo.
  if ((d.options & dgAlwaysShowEditor) && !CellHasCustomControl(Col(), Row()) && !IsMemoCell(Col(), Row()))
    ShowEditor();
  if (distance != 0) TopRowChanged();
  CheckRowChanged();
}

void TdcCustomDBGrid::RecordChanged(TField* field) {
  if (!HandleAllocated()) return;
  if (!field) {
    InvalidateCurrentRow();
  } else {
    // The loop does not stop at the first match, since several columns may show the same field.
    for (int i = 0; i < FieldCount(); ++i)
      if (Fields(i) == field) InvalidateCell(i + dc_->indicatorOffset, Row());
  }
  TField* selected = SelectedField();
  if ((!field || selected == field) && selected && selected->Text() != dc_->editText) InvalidateEditor();
}

void TdcCustomDBGrid::FieldChanged(TField* field) { DoFieldChanged(field); }

void TdcCustomDBGrid::EditingChanged() {
  if (dc_->options & dgIndicator) {
    if (dc_->indicatorRow >= 0) InvalidateCell(0, dc_->indicatorRow);
    InvalidateCell(0, Row());
  }
  const TDataSource* source = DataSource();
  // UpdateFooter does nothing outside browse state, so the mark waits until the edit has ended.
  if (source && (source->State() == dsEdit || source->State() == dsInsert)) dc_->footerUpdatePending = true;
}

void TdcCustomDBGrid::SyncCurrentRow() {
  Private& d = *dc_;
  if (!d.dataLink->Active() || !HandleAllocated()) return;
  int target = GridRowOfRecord(d.dataLink->ActiveRecord());
  if (target != Row()) {
    if (!(d.options & dgAlwaysShowEditor)) HideEditor();
    // The record may lie beyond the rows counted so far. When UpdateRowCount is itself the caller,
    // its guard makes this call return at once and the clamp keeps the target inside the grid.
    if (target >= RowCount()) {
      UpdateRowCount();
      target = std::min(target, RowCount() - 1);
    }
    MoveColRow(Col(), target, false, false);
  }
  if (Parent() && Parent()->InheritsFrom(QStringLiteral("TdcDBCustomLookupcombo"))) return;
  const TField* field = SelectedField();
  if (field && field->Text() != d.editText) InvalidateEditor();
}

// UpdateRowCount and SyncCurrentRow call each other; inRowCount stops the recursion.
void TdcCustomDBGrid::UpdateRowCount() {
  Private& d = *dc_;
  if (d.inRowCount) return;
  d.inRowCount = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{d.inRowCount};
  // Changing the counts and the current row can scroll the columns, so in these modes the left
  // column is restored at the end, with redrawing locked meanwhile.
  const bool keepLeft = (d.options & dgRowSelect) || ((d.options & dgFixedEditable) && LeftCol() < FixedCols());
  const int leftCol = LeftCol();
  if (keepLeft) BeginRedrawLock();
  // At least one row must exist below the titles before they are made the fixed rows.
  if (RowCount() <= d.titleRows) SetRowCount(d.titleRows + 1);
  TCustomGrid::SetFixedRows(d.titleRows);
  TdcGridDataLink* link = d.dataLink.get();
  if (link->Active() && link->DataSet()->Active() && link->RecordCount() > 0 && HandleAllocated()) {
    // A deliberately large count, so that VisibleRowCount tells how many rows fit the window
    // instead of being limited by the present rows.
    SetRowCount(1000);
    const int visible = std::max(1, VisibleRowCount());
    // The buffer is about to shrink past the current row: with one title row, row 12 and 8 visible
    // rows, 11 >= 8, so the records shown will shift.
    if (visible < link->BufferCount() && Row() - d.titleRows >= visible) {
      Invalidate();
      TopRowChanged();
    }
    link->SetBufferCount(visible);
    // The buffer size is set first because the record count depends on it. Five buffered records
    // under one title row give 6 rows.
    SetRowCount(link->RecordCount() + d.titleRows);
    SyncCurrentRow();
  } else {
    // With no records one blank row stays below the titles.
    SetRowCount(d.titleRows + 1);
  }
  if (keepLeft) {
    if (leftCol < ColCount()) SetLeftCol(std::max(leftCol, FixedCols()));
    EndRedrawLock(true);
  }
}

void TdcCustomDBGrid::UpdateVertScrollBar() {
  TdcGridDataLink* link = dc_->dataLink.get();
  if (!dc_->showVertScrollBar || !link->Active() || !HandleAllocated()) return;
  TDataSet* dataSet = link->DataSet();
  int oldMin = 0, oldMax = 0, oldPage = 0, oldPos = 0;
  GetScrollBarInfo(sbVertical, oldMin, oldMax, oldPage, oldPos);
  int min = 0, max = 0, page = 0, pos = 0;
  RecordScrollBar(dataSet, VisibleRowCount(), oldPos, min, max, page, pos);
  // Writing the bar only on a difference spares it needless updates.
  if (min == oldMin && max == oldMax && page == oldPage && pos == oldPos) return;
  SetScrollBarInfo(sbVertical, min, max, page, pos);
}

void TdcCustomDBGrid::WMVScroll(TMessage& message) {
  TdcGridDataLink* link = dc_->dataLink.get();
  HideCellControl();
  if (!AcquireFocus() || !link->Active()) return;
  TDataSet* dataSet = link->DataSet();
  switch (message.WParamLo()) {
    case SB_LINEUP: StepRecord(false, false); break;
    case SB_LINEDOWN: StepRecord(true, false); break;
    case SB_PAGEUP: dataSet->MoveBy(-VisibleRowCount()); break;
    case SB_PAGEDOWN: dataSet->MoveBy(VisibleRowCount()); break;
    case SB_THUMBPOSITION:
      if (dataSet->IsSequenced()) {
        const int oldRecNo = dataSet->RecNo();
        dataSet->CheckBrowseMode();
        const int track = ScrollBarTrackPos(sbVertical);
        // For a sequenced data set the thumb position is a record number. Of 50 records, 30 goes
        // to record 30, while 1 or less goes to the first and 50 or more to the last.
        if (track <= 1)
          dataSet->First();
        else if (track < dataSet->RecordCount())
          dataSet->SetRecNo(track);
        else
          dataSet->Last();
        if (dataSet->RecNo() != oldRecNo) TopRowChanged();
      } else {
        // Without record numbers the bar has only coarse positions: the ends 0 and 4 jump to the
        // first and last record, 1 and 3 move a page, and 2 stays put.
        switch (ScrollBarTrackPos(sbVertical)) {
          case 0: dataSet->First(); break;
          case 1: dataSet->MoveBy(-VisibleRowCount()); break;
          case 3: dataSet->MoveBy(VisibleRowCount()); break;
          case 4: dataSet->Last(); break;
          default: break;
        }
      }
      break;
    case SB_TOP: dataSet->First(); break;
    case SB_BOTTOM: dataSet->Last(); break;
    default: break;
  }
}

// Vertical steps go one record past the buffer to make it scroll: with active record 3 of 10, up
// moves by -4 and down by 7. Only the sideways directions reach the base class.
void TdcCustomDBGrid::TimedScroll(TGridScrollDirection direction) {
  TdcGridDataLink* link = dc_->dataLink.get();
  if (link->Active()) {
    if (direction & sdUp) link->MoveBy(-(link->ActiveRecord() + 1));
    if (direction & sdDown) link->MoveBy(link->RecordCount() - link->ActiveRecord());
  }
  TCustomGrid::TimedScroll(direction & TGridScrollDirection(sdLeft | sdRight));
}

void TdcCustomDBGrid::CheckRowChanged() {
  Private& d = *dc_;
  TDataSet* dataSet = d.dataLink->DataSet();
  if (!dataSet || !dataSet->Active() || (!OnRowChanged && !OnCellChanged && !OnUpdateFooter)) return;
  const bool savedSuppress = d.suppressCellChanged;
  const TBookmark current = dataSet->GetBookmark();
  bool changed = d.currentBookmark.IsNull();
  if (!current.IsNull() && !d.currentBookmark.IsNull()) {
    const int compared = dataSet->CompareBookmarks(current, d.currentBookmark);
    // Both 0 and 2 count as the same record.
    changed = compared != 0 && compared != 2;
  } else if (current.IsNull() && DataSource() && DataSource()->State() == dsInsert && !d.currentBookmark.IsNull()) {
    changed = true;
  }
  if (changed) {
    RowChanged();
    // RowChanged has already raised OnCellChanged, so the pending ColEnter below must not raise it
    // again.
    d.suppressCellChanged = true;
  }
  d.currentBookmark = current;
  if (d.columnEntryPending) {
    d.columnEntryPending = false;
    ColEnter();
    DoUpdateFooter();
  }
  HideCellHint();
  d.suppressCellChanged = savedSuppress;
}

void TdcCustomDBGrid::RowChanged() {
  if (OnRowChanged) OnRowChanged(this);
  CellChanged();
}

void TdcCustomDBGrid::CellChanged() {
  if (dc_->suppressCellChanged) return;
  if (OnCellChanged) OnCellChanged(this);
}

void TdcCustomDBGrid::ColEnter() {
  if (OnColEnter) OnColEnter(this);
  CellChanged();
}

void TdcCustomDBGrid::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TdcCustomDBGrid::TopRowChanged() {
  if (OnTopRowChanged) OnTopRowChanged(this);
  if (!dc_->groupFieldName.isEmpty()) Invalidate();
}

void TdcCustomDBGrid::UpdateFooter() {
  Private& d = *dc_;
  // Leaving here keeps footerUpdatePending, so a request made during an edit is served by a later
  // call in browse state.
  if (!OnUpdateFooter || !HandleAllocated() || !DataSource() || DataSource()->State() != dsBrowse) return;
  TDataSet* dataSet = d.dataLink->DataSet();
  if (!d.footerUpdatePending && dataSet) {
    // A detail data set names its master in one of these two properties. When the master stands on
    // another record the detail rows differ, and the footer is due again.
    auto* master = dynamic_cast<TDataSource*>(GetObjectPropByName(dataSet, QStringLiteral("DataSource")));
    if (!master) master = dynamic_cast<TDataSource*>(GetObjectPropByName(dataSet, QStringLiteral("MasterSource")));
    TDataSet* masterSet = master ? master->DataSet() : nullptr;
    if (masterSet && masterSet->Active()) {
      const TBookmark bookmark = masterSet->GetBookmark();
      if (!bookmark.IsNull()) {
        const int compared = masterSet->CompareBookmarks(bookmark, d.masterBookmark);
        if (compared != 0 && compared != 2) d.footerUpdatePending = true;
        d.masterBookmark = bookmark;
      }
    }
  }
  // The last known record has vanished, or the data set is empty, so totals that counted it are
  // out of date.
  if (dataSet && !d.currentBookmark.IsNull() &&
      ((dataSet->Bof() && dataSet->Eof()) || !dataSet->BookmarkValid(d.currentBookmark)))
    d.footerUpdatePending = true;
  if (!d.footerUpdatePending) return;
  // Cleared before the update runs, so a request made during it is kept for the next call.
  d.footerUpdatePending = false;
  DoUpdateFooter();
}
