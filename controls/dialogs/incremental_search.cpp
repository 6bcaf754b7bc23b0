// The incremental search edit: the key rule that starts its timer, the
// search roads of our data sets (a table's current index, the locate engine,
// or Locate where the data set asks for it) and the completion of the typed
// text.
#include "controls/dialogs/incremental_search.h"

#include "controls/foundation/dc_table.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/lookup_links.h"
#include "controls/foundation/published_access.h"
#include "controls/lookup/locate_engine.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/table.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/core/timer.h"

#include <QtCore/QStringList>

namespace {

// Moves a data set to a record matching the typed text once typing pauses. KeyUp and ImeCommit
// start the timer; its tick runs DoSearch and then remembers the text, so that the same text is
// not searched again. DoSearch hands over to a custom handler if there is one, else SearchRecords
// picks the way to search by the kind of data set. The result is reported first, and the text is
// completed after that.
constexpr int kIncrementalSearchDelay = 200;

// The hourglass shows while Locate walks the records.
class HourglassScope {
public:
  HourglassScope() { Screen->SetCursor(crHourGlass); }
  // Runs on an exception as well, so a failing Locate does not leave the hourglass showing.
  ~HourglassScope() { Screen->SetCursor(crDefault); }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;
};

}  // namespace

TdcIncrementalSearch::TdcIncrementalSearch(TComponent* owner)
    : TCustomEdit(owner), dataLink_(std::make_unique<TDataLink>()) {
  timer_ = new TTimer(this);
  // Stays off until a key or a commit calls StartTimer, so creating the edit or setting its text
  // from code searches nothing.
  timer_->SetEnabled(false);
  timer_->SetInterval(kIncrementalSearchDelay);
  timer_->OnTimer = [this](TObject*) { SearchTimer(); };
}

TdcIncrementalSearch::~TdcIncrementalSearch() = default;

TDataSource* TdcIncrementalSearch::DataSource() const { return dataLink_->DataSource(); }

void TdcIncrementalSearch::SetDataSource(TDataSource* value) {
  dataLink_->SetDataSource(value);
  // Asks the source to announce its destruction; Notification then unlinks it, so that the link
  // does not keep a dangling pointer.
  if (value) value->FreeNotification(this);
}

void TdcIncrementalSearch::Notification(TComponent* component, TOperation operation) {
  TCustomEdit::Notification(component, operation);
  if (operation == opRemove && component == dataLink_->DataSource()) dataLink_->SetDataSource(nullptr);
}

void TdcIncrementalSearch::Clear() {
  TCustomEdit::Clear();
  // Without this, typing the same text again after a clear would count as already searched.
  lastSearched_.clear();
}

bool TdcIncrementalSearch::SearchPending() const { return timer_->Enabled(); }
int TdcIncrementalSearch::SearchInterval() const { return timer_->Interval(); }

TDataSet* TdcIncrementalSearch::SearchedDataSet() const {
  return DataSource() ? DataSource()->DataSet() : nullptr;
}

void TdcIncrementalSearch::KeyPress(QChar& key) {
  TCustomEdit::KeyPress(key);
  // A null key was consumed by the base class, so no mask may act on it.
  if (key.isNull()) return;
  // The edit's own mask wins; the field's mask is looked up only when there is none.
  if (!pictureMask_.isEmpty()) {
    ApplyPictureMaskToKey(this, pictureMask_, pictureMaskAutoFill_, key);
  } else if (pictureMaskFromField_ && SearchedDataSet()) {
    QString mask;
    bool autoFill = true;
    bool secondFlag = true;
    FindPictureMask(SearchedDataSet(), GetSearchFieldName(), true, mask, autoFill, secondFlag);
    if (!mask.isEmpty()) ApplyPictureMaskToKey(this, mask, autoFill, key);
  }
}

void TdcIncrementalSearch::KeyUp(Word& key, TShiftState shift) {
  TCustomEdit::KeyUp(key, shift);
  // Arrows and other keys that leave the text alone end here. A timer already running is not
  // stopped, but SearchTimer compares the text again before it searches.
  if (GetText() == lastSearched_ || !IsTextEditingKey(key)) return;
  // Rule 2: a completed text would only be found again.
  if (showMatchText_ && (key == VK_BACK || key == VK_DELETE)) {
    // Lifts the narrowed range at once, because this path returns without starting the timer that
    // would lead to DoSearch.
    if (GetText().isEmpty()) ClearNarrowSearch();
    return;
  }
  StartTimer();
}

void TdcIncrementalSearch::ImeCommit(const QString& text) {
  TCustomEdit::ImeCommit(text);
  StartTimer();
}

void TdcIncrementalSearch::StartTimer() {
  // Switching off and on again restarts the interval, so the delay counts from the last key: with
  // 200 ms, keys at 0, 150 and 300 ms cause one search at 500. If a check below fails, the timer
  // stays off.
  timer_->SetEnabled(false);
  if (!DataSource()) {
    MessageDlg(QStringLiteral("DataSource not defined - object ") + Name(), mtWarning, mbOK);
    return;
  }
  if (!DataSource()->DataSet()) {
    MessageDlg(QStringLiteral("Dataset not defined for DataSource"), mtWarning, mbOK);
    return;
  }
  // Our data sets all sit on SQL databases: no shorter delay for local tables.
  if (searchDelay_ != 0) timer_->SetInterval(searchDelay_);
  timer_->SetEnabled(true);
}

void TdcIncrementalSearch::SearchTimer() {
  // The enabled timer doubles as the pending mark, so a direct call with nothing pending does
  // nothing. Switching it off before the search makes each start good for one search.
  if (!timer_->Enabled()) return;
  timer_->SetEnabled(false);
  if (GetText() == lastSearched_) return;
  DoSearch();
  // Read after the search, so a completed text is what gets remembered: "Sm" completed to "Smith"
  // is stored as "Smith".
  lastSearched_ = GetText();
}

TField* TdcIncrementalSearch::FieldToSearch() const {
  TDataSet* dataSet = SearchedDataSet();
  // Callers make sure there is a data set. A SearchField that names no field gives null here and
  // does not fall back to the current order.
  if (!searchField_.isEmpty()) return dataSet->FindField(searchField_);
  if (const auto* table = dynamic_cast<const TTable*>(dataSet); table && table->IndexFieldCount() > 0)
    return table->IndexFields(0);
  // With an order of "City;Name" this takes "City".
  const QString ordered = dataSet->IndexFieldNames().section(u';', 0, 0).trimmed();
  if (!ordered.isEmpty()) return dataSet->FindField(ordered);
  return dataSet->FieldCount() > 0 ? dataSet->Fields()->Fields(0) : nullptr;
}

QString TdcIncrementalSearch::GetSearchFieldName() const {
  if (!searchField_.isEmpty()) return searchField_;
  const TField* field = SearchedDataSet() ? FieldToSearch() : nullptr;
  return field ? field->FieldName() : QString();
}

// A table's index search follows the index's own case rule; elsewhere the
// automatic rule finds no case-sensitive index and searches without case.
bool TdcIncrementalSearch::CaseSensitiveSearch() const { return caseSensitivity_ == dccsCaseSensitive; }

void TdcIncrementalSearch::DoPerformCustomSearch(const QString& fieldName, const QString& value, bool& found,
                                                 bool performLookup) {
  if (OnPerformCustomSearch && SearchedDataSet())
    OnPerformCustomSearch(this, SearchedDataSet(), fieldName, value, performLookup, found);
}

void TdcIncrementalSearch::DoSearch() {
  TDataSet* dataSet = SearchedDataSet();
  // A closed data set is let through only for a custom handler, which may do the search by other
  // means.
  if (!dataSet || !(dataSet->Active() || OnPerformCustomSearch)) return;
  const QString text = GetText();
  if (text.isEmpty()) {  // rule 3
    ClearNarrowSearch();
    if (dataSet->Active()) dataSet->First();
    return;
  }
  TField* field = FieldToSearch();
  bool found = false;
  if (OnPerformCustomSearch) {
    // The handler still gets a field when none could be derived. A text longer than a string field
    // is cut to the field's size, as it could match no value: size 5 turns "Johnson" into "Johns".
    if (!field && dataSet->FieldCount() > 0) field = dataSet->Fields()->Fields(0);
    QString value = text;
    if (field && field->DataType() == ftString && field->Size() > 0) value = value.left(field->Size());
    DoPerformCustomSearch(field ? field->FieldName() : searchField_, value, found, false);
  } else if (field) {
    found = SearchRecords(field);
  }
  // Fires before the completion, so the handler still sees the text as typed.
  if (OnAfterSearch) OnAfterSearch(this, found);
  if (showMatchText_ && found && field) ShowFoundValue(field);
}

bool TdcIncrementalSearch::SearchRecords(TField* field) {
  TDataSet* dataSet = field->DataSet();
  const QString text = GetText();
  // A text that the field's type cannot take counts as not found, without a search.
  if (!IsValidNonEmptyTextForField(field, text)) return false;
  if (auto* table = dynamic_cast<TTable*>(dataSet)) return SearchTable(table, field);
  // The data set opts in to Locate through this published property; without the property the
  // locate engine does the work.
  const bool useLocate = GetBoolPropByName(dataSet, QStringLiteral("UseLocateMethodForSearch"), false);
  if (!useLocate) {
    return LocateFirstFieldValue(dataSet, text, field->FieldName(), mtPartialMatchStart, CaseSensitiveSearch());
  }
  // A query has no index that could serve Locate: the locate engine scans.
  if (InheritsFromName(dataSet, QStringLiteral("TdcQuery")))
    return LocateFirstFieldValue(dataSet, text, field->FieldName(), mtPartialMatchStart, false);
  HourglassScope hourglass;
  const TLocateOptions options =
      CaseSensitiveSearch() ? TLocateOptions(loPartialKey) : TLocateOptions(loCaseInsensitive | loPartialKey);
  return dataSet->Locate(field->FieldName(), Variant(text), options);
}

// A table that keeps only the keys beginning with the text shows them all
// again once the text is gone.
void TdcIncrementalSearch::ClearNarrowSearch() {
  if (auto* table = dynamic_cast<TdcTable*>(SearchedDataSet()); table && table->NarrowSearch()) table->ClearKeyRange();
}

bool TdcIncrementalSearch::SearchTable(TTable* table, TField* field) {
  const QString text = GetText();
  // The index serves only under the automatic case rule. An explicit rule may contradict the
  // index's own, so the locate engine searches the field instead, as it does when there is no
  // index.
  const QStringList indexFields = table->IndexFieldList();
  if (indexFields.isEmpty() || caseSensitivity_ != dccsAutoDetect)
    return LocateFirstFieldValue(table, text, field->FieldName(), mtPartialMatchStart, CaseSensitiveSearch());
  // With key fields "City;Name" and a SearchField of "name" this becomes 1. It stays 0 when
  // SearchField is empty or not among the key fields.
  int keyPosition = 0;  // the last match wins
  for (int i = 0; i < indexFields.size(); ++i)
    if (indexFields[i].compare(searchField_, Qt::CaseInsensitive) == 0) keyPosition = i;
  if (auto* dcTable = dynamic_cast<TdcTable*>(table)) return dcTable->FindIndexedValue(text, keyPosition);
  return SearchTableByIndex(table, text, keyPosition);
}

void TdcIncrementalSearch::ShowFoundValue(const TField* field) {
  // Must be taken before SetText replaces the text. Typed "Sm" with "Smith" found selects from 2
  // for 3 characters, "ith".
  const int typed = GetText().size();
  SetText(field->AsString());
  SetSelStart(typed);
  SetSelLength(GetText().size() - typed);
}
