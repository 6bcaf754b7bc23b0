/*
 * Feeds reports from a TDataSet, which it refers to but does not own. BeginRun and EndRun bracket
 * a run; in between, the cursor methods move the source first and then the base class's record
 * counter, which the range tests in Eof read. Questions about a field by name pass through
 * FieldOf, which turns the report's name into the source's field. A free notification clears the
 * pointer when the source goes first, so the methods check it for null.
 */
#include "xmlreport/data/db_data_set.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "xmlreport/common/resources.h"

namespace {

const bool db_data_set_registered = [] {
  RegisterClassInfo<TxrDBDataSet, TxrCustomDBDataSet>(QStringLiteral("TxrDBDataSet"))
      .Property(QStringLiteral("DataSet"), &TxrDBDataSet::DataSet, &TxrDBDataSet::SetDataSet);
  return true;
}();

}  // namespace

TxrDBDataSet::TxrDBDataSet(TComponent* owner) : TxrCustomDBDataSet(owner) {}

// Withdraws the free notification, so the source does not later notify a destroyed object.
TxrDBDataSet::~TxrDBDataSet() { SetDataSet(nullptr); }

void TxrDBDataSet::SetDataSet(TDataSet* value) {
  if (value == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = value;
  // The flag speaks of the old source; kept, it would let EndRun close a new one this object never
  // opened.
  openedForRun_ = false;
  if (dataSet_) dataSet_->FreeNotification(this);
}

void TxrDBDataSet::Notification(TComponent* component, TOperation operation) {
  TxrCustomDBDataSet::Notification(component, operation);
  if (operation == opRemove && component == dataSet_) {
    dataSet_ = nullptr;
    openedForRun_ = false;
  }
}

// Raises an error naming this data set when no source is set. A source that is already active is
// not flagged, so EndRun leaves it open.
void TxrDBDataSet::BeginRun() {
  if (!dataSet_) throw EInvalidOperation(GetReportResources().Get(QStringLiteral("dbNotConn")).replace(QStringLiteral("%s"), UserName()));
  if (OpenDataSource() && !dataSet_->Active()) {
    dataSet_->Open();
    // Set after Open returns, so an Open that throws leaves the flag false.
    openedForRun_ = true;
  }
}

void TxrDBDataSet::EndRun() {
  if (dataSet_ && CloseDataSource() && openedForRun_) dataSet_->Close();
  // Cleared even when the source stays open. The next BeginRun then finds it active and does not
  // claim it.
  openedForRun_ = false;
}

void TxrDBDataSet::First() {
  // With rbCurrent the source keeps its place, while the record counter still restarts at 0.
  if (dataSet_ && RangeBegin() == rbFirst) dataSet_->First();
  TxrCustomDBDataSet::First();
}

void TxrDBDataSet::Next() {
  // The source moves before the base fires OnNext, so a handler sees the new record. It moves even
  // when the base holds the event back at the end of a count.
  if (dataSet_) dataSet_->Next();
  TxrCustomDBDataSet::Next();
}

void TxrDBDataSet::Prior() {
  if (dataSet_) dataSet_->Prior();
  TxrCustomDBDataSet::Prior();
}

// With reCurrent the record at RecNo 0 is delivered and the first Next ends the data. The early
// return skips OnCheckEOF, so a handler can override the count but not the source's own end.
bool TxrDBDataSet::Eof() {
  const bool current = RangeEnd() == reCurrent && RecNo() > 0;
  if (!dataSet_ || !dataSet_->Active() || dataSet_->Eof() || current) return true;
  return TxrCustomDBDataSet::Eof();
}

// With the line "ORD_AMT=Amount", the report name "amount" finds ORD_AMT. Once there are aliases,
// a name not among them gives null even if the source has such a field; the first matching line
// wins.
TField* TxrDBDataSet::FieldOf(const QString& reportName) const {
  if (!dataSet_) return nullptr;
  const TStringList* aliases = FieldAliases();
  if (aliases->Count() == 0) return dataSet_->FindField(reportName);
  for (int i = 0; i < aliases->Count(); ++i)
    if (aliases->ValueFromIndex(i).compare(reportName, Qt::CaseInsensitive) == 0)
      return dataSet_->FindField(aliases->Names(i));
  return nullptr;
}

QString TxrDBDataSet::DisplayTextOf(const QString& field) {
  const TField* found = FieldOf(field);
  return found ? found->DisplayText() : QString();
}

int TxrDBDataSet::DisplayWidthOf(const QString& field) {
  const TField* found = FieldOf(field);
  return found ? found->DisplayWidth() : TxrCustomDBDataSet::DisplayWidthOf(field);
}

// Dates and times count as numeric, and so does an unknown field; types not listed are strings.
TxrFieldType TxrDBDataSet::FieldTypeOf(const QString& field) {
  const TField* found = FieldOf(field);
  if (!found) return fftNumeric;
  switch (found->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return fftNumeric;
    case ftBoolean:
      return fftBoolean;
    default:
      return fftString;
  }
}

Variant TxrDBDataSet::ValueOf(const QString& field) {
  const TField* found = FieldOf(field);
  // Stricter than the display methods, which answer an unknown field with a default.
  if (!found) throw EInvalidArgument(GetReportResources().Get(QStringLiteral("dbFldNotFound")) + u' ' + field);
  return found->Value();
}

bool TxrDBDataSet::IsBlobField(const QString& field) {
  const TField* found = FieldOf(field);
  return found && found->IsBlob();
}

void TxrDBDataSet::CopyBlobTo(const QString& field, TStream& target) {
  // The cast also gives null for a missing field or one that is no blob; nothing is then written
  // to target.
  if (const auto* blob = dynamic_cast<const TBlobField*>(FieldOf(field))) blob->SaveToStream(&target);
}

void TxrDBDataSet::GetFieldList(TStrings& list) {
  list.Clear();
  if (!dataSet_) return;
  const TStringList* aliases = FieldAliases();
  if (aliases->Count() > 0) {
    // Alias names are given in list order without asking whether the source has the fields.
    for (int i = 0; i < aliases->Count(); ++i) list.Add(aliases->ValueFromIndex(i));
    return;
  }
  TStringList names;
  dataSet_->GetFieldNames(&names);
  list.Assign(&names);
}
