// The XML report engine's saves to a file by condition
// (tests/support/save_roads.h): the report and its prepared pages.
#include "tests/support/save_roads.h"
#include "tests/xmlreport/report_fixture.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

class XmlReportSaveRoads : public ::testing::Test, public ReportFixture {};

TEST_F(XmlReportSaveRoads, ASaveIsWholeOrKeepsTheOldFile) {
  TxrUserDataSet* data = AddData(QStringLiteral("Items"), NumberedRows(60));
  AddMemo(AddBand<TxrMasterData>(100, 20, data), QStringLiteral("[Items.\"Name\"] 办公用品"));
  ASSERT_TRUE(Prepare());
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile({
      {"TxrReport::SaveToFile", [this](const QString& path) { report.SaveToFile(path); }},
      {"TxrPreviewPages::SaveToFile", [this](const QString& path) { report.PreparedPages().SaveToFile(path); }},
  });
}

}  // namespace
