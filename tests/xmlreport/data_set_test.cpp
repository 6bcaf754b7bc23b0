/*
 * Exercises the report data sets on their own, with no report around them: a user data set whose
 * records come from callbacks and a count, and a database adapter that walks a SQLite query. Both
 * are read through the same loop of First, Eof and Next, with values asked for by field name. For
 * the adapter BeginRun comes before that loop and EndRun after it; here they open and close the
 * query behind it.
 */
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/db_data_set.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

TEST(XmlReportDataSetTest, AUserDataSetCountedByRangeEndDeliversThatManyRecords) {
  TxrUserDataSet data(nullptr);
  data.SetRangeEnd(reCount);
  data.SetRangeEndCount(3);
  int nexts = 0;
  data.OnNext = [&](TObject*) { ++nexts; };
  data.Fields()->SetText("Name\r\nAmount");
  data.OnGetValue = [&](const QString& name, Variant& value) {
    // RecNo counts from 0, so three records give 0, 10 and 20. Name is left without a value.
    if (name == "Amount") value = Variant(data.RecNo() * 10);
  };
  QList<int> amounts;
  for (data.First(); !data.Eof(); data.Next()) amounts << data.ValueOf("Amount").AsInteger();
  EXPECT_EQ(amounts, QList<int>({0, 10, 20}));
  // The loop calls Next three times, but the third call only finds the end: OnNext fires just for
  // the two moves that reach a record.
  EXPECT_EQ(nexts, 2);
  EXPECT_EQ(data.DisplayTextOf("Name"), "");
  EXPECT_EQ(data.FieldsCount(), 2);
  EXPECT_TRUE(data.HasField("amount"));

  data.SetRangeEndCount(100);
  // With room for 100 records it is the callback that ends the walk: RecNo is 0 after First and 1
  // after Next, which meets the condition. The or keeps an end that was already found before the
  // callback was asked.
  data.OnCheckEOF = [](TObject* sender, bool& eof) { eof = eof || static_cast<TxrDataSet*>(sender)->RecNo() >= 1; };
  data.First();
  data.Next();
  EXPECT_TRUE(data.Eof());
}

TEST(XmlReportDataSetTest, UserNamesFollowRenamesUntilSetAndRefuseBlanks) {
  TxrUserDataSet data(nullptr);
  data.SetName("Orders");
  EXPECT_EQ(data.UserName(), "Orders");
  data.SetName("Orders2");
  EXPECT_EQ(data.UserName(), "Orders2");
  data.WriteUserName("订单");
  data.SetName("Orders3");
  EXPECT_EQ(data.UserName(), "订单");
  EXPECT_THROW(data.WriteUserName("  "), EPropertyError);
  EXPECT_EQ(data.UserName(), "订单");

  TComponent owner;
  // The data set has no owner, yet it is found by its user name as soon as some owner is passed;
  // without one the lookup gives null.
  EXPECT_EQ(FindDataSetByName(nullptr, "订单", &owner), &data);
  EXPECT_EQ(FindDataSetByName(nullptr, "订单", nullptr), nullptr);
  EXPECT_EQ(FindDataSetByName(&data, "", &owner), &data);
}

TEST(XmlReportDataSetTest, TheDatabaseAdapterWalksASqliteQueryToItsEnd) {
  QTemporaryDir dir;
  const QString file = dir.filePath("stock.db");
  SqliteDatabase::CreateDatabase(file, QString());
  TADOConnection connection;
  connection.SetConnectionString("Data Source=" + file);
  connection.Open();
  connection.Execute("create table hpzl (hpgg TEXT, sl REAL); insert into hpzl values ('笔', 5), ('纸', 7)");
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText("select hpgg, sl from hpzl order by sl");

  TxrDBDataSet data(nullptr);
  data.SetDataSet(&query);
  data.FieldAliases()->SetText("hpgg=Goods\r\nsl=Quantity");
  // Makes EndRun close the query that BeginRun opened, which is checked after the loop.
  data.SetCloseDataSource(true);
  data.BeginRun();
  EXPECT_TRUE(query.Active());
  TStringList fields;
  data.GetFieldList(fields);
  EXPECT_EQ(fields.Text(), "Goods\r\nQuantity\r\n");
  QStringList goods;
  double total = 0;
  for (data.First(); !data.Eof(); data.Next()) {
    goods << data.DisplayTextOf("Goods");
    // Aliases are matched without regard to case: quantity finds Quantity. The two records add up
    // to 5 + 7 = 12.
    total += data.ValueOf("quantity").AsDouble();
  }
  EXPECT_EQ(goods, QStringList({"笔", "纸"}));
  EXPECT_EQ(total, 12);
  EXPECT_EQ(data.FieldTypeOf("Goods"), fftString);
  EXPECT_EQ(data.FieldTypeOf("Quantity"), fftNumeric);
  EXPECT_THROW(data.ValueOf("hpgg"), EInvalidArgument);  // hidden behind its alias
  data.EndRun();
  EXPECT_FALSE(query.Active());

  TxrDBDataSet unconnected(nullptr);
  unconnected.SetName("Loose");
  EXPECT_THROW(unconnected.BeginRun(), EInvalidOperation);
}

}  // namespace
