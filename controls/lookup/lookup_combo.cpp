// The lookup combo: the binding to one field (or a lookup field's keys), the
// pop-up grid's drop-down, placement and close-up (settling typed text the
// list lacks), the typing search, and the navigator link.
// The value model lives in the pop-up grid; the lookup table is positioned
// with the data set's own Locate, the search runs on the locate engine.
#include "controls/lookup/lookup_combo.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/lookup/locate_engine.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/drop_down.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/timer.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

constexpr int kDefaultSearchDelay = 200;
// A combo this narrow or narrower never opens its list.
constexpr int kNarrowestDropDownCombo = 20;

// Sets a flag for a scope and puts its value back after, also on an exception.
class FlagScope {
public:
  explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = was_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& flag_;
  bool was_;
};

}  // namespace

TdcDBCustomLookupCombo::TdcDBCustomLookupCombo(TComponent* owner) : TdcDBCustomCombo(owner) {
  DataLink()->OnActiveChange = [this](TObject*) { DeriveLookupField(); };
  SetButtonStyle(cbsDownArrow);
  grid_ = new TdcPopupGrid(this);
  dropDown_ = std::make_unique<TDropDown>(this, grid_, [this] { Perform(WM_CANCELMODE); });
  grid_->SetUseTFields(false);
  searchTimer_ = new TTimer(this);
  searchTimer_->SetEnabled(false);
  searchTimer_->OnTimer = [this](TObject*) { PerformSearch(); };
}

TdcDBCustomLookupCombo::~TdcDBCustomLookupCombo() {
  // The base edit unlinks its data source after this part is gone.
  DataLink()->OnActiveChange = nullptr;
  if (navigatorLink_) navigatorLink_->OnDataChange = nullptr;
}

// --- Binding ---

void TdcDBCustomLookupCombo::SetDataSource(TDataSource* value) {
  if (value && value->DataSet() && value->DataSet() == LookupTable())
    throw EInvalidOperation(QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
  TdcDBCustomCombo::SetDataSource(value);
}

void TdcDBCustomLookupCombo::SetDataField(const QString& value) {
  TdcDBCustomCombo::SetDataField(value);
  DeriveLookupField();
}

bool TdcDBCustomLookupCombo::IsLookupKindField() const {
  return Field() && Field()->FieldKind() == fkLookup;
}

// A bound lookup field names the lookup table, its keys and the field shown.
void TdcDBCustomLookupCombo::DeriveLookupField() {
  TField* field = Field();
  if (!IsLookupKindField() || !field->LookupDataSet()) return;
  if (!LookupTable()) SetLookupTable(field->LookupDataSet());
  TField* result = LookupTable()->FindField(field->LookupResultField());
  if (Selected()->Count() == 0 && result) {
    TStringList columns;
    columns.Add(result->FieldName() + u'\t' + QString::number(result->DisplayWidth()) + u'\t' +
                result->DisplayLabel());
    SetSelected(&columns);
  }
  SetLookupField(field->LookupKeyFields());
}

// --- Lookup ---

TDataSet* TdcDBCustomLookupCombo::LookupTable() const { return grid_->LookupTable(); }

void TdcDBCustomLookupCombo::SetLookupTable(TDataSet* value) {
  if (value && DataSource() && DataSource()->DataSet() == value)
    throw EInvalidOperation(QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
  grid_->SetLookupTable(value);
  ShowBoundValue();
}

QString TdcDBCustomLookupCombo::LookupField() const { return grid_->LookupField(); }

void TdcDBCustomLookupCombo::SetLookupField(const QString& value) {
  grid_->SetLookupField(value);
  ShowBoundValue();
}

TStrings* TdcDBCustomLookupCombo::Selected() const { return grid_->Selected(); }

void TdcDBCustomLookupCombo::SetSelected(TStrings* value) { grid_->SetSelected(value); }

TdcDBLookupListOptions TdcDBCustomLookupCombo::Options() const { return grid_->Options(); }

void TdcDBCustomLookupCombo::SetOptions(TdcDBLookupListOptions value) { grid_->SetOptions(value); }

QString TdcDBCustomLookupCombo::LookupValue() const { return grid_->KeyText(0); }

QString TdcDBCustomLookupCombo::DisplayValue() const { return grid_->DisplayText(); }

bool TdcDBCustomLookupCombo::Found() const { return grid_->Found(); }

void TdcDBCustomLookupCombo::SetNavigator(bool value) {
  navigator_ = value;
  if (!value) {
    if (navigatorLink_) navigatorLink_->OnDataChange = nullptr;
    return;
  }
  if (!navigatorLink_) {
    navigatorLink_ = std::make_unique<TFieldDataLink>();
    navigatorLink_->SetControl(this);
  }
  navigatorLink_->SetDataSource(grid_->TdcCustomDBGrid::DataSource());
  navigatorLink_->OnDataChange = [this](TObject*) { NavigatorDataChange(); };
}

void TdcDBCustomLookupCombo::NavigatorDataChange() {
  TField* display = grid_->DisplayField();
  if (!navigator_ || searching_ || IsLoading() || !display) return;
  ShowText(display->DisplayText());
  SelectAll();
}

void TdcDBCustomLookupCombo::ShowText(const QString& text) {
  FlagScope scope(settingText_);
  SetText(text);
}

void TdcDBCustomLookupCombo::SetLookupValue(const QString& value) {
  TDataSet* table = LookupTable();
  if (table && !table->Active() && OnPerformCustomSearch) {
    // The handler looks the value up in a lookup table that stays closed otherwise.
    bool found = false;
    {
      FlagScope resetting(writing_);
      FlagScope searching(customSearching_);
      DoPerformCustomSearch(LookupField(), value, found, true);
    }
    grid_->SetKeyText(0, value);
    TField* display = grid_->DisplayField();
    if (found && table->Active() && display) grid_->SetDisplayText(display->AsString());
    ShowText(grid_->DisplayText());
    return;
  }
  grid_->SetLookupValue(value);
  ShowText(grid_->DisplayText());
}

void TdcDBCustomLookupCombo::RefreshDisplayFromData() {
  if (!Field()) return;
  const QString kept = LookupValue();
  ShowBoundValue();
  grid_->SetKeyText(0, kept);
}

void TdcDBCustomLookupCombo::SaveValue() {
  savedText_ = Text();
  savedValue_ = LookupValue();
}

void TdcDBCustomLookupCombo::RestoreSavedValue() {
  grid_->SetLookupValue(savedValue_);
  ShowText(savedText_);
  if (Focused()) SelectAll();
}

void TdcDBCustomLookupCombo::DataChange() {
  if (writing_ || !Field()) return;
  // Keys the combo shows already leave the text alone: typing puts the
  // record into edit state, which reports a data change.
  if (!Text().isEmpty() && !grid_->KeysDifferFrom(Field())) return;
  ShowBoundValue();
}

void TdcDBCustomLookupCombo::ShowBoundValue() {
  if (!Field()) return;
  grid_->ReadKeys(Field());
  ShowText(grid_->DisplayText());
  if (Field()->DataSet()->State() == dsBrowse) SaveValue();
}

void TdcDBCustomLookupCombo::Reset() {
  TdcDBCustomCombo::Reset();
  if (!Field()) return;
  ShowBoundValue();
  SelectAll();
}

bool TdcDBCustomLookupCombo::GetMappedDisplayText(const QString& value, QString& text) const {
  text = value == LookupValue() ? DisplayValue() : QString();
  return true;
}

void TdcDBCustomLookupCombo::WriteKeys() {
  TField* field = Field();
  if (!field || writing_ || !grid_->KeyField(0) || !grid_->KeysDifferFrom(field)) return;
  FlagScope scope(writing_);
  if (DataLink()->Edit()) grid_->WriteKeys(field);
}

bool TdcDBCustomLookupCombo::DisplayIsKeyField() const {
  return grid_->DisplayField() && grid_->DisplayField() == grid_->KeyField(0);
}

void TdcDBCustomLookupCombo::AcceptCurrentRecord() {
  matched_ = true;
  grid_->CaptureCurrentRecord();
  ShowText(grid_->DisplayText());
  SelectAll();
  WriteKeys();
}

void TdcDBCustomLookupCombo::Clear() {
  grid_->ClearValue();
  ShowText(QString());
  WriteKeys();
}

void TdcDBCustomLookupCombo::Dispatch(TMessage& message) {
  const bool clipboard = message.Msg == WM_PASTE || message.Msg == WM_CUT;
  // A drop-down list changes only by choosing a record.
  if (clipboard && style_ == csDropDownList && !IsDroppedDown()) return;
  TdcDBCustomCombo::Dispatch(message);
  if (message.Msg == WM_PASTE && IsDroppedDown()) PerformSearch();
}

// --- Drop-down ---

bool TdcDBCustomLookupCombo::IsDroppedDown() const { return grid_->Visible(); }

void TdcDBCustomLookupCombo::DropDown() {
  // A handler that searches for itself sees the value it may restore.
  if (OnPerformCustomSearch) SaveValue();
  if (OnBeforeDropDown) OnBeforeDropDown(this);
  TDataSet* table = LookupTable();
  if (!table) {
    MessageDlg(QStringLiteral("No lookup table specified!"), mtWarning, mbOK, 0);
    return;
  }
  if (IsDroppedDown() || Width() <= kNarrowestDropDownCombo || !table->Active() || !grid_->KeyField(0)) return;
  if (!typedDropDown_) {
    const QString value = LookupValue();
    grid_->SetLookupValue(value);
    if (!grid_->Found() || value.isEmpty()) table->First();
    // An empty text names no record yet counts as matched.
    matched_ = grid_->Found() || Text().isEmpty();
  }
  // The real row height and the columns' widths come from the list's layout.
  grid_->HandleNeeded();
  grid_->LayoutChanged();
  if (OnDropDown) OnDropDown(this);
  int rows = std::max(1, dropDownCount_);
  if (!(Options() & loFixedDropDownHeight)) rows = std::clamp(table->RecordCount(), 1, rows);
  grid_->SetShowVertScrollBar(table->RecordCount() > rows);
  savedShowHint_ = ShowHint();
  savedParentShowHint_ = ParentShowHint();
  SetShowHint(false);
  PositionDropDown(rows);
  if (!typedDropDown_) SelectAll();
}

int TdcDBCustomLookupCombo::ListHeight(int rows) const {
  const int line = (Options() & loRowLines) ? grid_->GridLineWidth() : 0;
  const int titles = (Options() & loTitles) ? grid_->RowHeights(0) + line : 0;
  const auto* frame = qobject_cast<const QFrame*>(grid_->Handle());
  const int borders = frame ? 2 * frame->frameWidth() : 0;
  return titles + rows * (grid_->DefaultRowHeight() + line) + borders;
}

void TdcDBCustomLookupCombo::PositionDropDown(int rows) {
  const QPoint topLeft = Handle()->mapToGlobal(QPoint(0, 0));
  const QScreen* screen = Handle()->screen();
  const QRect desktop = screen->geometry();
  const int columns = grid_->ColCount();
  const int buttonWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int wanted = dropDownWidth_ > 0 ? dropDownWidth_
                                        : grid_->ColumnsWidth(0) + columns * grid_->GridLineWidth() + buttonWidth;
  int width = 0;
  int left = topLeft.x();
  if (dropDownAlignment_ == taRightJustify) {
    width = std::max(Width(), std::min(topLeft.x() + Width() - desktop.left(), wanted));
    left = topLeft.x() + Width() - width;
  } else {
    width = std::max(Width(), std::min(desktop.right() + 1 - topLeft.x(), wanted));
  }
  // A list narrower than its columns gets a horizontal scroll bar and room for it.
  const bool horizontal = width < grid_->ColumnsWidth(1) + columns * grid_->GridLineWidth() + buttonWidth;
  grid_->SetShowHorzScrollBar(horizontal);
  const int height = ListHeight(rows) + (horizontal ? buttonWidth : 0);
  dropDown_->ShowAt(Bounds(topLeft.x(), topLeft.y(), Width(), Height()), left, Size(width, height));
}

void TdcDBCustomLookupCombo::CloseUp(bool accept) {
  if (!IsDroppedDown()) {
    if (accept) ResolveTypedText();
    return;
  }
  if (closing_) return;
  FlagScope closing(closing_);
  // Text typed just now is searched before its record is taken, or not at all.
  if (accept && searchTimer_->Enabled()) PerformSearch();
  searchTimer_->SetEnabled(false);
  dropDown_->Hide();
  SetShowHint(savedShowHint_);
  SetParentShowHint(savedParentShowHint_);
  if (!accept) {
    RestoreSavedValue();
  } else if (matched_) {
    AcceptCurrentRecord();
  } else if (!AcceptNotInList()) {
    RestoreSavedValue();
    // A value OnNotInList refused is no close-up to report.
    if (OnNotInList) return;
  }
  const bool modified = accept && (LookupValue() != savedValue_ || Text() != savedText_);
  if (modified) SaveValue();
  if (OnCloseUp) OnCloseUp(this, modified);
}

void TdcDBCustomLookupCombo::ChooseListRecord() {
  searchTimer_->SetEnabled(false);
  matched_ = true;
  CloseUp(true);
}

bool TdcDBCustomLookupCombo::AcceptNotInList() {
  // Only OnNotInList, or a combo whose display field is its key, takes a value the list lacks.
  if (!OnNotInList && !(style_ == csDropDown && DisplayIsKeyField())) return false;
  bool accept = true;
  if (OnNotInList && !Text().isEmpty()) {
    FlagScope forwarding(forwarding_);
    OnNotInList(this, LookupTable(), Text(), accept);
  }
  if (!accept) return false;
  matched_ = true;
  const QString typed = Text();
  TField* display = grid_->DisplayField();
  if (DisplayIsKeyField()) {
    grid_->SetKeyText(0, typed);
    grid_->SetDisplayText(typed);
  } else if (LookupTable()->Active() && display->AsString().compare(typed, Qt::CaseInsensitive) == 0) {
    // The handler added the record and stands on it.
    grid_->CaptureCurrentRecord();
  } else {
    // No record holds the text: it stands for no key.
    grid_->ClearValue();
  }
  ShowText(typed);
  WriteKeys();
  SaveValue();
  return true;
}

void TdcDBCustomLookupCombo::ResolveTypedText() {
  if (forwarding_ || !grid_->DisplayField() || Text() == savedText_) return;
  if (Text().isEmpty())
    matched_ = false;
  else if (searchTimer_->Enabled() || OnNotInList)
    PerformSearch();
  if (matched_) return;
  if (!AcceptNotInList()) RestoreSavedValue();
}

// --- Typing ---

void TdcDBCustomLookupCombo::PerformSearch() {
  searchTimer_->SetEnabled(false);
  // The search moves the lookup table under the typed text: the navigator link keeps still.
  FlagScope searching(searching_);
  const QString typed = Text();
  TDataSet* table = LookupTable();
  TField* display = grid_->DisplayField();
  if (!table || !display || (!table->Active() && !OnPerformCustomSearch)) return;
  if (!(seqSearchOptions_ & ssoEnabled) && !OnPerformCustomSearch) return;
  matched_ = FindValue(typed, display->FieldName(), true, seqSearchOptions_ & ssoCaseSensitive, false);
  if (!matched_ || !table->Active()) {
    if (!matched_) grid_->MarkNotFound();
    return;
  }
  grid_->CaptureCurrentRecord();
  if (showMatchText_) {
    const QString completed = grid_->DisplayText();
    ShowText(completed);
    SetSelStart(typed.size());
    SetSelLength(completed.size() - typed.size());
  }
  if (autoDropDown_ && !IsDroppedDown()) {
    FlagScope scope(typedDropDown_);
    DropDown();
  }
}

bool TdcDBCustomLookupCombo::FindValue(const QString& value, const QString& fieldName, bool partial,
                                       bool caseSensitive, bool performLookup) {
  TDataSet* table = LookupTable();
  if (customSearching_ || !table) return false;
  TField* field = fieldName.contains(u';') ? nullptr : table->FindField(fieldName);
  if (field && table->Active() && field->AsString() == value) {
    grid_->Invalidate();
    return true;
  }
  // The column cannot hold more than its size.
  QString searched = value;
  if (field && field->DataType() == ftString && field->Size() > 0 && field->Size() < Text().size())
    searched.truncate(field->Size());
  if (searched.isEmpty() || (field && !IsValidNonEmptyTextForField(field, searched)) ||
      (!field && !OnPerformCustomSearch)) {
    grid_->Invalidate();
    return false;
  }
  bool found = false;
  if (OnPerformCustomSearch) {
    FlagScope resetting(writing_);
    FlagScope searching(customSearching_);
    DoPerformCustomSearch(fieldName, searched, found, performLookup);
  } else {
    const TdcLocateMatchType match = partial ? mtPartialMatchStart : mtExactMatch;
    if (IsCalcOrLookupField(field))
      found = LocateFirstFieldValue(table, searched, fieldName, match, false);
    else if (GlobalIntl()->UseLocateMethodForSearch())
      found = FindFieldValue(true, table, fieldName, searched, match, caseSensitive, true);
    else
      found = LocateFirstFieldValue(table, searched, fieldName, match, caseSensitive);
  }
  // Whatever road found the record, it must hold the text (any case).
  if (found && field && table->Active()) found = field->AsString().toUpper().contains(searched.toUpper());
  return found;
}

void TdcDBCustomLookupCombo::DoPerformCustomSearch(const QString& fieldName, const QString& value, bool& found,
                                                   bool performLookup) {
  if (OnPerformCustomSearch) OnPerformCustomSearch(this, LookupTable(), fieldName, value, performLookup, found);
}

void TdcDBCustomLookupCombo::Change() {
  TdcDBCustomCombo::Change();
  if (settingText_) return;
  searchTimer_->SetEnabled(false);
  searchTimer_->SetInterval(searchDelay_ > 0 ? searchDelay_ : kDefaultSearchDelay);
  searchTimer_->SetEnabled(true);
}

void TdcDBCustomLookupCombo::UpdateData() {
  if (!Field()) return;
  if (!Text().isEmpty() && !IsDroppedDown()) CloseUp(true);
  if (searchTimer_->Enabled()) PerformSearch();
  // The bound record takes the keys of the last record found.
  WriteKeys();
}

void TdcDBCustomLookupCombo::DoEnter() {
  TdcDBCustomCombo::DoEnter();
  if (!IsDroppedDown() && !forwarding_) SaveValue();
}

void TdcDBCustomLookupCombo::DoExit() {
  CloseUp(true);
  UpdateData();
  TdcDBCustomCombo::DoExit();
}

void TdcDBCustomLookupCombo::KeyDown(Word& key, TShiftState shift) {
  TDataSet* table = LookupTable();
  const bool alt = shift.testFlag(ssAlt);
  // The open list takes the navigation keys, also from a grid hosting the combo.
  if (IsDroppedDown() && !alt && table->Active()) {
    const int page = std::max(1, grid_->VisibleRowCount());
    const int step = key == VK_DOWN ? 1 : key == VK_UP ? -1 : key == VK_NEXT ? page : key == VK_PRIOR ? -page : 0;
    if (step != 0) {
      MoveInList(step);
      key = 0;
      return;
    }
  }
  if ((key == VK_DELETE || key == VK_BACK) && style_ == csDropDownList) {
    if (allowClearKey_) Clear();
    key = 0;
    return;
  }
  TdcDBCustomCombo::KeyDown(key, shift);
}

void TdcDBCustomLookupCombo::MoveInList(int step) {
  LookupTable()->MoveBy(step);
  grid_->CaptureCurrentRecord();
  matched_ = true;
}

bool TdcDBCustomLookupCombo::DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) {
  if (!IsDroppedDown() || !LookupTable()->Active()) return TdcDBCustomCombo::DoMouseWheelDown(shift, mousePos);
  MoveInList(1);
  return true;
}

bool TdcDBCustomLookupCombo::DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) {
  if (!IsDroppedDown() || !LookupTable()->Active()) return TdcDBCustomCombo::DoMouseWheelUp(shift, mousePos);
  MoveInList(-1);
  return true;
}

void TdcDBCustomLookupCombo::KeyPress(QChar& key) {
  // Escape takes an unbound combo back to the value shown before the drop-down
  // or the typing; the edit's own reset knows only the text it was entered with.
  if (key == QChar(VK_ESCAPE) && !Field()) {
    if (IsDroppedDown()) CloseUp(false);
    RestoreSavedValue();
    key = QChar();
    return;
  }
  // A drop-down list is changed only by choosing a record.
  if (style_ == csDropDownList && key == QChar(VK_BACK)) key = QChar();
  const bool masked = PictureMaskInUse() && key.unicode() >= 32;
  TdcDBCustomCombo::KeyPress(key);
  if (!masked || !KeyConsumed()) return;
  // The picture took the key: the list follows the text at once.
  SetSelStart(static_cast<int>(Text().size()));
  if (IsDroppedDown() || showMatchText_) {
    FlagScope typed(typedDropDown_);
    PerformSearch();
  }
}

void TdcDBCustomLookupCombo::WMCancelMode(TMessage& message) {
  TdcDBCustomCombo::WMCancelMode(message);
  CloseUp(true);
}
