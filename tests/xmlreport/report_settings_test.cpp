/*
 * Checks the settings objects of a report by themselves, with no report behind them: styles, the
 * option groups and the list of data sets.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/report_data_sets.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/data/styles.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(XmlReportStylesTest, StyleNamesAreUniqueWithoutRegardToCase) {
  TxrStyles styles(nullptr);
  styles.Add()->SetName("Bold");
  TxrStyleItem* header = styles.Add();
  header->SetName("Header");
  // The refused name must leave the old one in place.
  EXPECT_THROW(header->SetName("bold"), EComponentError);
  EXPECT_EQ(header->Name(), "Header");
  // An item doesn't clash with itself, so changing only the case of its own name is allowed.
  header->SetName("HEADER");
  EXPECT_EQ(styles.FindStyle("header"), header);
  EXPECT_EQ(styles.FindStyle("none"), nullptr);
}

TEST(XmlReportOptionsTest, ResettingKeepsWhatClearingAReportKeeps) {
  TxrEngineOptions engine;
  engine.SilentMode = true;
  engine.MaxMemSize = 5;
  engine.DoublePass = true;
  // SilentMode and MaxMemSize survive the reset, while DoublePass goes back to its default.
  engine.Reset();
  EXPECT_TRUE(engine.SilentMode);
  EXPECT_EQ(engine.MaxMemSize, 5);
  EXPECT_FALSE(engine.DoublePass);

  TxrPrintOptions print;
  EXPECT_EQ(print.Printer, "Default");
  print.Copies = 3;
  TxrPrintOptions copy;
  copy.Assign(&print);
  EXPECT_EQ(copy.Copies, 3);
  copy.Reset();
  EXPECT_EQ(copy.Copies, 1);

  TxrReportOptions report;
  report.Author = "张三";
  report.Description()->SetText("a\r\nb");
  TxrReportOptions other;
  other.Assign(&report);
  EXPECT_EQ(other.Author, "张三");
  // The line break in the text makes two lines, and Assign has to carry both over.
  EXPECT_EQ(other.Description()->Count(), 2);
  other.Reset();
  EXPECT_TRUE(other.Author.isEmpty());
  EXPECT_EQ(other.Description()->Count(), 0);
}

TEST(XmlReportDataSetsTest, ItemsFollowTheirDataSetAndForgetAFreedOne) {
  TxrReportDataSets list(nullptr);
  // Held by a pointer so that the test can free it while the list still refers to it.
  auto orders = std::make_unique<TxrUserDataSet>(nullptr);
  orders->SetName("Orders");
  TxrDataSetItem* item = list.Add();
  item->SetDataSet(orders.get());
  EXPECT_EQ(list.ItemByUserName("ORDERS"), item);
  EXPECT_EQ(list.ItemOfDataSet(orders.get()), item);
  // The item was linked before this change and must show the new user name.
  orders->WriteUserName("订单");
  EXPECT_EQ(item->DataSetName(), "订单");

  TxrDataSetItem* byName = list.Add();
  byName->SetDataSetName("订单");  // without a report nothing is searched
  EXPECT_EQ(byName->DataSet(), nullptr);

  list.BeginRunAll();
  EXPECT_EQ(orders->Report(), nullptr);
  // Freed in the middle of a run: the item drops its pointer and falls back to the component name
  // Orders, not to the user name it showed before.
  orders.reset();
  EXPECT_EQ(item->DataSet(), nullptr);
  EXPECT_EQ(item->DataSetName(), "Orders");
  list.EndRunAll();
}

}  // namespace
