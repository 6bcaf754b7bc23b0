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
