/*
 * Checks the delivered templates from three sides: they survive a load and save byte for byte,
 * they show the expected texts for a small document, and they cut nothing when the database holds
 * very wide values. Data goes from inserted rows through queries and named adapters into a report,
 * which is built from a template, prepared into EMFPages and then read back as text or drawn on a
 * measuring canvas. The adapters must be named and connected before the report is prepared, and
 * the window that owns them must outlive the report.
 */
#include "app/reports/report_templates.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/geometry.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_layout.h"
#include "report/objects/memo_view.h"
#include "report/expression/variables.h"
#include "report/printing/report_printer.h"
#include "report_pages.h"
#include "stock/stock_fixture.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Selects the virtual printer before any report is prepared, so the page layout does not depend on
// a printer installed on the machine.
class ReportTemplatesTest : public StockFixture {
protected:
  ReportTemplatesTest() { ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex()); }
};

TEST_F(ReportTemplatesTest, EveryTemplateReadsBackAndWritesTheSameBytes) {
  const QString folder = TempPath(QStringLiteral("rep"));
  WriteDeliveredTemplates(folder);
  // Guards the loop below: with an empty list of names it would pass without checking a template.
  ASSERT_EQ(DeliveredTemplateNames().size(), 11);
  for (const QString& name : DeliveredTemplateNames()) {
    SCOPED_TRACE(name.toStdString());
    const QString written = QDir(folder).filePath(name);
    TbrReport report;
    ASSERT_TRUE(report.LoadFromFile(written));
    EXPECT_NE(report.FindObject(QStringLiteral("主项数据1")), nullptr);
    // The same scratch file serves every template; each save replaces the one before, and the
    // comparison follows at once.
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
  // The quantities 3 and 5 add up to the 8.00 expected on the slip below.
  ASSERT_EQ(Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{paper, 3}, {pens, 5}}),
            TStockMessage::DocumentSaved);
  // The shared header query is closed, narrowed to the one document and opened again, so the slip
  // prints this document and no other.
  dm->ywdj->Close();
  dm->ywdj->SQL()->SetText(QStringLiteral("select * from ywdj where djbh='RK20261212001'"));
  dm->ywdj->Open();

  // Declared first so that it is destroyed last: the report and both adapters name it as their
  // owner and are gone before it.
  TComponent window;
  TbrReport report(&window);
  TbrDBDataSet header(&window), lines(&window);
  header.SetName(QStringLiteral("brDB_crkdj"));
  header.SetDataSource(dm->DS_ywdj);
  lines.SetName(QStringLiteral("brDB_crkdetail"));
  lines.SetDataSource(dm->DS_crkdj);
  BuildDeliveredTemplate(QStringLiteral("入库单据明细表.brf"), report);
  // Fills the variable from which the slip takes the office name, the first of the texts expected
  // below. It has to be set before the report is prepared, since the prepared pages hold finished
  // text.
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

// The widest values the database holds fill every column: 13-digit bar
// codes, the program's 13-character document numbers, 18-character identity
// numbers, negative amounts of thirteen digits as a line stores them; no edit of the
// application limits a text's length, so every text field of the first row
// holds one longer than any column, of wide letters and Chinese characters,
// and the second row the eight-character codes a goods list shows whole.
class WidestValuesTest : public ReportTemplatesTest {
protected:
  static constexpr int kLines = 60;  // more than one page holds
  // Row 1 of the headers gets this number, the prefix RK20261228 followed by 001, and all sixty
  // lines are stored under it. The headers of rows 2 to 60 have no lines.
  static constexpr char kDocument[] = "RK20261228001";
  static constexpr char kLongText[] = "北京文具供应有限公司第一分公司WMWMWMWMWMWM";

  WidestValuesTest() {
    const QString longText = QString::fromUtf8(kLongText);
    for (int i = 1; i <= kLines; ++i) {
      // The first row alone holds the widest values; the total stays at thirteen
      // digits, in whole units that a sum of doubles keeps exact.
      const QString amount = i == 1 ? QStringLiteral("-8888888888888.00") : QStringLiteral("1");
      // Gives the long text on row 1 and the usual one on the others, so a single insert statement
      // serves both kinds of row.
      const auto text = [&](const char* usual) { return i == 1 ? longText : QString::fromUtf8(usual); };
      // The first arg pads the row number to three digits, so row 7 becomes RK20261228007. The
      // second call fills %2 to %7 in one pass, which keeps a value from being taken for a marker;
      // %2 stands for both amounts.
      Exec(QStringLiteral("insert into ywdj (djbh,djlx,ywrq,zdry,gycs,lybm,lyry,yfzk,sfzk,sfjz,bz) values "
                          "('RK20261228%1','1','2026-12-28','%3','%4','%5','%6',%2,%2,true,'%7')")
               .arg(i, 3, 10, QChar(u'0'))
               .arg(amount, text("管理员"), text("华北文具"), text("行政部"), text("王五"), text("备注")));
      // Quantity and amount take the row's own value, while the unit price is the wide negative
      // number on every line.
      Exec(QStringLiteral("insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) values "
                          "('%1','1',%2,'%4','%5','%6',%3,-8888888888888.88,%3,'2026-12-28')")
               .arg(QLatin1String(kDocument))
               .arg(i)
               .arg(amount, text("文具"), text("签字笔"), text("支")));
      // The one amount fills all seven numeric columns. Row 2 holds the two eight-character codes
      // because row 1 already has the long text in those columns.
      Exec(QStringLiteral("insert into hpzl (hpbm,hplbmc,hpgg,pysm,hptm,jldw,ckrkj,ckckj,sjcbj,kcsx,kcxx,xkcl,kcpd,bz) "
                          "values ('%2','%3','%4','%5','6901234567892','%6',%1,%1,%1,%1,%1,%1,%1,'%7')")
               .arg(amount, i == 2 ? QStringLiteral("HP039970") : text("A1"), text("文具"), text("签字笔"),
                    i == 2 ? QStringLiteral("QZB39970") : text("QZB"), text("支"), text("备注")));
      // The long staff number goes to row 2, unlike the other long texts. Row 1 has to stay B1,
      // because the single-person templates select that number and must find the row with the long
      // name, address and post.
      Exec(QStringLiteral("insert into zd_zg (zg_no,zg_xm,zg_xb,zg_xl,zg_tel,zg_nowadd,bm_mc,zg_birth,zg_zw,"
                          "zg_idcard,zg_lysj) values ('%1','%2','%3','%4','%5','%6','%7','1988-08-28',"
                          "'%8','11010519881228002X','2026-12-28')")
               .arg(i == 2 ? longText : QStringLiteral("B%1").arg(i), text("王五"), text("男"), text("大学"),
                    text("010-1"), text("北京"), text("行政部"), text("职员")));
    }
  }

  // Builds the template over adapters of those names, each on its statement,
  // owned by the window that owns the report.
  void Build(TComponent& window, TbrReport& report, const QString& name,
             const std::vector<std::pair<QString, QString>>& adapters) {
    // Query, data source and adapter are all created with the window as owner, so they live until
    // the window is destroyed and nothing here deletes them. The caller must therefore keep the
    // window alive as long as it uses the report.
    for (const auto& [adapter, sql] : adapters) {
      auto* query = new TADOQuery(&window);
      query->SetConnection(data->gdzccon);
      query->SQL()->SetText(sql);
      query->Open();
      auto* source = new TDataSource(&window);
      source->SetDataSet(query);
      auto* reportData = new TbrDBDataSet(&window);
      reportData->SetName(adapter);
      reportData->SetDataSource(source);
    }
    BuildDeliveredTemplate(name, report);
    ReportVariables().SetVariable(QStringLiteral("dwmc"), Variant(QStringLiteral("维尔摩拉办公室")));
    ASSERT_TRUE(report.PrepareReport());
  }

  // The texts of one prepared page (counted from 0).
  static QStringList PageTexts(TbrReport& report, int index) {
    // Unlike PreparedTexts this only trims the ends, so a text that was wrapped keeps its inner
    // line breaks and would not equal a plain string.
    QStringList texts;
    TbrPage& page = report.EMFPages.ObjectsToPage(index);
    for (int k = 0; k < page.Count(); ++k) texts << page.Object(k)->Memo->Text().trimmed();
    report.EMFPages.ReleasePage(index);
    return texts;
  }

  // Draws every prepared page as a printer of that resolution does and
  // expects each text whole: every line, as the engine wraps it, within its
  // object's width at that resolution, and the lines within its height.
  // Answers the lines printed.
  static QStringList ExpectNothingCut(TbrReport& report, int dpi) {
    QImage device(1, 1, QImage::Format_RGB32);  // measures only: drawing falls outside it
    // Qt images state their resolution in dots per metre and an inch is 0.0254 m, so 300 dpi
    // becomes 11811 and 600 dpi becomes 23622.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    TCanvas canvas;
    canvas.AttachDevice(&device);
    canvas.Font()->SetPixelsPerInch(dpi);
    // Turns report units into device dots; sheet sizes and memo widths are both multiplied by it.
    const double scale = dpi / ReportPixelsPerInch;
    QStringList printed;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
      const TbrPrnInfo& sheet = report.EMFPages.Get(i).PrnInfo;
      // The page is fetched before the drawing and released after the measuring, because Draw
      // leaves its wrapped lines on these very objects. Measuring without the drawing would not
      // see the line breaks for this resolution.
      TbrPage& page = report.EMFPages.ObjectsToPage(i);  // the objects the drawing lays out
      report.EMFPages.Draw(i, &canvas,
                           Rect(0, 0, int(std::lround(sheet.PhysWidth * scale)),
                                int(std::lround(sheet.PhysHeight * scale))),
                           true);
      for (int k = 0; k < page.Count(); ++k) {
        auto* memo = dynamic_cast<TbrMemoView*>(page.Object(k));
        // Objects of other kinds carry no wrapped lines to measure.
        if (!memo) continue;
        // The canvas font is whatever the drawing used last, so each memo's own font is set again
        // before its lines are measured.
        canvas.Font()->Assign(&memo->Font());
        const QString where = QStringLiteral("page %1, %2: ").arg(i + 1).arg(memo->Memo->Text().trimmed());
        for (int n = 0; n < memo->ExpandedText->Count(); ++n) {
          // The mark takes part in the wrapping but is not printed, so it must not count towards
          // the width.
          const QString line = memo->ExpandedText->Get(n).remove(ParagraphMark);
          printed << line;
          // The gap is taken off on both sides: a memo 100 units wide with a gap of 2 leaves 96
          // units, which are then scaled to dots.
          EXPECT_LE(canvas.TextWidth(line), (memo->Width - 2 * memo->GapX) * scale)
              << where.toStdString() << "\"" << line.toStdString() << "\" is cut at " << dpi << " dpi";
        }
        // Both values are in report units here, so no scale is applied.
        EXPECT_LE(memo->WrappedExtent, memo->Height) << where.toStdString() << "lines are cut";
      }
      report.EMFPages.ReleasePage(i);
    }
    // Lets go of the image while it still exists; both are locals of this method.
    canvas.Detach();
    return printed;
  }
};

TEST_F(WidestValuesTest, EveryTemplateShowsTheWidestValuesWhole) {
  const QString documentHeader = QStringLiteral("select * from ywdj where djbh='%1'").arg(QLatin1String(kDocument));
  const QString documentLines = QStringLiteral("select * from hpcrkdj where djbh='%1'").arg(QLatin1String(kDocument));
  const QString documents = QStringLiteral("select * from ywdj");
  const QString goods = QStringLiteral("select * from hpzl");
  const QString staff = QStringLiteral("select * from zd_zg where zg_no='B1'");
  // Each case names the adapters its template reads and one text that must appear. The totals come
  // from one wide row and 59 rows of 1: -8888888888888 + 59 = -8888888888829. The stock warning
  // list expects the wide row's own value instead, ending in 888.
  const struct {
    const char16_t* name;
    std::vector<std::pair<QString, QString>> adapters;
    const char* widest;
  } cases[] = {
      {u"入库单据明细表.brf", {{"brDB_crkdj", documentHeader}, {"brDB_crkdetail", documentLines}}, "-8,888,888,888,829.00"},
      {u"出库单据明细表.brf", {{"brDB_crkdj", documentHeader}, {"brDB_crkdetail", documentLines}}, "-8,888,888,888,829.00"},
      {u"入库单据一览表.brf", {{"brDB_rkbb", documents}}, "-8,888,888,888,829.00"},
      {u"出库单据一览表.brf", {{"brDB_ckbb", documents}}, "-8,888,888,888,829.00"},
      {u"出入库未结账单据一览表.brf", {{"brDBDataSet1", documents}}, "RK20261228001"},
      {u"库存盘点记录表.brf", {{"brDBDataSet1", goods}}, "-8,888,888,888,829.00"},
      {u"库存预警一览表.brf", {{"brDBDataSet1", goods}}, "-8,888,888,888,888.00"},
      {u"货品资料一览表.brf", {{"brDBDataSet1", goods}}, "6901234567892"},
      {u"员工一览表.brf", {{"brDBDataSet1", QStringLiteral("select * from zd_zg")}}, "11010519881228002X"},
      {u"员工卡.brf", {{"brDBDataSet1", staff}}, "11010519881228002X"},
      {u"员工基本档案.brf", {{"brDBDataSet1", staff}}, "11010519881228002X"},
  };
  // Fails as soon as a template is delivered without a case here, or a case is left over.
  ASSERT_EQ(std::size(cases), std::size_t(DeliveredTemplateNames().size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
    // A fresh window for each case, since several cases use the same adapter name and two adapters
    // of one name must not meet in one owner.
    TComponent window;
    TbrReport report(&window);
    Build(window, report, QString::fromUtf16(c.name), c.adapters);
    // Comes before the measuring: a report that did not show its wide value could pass the width
    // checks without testing them.
    EXPECT_TRUE(PreparedTexts(report).contains(QString::fromLatin1(c.widest))) << "the case shows its widest value";
    // Text widths are rounded to whole dots, so a line that fits at one resolution may be too wide
    // at the other.
    for (int dpi : {300, 600}) {
      const QStringList printed = ExpectNothingCut(report, dpi);
      if (QString::fromUtf16(c.name) == u"货品资料一览表.brf") {
        // The list holds one entry for each wrapped line, so a code broken over two lines would
        // appear as two pieces and not be found.
        for (const char* code : {"HP039970", "QZB39970"})
          EXPECT_TRUE(printed.contains(QLatin1String(code))) << code << " is not on one line";
      }
    }
  }
}

// A clerk holding the second page of a long slip sees whose lines they are.
TEST_F(WidestValuesTest, ContinuationPagesOfADocumentRepeatItsNumberAndCaptions) {
  const QString number = QLatin1String(kDocument);
  for (const char16_t* name : {u"入库单据明细表.brf", u"出库单据明细表.brf"}) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    TComponent window;
    TbrReport report(&window);
    Build(window, report, QString::fromUtf16(name),
          {{"brDB_crkdj", QStringLiteral("select * from ywdj where djbh='%1'").arg(number)},
           {"brDB_crkdetail", QStringLiteral("select * from hpcrkdj where djbh='%1'").arg(number)}});
    // Stops the test here if the sixty lines fit on one page, since page 1 is read next.
    ASSERT_GE(report.EMFPages.Count(), 2);
    const QStringList first = PageTexts(report, 0);
    const QStringList second = PageTexts(report, 1);
    // The title is taken from the first page because the number cannot tell the two slips apart:
    // both templates print the same RK document. For the stock-in slip the second page must then
    // read 入库单（续） 单据编号：RK20261228001.
    const QString title = first.contains(QStringLiteral("入库单")) ? QStringLiteral("入库单") : QStringLiteral("出库单");
    EXPECT_TRUE(second.contains(title + QStringLiteral("（续） 单据编号：") + number)) << second.join(u'|').toStdString();
    EXPECT_EQ(second.count(QStringLiteral("品名规格")), 1) << "the line captions, once";
    // The texts are joined so that the mark is found inside a longer text too, not only as a text
    // of its own.
    EXPECT_FALSE(first.join(u'|').contains(QStringLiteral("（续）"))) << "the first page has the full header";
  }
}

}  // namespace
