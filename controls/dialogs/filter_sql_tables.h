// The tables a filter dialog's SQL catalogue reads when they are given
// rather than read after FROM: each a table name with an optional alias,
// the alias qualifying its columns in the WHERE text.
#pragma once

#include "platform/rtl/collection.h"

#include <QtCore/QString>

class TdcSQLTablesCollectionItem : public TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;

  QString TableName() const { return tableName_; }
  void SetTableName(const QString& name) { tableName_ = name; }
  QString TableAliasName() const { return aliasName_; }
  void SetTableAliasName(const QString& alias) { aliasName_ = alias; }
  // The alias, else the table name.
  QString QualifierName() const { return aliasName_.isEmpty() ? tableName_ : aliasName_; }
  // As editors list it: its index, " - " and the qualifier, or "<Unassigned>".
  QString DisplayName() const;

  void Assign(TPersistent* source) override;

private:
  QString tableName_;
  QString aliasName_;
};

class TdcSQLTablesCollection : public TCollection {
public:
  TdcSQLTablesCollection();

  TdcSQLTablesCollectionItem* Items(int index) const;
  TdcSQLTablesCollectionItem* Add();
};
