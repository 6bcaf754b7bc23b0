// A temporary SQLite file with a supplier table (the lookup table of the
// tests) and a stock-in table whose supplier column refers to it.
#pragma once

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

class SupplierDatabase : public ::testing::Test {
protected:
  SupplierDatabase();
  ~SupplierDatabase() override;

  // The supplier query, ordered by gysbm: G01..G05.
  TADOQuery& Query() { return suppliers_; }
  TDataSource& Suppliers() { return supplierSource_; }
  // The gysbm of the supplier query's current record.
  QString Current();
  TADOConnection& Connection() { return connection_; }

private:
  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery suppliers_;
  TDataSource supplierSource_;
};

// The supplier database with a stock-in table whose one record R1 refers to
// supplier G02.
class StockInDatabase : public SupplierDatabase {
protected:
  StockInDatabase();
  ~StockInDatabase() override;

  // Every stock-in record, bound through StockInSource.
  TADOQuery& StockIn() { return stockIn_; }
  TDataSource& StockInSource() { return stockInSource_; }
  // The supplier key of R1 as the file holds it.
  QString StoredSupplier();

private:
  TADOQuery stockIn_;
  TDataSource stockInSource_;
};
