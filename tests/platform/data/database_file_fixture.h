// Test support for data sets on a database file: a fresh file of the test's
// own, without a password, opened by a connection, and queries on it.
#pragma once

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class DatabaseFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SqliteDatabase::CreateDatabase(Path(), QString());
    connection.SetConnectionString("Data Source=" + Path());
    connection.Open();
  }

  QString Path() const { return dir_.filePath("stock.db"); }

  // Not opened yet.
  std::unique_ptr<TADOQuery> Query(const QString& sql) {
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&connection);
    query->SQL()->SetText(sql);
    return query;
  }

  QTemporaryDir dir_;
  TADOConnection connection;
};
