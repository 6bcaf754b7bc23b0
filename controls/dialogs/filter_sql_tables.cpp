// The filter dialog's given SQL tables.
#include "controls/dialogs/filter_sql_tables.h"

// Items describe themselves for lists, so index 0 with alias "o" reads "0 - o", and copy their
// names from one another; the collection's factory creates them, which is why its typed accessors
// cast without a check.
QString TdcSQLTablesCollectionItem::DisplayName() const {
  const QString name = QualifierName();
  return QString::number(Index()) + QStringLiteral(" - ") + (name.isEmpty() ? QStringLiteral("<Unassigned>") : name);
}

void TdcSQLTablesCollectionItem::Assign(TPersistent* source) {
  // Any other source, null included, is left to the base class, and this code then touches neither
  // name.
  auto* other = dynamic_cast<TdcSQLTablesCollectionItem*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  tableName_ = other->tableName_;
  aliasName_ = other->aliasName_;
}

TdcSQLTablesCollection::TdcSQLTablesCollection()
    : TCollection([] { return new TdcSQLTablesCollectionItem(); }) {}

TdcSQLTablesCollectionItem* TdcSQLTablesCollection::Items(int index) const {
  return static_cast<TdcSQLTablesCollectionItem*>(TCollection::Items(index));
}

TdcSQLTablesCollectionItem* TdcSQLTablesCollection::Add() {
  return static_cast<TdcSQLTablesCollectionItem*>(TCollection::Add());
}
