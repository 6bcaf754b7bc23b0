// A filter dialog over a query on one table of a temporary SQLite file.
#pragma once

#include "controls/dialogs/filter_dialog.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

class FilterFixture : public ::testing::Test {
protected:
  // Creates and fills table wp; the query reads it ordered by id.
  FilterFixture(const QString& create, const QString& insert) {
    const QString file = dir_.filePath(QStringLiteral("filter.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(create);
    connection_.Execute(insert);
    query_.SetConnection(&connection_);
    SetSQL(QStringLiteral("select * from wp order by id"));
    query_.Open();
    source_.SetDataSet(&query_);
    dialog_.SetDataSource(&source_);
  }
  void SetSQL(const QString& text) {
    TStringList lines;
    lines.SetText(text);
    query_.SetSQL(&lines);
  }
  // The ids of the records the query shows.
  QList<int> KeptIds() {
    QList<int> ids;
    for (query_.First(); !query_.Eof(); query_.Next()) ids << query_.FieldByName(QStringLiteral("id"))->AsInteger();
    return ids;
  }

  TTestDialogSink sink_;
  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery query_;
  TDataSource source_;
  TdcFilterDialog dialog_;
};
