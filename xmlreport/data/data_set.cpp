// The data-set interface reports read through, the global list, and data
// supplied by the application.
#include "xmlreport/data/data_set.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"

#include <algorithm>
#include <iterator>

namespace {

// Built on the first call, so a data set made while other statics are still being initialised
// finds a ready list. The pointers are not owned: the constructor adds each data set and the
// destructor takes it out.
std::vector<TxrDataSet*>& DataSetList() {
  static std::vector<TxrDataSet*> list;
  return list;
}

// Runs during static initialisation. The defaults repeat the members' initial values in
// data_set.h, so change both together.
const bool data_set_registered = [] {
  RegisterClassInfo<TxrDataSet, TxrDialogComponent>(QStringLiteral("TxrDataSet"))
      .Property(QStringLiteral("Enabled"), &TxrDataSet::Enabled, &TxrDataSet::SetEnabled, true)
      .Property(QStringLiteral("RangeBegin"), TxrRangeBeginType(), &TxrDataSet::RangeBegin, &TxrDataSet::SetRangeBegin,
                rbFirst)
      .Property(QStringLiteral("RangeEnd"), TxrRangeEndType(), &TxrDataSet::RangeEnd, &TxrDataSet::SetRangeEnd, reLast)
      .Property(QStringLiteral("RangeEndCount"), &TxrDataSet::RangeEndCount, &TxrDataSet::SetRangeEndCount, 0)
      .Property(QStringLiteral("UserName"), &TxrDataSet::UserName, &TxrDataSet::WriteUserName);
  RegisterClassInfo<TxrUserDataSet, TxrDataSet>(QStringLiteral("TxrUserDataSet"))
      .Property(QStringLiteral("Fields"), &TxrUserDataSet::Fields, &TxrUserDataSet::SetFields);
  // The open and close switches are stored in TxrDataSet but published only from this class down,
  // so a TxrUserDataSet does not list them among its properties.
  RegisterClassInfo<TxrCustomDBDataSet, TxrDataSet>(QStringLiteral("TxrCustomDBDataSet"))
      .Property(QStringLiteral("CloseDataSource"), &TxrDataSet::CloseDataSource, &TxrDataSet::SetCloseDataSource,
                false)
      .Property(QStringLiteral("FieldAliases"), &TxrCustomDBDataSet::FieldAliases,
                &TxrCustomDBDataSet::SetFieldAliases)
      .Property(QStringLiteral("OpenDataSource"), &TxrDataSet::OpenDataSource, &TxrDataSet::SetOpenDataSource, true);
  return true;
}();

}  // namespace

// The names stand in the order of the enum's constants: rbFirst is 0, rbCurrent is 1.
const TTypeInfo* TxrRangeBeginType() {
  static const TTypeInfo* type =
      RegisterEnumType(QStringLiteral("TxrRangeBegin"), {QStringLiteral("rbFirst"), QStringLiteral("rbCurrent")});
  return type;
}

const TTypeInfo* TxrRangeEndType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrRangeEnd"), {QStringLiteral("reLast"), QStringLiteral("reCurrent"), QStringLiteral("reCount")});
  return type;
}

const std::vector<TxrDataSet*>& ReportDataSets() { return DataSetList(); }

// A null owner or a name without a match also gives current, so the result alone does not tell a
// caller whether the name was found.
TxrDataSet* FindDataSetByName(TxrDataSet* current, const QString& name, TComponent* owner) {
  if (name.isEmpty()) return current;
  if (!owner) return current;
  for (TxrDataSet* dataSet : DataSetList()) {
    // Only data sets of another report are passed over. With owner report A, an "Orders" owned by
    // report B is skipped and an "Orders" on a form is taken. When owner is not a report, nothing
    // is skipped.
    const bool otherReport = IsReportObject(owner) && IsReportObject(dataSet->Owner()) && dataSet->Owner() != owner;
    if (!otherReport && dataSet->UserName().compare(name, Qt::CaseInsensitive) == 0) return dataSet;
  }
  return current;
}

// --- TxrDataSet ---

TxrDataSet::TxrDataSet(TComponent* owner) : TxrDialogComponent(owner) { DataSetList().push_back(this); }

TxrDataSet::~TxrDataSet() {
  // Objects are freed last made first: look from the end.
  std::vector<TxrDataSet*>& list = DataSetList();
  // A reverse iterator's base lies one element further on, hence the step before the conversion:
  // for the last of three, found.base() is the end and next(found).base() is index 2, the element
  // to erase.
  const auto found = std::find(list.rbegin(), list.rend(), this);
  if (found != list.rend()) list.erase(std::next(found).base());
}

void TxrDataSet::WriteUserName(const QString& value) {
  // Trimming serves the test only; the name is stored with its blanks.
  if (value.trimmed().isEmpty()) throw EPropertyError(GetReportResources().Get(QStringLiteral("prInvProp")));
  userName_ = value;
}

void TxrDataSet::SetName(const QString& newName) {
  // Must be worked out before the base class changes Name(). With both names "Orders1", renaming
  // to "Orders2" changes both; a user name "Sales" stays.
  const bool follows = userName_.isEmpty() || userName_ == Name();
  TxrDialogComponent::SetName(newName);
  if (follows && !newName.trimmed().isEmpty()) userName_ = newName;
}

// The base has no fields, so these four answer for an unknown one: no text, width 10, numeric,
// null.
QString TxrDataSet::DisplayTextOf(const QString&) { return QString(); }
int TxrDataSet::DisplayWidthOf(const QString&) { return 10; }
TxrFieldType TxrDataSet::FieldTypeOf(const QString&) { return fftNumeric; }
Variant TxrDataSet::ValueOf(const QString&) { return Variant::Null(); }

void TxrDataSet::Open() {
  if (OnOpen) OnOpen(this);
}

void TxrDataSet::Close() {
  if (OnClose) OnClose(this);
}

void TxrDataSet::First() {
  // Set before the event, so a handler reading RecNo sees 0.
  recNo_ = 0;
  if (OnFirst) OnFirst(this);
}

// With RangeEnd reCount and a count of 3, the first two calls fire OnNext. The third makes recNo_
// 3 and fires nothing, and Eof then reports the end.
void TxrDataSet::Next() {
  ++recNo_;
  const bool pastRange = rangeEnd_ == reCount && recNo_ >= rangeEndCount_;
  if (!pastRange && OnNext) OnNext(this);
}

void TxrDataSet::Prior() {
  --recNo_;
  if (OnPrior) OnPrior(this);
}

// The handler gets the count's result by reference and has the last word, either way. Without a
// handler only reCount can end the data; a count of 0 ends it right after First.
bool TxrDataSet::Eof() {
  bool eof = rangeEnd_ == reCount && recNo_ >= rangeEndCount_;
  if (OnCheckEOF) OnCheckEOF(this, eof);
  return eof;
}

int TxrDataSet::FieldsCount() { return 0; }
bool TxrDataSet::IsBlobField(const QString&) { return false; }
void TxrDataSet::CopyBlobTo(const QString&, TStream&) {}
void TxrDataSet::GetFieldList(TStrings& list) { list.Clear(); }

// Asks the virtual GetFieldList afresh on each call, so the names tested are those the derived
// class shows to reports.
bool TxrDataSet::HasField(const QString& name) {
  TStringList fields;
  GetFieldList(fields);
  for (int i = 0; i < fields.Count(); ++i)
    if (fields.Get(i).compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// --- TxrUserDataSet ---

TxrUserDataSet::TxrUserDataSet(TComponent* owner)
    : TxrDataSet(owner), fields_(std::make_unique<TStringList>()) {}

TxrUserDataSet::~TxrUserDataSet() = default;

// Goes through ValueOf, so each call fires OnGetValue.
QString TxrUserDataSet::DisplayTextOf(const QString& field) {
  const Variant value = ValueOf(field);
  return VarIsNull(value) || VarIsEmpty(value) ? QString() : value.AsString();
}

Variant TxrUserDataSet::ValueOf(const QString& field) {
  // A field the handler leaves alone reads as null.
  Variant value = Variant::Null();
  if (OnGetValue) OnGetValue(field, value);
  return value;
}

// --- TxrCustomDBDataSet ---

TxrCustomDBDataSet::TxrCustomDBDataSet(TComponent* owner)
    : TxrDataSet(owner), fieldAliases_(std::make_unique<TStringList>()) {}

TxrCustomDBDataSet::~TxrCustomDBDataSet() = default;

// Counts what the derived class lists, so aliases, where used, decide the number.
int TxrCustomDBDataSet::FieldsCount() {
  TStringList fields;
  GetFieldList(fields);
  return fields.Count();
}
