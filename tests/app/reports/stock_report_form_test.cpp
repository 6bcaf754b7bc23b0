// The stock-in and stock-out report windows driven with the mouse: this
// month's documents at first (this year's only), a date range with the
// party filter, the footers, and printing the list or the current document.
#include "stock/stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/reports/report_printing.h"
#include "app/reports/report_templates.h"
#include "app/reports/stock_report_form.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "report/data/report_dataset.h"
#include "report/engine/report.h"
#include "report/printing/report_printer.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

namespace {

// Seeds four stock-in documents and one stock-out document, then moves three of the dates. The
// windows and these tests read the same data module queries, so Listed() shows what the window
// last asked for.
class StockReportForm : public StockFixture {
protected:
  StockReportForm() {
    ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
    const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .stock = 10});
    const qint64 eraser = AddGoods({.name = QStringLiteral("橡皮"), .stock = 10});
    Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pencil, 3}});
    Save(TDocumentKind::StockIn, QStringLiteral("RK20261201001"), {{pencil, 2}, {eraser, 4}});
    Save(TDocumentKind::StockIn, QStringLiteral("RK20251212001"), {{pencil, 5}});
    Save(TDocumentKind::StockIn, QStringLiteral("RK20261130001"), {{pencil, 6}});
    Save(TDocumentKind::StockOut, QStringLiteral("CK20261212001"), {{pencil, 1}});
    // The documents carry the fixture's current day, 12 December 2026, until they are moved. Going
    // back 365 days gives 12 December 2025, 12 days give 30 November and 11 days give 1 December,
    // which matches the numbers.
    Exec(QStringLiteral("update ywdj set ywrq=ywrq-365 where djbh='RK20251212001'"));
    Exec(QStringLiteral("update ywdj set ywrq=ywrq-12 where djbh='RK20261130001'"));
    Exec(QStringLiteral("update ywdj set ywrq=ywrq-11 where djbh='RK20261201001'"));
    // The doubled quote is SQL's way of writing one apostrophe, so the stored name is O'Brien文具.
    // Payable and paid are set to different amounts so that the two footers cannot be mistaken for
    // each other.
    Exec(QStringLiteral("update ywdj set gycs='O''Brien文具', yfzk=10, sfzk=4 where djbh='RK20261201001'"));
  }
  QStringList Listed() const {
    QStringList numbers;
    for (data->ywdj->First(); !data->ywdj->Eof(); data->ywdj->Next())
      numbers << data->ywdj->FieldByName(QStringLiteral("djbh"))->AsString();
    // Walking the list moves the shared cursor, so it is put back on the first document. The line
    // counts checked after a call to Listed() depend on this.
    data->ywdj->First();
    return numbers;
  }
  QString Footer(const char* field) const {
    return stockIn.DBGrid1->ColumnByFieldName(QLatin1String(field))->FooterValue();
  }
  void Show() {
    stockIn.Show();
    QApplication::processEvents();
  }

  // Created before the constructor body saves any document; the tests check its list only after
  // Show().
  Tfrm_hprkrep stockIn{nullptr};
};

TEST_F(StockReportForm, ListsThisMonthOfThisYearWithFootersAndLines) {
  Show();
  EXPECT_EQ(stockIn.Caption(), QStringLiteral("入库报表"));
  EXPECT_EQ(Listed(), (QStringList{QStringLiteral("RK20261201001"), QStringLiteral("RK20261212001")}))
      << "ordered by supplier; last year's December and November stay out";
  EXPECT_EQ(Footer("djbh"), QStringLiteral("计 2 笔记录"));
  // RK20261212001 stores its line's 6 as payable and paid.
  EXPECT_EQ(Footer("yfzk"), QStringLiteral("16"));
  // Paid is 4 + 6 = 10, and payable above is 10 + 6 = 16.
  EXPECT_EQ(Footer("sfzk"), QStringLiteral("10"));
  // The current document is RK20261201001, the first in the list, with one line for pencils and
  // one for erasers. The other listed document has a single line.
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 2) << "the lines of the current document";
  SaveWindowPicture(&stockIn, QStringLiteral("stock-in-report"));
}

TEST_F(StockReportForm, RefreshReadsTheRangeAndTheSupplierAsTyped) {
  Show();
  // The wider range adds RK20261130001 to the two documents of December.
  stockIn.DateTimePicker1->SetDate(EncodeDate(2026, 11, 1));
  ClickControl(stockIn.btnrefresh);
  EXPECT_EQ(Listed().size(), 3) << "from November 1st up to today";

  // The blanks around the name and the apostrophe in it are both deliberate: the filter must drop
  // the first and still find the second.
  stockIn.gystxt->SetText(QStringLiteral(" O'Brien文具 "));
  ClickControl(stockIn.btnrefresh);
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("RK20261201001")});
  EXPECT_EQ(Footer("djbh"), QStringLiteral("计 1 笔记录"));

  stockIn.gystxt->SetText(QStringLiteral("无此供应商"));
  ClickControl(stockIn.btnrefresh);
  EXPECT_TRUE(Listed().isEmpty());
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 0) << "no document, no lines";

  stockIn.gystxt->SetText(QString());
  // With no start date the document of December 2025 comes in too, which makes all four stock-in
  // documents; the stock-out one stays out.
  stockIn.DateTimePicker1->Clear();
  ClickControl(stockIn.btnrefresh);
  EXPECT_EQ(Listed().size(), 4) << "an empty start picker starts at 1990";
}

TEST_F(StockReportForm, AReversedRangeIsRefusedAndReadsNothing) {
  Show();
  stockIn.DateTimePicker1->SetDate(EncodeDate(2026, 12, 12));
  stockIn.DateTimePicker2->SetDate(EncodeDate(2026, 12, 1));
  sink.Calls.clear();
  ClickControl(stockIn.btnrefresh);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请设定正确的时间范围"));
  // The two documents listed before the refused refresh are still there.
  EXPECT_EQ(Listed().size(), 2);
}

TEST_F(StockReportForm, PrintsTheListOrTheCurrentDocumentFromTheDeliveredTemplates) {
  Show();
  stockIn.N1Click();
  EXPECT_EQ(stockIn.brRep->EMFPages.Count(), 1);
  EXPECT_EQ(previewsShown, 1);
  EXPECT_EQ(data->LinesHeld, 0);
  // Two lines again means that the first document is still the current one after printing.
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 2)
      << "the list walked the headers without their lines: the current document's lines stay";

  stockIn.N2Click();
  ASSERT_EQ(stockIn.brRep->EMFPages.Count(), 1);
  // The master adapter ends at the current record, so this prints one document and not one slip
  // for each document in the list.
  EXPECT_EQ(stockIn.brDBMaster->RangeEnd, reCurrent);
}

TEST_F(StockReportForm, AMissingTemplateSaysSoOnceAndLoadsNothing) {
  sink.Calls.clear();
  EXPECT_FALSE(LoadReportTemplate(*stockIn.brRep, QStringLiteral("无此报表.brf")));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请检查该系统报表文件是否存在"));
}

TEST_F(StockReportForm, ATemplateThatCannotBeReadShowsTheEngineBoxOnceAndLoadsNothing) {
  const QString name = QStringLiteral("测试用损坏报表.brf");
  QFile file(ReportTemplatePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x19 newer than the engine reads");
  // Closing writes the buffered bytes to disk, so the load below reads the whole file.
  file.close();
  sink.Calls.clear();
  // The result is kept so that the file can be removed before anything is checked; an ASSERT that
  // fails returns at once and would leave it in the report folder.
  const bool loaded = LoadReportTemplate(*stockIn.brRep, name);
  file.remove();
  EXPECT_FALSE(loaded);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("不支持的BRF格式"));
  EXPECT_EQ(sink.Calls[0].Caption, QStringLiteral("错误"));
}

TEST_F(StockReportForm, StockOutFiltersByTheReceivingPerson) {
  const qint64 paper = AddGoods({.name = QStringLiteral("复印纸"), .stock = 10});
  Save(TDocumentKind::StockOut, QStringLiteral("CK20261212002"), {{paper, 1}});
  Exec(QStringLiteral("update ywdj set lyry='李四' where djbh='CK20261212002'"));
  // The stock-in window is never shown in this test, so the shared query holds the list of this
  // window.
  Tfrm_hpckrep stockOut(nullptr);
  stockOut.Show();
  QApplication::processEvents();
  EXPECT_EQ(stockOut.Caption(), QStringLiteral("出库报表"));
  // The document saved by the fixture and the one saved above; only the second names 李四 as
  // receiver.
  EXPECT_EQ(Listed().size(), 2);
  stockOut.lyr->SetText(QStringLiteral("李四"));
  ClickControl(stockOut.btnrefresh);
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("CK20261212002")});
}

}  // namespace
