/*
 * Checks the report's variable list: lookup by name, and a round trip through the engine's binary
 * property format.
 */
#include "platform/rtl/variant.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/xml/prop_data.h"

#include <gtest/gtest.h>

namespace {

// SetVariable changes an existing entry whatever the case of the name, while Add always appends,
// so two entries can share a name and lookup takes the earlier.
TEST(XmlReportVariablesTest, NamesIgnoreCaseAndMissingOnesReadNull) {
  TxrVariables variables;
  EXPECT_TRUE(VarIsNull(variables.GetVariable("Total")));
  variables.SetVariable("Total", Variant(5));
  variables.SetVariable("TOTAL", Variant(7));
  EXPECT_EQ(variables.Count(), 1);
  EXPECT_EQ(variables.GetVariable("total").AsInteger(), 7);
  TxrVariable* second = variables.Add();
  second->SetName("total");
  second->SetValue(Variant(9));
  EXPECT_EQ(variables.GetVariable("Total").AsInteger(), 7);  // the first wins
}

TEST(XmlReportVariablesTest, ACollectionStoredAsPropDataReadsBackWithChineseNames) {
  TxrVariables variables;
  variables.SetVariable("合计", Variant(QString("[数量]*[单价]")));
  variables.SetVariable("Count", Variant(3));
  variables.SetVariable("Empty", Variant::Null());
  const QByteArray bytes = EncodePropData({WriteCollectionProtected("Variables", variables.Persistents())});

  TxrVariables read;
  const TxrPropRecords records = DecodePropData(bytes);
  ASSERT_EQ(records.size(), 1u);
  // The callback supplies a new variable for each stored item, so the reader fills the list
  // without knowing its type.
  ReadCollectionProtected(records[0], [&] { return read.Add(); });
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read.Items(0)->Name(), "合计");
  EXPECT_EQ(read.GetVariable("合计").AsString(), "[数量]*[单价]");
  EXPECT_EQ(read.GetVariable("count").AsInteger(), 3);
  // A missing name also reads null, so the count of 3 above is what proves this entry was stored.
  EXPECT_TRUE(VarIsNull(read.GetVariable("Empty")));
}

}  // namespace
