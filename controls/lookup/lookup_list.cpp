// The lookup list: key fields and texts over the lookup table, positioning on
// them, the highlight of the record that holds them, column widths that fill
// the window, and the stand-alone binding. The pop-up grid hands a chosen row
// to its combo.
#include "controls/lookup/lookup_list.h"

#include "controls/grid/grid_data_link.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/grids/grid_data_link.h"

#include <QtCore/QStringList>

namespace {

// Both setters that pair the bound source with the lookup table raise this, so a clash is caught
// whichever of the two is assigned second.
const QString kDuplicateSource = QStringLiteral("Unable to use duplicate DataSource and LookupSource");

// The grid options a list always has, with those its list options add.
TdcDBGridOptions GridOptionsFor(TdcDBLookupListOptions options) {
  TdcDBGridOptions grid = TdcDBGridOptions(dgRowSelect) | dgRowLinesDisableFixed;
  if (options & loColLines) grid |= dgColLines;
  if (options & loRowLines) grid |= dgRowLines;
  if (options & loTitles) grid |= dgTitles;
  return grid;
}

}  // namespace

// --- TdcDBLookupList ---

TdcDBLookupList::TdcDBLookupList(TComponent* owner)
    : TdcCustomDBGrid(owner), dataLink_(std::make_unique<TFieldDataLink>()),
      lookupSource_(std::make_unique<TDataSource>()) {
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TObject*) { DataChange(); };
  // The base setter is called directly: the list's own SetOptions returns early when the value
  // equals listOptions_, which it does here, and the grid would never receive its options.
  TdcCustomDBGrid::SetOptions(GridOptionsFor(listOptions_));
  SetFixedCols(0);
  SetFixedRows(0);
  SetBounds(Left(), Top(), 121, 97);
  // The grid shows the lookup table through its base-class data source, while the list's own
  // SetDataSource feeds only dataLink_, the link to the bound field.
  TdcCustomDBGrid::SetDataSource(lookupSource_.get());
}

TdcDBLookupList::~TdcDBLookupList() {
  // The handler captures this, so it is detached before teardown can raise a data change on a
  // half-destroyed list.
  dataLink_->OnDataChange = nullptr;
  // The grid lets go of the lookup source while this list's members still live.
  TdcCustomDBGrid::SetDataSource(nullptr);
}

TDataSource* TdcDBLookupList::DataSource() const { return dataLink_->DataSource(); }

void TdcDBLookupList::SetDataSource(TDataSource* value) {
  // The inner null test matters: a source that has no data set yet would otherwise equal an unset
  // lookup table and be refused.
  if (value && (value == lookupSource_.get() || (value->DataSet() && value->DataSet() == LookupTable())))
    throw EInvalidOperation(kDuplicateSource);
  dataLink_->SetDataSource(value);
}

QString TdcDBLookupList::DataField() const { return dataLink_->FieldName(); }

void TdcDBLookupList::SetDataField(const QString& value) { dataLink_->SetFieldName(value); }

TField* TdcDBLookupList::Field() const { return dataLink_->Field(); }

TDataSet* TdcDBLookupList::LookupTable() const { return lookupSource_->DataSet(); }

void TdcDBLookupList::SetLookupTable(TDataSet* value) {
  if (value && DataSource() && DataSource()->DataSet() == value) throw EInvalidOperation(kDuplicateSource);
  lookupSource_->SetDataSet(value);
  // Texts of the old table mean nothing in the new one. DataChange below reads them again from the
  // bound field; an unbound list is left with empty keys.
  keyTexts_.fill(QString());
  LayoutChanged();
  DataChange();
}

void TdcDBLookupList::SetLookupField(const QString& value) {
  if (value == lookupField_) return;
  lookupField_ = value;
  // "Id; Site" gives "Id", "Site" and an empty third name; names after the third are ignored.
  for (int index = 0; index < kMaxKeyFields; ++index)
    keyFieldNames_[static_cast<std::size_t>(index)] = value.section(u';', index, index).trimmed();
  keyTexts_.fill(QString());
  LayoutChanged();
  DataChange();
}

void TdcDBLookupList::SetOptions(TdcDBLookupListOptions value) {
  if (value == listOptions_) return;
  listOptions_ = value;
  TdcCustomDBGrid::SetOptions(GridOptionsFor(value));
}

// --- Value model ---

TField* TdcDBLookupList::KeyField(int index) const {
  const TDataSet* table = LookupTable();
  if (index < 0 || index >= kMaxKeyFields) return nullptr;
  const QString& name = keyFieldNames_[static_cast<std::size_t>(index)];
  return table && !name.isEmpty() ? table->FindField(name) : nullptr;
}

// Only the leading key fields the table has count: every loop over them
// reads each one, so a gap ("A;missing;C") ends the list.
int TdcDBLookupList::KeyCount() const {
  int count = 0;
  while (count < kMaxKeyFields && KeyField(count)) ++count;
  return count;
}

// Returns null only when the first key field cannot be resolved, so a non-null result also proves
// there is a lookup table. A Selected line is tab-separated with the field name first; an unknown
// name falls back to the key field.
TField* TdcDBLookupList::DisplayField() const {
  TField* key = KeyField(0);
  if (!key) return nullptr;
  if (Selected()->Count() > 0)
    if (TField* field = LookupTable()->FindField(Selected()->Get(0).section(u'\t', 0, 0))) return field;
  return key;
}

// Only stores the text: nothing is located or repainted, and index is not range-checked. Set keys
// 1 and 2 before calling SetLookupValue, which includes them in its search.
void TdcDBLookupList::SetKeyText(int index, const QString& value) {
  keyTexts_[index] = value;
}

void TdcDBLookupList::SetLookupValue(const QString& value) {
  keyTexts_[0] = value;
  TDataSet* table = LookupTable();
  QStringList names;
  std::vector<Variant> values;
  for (int index = 0; index < KeyCount(); ++index) {
    // An empty second or third key is left out of the search instead of being matched as empty.
    // With fields "Id;Site" and texts "7" and "3" both are located as an array; with Site empty,
    // "7" alone is located as a single value.
    if (index > 0 && keyTexts_[index].isEmpty()) continue;
    names << KeyField(index)->FieldName();
    values.push_back(Variant(keyTexts_[index]));
  }
  // A closed lookup table shows the value itself.
  if (!table || !table->Active()) {
    found_ = true;
    displayText_ = value;
    Invalidate();
    return;
  }
  // An empty value counts as found and leaves the table where it is. Without a key field a
  // non-empty value is not found, so the DisplayField() call below runs only when key field 0
  // exists and cannot be null.
  found_ = value.isEmpty() ||
           (!names.isEmpty() &&
            table->Locate(names.join(u';'), values.size() == 1 ? values.front() : VarArrayOf(values), TLocateOptions()));
  // A value the lookup table lacks shows nothing.
  displayText_ = found_ && !value.isEmpty() ? DisplayField()->AsString() : QString();
  Invalidate();
}

// The reverse of SetLookupValue: the value is taken from the record the table already stands on,
// without moving it. A key field that cannot be resolved leaves its text as it was.
void TdcDBLookupList::CaptureCurrentRecord() {
  for (int index = 0; index < kMaxKeyFields; ++index)
    if (TField* key = KeyField(index)) keyTexts_[index] = key->AsString();
  if (TField* display = DisplayField()) displayText_ = display->AsString();
  found_ = true;
  Invalidate();
}

void TdcDBLookupList::ClearValue() {
  keyTexts_.fill(QString());
  displayText_.clear();
  found_ = true;
  Invalidate();
}

// Slot n is the field of the bound record that holds key n, or null when there is none; bound must
// not be null. With lookup fields "Id;Site" and an ordinary bound field CustId, the slots are
// CustId, the bound record's own Site field if it has one, and null.
std::array<TField*, TdcDBLookupList::kMaxKeyFields> TdcDBLookupList::KeyTargets(TField* bound) const {
  std::array<TField*, kMaxKeyFields> targets{};
  const TDataSet* record = bound->DataSet();
  if (bound->FieldKind() == fkLookup) {
    for (int index = 0; index < kMaxKeyFields; ++index) {
      const QString name = bound->KeyFields().section(u';', index, index).trimmed();
      if (!name.isEmpty()) targets[index] = record->FindField(name);
    }
    return targets;
  }
  targets[0] = bound;
  for (int index = 1; index < kMaxKeyFields; ++index)
    if (TField* key = KeyField(index)) targets[index] = record->FindField(key->FieldName());
  return targets;
}

void TdcDBLookupList::ReadKeys(TField* bound) {
  const auto targets = KeyTargets(bound);
  // The second and third keys are loaded first because SetLookupValue locates with all of them;
  // the other order would search with the previous record's keys.
  for (int index = 1; index < kMaxKeyFields; ++index)
    if (TField* target = targets[index]) keyTexts_[index] = target->AsString();
  SetLookupValue(targets[0] ? targets[0]->AsString() : QString());
}

// Keys without a target are not counted as a difference. ListClick asks this before Edit(), so
// choosing the value already held does not put the bound record into edit mode.
bool TdcDBLookupList::KeysDifferFrom(TField* bound) const {
  const auto targets = KeyTargets(bound);
  for (int index = 0; index < kMaxKeyFields; ++index)
    if (TField* target = targets[index]; target && target->AsString() != keyTexts_[index])
      return true;
  return false;
}

// Does not start editing itself; ListClick calls it only after Edit() has succeeded.
void TdcDBLookupList::WriteKeys(TField* bound) const {
  const auto targets = KeyTargets(bound);
  for (int index = 0; index < kMaxKeyFields; ++index) {
    TField* target = targets[index];
    const QString& text = keyTexts_[index];
    // Equal fields are skipped so that they are not marked as changed, and an empty text clears
    // the field to null instead of storing an empty string.
    if (!target || target->AsString() == text) continue;
    if (text.isEmpty())
      target->Clear();
    else
      target->SetAsString(text);
  }
}

bool TdcDBLookupList::CurrentRecordHasKeyTexts() const {
  const int count = KeyCount();
  // Without this test the loop would compare nothing and every record would count as a match.
  if (count == 0) return false;
  for (int index = 0; index < count; ++index)
    if (KeyField(index)->AsString() != keyTexts_[index]) return false;
  return true;
}

bool TdcDBLookupList::RecordHasKeyTexts(int record) const {
  TdcGridDataLink* link = DataLink();
  // An empty first key highlights nothing, even if some record's key is empty too.
  if (!link->Active() || !KeyField(0) || keyTexts_[0].isEmpty()) return false;
  // The key fields read whichever record the link has active, so the scope must stay alive until
  // the comparison has returned.
  TActiveRecordScope scope(link, record);
  return CurrentRecordHasKeyTexts();
}

bool TdcDBLookupList::IsRowHighlighted(int, int dataRow, TGridDrawState, const QString&) {
  // dataRow excludes the title rows, and RowOffset() turns it into the link's record index. Paint
  // does the reverse: with one title row and offset 2, record 5 is grid row 4, which is data row 3
  // here.
  return RecordHasKeyTexts(dataRow + RowOffset());
}

void TdcDBLookupList::Paint() {
  // The base paints first, or its cells would cover the focus rectangle.
  TdcCustomDBGrid::Paint();
  if (!Focused()) return;
  // The focus shows on the row of the value, not on the grid's current cell.
  for (int record = RowOffset(); record < DataLink()->RecordCount(); ++record) {
    if (!RecordHasKeyTexts(record)) continue;
    const int row = TitleRows() + record - RowOffset();
    Canvas()->DrawFocusRect(BoxRect(0, row, ColCount() - 1, row));
    return;
  }
}

// --- Columns ---

void TdcDBLookupList::ComputeColumnWidths() {
  TdcCustomDBGrid::ComputeColumnWidths();
  const int first = IndicatorOffset();
  const int last = ColCount() - 1;
  // The widths are kept before the last column is stretched, so ColumnsWidth reports what the
  // columns need and not what the present window gave them.
  naturalWidths_.clear();
  for (int col = first; col <= last; ++col) naturalWidths_.push_back(ColWidths(col));
  if (!DataLink()->Active() || last < first) return;
  const int line = (listOptions_ & loColLines) ? 1 : 0;
  int others = 0;
  for (int col = first; col < last; ++col) others += ColWidths(col) + line;
  // The last column takes the remaining width. With a client width of 200 and 121 used by the
  // others, it becomes 79; once the others reach 185 it keeps its own width. A lone column always
  // fills the window.
  if (last == first || others < ClientWidth() - 15) SetColWidths(last, ClientWidth() - others);
}

// skip drops columns from the right. Widths 50 and 80 with a line width of 1 give 17 + 51 + 81 =
// 149, or 68 with skip 1; skipping all of them leaves 17.
int TdcDBLookupList::ColumnsWidth(int skip) const {
  constexpr int kThumbWidth = 16;
  int width = kThumbWidth + 1;
  const int counted = static_cast<int>(naturalWidths_.size()) - skip;
  for (int index = 0; index < counted; ++index) width += naturalWidths_[index] + GridLineWidth();
  return width;
}

// --- Choosing ---

bool TdcDBLookupList::IsListEditable() const { return !DataSource() || dataLink_->Editing(); }

// The record is captured first so that KeysDifferFrom compares the new keys with the field. Edit()
// comes last in the condition because it can change the data set's state; if it fails, nothing is
// written. OnClick fires even when the list may not be changed.
void TdcDBLookupList::ListClick() {
  if (IsListEditable() && DisplayField()) {
    CaptureCurrentRecord();
    if (TField* field = Field(); field && KeysDifferFrom(field) && dataLink_->Edit()) WriteKeys(field);
  }
  if (OnClick) OnClick(this);
}

void TdcDBLookupList::KeyDown(Word& key, TShiftState shift) {
  // The base moves the current record first, so ListClick takes the record arrived at, not the one
  // left.
  TdcCustomDBGrid::KeyDown(key, shift);
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN: ListClick(); break;
    default: break;
  }
}

void TdcDBLookupList::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  TdcCustomDBGrid::MouseUp(button, shift, X, Y);
  int col = 0;
  int row = 0;
  MouseToCell(X, Y, col, row);
  // Clicks on the title row choose nothing.
  if (button == mbLeft && row >= TitleRows()) ListClick();
}

void TdcDBLookupList::WMVScroll(TMessage& message) {
  TdcGridDataLink* link = DataLink();
  const Word code = message.WParamLo();
  if (!Visible() || !link->Active() || (code != SB_LINEUP && code != SB_LINEDOWN))
    return TdcCustomDBGrid::WMVScroll(message);
  // An arrow of the scroll bar moves the rows by one line: the record just
  // outside the visible rows becomes current.
  const int active = link->ActiveRecord();
  // With 8 rows and record 3 active, up moves by -4 to the record above the first row, and down by
  // 5 to the one below the last. ListClick is not called, so scrolling leaves the chosen value
  // alone.
  link->DataSet()->MoveBy(code == SB_LINEUP ? -(active + 1) : link->RecordCount() - active);
}

void TdcDBLookupList::WMSize(TMessage& message) {
  TdcCustomDBGrid::WMSize(message);
  // The stretched last column depends on the client width, so it is fitted again on every resize
  // once the window exists.
  if (HandleAllocated()) ComputeColumnWidths();
}

void TdcDBLookupList::DataChange() {
  // An unbound list keeps its value, since there is no field to read it from.
  if (Field()) ReadKeys(Field());
}

// --- TdcPopupGrid ---

TdcPopupGrid::TdcPopupGrid(TdcDBCustomLookupCombo* combo) : TdcDBLookupList(combo), combo_(combo) {
  SetTabStop(false);
  SetVisible(false);
}

void TdcPopupGrid::CreateParams(TCreateParams& params) {
  TdcDBLookupList::CreateParams(params);
  params.Style |= WS_BORDER;
  // Assigned, not added, so extended styles set by the base are dropped; a tool window stays off
  // the taskbar.
  params.ExStyle = WS_EX_TOOLWINDOW;
}

void TdcPopupGrid::DataLinkActiveChanged(bool active) {
  TdcDBLookupList::DataLinkActiveChanged(active);
  // A lookup table opened later shows the bound value's record.
  if (active) combo_->ShowBoundValue();
}

void TdcPopupGrid::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  // Calls the grid's handler and passes over TdcDBLookupList::MouseUp, whose ListClick would
  // capture the row, write the field and fire OnClick itself. Here the combo alone takes the
  // record.
  TdcCustomDBGrid::MouseUp(button, shift, X, Y);
  int col = 0;
  int row = 0;
  MouseToCell(X, Y, col, row);
  if (button == mbLeft && row >= TitleRows()) combo_->ChooseListRecord();
}
