/*
 * Fills the lookup fields of a data set from other tables, and searches a table by its index.
 * CalcLookups splits each lookup entry at the semicolons, gets a cached read-only table for it,
 * positions that table through FollowLookupLinks and copies the result into the owner's field.
 * Tables are cached per database, table name and link, so several fields can share one table and
 * one search. FindLookupRecordForField uses the same cache but opens nothing itself, so it answers
 * false until a table is there. SearchTableByIndex stands apart and uses no cached lookup table.
 */
#include "controls/foundation/lookup_links.h"

#include "controls/foundation/dc_query.h"
#include "controls/foundation/dc_table.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/intl.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <algorithm>

// One cached lookup table with the three strings that identify it. The value of found means
// something only while positioned is true.
struct TdcLookupTables::Entry {
  std::unique_ptr<TdcTable> table;
  QString tableName;
  QString database;
  QString link;
  bool positioned = false;
  bool found = false;
};

namespace {

// The table name of a LookupFields entry: without its extension when the
// entry's last piece (of six or more) is "N".
QString LookupTableName(const QStringList& pieces) {
  // The pieces are the target field, database, table name, result field and index name, then the
  // order fields. With a last piece "N", "Cust.db" becomes "Cust": the name is cut at its first
  // dot. Callers make sure that there are at least three pieces.
  const bool withoutExtension = pieces.size() >= 6 && pieces.last() == u"N";
  return withoutExtension ? pieces[2].section(u'.', 0, 0) : pieces[2];
}

// The order fields of an entry of six or more pieces.
QString LookupOrderFields(const QStringList& pieces) {
  // With six or seven pieces only piece 5 is an order field. From eight on, everything between
  // piece 5 and the last piece counts: eight pieces give pieces 5 and 6, joined by a semicolon.
  const qsizetype last = pieces.size() <= 7 ? 6 : pieces.size() - 1;
  return QStringList(pieces.mid(5, last - 5)).join(u';');
}

// Takes every second piece from first on. For the links "CustNo;ID;Area;Region", 0 gives the data
// set's fields CustNo and Area, and 1 gives the lookup table's fields ID and Region.
QStringList EvenPieces(const QStringList& links, int first) {
  QStringList names;
  for (qsizetype i = first; i < links.size(); i += 2) names << links[i];
  return names;
}

}  // namespace

TdcLookupTables::TdcLookupTables(TDataSet* owner) : owner_(owner) {}

TdcLookupTables::~TdcLookupTables() = default;

// The index is not checked; it must be that of an existing entry.
TdcTable* TdcLookupTables::Table(int index) const { return entries_[static_cast<std::size_t>(index)]->table.get(); }

// Destroys the tables, so pointers obtained from Table or Find become invalid. The links already
// reported stay remembered and are not reported again.
void TdcLookupTables::Clear() { entries_.clear(); }

// Remembers the link, not the problem: a second, different problem with the same link stays
// silent. The link is recorded before the dialog opens, so a recalculation while it is showing
// can't open another.
void TdcLookupTables::ReportOnce(const QString& link, const QString& problem) {
  if (reported_.contains(link)) return;
  reported_.insert(link);
  MessageDlg(QStringLiteral("Lookup %1: %2").arg(link, problem), mtWarning, mbOK);
}

// Links match without regard to case, but the database and table name must match exactly.
TdcLookupTables::Entry* TdcLookupTables::FindEntry(const QString& database, const QString& tableName,
                                                   const QString& link) const {
  for (const auto& entry : entries_)
    if (entry->database == database && entry->tableName == tableName &&
        entry->link.compare(link, Qt::CaseInsensitive) == 0)
      return entry.get();
  return nullptr;
}

TdcTable* TdcLookupTables::Find(const QString& database, const QString& tableName, const QString& link) const {
  const Entry* entry = FindEntry(database, tableName, link);
  return entry ? entry->table.get() : nullptr;
}

// Returns the cached table, reopened if it was closed, or creates and opens a new one. Errors from
// opening go to the caller.
TdcLookupTables::Entry* TdcLookupTables::TableFor(const QStringList& pieces, const QString& link) {
  const QString tableName = LookupTableName(pieces);
  if (Entry* entry = FindEntry(pieces[1], tableName, link)) {
    if (!entry->table->Active()) entry->table->Open();
    return entry;
  }
  auto entry = std::make_unique<Entry>();
  entry->database = pieces[1];
  entry->tableName = tableName;
  entry->link = link;
  entry->table = std::make_unique<TdcTable>();
  TdcTable* table = entry->table.get();
  // Lookup tables read the owner's database.
  if (auto* source = dynamic_cast<TCustomADODataSet*>(owner_)) table->SetConnection(source->Connection());
  table->SetTableName(tableName);
  table->SetLockType(ltReadOnly);
  if (pieces.size() < 6) {
    // An entry of four pieces has no index name; value() then gives an empty string where plain
    // indexing would be out of range.
    table->SetIndexName(pieces.value(4));
  } else {
    const QString index = table->IndexNameForFields(LookupOrderFields(pieces));
    // "?" is the answer when no index fits the order fields. The table then keeps its default
    // order, and FollowLookupLinks uses Locate if that order doesn't suit the links.
    if (index != u"?") table->SetIndexName(index);
  }
  // Opened before it is stored, so a table that fails to open never enters the cache and the next
  // call tries again. The returned pointer stays valid as the list grows, because the list holds
  // pointers to the entries.
  table->Open();
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

void TdcLookupTables::CalcLookups(TStrings* lookupFields, TStrings* lookupLinks) {
  // The owner may be on another record since the last pass, so earlier positions can't be relied
  // on.
  for (const auto& entry : entries_) entry->positioned = false;
  for (int i = 0; i < lookupFields->Count(); ++i) {
    const QStringList pieces = (*lookupFields)[i].split(u';');
    const QString link = i < lookupLinks->Count() ? (*lookupLinks)[i] : QString();
    TField* target = owner_->FindField(pieces[0]);
    if (pieces.size() < 4 || !target) continue;
    const QStringList links = link.split(u';');
    const QStringList dataFields = EvenPieces(links, 0);
    const auto missing = std::find_if(dataFields.begin(), dataFields.end(),
                                      [&](const QString& name) { return !owner_->FindField(name); });
    // A link naming an unknown field can't be followed for any record, so the target field is
    // hidden and the remaining entries go on.
    if (missing != dataFields.end()) {
      target->SetVisible(false);
      ReportOnce(link, QStringLiteral("field '%1' not found").arg(*missing));
      continue;
    }
    Entry* entry = nullptr;
    try {
      entry = TableFor(pieces, link);
    } catch (const Exception& error) {
      // Only a failure to get the table is handled here, by leaving the field empty. Errors during
      // the search below reach the caller.
      ReportOnce(link, error.Message());
      target->Clear();
      continue;
    }
    // Entries with the same database, table and link share one Entry. Two fields taken from the
    // same customer record therefore cost one search and two copies.
    if (!entry->positioned) {
      entry->table->SetInLookup(true);
      try {
        entry->found = FollowLookupLinks(entry->table.get(), owner_, links);
      } catch (...) {
        // The flag must be taken back on failure as well, or the cached table would stay marked as
        // being in a lookup. Since positioned is still false, the next use searches again.
        entry->table->SetInLookup(false);
        throw;
      }
      entry->table->SetInLookup(false);
      entry->positioned = true;
    }
    if (!entry->found) {
      // Without this the target could keep a value that belongs to another record.
      target->Clear();
      continue;
    }
    const TField* result = entry->table->FieldByName(pieces[3]);
    target->SetAsString(result->IsBlob() ? result->AsString() : result->Text());
  }
}

// Null means a data set of another kind; FindLookupRecordForField treats that as having no
// lookups.
TdcLookupTables* LookupTablesOfDataSet(TDataSet* dataSet) {
  if (auto* table = dynamic_cast<TdcTable*>(dataSet)) return &table->LookupTables();
  if (auto* query = dynamic_cast<TdcQuery*>(dataSet)) return &query->LookupTables();
  if (auto* qbe = dynamic_cast<TdcQBE*>(dataSet)) return &qbe->LookupTables();
  if (auto* storedProc = dynamic_cast<TdcStoredProc*>(dataSet)) return &storedProc->LookupTables();
  return nullptr;
}

// The result field is the given field itself until a cached table is found, so it is set on every
// return. It can already point into the lookup table when the answer is false, namely when no
// record matches.
bool FindLookupRecordForField(TField* field, TField*& resultField) {
  resultField = field;
  TDataSet* dataSet = field->DataSet();
  TdcLookupTables* tables = dataSet ? LookupTablesOfDataSet(dataSet) : nullptr;
  if (!tables || tables->Count() == 0) return false;
  const TStrings* lookupFields = GetLookupFieldsList(dataSet);
  const TStrings* lookupLinks = GetLookupLinksList(dataSet);
  for (int i = 0; i < lookupFields->Count(); ++i) {
    const QStringList pieces = (*lookupFields)[i].split(u';');
    // The first entry that names the field decides; if its table is not cached, later entries are
    // not tried.
    if (pieces[0] != field->FieldName() || pieces.size() <= 4) continue;
    const QString link = i < lookupLinks->Count() ? (*lookupLinks)[i] : QString();
    TdcTable* table = tables->Find(pieces[1], LookupTableName(pieces), link);
    if (!table) return false;
    resultField = table->FieldByName(pieces[3]);
    // Searches by the first link pair only and moves the shared table. That doesn't disturb
    // CalcLookups, which positions its tables anew in each pass.
    return FollowLookupLinks(table, dataSet, link.split(u';').mid(0, 2));
  }
  return false;
}

bool FollowLookupLinks(TdcTable* lookupTable, TDataSet* dataSet, const QStringList& links) {
  // The links must form one to six pairs of data field and lookup field.
  if (links.size() % 2 != 0 || links.size() > 12 || links.size() < 2) return false;
  const QStringList lookupNames = EvenPieces(links, 1);
  // A record without a key has no lookup record; the values keep their
  // types, so that numbers compare as numbers.
  std::vector<Variant> values;
  for (const QString& name : EvenPieces(links, 0)) {
    const TField* field = dataSet->FieldByName(name);
    if (field->IsNull()) return false;
    values.push_back(field->Value());
  }
  const QStringList order = lookupTable->IndexFieldList();
  // The index can be used when the lookup fields are its leading fields in the same order. An
  // index on ID and Region serves a search by ID, but a search by Region alone goes to Locate.
  bool keyed = order.size() >= lookupNames.size();
  for (qsizetype i = 0; keyed && i < lookupNames.size(); ++i)
    keyed = order[i].compare(lookupNames[i], Qt::CaseInsensitive) == 0;
  if (keyed) return lookupTable->FindKeyValues(values);
  return lookupTable->Locate(lookupNames.join(u';'),
                             values.size() == 1 ? values.front() : VarArrayOf(values), loCaseInsensitive);
}

namespace {

// Types not listed count as text, so a new numeric type has to be added here to be kept from
// prefix searches.
bool IsTextKey(TFieldType type) {
  switch (type) {
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftSmallint: case ftInteger: case ftWord:
    case ftAutoInc: case ftLargeint: case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return false;
    default:
      return true;
  }
}

// Whether the record now current has the searched text in the key field.
bool KeyFieldShowsText(const TField* key, const QString& text) {
  // Floating-point keys compare as numbers, so "1.50" finds 1.5. The integer types listed need the
  // exact text: "12" does not match 123. Other types match by beginning without regard to case, so
  // "smi" matches "Smith" and an empty text matches any record.
  switch (key->DataType()) {
    case ftFloat:
    case ftCurrency: {
      if (text.isEmpty()) return key->Text().isEmpty();
      double value = 0;
      return TryStrToFloat(text, value) && !key->IsNull() && value == key->AsFloat();
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      return key->Text() == text;
    default:
      return key->Text().toLower().startsWith(text.toLower());
  }
}

// Narrows the table to the keys that begin with text (text keys) or start at it.
// The highest text key that begins with text: text padded to the key's size.
QString HighestKeyStartingWith(const TTable* table, const TField* key, const QString& text) {
  // For a key of size 5, "ab" gets three copies of the upper character. A text that already fills
  // the key is returned unchanged.
  const auto* dcTable = dynamic_cast<const TdcTable*>(table);
  const QChar upper = dcTable ? dcTable->NarrowSearchUpperChar() : QChar(0xFFFF);
  // A text column of no declared size takes one padding character.
  const qsizetype padding = key->Size() > 0 ? key->Size() - text.size() : 1;
  return padding > 0 ? text + QString(padding, upper) : text;
}

void NarrowToText(TTable* table, const QString& text, const TField* key) {
  auto* dcTable = dynamic_cast<TdcTable*>(table);
  if (!IsTextKey(key->DataType())) {
    if (dcTable) dcTable->SetKeyRange({text});
    return;
  }
  if (text.isEmpty()) {
    table->CancelRange();
    return;
  }
  const QString high = HighestKeyStartingWith(table, key, text);
  // A range runs in index order, so with a descending key the highest value has to come first.
  if (table->IsDescendingKey(key->FieldName())) table->SetRange({high}, {text});
  else table->SetRange({text}, {high});
}

}  // namespace

bool SearchTableByIndex(TDataSet* dataSet, const QString& text, int keyPosition) {
  auto* table = dynamic_cast<TTable*>(dataSet);
  if (!table) return false;
  const auto* dcTable = dynamic_cast<TdcTable*>(table);
  if (table->IndexFieldCount() == 0) {
    MessageDlg(QStringLiteral("Table %1: Table index not found").arg(table->Name()), mtWarning, mbOK);
    return false;
  }
  // The position counts from 0 and is limited to the first four index fields.
  if (keyPosition < 0 || keyPosition >= std::min(table->IndexFieldCount(), 4)) return false;
  TField* key = table->IndexFields(keyPosition);
  if (!text.isEmpty() && !IsValidTextForDataType(key->DataType(), text)) return false;
  std::vector<Variant> values;
  // The fields before the searched one take their values from the current record, which keeps the
  // search within its group. On a record with country "FR", searching the second field for "Par"
  // looks for "FR" and "Par".
  for (int i = 0; i < keyPosition; ++i) values.push_back(table->IndexFields(i)->AsString());
  values.push_back(text);
  if (dcTable && dcTable->NarrowSearch()) {
    const TdcBusyScope busy(table);
    NarrowToText(table, text, table->IndexFields(0));
  } else if (GlobalIntl()->UseLocateMethodForSearch()) {
    if (text.isEmpty()) {
      table->First();
    } else {
      const QStringList names = table->IndexFieldList().mid(0, keyPosition + 1);
      // Leaves out the last name, which is the searched field itself. If a leading field is null,
      // no Locate is made and the table stays on its record.
      const bool anyNull = std::any_of(names.begin(), names.end() - 1,
                                       [&](const QString& name) { return table->FieldByName(name)->IsNull(); });
      TLocateOptions options = loPartialKey;
      // Case is ignored only when the index in use does so too.
      if (dcTable && dcTable->IndexDefs()->Find(dcTable->IndexName()) &&
          dcTable->IndexDefs()->Find(dcTable->IndexName())->Options.testFlag(ixCaseInsensitive))
        options |= loCaseInsensitive;
      if (!anyNull)
        table->Locate(names.join(u';'), values.size() == 1 ? values.front() : VarArrayOf(values), options);
    }
  } else {
    // Read in descending order, the keys beginning with text start at the highest of them.
    if (!text.isEmpty() && IsTextKey(key->DataType()) && table->IsDescendingKey(key->FieldName()))
      values.back() = HighestKeyStartingWith(table, key, text);
    // Goes to the nearest key even when none matches, so arriving at a record is no proof of
    // success.
    table->FindNearest(values);
  }
  // Judged by the record the table now stands on, whichever way it got there; the results of
  // Locate and FindNearest are not used.
  return KeyFieldShowsText(key, text);
}
