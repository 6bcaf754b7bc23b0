/*
 * Presents one table as a data set by composing a select whose where and order clauses come from
 * the chosen index, the master's fields and the range. Opening reads the index definitions from
 * SQLite first, because the clauses and the key comparisons look up fields, directions and
 * collations there. Changing the order or range of an open table reads the rows again. The key
 * searches halve over row numbers, so they depend on CompareKeyValue ranking values as the order
 * clause sorted them.
 */
#include "platform/data/table.h"

#include "platform/data/ado_connection.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/parameters.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/class_registry.h"

#include <algorithm>

namespace {

// The position in the key is appended, so the second start value is table_range_start_1.
// KeyCondition and SetRangeParameters must build these names alike.
const QString kRangeStartParam = QStringLiteral("table_range_start_");
const QString kRangeEndParam = QStringLiteral("table_range_end_");

// Pragma columns come untyped; their numbers are read from the text.
int ColumnNumber(const SqliteStatement& statement, int column) {
  return VarToStr(statement.ColumnValue(column)).toInt();
}

bool ListHasField(const QString& list, const QString& field) {
  return list.split(u';', Qt::SkipEmptyParts).contains(field, Qt::CaseInsensitive);
}

void AddToFieldList(QString& list, const QString& field) {
  if (!list.isEmpty()) list += u';';
  list += field;
}

// The key columns of one index, with their order and collation.
TIndexDef ReadIndexColumns(SqliteDatabase& database, const QString& indexName) {
  TIndexDef def;
  // Columns: seqno, cid, name, desc, coll, key (the key columns come first).
  SqliteStatement columns(database, QStringLiteral("select * from pragma_index_xinfo(:i)"));
  columns.Bind(QStringLiteral("i"), indexName);
  while (columns.Step()) {
    if (ColumnNumber(columns, 5) == 0) break;
    // The empty definition makes UpdateIndexDefs leave the whole index out, even if earlier
    // columns were plain.
    if (ColumnNumber(columns, 1) < 0) return {};  // an expression: no field list
    const QString field = VarToStr(columns.ColumnValue(2));
    AddToFieldList(def.Fields, field);
    if (ColumnNumber(columns, 3) != 0) AddToFieldList(def.DescFields, field);
    if (VarToStr(columns.ColumnValue(4)).compare(u"NOCASE", Qt::CaseInsensitive) == 0)
      AddToFieldList(def.CaseInsFields, field);
  }
  // Both lists grow in the same order, so equal texts mean that every key column descends. With
  // Fields a;b and DescFields b the option stays off, and only DescFields tells.
  if (!def.DescFields.isEmpty() && def.DescFields == def.Fields) def.Options |= ixDescending;
  if (!def.CaseInsFields.isEmpty() && def.CaseInsFields == def.Fields) def.Options |= ixCaseInsensitive;
  return def;
}

}  // namespace

// The primary key is stored without a name, so an empty name finds it. The pointer leads into the
// list and must not be kept past UpdateIndexDefs or SetTableName, which clear it.
const TIndexDef* TIndexDefs::Find(const QString& name) const {
  for (const TIndexDef& def : defs_)
    if (def.Name.compare(name, Qt::CaseInsensitive) == 0) return &def;
  return nullptr;
}

TTable::TTable(TComponent* owner) : TCustomADODataSet(owner), indexDefs_(std::make_unique<TIndexDefs>()) {}

TTable::~TTable() = default;

void TTable::SetTableName(const QString& name) {
  CheckInactive();
  tableName_ = name;
  indexDefs_->Clear();
}

// The primary key first (unnamed), then the named indexes in schema order.
void TTable::UpdateIndexDefs() {
  SqliteDatabase& database = RequireConnection()->Database();
  indexDefs_->Clear();
  TIndexDef primary;
  // Columns: seq, name, unique, origin, partial; the newest index first.
  SqliteStatement indexes(database, QStringLiteral("select * from pragma_index_list(:t)"));
  indexes.Bind(QStringLiteral("t"), tableName_);
  std::vector<TIndexDef> named;
  while (indexes.Step()) {
    const QString name = VarToStr(indexes.ColumnValue(1));
    TIndexDef def = ReadIndexColumns(database, name);
    if (def.Fields.isEmpty()) continue;
    if (ColumnNumber(indexes, 2) != 0) def.Options |= ixUnique;
    if (VarToStr(indexes.ColumnValue(3)) == u"pk") {
      primary = def;
      continue;
    }
    def.Name = name;
    // The list arrives newest first, so inserting at the front turns c, b, a back into a, b, c.
    named.insert(named.begin(), std::move(def));
  }
  if (primary.Fields.isEmpty()) {  // a rowid key is not listed as an index
    SqliteStatement keys(database,
                         QStringLiteral("select name from pragma_table_info(:t) where pk > 0 order by pk"));
    keys.Bind(QStringLiteral("t"), tableName_);
    while (keys.Step()) AddToFieldList(primary.Fields, VarToStr(keys.ColumnValue(0)));
  }
  if (!primary.Fields.isEmpty()) {
    primary.Options |= ixPrimary | ixUnique;
    indexDefs_->Add(std::move(primary));
  }
  for (TIndexDef& def : named) indexDefs_->Add(std::move(def));
}

void TTable::InternalOpen() {
  if (tableName_.isEmpty()) Error(QStringLiteral("Missing TableName property"));
  // Must come before the base class opens: CommandText needs the definitions for its order, and an
  // IndexName the table lacks raises through CurrentIndexDef.
  UpdateIndexDefs();
  // The master's values reach the statement as parameters named like its fields.
  for (const QString& name : masterFields_.split(u';', Qt::SkipEmptyParts))
    if (!Parameters()->FindParam(name)) Parameters()->CreateParameter(name, ftUnknown, pdInput, 0, Variant());
  TCustomADODataSet::InternalOpen();
}

// --- Order ---

const TIndexDef* TTable::CurrentIndexDef() const {
  // A null result means either that the order comes from IndexFieldNames, or that IndexName is
  // empty and the table has no primary key. An IndexName that is set but unknown raises.
  if (!indexFieldNames_.isEmpty()) return nullptr;
  const TIndexDef* def = indexDefs_->Find(indexName_);
  if (!def && !indexName_.isEmpty()) IndexNotFound();
  return def;
}

bool TTable::IsDescendingKey(const QString& fieldName) const {
  const TIndexDef* def = CurrentIndexDef();
  return def && ListHasField(def->DescFields, fieldName);
}

void TTable::IndexNotFound() const {
  Error(QStringLiteral("Table %1: Table index not found").arg(Name().isEmpty() ? tableName_ : Name()));
}

QStringList TTable::IndexFieldList() const {
  if (!indexFieldNames_.isEmpty()) return indexFieldNames_.split(u';', Qt::SkipEmptyParts);
  const TIndexDef* def = CurrentIndexDef();
  return def ? def->FieldList() : QStringList();
}

int TTable::IndexFieldCount() const { return static_cast<int>(IndexFieldList().size()); }

TField* TTable::IndexFields(int index) const { return FieldByName(IndexFieldList().value(index)); }

void TTable::SetIndexName(const QString& name) {
  if (name == indexName_ && indexFieldNames_.isEmpty()) return;
  if (Active() && !name.isEmpty() && !indexDefs_->Find(name)) IndexNotFound();
  indexName_ = name;
  indexFieldNames_.clear();
  if (Active()) ReadInOrder();
}

void TTable::SetIndexFieldNames(const QString& names) {
  if (names == indexFieldNames_) return;
  if (Active())  // an unknown field raises before the order changes
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) FieldByName(name);
  indexFieldNames_ = names;
  // The two ways of choosing an order exclude each other. Emptying the field names leaves both
  // empty, which selects the primary key.
  if (!names.isEmpty()) indexName_.clear();
  if (Active()) ReadInOrder();
}

void TTable::SetMasterFields(const QString& names) {
  masterFields_ = names;
  if (Active()) ReadInOrder();
}

// A new order or key condition: the range (on the old key) goes.
void TTable::ReadInOrder() {
  CheckBrowseMode();
  rangeStart_.clear();
  rangeEnd_.clear();
  Reload();
}

QString TTable::OrderClause() const {
  const TIndexDef* def = CurrentIndexDef();
  const QStringList fields = IndexFieldList();
  if (fields.isEmpty()) return QStringLiteral(" order by rowid");
  QStringList terms;
  for (const QString& field : fields) {
    QString term = QuoteSqlIdentifier(field);
    // The collation has to stand before desc, as in Name collate nocase desc. Without it SQLite
    // would sort by the column's own collation, which may differ from the index's.
    if (def && ListHasField(def->CaseInsFields, field)) term += QStringLiteral(" collate nocase");
    if (def && ListHasField(def->DescFields, field)) term += QStringLiteral(" desc");
    terms << term;
  }
  return QStringLiteral(" order by ") + terms.join(QStringLiteral(", "));
}

// The master's key and the range, each value a parameter.
QString TTable::KeyCondition() const {
  const QStringList fields = IndexFieldList();
  const TIndexDef* def = CurrentIndexDef();
  const auto column = [&](int i) {
    QString term = QuoteSqlIdentifier(fields.value(i));
    if (def && ListHasField(def->CaseInsFields, fields.value(i))) term += QStringLiteral(" collate nocase");
    return term;
  };
  QStringList conditions;
  const QStringList masters = masterFields_.split(u';', Qt::SkipEmptyParts);
  if (MasterSource()) {
    // Master fields pair with index fields by position, and the longer list's surplus is ignored.
    // Master field CustNo with index CustNo;OrderNo gives CustNo = :CustNo.
    for (int i = 0; i < std::min<int>(masters.size(), fields.size()); ++i)
      conditions << column(i) + QStringLiteral(" = :") + masters[i];
  }
  // A range end in the index's own order: earlier fields equal and this
  // one beyond it in its direction, or every field equal.
  const auto rangeTerm = [&](const std::vector<Variant>& values, const QString& param, bool lower) {
    const int count = std::min<int>(static_cast<int>(values.size()), fields.size());
    if (count == 0) return;
    QStringList alternatives, equal;
    for (int i = 0; i < count; ++i) {
      const QString value = u':' + param + QString::number(i);
      const bool descending = def && ListHasField(def->DescFields, fields[i]);
      // The lower end asks for later values in the index's direction: > on an ascending field and
      // < on a descending one. The upper end reverses both.
      const QString op = lower != descending ? QStringLiteral(" > ") : QStringLiteral(" < ");
      // For ascending index a;b and start values 5 and 7 the alternatives are a > 5, then a = 5
      // and b > 7, and last a = 5 and b = 7, with parameters for the numbers. Testing a >= 5 and b
      // >= 7 instead would lose the row 6, 1.
      alternatives << QStringList(equal + QStringList{column(i) + op + value}).join(QStringLiteral(" and "));
      equal << column(i) + QStringLiteral(" = ") + value;
    }
    // All fields equal is the last alternative, which makes both ends of the range inclusive.
    alternatives << equal.join(QStringLiteral(" and "));
    // The outer brackets keep these or terms together when the conditions are joined with and,
    // which binds tighter.
    conditions << QStringLiteral("((%1))").arg(alternatives.join(QStringLiteral(") or (")));
  };
  rangeTerm(rangeStart_, kRangeStartParam, true);
  rangeTerm(rangeEnd_, kRangeEndParam, false);
  return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

QString TTable::CommandText() const {
  return QStringLiteral("select * from ") + QuoteSqlIdentifier(tableName_) + KeyCondition() + OrderClause();
}

// --- Ranges ---

namespace {

// A shorter range leaves the extra parameters of a longer one in place; KeyCondition names only as
// many as there are values.
void SetRangeParameters(TParameters* parameters, const QString& prefix, const std::vector<Variant>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const QString name = prefix + QString::number(i);
    TParameter* parameter = parameters->FindParam(name);
    if (!parameter) parameter = parameters->CreateParameter(name, ftUnknown, pdInput, 0, Variant());
    parameter->SetValue(values[i]);
  }
}

}  // namespace

void TTable::SetRange(const std::vector<Variant>& start, const std::vector<Variant>& end) {
  CheckBrowseMode();
  rangeStart_ = start;
  rangeEnd_ = end;
  SetRangeParameters(Parameters(), kRangeStartParam, start);
  SetRangeParameters(Parameters(), kRangeEndParam, end);
  if (Active()) Reload();
}

void TTable::CancelRange() {
  if (!HasRange()) return;
  CheckBrowseMode();
  rangeStart_.clear();
  rangeEnd_.clear();
  if (Active()) Reload();
}

// --- Key search ---

int TTable::CompareKeyValue(int indexField, const Variant& value, const Variant& key,
                            bool textWithoutCase) const {
  if (VarIsClear(value) || VarIsClear(key)) return VarIsClear(value) ? (VarIsClear(key) ? 0 : -1) : 1;
  const TField* field = IndexFields(indexField);
  int order = 0;
  switch (field->DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftGuid: {
      const TIndexDef* def = CurrentIndexDef();
      // Follows the collation that the order clause gives the field. LowerBound passes
      // textWithoutCase as false, because halving needs the order the rows really have.
      const bool noCase = textWithoutCase || (def && ListHasField(def->CaseInsFields, field->FieldName()));
      order = QString::compare(VarToStr(value), VarToStr(key), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
      break;
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      order = VarCompare(VarAsType(value, varDate), VarAsType(key, varDate));
      break;
    default:
      order = VarCompare(VarAsType(value, varDouble), VarAsType(key, varDouble));
      break;
  }
  // The result is a place in the index's order, not a comparison of size: on a descending field 9
  // against 5 gives -1, since 9 comes first.
  order = order < 0 ? -1 : order > 0 ? 1 : 0;
  return IsDescendingKey(field->FieldName()) ? -order : order;
}

bool TTable::CurrentRecordMatches(const std::vector<Variant>& keyValues, bool textWithoutCase) const {
  // A key with more values than the index has fields never matches; a shorter one is compared on
  // the leading fields, and an empty one matches any current record.
  if (IsEmpty() || keyValues.size() > static_cast<std::size_t>(IndexFieldCount())) return false;
  for (std::size_t i = 0; i < keyValues.size(); ++i) {
    const int at = static_cast<int>(i);
    if (CompareKeyValue(at, IndexFields(at)->Value(), keyValues[i], textWithoutCase) != 0) return false;
  }
  return true;
}

// The rows are in key order, so the first key not below keyValues is found
// by halving (the controls see one move at the end).
int TTable::LowerBound(const std::vector<Variant>& keyValues) {
  const int count = RecordCount();
  std::vector<TField*> fields;
  for (int i = 0; i < std::min<int>(static_cast<int>(keyValues.size()), IndexFieldCount()); ++i)
    fields.push_back(IndexFields(i));
  const auto below = [&] {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int order = CompareKeyValue(static_cast<int>(i), fields[i]->Value(), keyValues[i], false);
      if (order != 0) return order < 0;
    }
    // Equality in all compared fields is not below, so the search settles on the first of several
    // duplicates. Without index fields nothing is below and the result is 1.
    return false;
  };
  // Row numbers start at 1, and count + 1 stands for no such row. Among keys 10, 20, 20, 30 a
  // search for 20 probes rows 3, 2 and 1 and answers 2; one for 40 answers 5. The last row probed
  // need not be the answer, so the caller still has to move there.
  int low = 1, high = count + 1;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    SetRecNo(middle);
    if (below()) low = middle + 1;
    else high = middle;
  }
  return low;
}

bool TTable::FindKey(const std::vector<Variant>& keyValues) {
  CheckBrowseMode();
  const TBookmark start = GetBookmark();
  DisableControls();
  bool found = false;
  try {
    const int row = LowerBound(keyValues);
    // The first key not below the sought one may still be greater: 25 among 10, 20, 20, 30 gives
    // row 4. The comma makes the move happen before the comparison, which reads the current
    // record.
    found = row <= RecordCount() && (SetRecNo(row), CurrentRecordMatches(keyValues, false));
    if (!found && !start.IsNull()) GotoBookmark(start);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  return found;
}

void TTable::FindNearest(const std::vector<Variant>& keyValues) {
  CheckBrowseMode();
  DisableControls();
  try {
    const int row = LowerBound(keyValues);
    // A key beyond the last row gives RecordCount() + 1, which is brought back to the last row.
    if (RecordCount() > 0) SetRecNo(std::min(row, RecordCount()));
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TTable::GotoCurrent(TTable* other) {
  if (indexDefs_->Count() == 0) UpdateIndexDefs();
  QStringList keys;
  for (int i = 0; i < indexDefs_->Count() && keys.isEmpty(); ++i)
    if ((*indexDefs_)[i].Options.testFlag(ixPrimary)) keys = (*indexDefs_)[i].FieldList();
  if (keys.isEmpty())
    for (int i = 0; i < FieldCount(); ++i)
      if (!Fields()->Fields(i)->IsBlob() && Fields()->Fields(i)->FieldKind() == fkData)
        keys << Fields()->Fields(i)->FieldName();
  std::vector<Variant> values;
  for (const QString& key : keys) values.push_back(other->FieldByName(key)->Value());
  // Locate takes a bare value for one field and an array, in field order, for several.
  const Variant sought = values.size() == 1 ? values.front() : VarArrayOf(values);
  if (!Locate(keys.join(u';'), sought, {})) Error(QStringLiteral("Record not found"));
}

// --- Published properties ---

namespace {
const bool table_registered = [] {
  // IndexFieldCount gets no setter, since it follows from the chosen order.
  RegisterClassInfo<TTable, TCustomADODataSet>(QStringLiteral("TTable"))
      .Property(QStringLiteral("TableName"), &TTable::TableName, &TTable::SetTableName)
      .Property(QStringLiteral("IndexName"), &TTable::IndexName, &TTable::SetIndexName)
      .Property(QStringLiteral("IndexFieldNames"), &TTable::IndexFieldNames, &TTable::SetIndexFieldNames)
      .Property(QStringLiteral("MasterSource"), &TTable::MasterSource, &TTable::SetMasterSource)
      .Property(QStringLiteral("MasterFields"), &TTable::MasterFields, &TTable::SetMasterFields)
      .Property(QStringLiteral("IndexFieldCount"), &TTable::IndexFieldCount, nullptr);
  return true;
}();
}  // namespace
