// The report engine's saves to a file by condition
// (tests/support/save_roads.h): the template, the template for the new-report
// gallery, the prepared pages, the data dictionary, an export and a print
// to a file.
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/objects/view.h"
#include "report/printing/export_filter.h"
#include "report_test_support.h"
#include "tests/support/save_roads.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace {

// Writes each object's text into the export file.
class TextFilter : public TbrExportFilter {
public:
  // Both numbers are ignored, so the file holds just the objects' texts, one CRLF-ended UTF-8
  // entry per call, in the order the engine hands them over.
  void OnData(int, int, TbrView& view) override {
    const QByteArray line = view.Memo->Text().toUtf8() + "\r\n";
    Stream->WriteBuffer(line.constData(), line.size());
  }
};

// One report serves the whole table: each lambda writes the same content to whatever path the
// shared check passes, so no road may leave the report unfit for the next.
TEST(ReportSaveRoads, ASaveIsWholeOrKeepsTheOldFile) {
  ResetRunState();
  TTestDialogSink sink;
  TbrReport report;
  ReportBuilder build(report);
  build.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
  build.AddMemo(QStringLiteral("货品一览表"), 20, 0, 300, 40);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("60"));
  build.AddMemo(QStringLiteral("Row [LINE#]"), 20, 60, 200, 20);
  // Gives the data dictionary an entry, so that its own road has more than an empty list to write.
  report.Dictionary.Variables = {{QStringLiteral("合计"), QStringLiteral("[qty] * 2")}};
  // Must come before the table: saving prepared pages, exporting and printing work on the pages
  // made here. A failure ends the test with the engine's message.
  ASSERT_TRUE(report.PrepareReport()) << RunState().ErrorMessage.toStdString();
  report.ShowProgress = false;
  TStringList description;
  description.Add(QStringLiteral("入库单"));
  TextFilter filter;
  // The lambdas hold the report, filter and description by reference, so these must outlive the
  // call.
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile({
      {"TbrReportTemplate::SaveToFile", [&](const QString& path) { report.SaveToFile(path); }},
      {"TbrReportTemplate::SaveTemplate",
       [&](const QString& path) { report.SaveTemplate(path, description, nullptr); }},
      {"TbrReport::SavePreparedReport", [&](const QString& path) { report.SavePreparedReport(path); }},
      {"TbrDataDictionary::SaveToFile", [&](const QString& path) { report.DataDictionary().SaveToFile(path); }},
      {"TbrReport::ExportTo", [&](const QString& path) { report.ExportTo(filter, path); }},
      {"TbrReport::PrintPreparedReport to a file",
       [&](const QString& path) { report.PrintPreparedReport(QString(), path); }},
  });
}

}  // namespace
