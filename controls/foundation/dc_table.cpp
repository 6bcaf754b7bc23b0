/*
 * Extends the platform table with a free SQL text, an expression filter, index switching by field
 * name and key searches. A table reads either from its table name or from its Query lines: setting
 * one clears the other, and CommandText() and InternalOpen() branch on HasQuery(). The filter
 * lines are kept while the table is closed and compiled after each open, then dropped on close.
 * Index lookups load the index definitions on demand and answer "?" when nothing fits. Searches
 * raise a shared counter through TFindRecordScope.
 */
#include "controls/foundation/dc_table.h"

#include "controls/foundation/dc_query.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/lookup_links.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

const QString kFailToSetFilterText = QStringLiteral("Fail to set filter");

std::unique_ptr<TStringList> NewList() { return std::make_unique<TStringList>(); }

}  // namespace

// Raises the table's find-record counter for its lifetime.
class TFindRecordScope {
public:
  // A counter and not a flag, so that nested searches keep the table marked until the outermost
  // scope ends, also when an exception leaves it.
  explicit TFindRecordScope(TdcTable* table) : table_(table) { ++table_->findRecordCount_; }
  ~TFindRecordScope() { --table_->findRecordCount_; }
  TFindRecordScope(const TFindRecordScope&) = delete;
  TFindRecordScope& operator=(const TFindRecordScope&) = delete;

private:
  TdcTable* table_;
};

TdcBusyScope::TdcBusyScope(TDataSet* dataSet) : dataSet_(dataSet) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  dataSet_->DisableControls();
}

// Undoes the constructor's steps in reverse order. Both calls must stay paired with it, since Qt
// keeps override cursors on a stack.
TdcBusyScope::~TdcBusyScope() {
  dataSet_->EnableControls();
  QGuiApplication::restoreOverrideCursor();
}

TdcTable::TdcTable(TComponent* owner)
    : TdcFamilyDataSet<TTable>(owner), query_(NewList()), dcFilter_(NewList()) {}

// Closes while query_ and dcFilter_ still exist, because InternalClose() and the other overrides
// belong to this class.
TdcTable::~TdcTable() {
  Destroying();
  Close();
}

TStrings* TdcTable::Query() const { return query_.get(); }
TStrings* TdcTable::dcFilter() const { return dcFilter_.get(); }

// --- Query text ---

bool TdcTable::HasQuery() const { return query_->Count() > 0; }

// The table must be closed before its source changes. An empty list leaves the table name, index
// and master link alone, so clearing the query does not wipe a table setup.
void TdcTable::SetQuery(TStrings* lines) {
  Close();
  if (lines && lines->Count() > 0) {
    TTable::SetTableName(QString());
    SetIndexFieldNames(QString());
    SetMasterSource(nullptr);
    SetMasterFields(QString());
  }
  query_->Assign(lines);
}

// An empty name keeps the query, so only a real table name takes over as the source.
void TdcTable::SetTableName(const QString& name) {
  TTable::SetTableName(name);
  if (!name.isEmpty()) query_->Clear();
}

QString TdcTable::CommandText() const {
  if (!HasQuery()) return TTable::CommandText();
  QStringList lines;
  for (int i = 0; i < query_->Count(); ++i) lines << (*query_)[i];
  // The blank keeps words of adjoining lines apart: "select *" and "from t" become "select * from
  // t".
  return lines.join(u' ');
}

void TdcTable::InternalOpen() {
  if (!HasQuery()) {
    TTable::InternalOpen();
    return;
  }
  const QString firstWord = (*query_)[0].trimmed().section(u' ', 0, 0);
  if (firstWord.compare(u"query", Qt::CaseInsensitive) == 0)
    Error(QueryByExampleRefusal());
  // Steps over TTable's own open, because a query text has no table name to work from.
  TCustomADODataSet::InternalOpen();
}

void TdcTable::InternalClose() {
  // The compiled expression and the lookup tables last for one open only; DoAfterOpen() installs
  // the expression again from the lines.
  filters_.DropExpression();
  lookupTables_.Clear();
  TTable::InternalClose();
}

void TdcTable::DoAfterOpen() {
  // Runs before the base step, so that step already meets the filtered rows. The result is ignored
  // here: a filter that does not compile gives no message on open, unlike in SetdcFilter().
  if (!CombinedFilterText().isEmpty()) ApplyFilters();
  TdcFamilyDataSet<TTable>::DoAfterOpen();
}

// --- Filters ---

QString TdcTable::CombinedFilterText() const { return CombineFilterLines(dcFilter_.get()); }

bool TdcTable::ApplyFilters() { return filters_.InstallExpression(CombinedFilterText()); }

void TdcTable::SetdcFilter(TStrings* lines) {
  dcFilter_->Assign(lines);
  // A closed table just stores the lines and leaves compiling to the next open.
  if (Active() && !ApplyFilters()) MessageDlg(kFailToSetFilterText, mtWarning, mbOK);
}

bool TdcTable::IsSequenced() const {
  return CombinedFilterText().isEmpty() && TdcFamilyDataSet<TTable>::IsSequenced();
}

// --- Index switching ---

void TdcTable::EnsureIndexDefs() {
  // Reads the definitions once, and only when there is a named table and a connection to read them
  // from.
  if (IndexDefs()->Count() == 0 && !HasQuery() && !TableName().isEmpty() && Connection()) UpdateIndexDefs();
}

QString TdcTable::IndexNameForFieldsPass(const QString& fields, bool caseSensitive, bool exactLength) const {
  const QString wanted = fields.toUpper();
  for (int i = 0; i < IndexDefs()->Count(); ++i) {
    const TIndexDef& def = (*IndexDefs())[i];
    const QString have = def.Fields.toUpper();
    if (!have.startsWith(wanted)) continue;
    // Skips an index whose case handling is the opposite of the one asked for: equality here means
    // insensitive index and sensitive request, or the reverse.
    if (def.Options.testFlag(ixCaseInsensitive) == caseSensitive) continue;
    // A prefix must end at a field boundary. For "City", the index "City;Name" passes because ';'
    // follows, while "CityCode" is rejected; with exactLength only "City" itself passes.
    if (exactLength ? have.size() != wanted.size()
                    : have.size() > wanted.size() && have[wanted.size()] != u';')
      continue;
    return def.Name;
  }
  return QStringLiteral("?");
}

QString TdcTable::IndexNameForFields(const QString& fields) {
  EnsureIndexDefs();
  // Exact matches are tried before longer indexes, and case-insensitive ones first within each. A
  // case-sensitive index on "City" thus wins over a case-insensitive one on "City;Name".
  for (const auto& [caseSensitive, exact] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
    const QString name = IndexNameForFieldsPass(fields, caseSensitive, exact);
    if (name != u"?") return name;
  }
  return QStringLiteral("?");
}

// Prefers an exact match over a longer index, but never falls back to the other case handling.
QString TdcTable::IndexNameForFieldsWithCase(const QString& fields, bool caseSensitive) {
  EnsureIndexDefs();
  const QString name = IndexNameForFieldsPass(fields, caseSensitive, true);
  return name != u"?" ? name : IndexNameForFieldsPass(fields, caseSensitive, false);
}

QString TdcTable::IndexFieldsOfName(const QString& name) {
  EnsureIndexDefs();
  for (int i = 0; i < IndexDefs()->Count(); ++i) {
    const TIndexDef& def = (*IndexDefs())[i];
    if (def.Name == name) return def.Fields;
  }
  return {};
}

QString TdcTable::FirstIndexField() const {
  const QStringList fields = IndexFieldList();
  return fields.isEmpty() ? QString() : fields.first();
}

void TdcTable::SwitchToIndexDef(const TIndexDef& definition) { SetIndexName(definition.Name); }

void TdcTable::SwitchToIndexName(const QString& name) {
  EnsureIndexDefs();
  // An unknown name leaves the current index as it is.
  if (const TIndexDef* def = IndexDefs()->Find(name)) SwitchToIndexDef(*def);
}

bool TdcTable::SwitchToIndexOfField(const QString& fieldName) {
  if (fieldName.isEmpty() || HasQuery()) return false;
  EnsureIndexDefs();
  const bool followsMaster = MasterSource() && !ignoreMasterLink_;
  const QStringList current = IndexFieldList();
  // Without a master, an index that already starts with the field is good enough, and no switch is
  // made.
  if (!MasterSource() && !current.isEmpty() && current.first().compare(fieldName, Qt::CaseInsensitive) == 0)
    return true;
  TFindRecordScope searching(this);
  QString wanted = fieldName;
  if (followsMaster) {
    const int masterCount = static_cast<int>(MasterFields().split(u';', Qt::SkipEmptyParts).size());
    // Under a master the index must keep the linked fields in front. With MasterFields "CustNo",
    // current index "CustNo;OrderNo" and field "ShipDate", the search is for "CustNo;ShipDate".
    wanted = QStringList(current.mid(0, masterCount)).join(u';') + u';' + fieldName.section(u';', 0, 0);
  }
  const QString name = IndexNameForFields(wanted);
  if (name == u"?") return false;
  const QString currentName = IndexFieldNames().isEmpty() ? IndexName() : IndexNameForFields(IndexFieldNames());
  // An index chosen through IndexFieldNames is switched even when the names agree, so that
  // afterwards it is selected by name.
  if (name.toUpper() != currentName.toUpper() || !IndexFieldNames().isEmpty()) {
    if (MasterSource()) CancelRange();
    SwitchToIndexName(name);
  }
  return true;
}

bool TdcTable::SwitchToIndexOfSelected(const TStrings* selected) {
  if (!selected || selected->Count() == 0) return false;
  // The field name is the text before the first tab of the line.
  return SwitchToIndexOfField((*selected)[0].section(u'\t', 0, 0));
}

// --- Key search ---

bool TdcTable::FindKeyValues(const std::vector<Variant>& values) {
  if (IndexFieldCount() == 0) return false;
  // Fewer values than index fields are accepted and more are refused with a message before
  // anything moves.
  if (static_cast<int>(values.size()) > IndexFieldCount()) {
    MessageDlg(QStringLiteral("Table %1: FindKey has too many lookup values for index %2").arg(Name(), IndexName()),
               mtWarning, mbOK);
    return false;
  }
  TFindRecordScope searching(this);
  // With narrow searching on, a range may still be limiting the rows, so it is lifted before the
  // key is looked up.
  if (narrowSearch_) CancelRange();
  // A current record that already fits is kept, which avoids a needless move.
  if (CurrentRecordMatches(values, true)) return true;
  return FindKey(values);
}

bool TdcTable::FindIndexedValue(const QString& text, int keyPosition) {
  TFindRecordScope searching(this);
  return SearchTableByIndex(this, text, keyPosition);
}

bool SearchFieldSequentially(TdcTable* table, const QString& value, const QString& fieldName,
                             TdcLocateMatchType matchType, bool caseSensitive) {
  TFindRecordScope searching(table);
  return LocateFirstFieldValue(table, value, fieldName, matchType, caseSensitive);
}

void TdcTable::SetKeyRange(const std::vector<Variant>& values) { SetRange(values, {}); }

void TdcTable::ClearKeyRange() { CancelRange(); }

void TdcTable::GotoKeyOfDataSet(TDataSet* source) {
  // Taking the key from itself would only cut off the table's own earlier rows.
  if (source == this) return;
  const TdcBusyScope busy(this);
  std::vector<Variant> start;
  for (const QString& field : IndexFieldList()) start.push_back(source->FieldByName(field)->Text());
  // The empty upper bound leaves the end open. The range stays in force, hiding rows below the
  // source's key, until ClearKeyRange() or another range change.
  SetRange(start, {});
}

// --- Published properties ---

namespace {
const bool dc_table_registered = [] {
  auto builder = RegisterClassInfo<TdcTable, TTable>(QStringLiteral("TdcTable"));
  PublishFamilyProperties(builder)
      .Property(QStringLiteral("dcFilter"), &TdcTable::dcFilter, &TdcTable::SetdcFilter)
      .Property(QStringLiteral("Query"), &TdcTable::Query, &TdcTable::SetQuery)
      .Property(QStringLiteral("SyncSQLByRange"), &TdcTable::SyncSQLByRange, &TdcTable::SetSyncSQLByRange, false)
      .Property(QStringLiteral("NarrowSearch"), &TdcTable::NarrowSearch, &TdcTable::SetNarrowSearch, false)
      .Property(QStringLiteral("NarrowSearchUpperChar"), &TdcTable::NarrowSearchUpperChar,
                &TdcTable::SetNarrowSearchUpperChar);
  return true;
}();
}  // namespace
