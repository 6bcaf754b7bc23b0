#include "app/reports/report_templates.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/expression/variables.h"
#include "report/printing/report_printer.h"
#include "report_pages.h"
#include "stock/stock_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReportTemplatesTest : public StockFixture {
protected:
  ReportTemplatesTest() { ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex()); }
};

TEST_F(ReportTemplatesTest, EveryTemplateReadsBackAndWritesTheSameBytes) {
  const QString folder = TempPath(QStringLiteral("rep"));
  WriteDeliveredTemplates(folder);
  ASSERT_EQ(DeliveredTemplateNames().size(), 11);
  for (const QString& name : DeliveredTemplateNames()) {
    SCOPED_TRACE(name.toStdString());
    const QString written = QDir(folder).filePath(name);
    TbrReport report;
    ASSERT_TRUE(report.LoadFromFile(written));
    EXPECT_NE(report.FindObject(QStringLiteral("主项数据1")), nullptr);
    const QString again = TempPath(QStringLiteral("again.brf"));
    report.SaveToFile(again);
    EXPECT_EQ(FileBytes(again), FileBytes(written));
  }
}

TEST_F(ReportTemplatesTest, UnknownTemplateNameIsRefused) {
  TbrReport report;
  EXPECT_THROW(BuildDeliveredTemplate(QStringLiteral("无此报表.brf"), report), Exception);
}

TEST_F(ReportTemplatesTest, StockInSlipShowsHeaderLinesTotalsAndPageNumbers) {
  const qint64 paper = AddGoods({QStringLiteral("A4复印纸")});
  const qint64 pens = AddGoods({QStringLiteral("签字笔")});
  ASSERT_EQ(Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{paper, 3}, {pens, 5}}),
            TStockMessage::DocumentSaved);
  dm->ywdj->Close();
  dm->ywdj->SQL()->SetText(QStringLiteral("select * from ywdj where djbh='RK20261212001'"));
  dm->ywdj->Open();

  TComponent window;
  TbrReport report(&window);
  TbrDBDataSet header(&window), lines(&window);
  header.SetName(QStringLiteral("brDB_crkdj"));
  header.SetDataSource(dm->DS_ywdj);
  lines.SetName(QStringLiteral("brDB_crkdetail"));
  lines.SetDataSource(dm->DS_crkdj);
  BuildDeliveredTemplate(QStringLiteral("入库单据明细表.brf"), report);
  ReportVariables().SetVariable(QStringLiteral("dwmc"), Variant(QStringLiteral("维尔摩拉办公室")));
  ASSERT_TRUE(report.PrepareReport());

  ASSERT_EQ(report.EMFPages.Count(), 1);
  const QStringList texts = PreparedTexts(report);
  for (const QString& expected :
       {QStringLiteral("维尔摩拉办公室"), QStringLiteral("入库单"), QStringLiteral("RK20261212001"),
        QStringLiteral("goods 1"), QStringLiteral("goods 2"), QStringLiteral("8.00"), QStringLiteral("16.00"),
        QStringLiteral("第 1 页 共 1 页")})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << texts.join(u'|').toStdString();
}

}  // namespace
