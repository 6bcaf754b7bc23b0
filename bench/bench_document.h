// A document for the data benchmarks: a new database file holding the
// given tables, a master query over m and its lines' query following it,
// both open.
#pragma once

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QString>

class TBenchDocument {
public:
  // The file at path made by the statements of schema; the lines read by linesSql.
  TBenchDocument(const QString& path, const QString& schema, const QString& linesSql) {
    SqliteDatabase::CreateDatabase(path, QString());
    connection.SetConnectionString(QStringLiteral("Data Source=") + path);
    connection.SetLoginPrompt(false);
    connection.Open();
    connection.Execute(schema);
    master.SetConnection(&connection);
    master.SQL()->SetText(QStringLiteral("select * from m"));
    source.SetDataSet(&master);
    lines.SetConnection(&connection);
    lines.SQL()->SetText(linesSql);
    lines.SetDataSource(&source);
    master.Open();
    lines.Open();
  }

  TADOConnection connection;
  TADOQuery master;
  TDataSource source;
  TADOQuery lines;
};

// The number sql reads first from the file at path, through a connection of
// its own (what is stored); -1 when it reads no row.
inline int StoredNumber(const QString& path, const QString& sql) {
  SqliteDatabase file;
  file.Open(path, QString());
  SqliteStatement select(file, sql);
  return select.Step() ? select.ColumnValue(0).AsInteger() : -1;
}
