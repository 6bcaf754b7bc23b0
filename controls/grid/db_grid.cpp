// TdcDBGrid (see db_grid.h).
#include "controls/grid/db_grid.h"

#include "controls/grid/export_options.h"
#include "controls/grid/grid_data_link.h"
#include "controls/grid/ini_attributes.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/grids/grid_data_link.h"  // TActiveRecordScope

namespace {

// Bookmark order: 0 and 2 mean the same record.
bool SameRecord(int compared) { return compared == 0 || compared == 2; }
bool AtOrAfter(int compared) { return compared == 0 || compared == 1 || compared == 2; }

// Disables the data set's controls for its lifetime.
class ControlsDisabled {
public:
  explicit ControlsDisabled(TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
  ~ControlsDisabled() { dataSet_->EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  TDataSet* dataSet_;
};

}  // namespace

TdcDBGrid::TdcDBGrid(TComponent* owner)
    : TdcCustomDBGrid(owner),
      iniAttributes_(std::make_unique<TdcIniAttributes>(this)),
      exportOptions_(std::make_unique<TdcExportOptions>(this)) {}

TdcDBGrid::~TdcDBGrid() {
  destroying_ = true;
  if (!iniAttributes_->Enabled()) return;
  iniAttributes_->SetEnabled(false);
  try {
    SaveLayoutToIni();
  } catch (...) {
    // A layout that cannot be written must not stop the window closing.
  }
}

void TdcDBGrid::CreateWnd() {
  TdcCustomDBGrid::CreateWnd();
  if (!firstWindow_) return;
  firstWindow_ = false;
  if (iniAttributes_->Enabled()) LoadLayoutFromIni();
}

void TdcDBGrid::ApplySelected() { LayoutChanged(); }

TDataSet* TdcDBGrid::ActiveDataSet() const {
  TDataSet* dataSet = DataLink()->DataSet();
  return DataLink()->Active() && dataSet ? dataSet : nullptr;
}

int TdcDBGrid::IndexOfSelected(const TBookmark& bookmark) const {
  const TDataSet* dataSet = ActiveDataSet();
  if (!dataSet || bookmark.IsNull()) return -1;
  for (std::size_t i = 0; i < selected_.size(); ++i)
    if (SameRecord(dataSet->CompareBookmarks(selected_[i], bookmark))) return static_cast<int>(i);
  return -1;
}

bool TdcDBGrid::AskSelect(bool selecting) {
  bool accept = true;
  if (OnMultiSelectRecord) OnMultiSelectRecord(this, selecting, accept);
  return accept;
}

void TdcDBGrid::AddCurrent() {
  TDataSet* dataSet = ActiveDataSet();
  const TBookmark bookmark = dataSet->GetBookmark();
  if (IndexOfSelected(bookmark) < 0 && AskSelect(true)) selected_.push_back(bookmark);
}

bool TdcDBGrid::IsCurrentRecordSelected() {
  const TDataSet* dataSet = ActiveDataSet();
  if (!dataSet || selected_.empty() || dataSet->State() == dsEdit || dataSet->State() == dsInsert) return false;
  return IndexOfSelected(dataSet->GetBookmark()) >= 0;
}

bool TdcDBGrid::IsRecordSelected(int dataRow) {
  const int record = dataRow + RowOffset();
  if (dataRow < 0 || selected_.empty() || record >= DataLink()->RecordCount()) return false;
  TActiveRecordScope scope(DataLink(), record);
  return IsCurrentRecordSelected();
}

void TdcDBGrid::SelectRecord() {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return;
  dataSet->CheckBrowseMode();
  if (!anchor_.IsNull()) anchor_ = dataSet->GetBookmark();
  AddCurrent();
  InvalidateCurrentRow();
}

void TdcDBGrid::UnselectRecord() {
  TDataSet* dataSet = ActiveDataSet();
  const int index = dataSet ? IndexOfSelected(dataSet->GetBookmark()) : -1;
  if (index < 0 || !AskSelect(false)) return;
  selected_.erase(selected_.begin() + index);
  InvalidateCurrentRow();
}

void TdcDBGrid::SelectAllRecords() {
  bool accept = true;
  if (OnMultiSelectAllRecords) OnMultiSelectAllRecords(this, true, accept);
  TDataSet* dataSet = ActiveDataSet();
  if (!accept || !dataSet) return;
  selected_.clear();
  const TBookmark saved = dataSet->GetBookmark();
  {
    ControlsDisabled disabled(dataSet);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) selected_.push_back(dataSet->GetBookmark());
    if (!saved.IsNull() && dataSet->BookmarkValid(saved)) dataSet->GotoBookmark(saved);
  }
  Invalidate();
}

void TdcDBGrid::UnselectAll() {
  bool accept = true;
  if (OnMultiSelectAllRecords) OnMultiSelectAllRecords(this, false, accept);
  if (!accept) return;
  selected_.clear();
  Invalidate();
}

void TdcDBGrid::UnselectRange(const TBookmark& first, const TBookmark& last) {
  const TDataSet* dataSet = ActiveDataSet();
  if (!dataSet) return;
  for (std::size_t i = 0; i < selected_.size();) {
    const TBookmark& entry = selected_[i];
    const bool inside = AtOrAfter(dataSet->CompareBookmarks(entry, first)) &&
                        AtOrAfter(dataSet->CompareBookmarks(last, entry));
    if (inside && AskSelect(false))
      selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  Invalidate();
}

void TdcDBGrid::SelectRange(const TBookmark& clicked, const TBookmark& anchor) {
  TDataSet* dataSet = ActiveDataSet();
  if (!dataSet || clicked.IsNull() || anchor.IsNull()) return;
  const bool clickedFirst = dataSet->CompareBookmarks(clicked, anchor) == -1;
  const TBookmark& first = clickedFirst ? clicked : anchor;
  const TBookmark& last = clickedFirst ? anchor : clicked;
  {
    ControlsDisabled disabled(dataSet);
    UnselectRange(first, last);
    dataSet->GotoBookmark(first);
    for (;;) {
      AddCurrent();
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
  selected_.clear();
  anchor_ = TBookmark();
  TdcCustomDBGrid::DataLinkActiveChanged(active);
}

void TdcDBGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  const TBookmark previousAnchor = anchor_;
  TdcCustomDBGrid::MouseDown(button, shift, X, Y);
  ClickCheckBoxCell(button, shift, X, Y);
  TDataSet* dataSet = ActiveDataSet();
  const TGridCoord cell = MouseCoord(X, Y);
  if (!(Options() & dgMultiSelect) || !dataSet || cell.Y < TitleRows() || cell.X < IndicatorOffset() ||
      (shift & ssDouble))
    return;
  const bool toggle = shift & (ssCtrl | ssShift);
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
  if (!(MultiSelectOptions() & msoShiftSelect) || !(toggle || autoUnselect)) return;
  anchor_ = dataSet->GetBookmark();
  if ((shift & ssShift) && !previousAnchor.IsNull() && dataSet->BookmarkValid(previousAnchor))
    SelectRange(anchor_, previousAnchor);
}

namespace {

const bool registered = [] {
  RegisterClassInfo<TdcDBGrid, TdcCustomDBGrid>(QStringLiteral("TdcDBGrid"))
      .Property(QStringLiteral("Selected"), &TdcDBGrid::Selected, &TdcDBGrid::SetSelected)
      .Property(QStringLiteral("UseTFields"), &TdcDBGrid::UseTFields, &TdcDBGrid::SetUseTFields, true)
      .Property(QStringLiteral("ReadOnly"), &TdcDBGrid::ReadOnly, &TdcDBGrid::SetReadOnly, false)
      .Property(QStringLiteral("DefaultDrawing"), &TdcDBGrid::DefaultDrawing, &TdcDBGrid::SetDefaultDrawing, true)
      .Property(QStringLiteral("RowHeightPercent"), &TdcDBGrid::RowHeightPercent, &TdcDBGrid::SetRowHeightPercent,
                100)
      .Property(QStringLiteral("TitleLines"), &TdcDBGrid::TitleLines, &TdcDBGrid::SetTitleLines, 1)
      .Property(QStringLiteral("TitleButtons"), &TdcDBGrid::TitleButtons, &TdcDBGrid::SetTitleButtons, false)
      .Property(QStringLiteral("ShowHorzScrollBar"), &TdcDBGrid::ShowHorzScrollBar,
                &TdcDBGrid::SetShowHorzScrollBar, true)
      .Property(QStringLiteral("ShowVertScrollBar"), &TdcDBGrid::ShowVertScrollBar,
                &TdcDBGrid::SetShowVertScrollBar, true)
      .Property(QStringLiteral("FooterHeight"), &TdcDBGrid::FooterHeight, &TdcDBGrid::SetFooterHeight, 0)
      .Property(QStringLiteral("DragVertOffset"), &TdcDBGrid::DragVertOffset, &TdcDBGrid::SetDragVertOffset, 15)
      .Property(QStringLiteral("HideAllLines"), &TdcDBGrid::HideAllLines, &TdcDBGrid::SetHideAllLines, false)
      .Property(QStringLiteral("GroupFieldName"), &TdcDBGrid::GroupFieldName, &TdcDBGrid::SetGroupFieldName);
  return true;
}();

}  // namespace
