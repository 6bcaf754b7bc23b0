/*
 * Builds a SQLite file in a temporary directory and leaves a query open on each table for the
 * tests to bind controls to. The base constructor creates and fills the supplier table first; the
 * derived one then adds the stock-in table over the same connection. Each data source is attached
 * after its query has opened. StoredSupplier goes round the open stock-in query and asks the file
 * itself.
 */
#include "lookup_fixture.h"

#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

SupplierDatabase::SupplierDatabase() {
  const QString file = dir_.filePath(QStringLiteral("stock.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection_.Open();
  connection_.Execute(QStringLiteral("create table gys (gysbm TEXT(10) PRIMARY KEY, gysmc TEXT(40), dj REAL)"));
  connection_.Execute(QStringLiteral(
      "insert into gys values ('G01', '华东文具', 2), ('G02', 'Beta paper', 3.25), "
      "('G03', 'Gamma Pens', 1.5), ('G04', 'Delta Paper', 8), ('G05', '', null)"));
  suppliers_.SetConnection(&connection_);
  suppliers_.SQL()->SetText(QStringLiteral("select gysbm, gysmc, dj from gys order by gysbm"));
  suppliers_.Open();
  supplierSource_.SetDataSet(&suppliers_);
}

SupplierDatabase::~SupplierDatabase() = default;

QString SupplierDatabase::Current() { return suppliers_.FieldByName(QStringLiteral("gysbm"))->AsString(); }

StockInDatabase::StockInDatabase() {
  Connection().Execute(QStringLiteral("create table rk (rkbh TEXT(10) PRIMARY KEY, gysbm TEXT(10))"));
  Connection().Execute(QStringLiteral("insert into rk values ('R1', 'G02')"));
  stockIn_.SetConnection(&Connection());
  stockIn_.SQL()->SetText(QStringLiteral("select rkbh, gysbm from rk"));
  stockIn_.Open();
  stockInSource_.SetDataSet(&stockIn_);
}

StockInDatabase::~StockInDatabase() = default;

QString StockInDatabase::StoredSupplier() {
  // A query of its own reads the posted row, so an edit still pending in stockIn_ does not show in
  // the result.
  TADOQuery read;
  read.SetConnection(&Connection());
  read.SQL()->SetText(QStringLiteral("select gysbm from rk where rkbh = 'R1'"));
  read.Open();
  return read.FieldByName(QStringLiteral("gysbm"))->AsString();
}
