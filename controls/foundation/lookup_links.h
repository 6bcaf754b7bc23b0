// Lookup links: the tables a family data set opens to fill its calculated
// lookup fields (LookupFields names the table and result, LookupLinks the
// fields that match), and the incremental search on a table's index used by
// the lookup controls and search dialogs.
#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TdcTable;
class TStrings;

class TdcLookupTables {
public:
  explicit TdcLookupTables(TDataSet* owner);
  ~TdcLookupTables();
  TdcLookupTables(const TdcLookupTables&) = delete;
  TdcLookupTables& operator=(const TdcLookupTables&) = delete;

  // Fills every calculated lookup field of the owner's current record. A
  // table shared by several entries is positioned once per pass. An entry
  // whose table cannot be opened, or whose link names a field the owner
  // lacks (that field is hidden), is reported once and calculates nothing;
  // the other entries go on.
  void CalcLookups(TStrings* lookupFields, TStrings* lookupLinks);
  // Frees the tables (they are made again when next needed).
  void Clear();
  int Count() const { return static_cast<int>(entries_.size()); }
  TdcTable* Table(int index) const;
  // The table made for an entry naming database and tableName with the link
  // text (any case); null when none was made.
  TdcTable* Find(const QString& database, const QString& tableName, const QString& link) const;

private:
  struct Entry;
  Entry* FindEntry(const QString& database, const QString& tableName, const QString& link) const;
  Entry* TableFor(const QStringList& pieces, const QString& link);
  void ReportOnce(const QString& link, const QString& problem);

  TDataSet* owner_;
  std::vector<std::unique_ptr<Entry>> entries_;
  QSet<QString> reported_;
};

// The lookup tables of the family's data sets; null for any other data set.
TdcLookupTables* LookupTablesOfDataSet(TDataSet* dataSet);

// Positions lookupTable on the owner's values of the link's data fields
// (pieces 1, 3, ...), matched with the link's lookup fields (pieces 2, 4, ...):
// by key search when the table's order starts with those fields, else by
// searching them. False for an odd or empty link and when nothing matches.
bool FollowLookupLinks(TdcTable* lookupTable, TDataSet* dataSet, const QStringList& links);

// Incremental search of text in the index field at keyPosition (0 to 3); the
// earlier key fields keep the current record's values. Only for tables.
bool SearchTableByIndex(TDataSet* table, const QString& text, int keyPosition);
