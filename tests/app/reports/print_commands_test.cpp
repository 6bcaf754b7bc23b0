// Every print command of the application builds its report from the
// delivered template over the window's records and hands it to the viewer.
#include "report_pages.h"
#include "stock/stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_list_form.h"
#include "app/reports/report_printing.h"
#include "app/reports/stock_report_form.h"
#include "app/staff/departments_form.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "app/stock/stock_alerts_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stocktaking_form.h"
#include "app/stock/unsettled_documents_form.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/application.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/view.h"
#include "report/printing/report_printer.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"
#include "tests/support/key_input.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <functional>

namespace {

// The fixture swaps the program's report viewer for one that records what it was handed: page
// count, texts, and how many reports came. A test seeds records, shows a window through Print,
// calls its print command and checks the recording with ExpectShown, or with ExpectPlaceKept when
// the window's position matters. Tests that need the pages themselves install their own viewer,
// which bypasses the recording. The counter adds up until it is reset, while pages and texts hold
// only the latest report, so the checks have to follow the print they are about.
class PrintCommands : public StockFixture {
protected:
  PrintCommands() {
    // Pages are laid out for the virtual printer, so page counts don't depend on which printers
    // the machine has.
    ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
    // This name is expected on the printed goods list and the stock-in slip, so changing it means
    // changing those expectations.
    CurrentSession.host = QStringLiteral("维尔摩拉办公室");
    // The texts are copied out here because the report belongs to the caller and is used only
    // during the call.
    SetReportViewer([this](TbrReport& report) {
      pages = report.EMFPages.Count();
      texts = PreparedTexts(report);
      ++shown;
    });
    // Both items fall outside their limits of 10 and 20, one below with 5 and one above with 30.
    // Together they make the 35.00 expected on the stocktaking sheet.
    AddGoods({.name = QStringLiteral("A4复印纸"), .stock = 5, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("签字笔"), .stock = 30, .lower = 10, .upper = 20});
    data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values ('01','行政部')"));
    data->gdzccon->Execute(QStringLiteral(
        "insert into zd_zg (zg_no,zg_xm,zg_xb,bm_no,bm_mc,sflz) values ('A01','张三','男','01','行政部',0),"
        "('A02','李四','女','01','行政部',0)"));
  }
  // The installed viewer captures this fixture or a test's locals, so it must not outlive the
  // test.
  ~PrintCommands() override { SetReportViewer({}); }

  // Shows the window, runs its print command, closes it.
  template <typename Form, typename... Args>
  void Print(const std::function<void(Form&)>& print, Args... args) {
    // The window is a local that lives for one command only. Events are processed after Show so
    // that the window has settled before the command runs, and Close comes before destruction.
    Form form(nullptr, args...);
    form.Show();
    QApplication::processEvents();
    print(form);
    form.Close();
  }

  // Exactly one report must have arrived since the last reset; a command that prints twice fails
  // here even if its texts are right.
  void ExpectShown(std::initializer_list<const char*> expected, int expectedPages = 1) {
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, expectedPages);
    // QStringList::contains compares whole entries, so an expected text must equal one complete
    // printed text, not a part of it.
    for (const char* text : expected)
      EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
          << text << " not in " << texts.join(u'|').toStdString();
    // The reset lets a test print and check several times in a row.
    shown = 0;
  }

  // Filters the first record out, stands on the first record left, one
  // before others, prints, and expects the data set on that record under
  // that filter.
  void ExpectPlaceKept(TDataSet* records, const char* key, const std::function<void()>& print) {
    const auto keyValue = [records, key] { return records->FieldByName(QLatin1String(key))->AsString(); };
    records->First();
    // With goods A4复印纸 first, the filter reads hpgg <> 'A4复印纸'. It gives the print a filter it
    // could lose as well as a position.
    const QString filter = QStringLiteral("%1 <> '%2'").arg(QLatin1String(key), keyValue());
    records->SetFilter(filter);
    records->SetFiltered(true);
    records->First();
    const QString chosen = keyValue();
    // Next followed by Prior proves that another record comes after the chosen one and then
    // returns to it. Without that, a print that stopped on the last record would look as if it had
    // kept the place.
    records->Next();
    ASSERT_FALSE(records->Eof()) << key << ": three records are needed";
    records->Prior();
    print();
    EXPECT_EQ(shown, 1) << key;
    shown = 0;
    EXPECT_EQ(keyValue(), chosen) << "the print moved the window's record";
    EXPECT_TRUE(records->Filtered());
    EXPECT_EQ(records->Filter(), filter);
    // Switching the filter off brings back the full list, so the helper can be run again on the
    // same data set, as the departments window does for its two commands.
    records->SetFiltered(false);
  }

  int shown = 0;
  int pages = 0;
  QStringList texts;
};

// The four windows are opened one after another, and the unsettled document is saved just before
// the last, which would otherwise have nothing to list.
TEST_F(PrintCommands, ListsOfGoodsAlertsStocktakingAndUnsettledDocuments) {
  Print<Tfrm_hpzl>([](Tfrm_hpzl& list) { list.btnprintClick(); });
  ExpectShown({"维尔摩拉办公室", "货品资料一览表", "A4复印纸", "签字笔", "第 1 页 共 1 页"});

  Print<Tfrm_hpkcts>([](Tfrm_hpkcts& alerts) { alerts.btnprintClick(); });
  ExpectShown({"库存预警一览表", "A4复印纸"});

  Print<Tfrm_hppd>([](Tfrm_hppd& stocktaking) { stocktaking.btnprintClick(); });
  ExpectShown({"库存盘点记录表", "签字笔", "35.00"});

  const qint64 pens = AddGoods({.name = QStringLiteral("铅笔")});
  Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pens, 3}});
  Print<Tfrm_hpcrkwjz>([](Tfrm_hpcrkwjz& unsettled) { unsettled.btnprintClick(); });
  ExpectShown({"出入库未结账单据一览表", "RK20261212001", "华北文具"});
}

// A print walks all the records a window lists; the window's data set is
// afterwards on the record the user had chosen, under the filter set.
TEST_F(PrintCommands, APrintLeavesTheWindowsRecordWhereItWas) {
  // ExpectPlaceKept needs three records in every list, so each list is filled up to that. 铅笔 also
  // has to stay an alert: with 1 in stock, even the three units the documents bring in make 4,
  // still under the lower limit of 10.
  const qint64 pencils = AddGoods({.name = QStringLiteral("铅笔"), .stock = 1, .lower = 10, .upper = 20});
  for (const char* number : {"RK20261212001", "RK20261212002", "RK20261212003"})
    ASSERT_EQ(Save(TDocumentKind::StockIn, QLatin1String(number), {{pencils, 1}}), TStockMessage::DocumentSaved);
  data->gdzccon->Execute(QStringLiteral(
      "insert into zd_zg (zg_no,zg_xm,zg_xb,bm_no,bm_mc,sflz) values ('A03','王五','男','01','行政部',0)"));
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys (mc) values ('华北文具'),('华东文具'),('华南文具')"));

  Print<Tfrm_hpzl>([&](Tfrm_hpzl& list) { ExpectPlaceKept(dm->hpzl, "hpgg", [&] { list.btnprintClick(); }); });
  Print<Tfrm_hpkcts>([&](Tfrm_hpkcts& alerts) { ExpectPlaceKept(dm->hpzl, "hpgg", [&] { alerts.btnprintClick(); }); });
  // Stocktaking works on a data set of its own, so the check must look at that one and not at the
  // data module's hpzl.
  Print<Tfrm_hppd>(
      [&](Tfrm_hppd& stocktaking) { ExpectPlaceKept(stocktaking.hpzl, "hpgg", [&] { stocktaking.btnprintClick(); }); });
  Print<Tfrm_hpcrkwjz>(
      [&](Tfrm_hpcrkwjz& unsettled) { ExpectPlaceKept(dm->ywdj, "djbh", [&] { unsettled.btnprintClick(); }); });
  Print<Tfrm_hprkrep>([&](Tfrm_hprkrep& documents) { ExpectPlaceKept(dm->ywdj, "djbh", [&] { documents.N1Click(); }); });
  // Both staff commands run in the same window, the second starting from the state the first left.
  Print<Tfrm_bmsz>([&](Tfrm_bmsz& departments) {
    ExpectPlaceKept(dm->zgxx, "zg_no", [&] { departments.N5Click(); });
    ExpectPlaceKept(dm->zgxx, "zg_no", [&] { departments.N6Click(); });
  });
  // This window can't go through Print: its list has to be opened first, and its tag set between
  // construction and Show.
  OpenCodeList(4);
  Tfrm_jczlmodal suppliers(nullptr);
  suppliers.SetTag(4);
  suppliers.Show();
  QApplication::processEvents();
  ExpectPlaceKept(dm->simplejczl, "mc", [&] { suppliers.btnprintClick(); });
  suppliers.Close();
}

TEST_F(PrintCommands, TheSavedStockInDocumentPrintsAsStored) {
  const qint64 pens = AddGoods({.name = QStringLiteral("铅笔")});
  Save(TDocumentKind::StockIn, QStringLiteral("RK20261212007"), {{pens, 4}});
  // The document is fetched by its number from what Save stored; nothing is typed into the
  // window's lines. A quantity of 4 at the fixture's price of 2 gives the 8.00.
  Print<Tfrm_hprk>([](Tfrm_hprk& window) {
    window.djbhtxt->SetText(QStringLiteral("RK20261212007"));
    window.btnok->SetEnabled(false);  // as after saving
    window.prnClick();
  });
  ExpectShown({"入库单", "RK20261212007", "华北文具", "8.00", "4.00"});
}

// What a clerk copies or searches in the printed slip reads as the page shows
// it (blanks aside: the PDF writer gives them no text of their own).
TEST_F(PrintCommands, TheStockInSlipPrintedToPdfReadsAsItShows) {
  const qint64 paper = AddGoods({.name = QStringLiteral("A4复印纸")});
  Save(TDocumentKind::StockIn, QStringLiteral("RK20261212008"), {{paper, 5}});
  const QString pdf = TempPath(QStringLiteral("slip.pdf"));
  // This viewer writes the prepared report to a file instead of recording it, so shown stays 0 and
  // the checks read the PDF.
  SetReportViewer([&pdf](TbrReport& report) { report.PrintPreparedReport(QString(), pdf); });
  Print<Tfrm_hprk>([](Tfrm_hprk& window) {
    window.djbhtxt->SetText(QStringLiteral("RK20261212008"));
    window.btnok->SetEnabled(false);  // as after saving
    window.prnClick();
  });
  // Lines are joined and blanks removed, so the expected texts are written without blanks, such as
  // 第1页共1页, and may be parts of a longer run. The amount 10.00 is 5 at a price of 2.
  const QString text = PdfTextLines(pdf, 1).join(QString()).remove(u' ');
  for (const char* expected : {"维尔摩拉办公室", "入库单", "RK20261212008", "华北文具", "goods", "5.00", "合计", "10.00",
                               "第1页共1页"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " not in " << text.toStdString();
}

TEST_F(PrintCommands, ALongStockInSlipNamesItsNumberOnItsContinuationPages) {
  std::vector<std::pair<qint64, double>> lines;
  // Sixty different goods with one line each overflow the first page but fit on two; only the
  // second page can carry the continuation heading.
  for (int i = 0; i < 60; ++i) lines.emplace_back(AddGoods({.name = QStringLiteral("goods %1").arg(i)}), 1);
  ASSERT_EQ(Save(TDocumentKind::StockIn, QStringLiteral("RK20261212009"), lines), TStockMessage::DocumentSaved);
  Print<Tfrm_hprk>([](Tfrm_hprk& window) {
    window.djbhtxt->SetText(QStringLiteral("RK20261212009"));
    window.btnok->SetEnabled(false);  // as after saving
    window.prnClick();
  });
  ExpectShown({"入库单", "入库单（续） 单据编号：RK20261212009", "第 2 页 共 2 页"}, 2);
}

TEST_F(PrintCommands, StaffCardsListAndFile) {
  Print<Tfrm_bmsz>([](Tfrm_bmsz& departments) {
    departments.N5Click();
    departments.N6Click();
  });
  // Both commands must have printed, but texts holds the later report only, so the checks below
  // concern what N6Click produced. The counter is cleared by hand because ExpectShown would insist
  // on a single report.
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(texts.contains(QStringLiteral("员工一览表")));
  EXPECT_TRUE(texts.contains(QStringLiteral("李四")));
  shown = 0;

  // The record window works on the current row of zgxx, so the row is chosen and put into edit
  // mode before the window is created.
  data->zgxx->Open();
  ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(QStringLiteral("A02")), {}));
  data->zgxx->Edit();
  Print<Tfrm_zgedit>([](Tfrm_zgedit& record) { record.N1Click(); }, false);
  ExpectShown({"员工卡", "A02", "李四"});
  EXPECT_FALSE(texts.contains(QStringLiteral("张三"))) << "the card of the number shown only";
  // 1899-12-30 is day zero of the date type, which is what an empty date would print as if it were
  // formatted like any other.
  EXPECT_FALSE(texts.contains(QStringLiteral("1899-12-30"))) << "a birth date never entered prints empty";
  // No new Locate comes before this print: it relies on A02 still being the current row after the
  // first window closed.
  Print<Tfrm_zgedit>([](Tfrm_zgedit& record) { record.N2Click(); }, false);
  ExpectShown({"员工基本档案", "李四"});
  EXPECT_FALSE(texts.contains(QStringLiteral("张三"))) << "the file of the person being edited only";
}

// The card prints the stored photo inside its picture frame.
TEST_F(PrintCommands, TheStaffCardShowsThePhoto) {
  // A single strong colour makes one pixel enough to tell the photo from the paper.
  QImage red(60, 80, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "JPEG");
  data->zgxx->Open();
  ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(QStringLiteral("A02")), {}));
  data->zgxx->Edit();
  SetStaffPhoto(data->zgxx, jpeg);
  // The photo is posted first, so the card is printed from a stored record; the row is then
  // located and edited again for the window.
  data->zgxx->Post();
  QColor centre;
  SetReportViewer([&centre](TbrReport& report) {
    const TbrPreparedPage& record = report.EMFPages.Get(0);
    // The bitmap has as many pixels as the page has printer units, so the picture's Left and Top
    // serve directly as pixel positions. It is painted white first, to stand for the paper.
    TBitmap page(record.PrnInfo.PhysWidth, record.PrnInfo.PhysHeight);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(Rect(0, 0, page.Width(), page.Height()));
    report.EMFPages.Draw(0, page.Canvas(), Rect(0, 0, page.Width(), page.Height()));
    // The found view belongs to the loaded page, so its position is read before ReleasePage. If it
    // is missing, the assertion leaves only this lambda; centre then stays at red 0 and the check
    // after the print fails as well.
    const TbrView* picture = report.EMFPages.ObjectsToPage(0).FindObject(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    centre = page.ToImage().pixelColor(picture->Left + picture->Width / 2, picture->Top + picture->Height / 2);
    report.EMFPages.ReleasePage(0);
  });
  ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(QStringLiteral("A02")), {}));
  data->zgxx->Edit();
  Print<Tfrm_zgedit>([](Tfrm_zgedit& record) { record.N1Click(); }, false);
  // JPEG is lossy, so limits are used instead of exact values. White also has red at 255; it is
  // the green value, 255 for white and near 0 for the photo, that tells them apart.
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60) << "the photo, not the white page";
}

TEST_F(PrintCommands, CodeListsPrintTheirColumnsOnceHoweverOftenPrinted) {
  // The column name add is quoted because ADD is an SQL keyword.
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys (mc,\"add\",lxr,tel,fax) values ('华北文具','北京','王经理','010-1','010-2')"));
  OpenCodeList(4);
  Tfrm_jczlmodal list(nullptr);
  list.SetTag(4);
  list.Show();
  QApplication::processEvents();
  list.btnprintClick();
  ExpectShown({"基础资料-供应商", "华北文具", "北京", "王经理", "010-1", "010-2", "传真"});
  // A copy is needed because the second print overwrites texts. Columns added again by that print
  // would make the two lists differ.
  const QStringList first = texts;
  list.btnprintClick();
  EXPECT_EQ(texts, first);
  list.Close();
}

// Every text of a printed code list, the grid's Latin values included, is set in the Song face.
TEST_F(PrintCommands, CodeListsPrintInTheSongFace) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys (mc,\"add\",lxr,tel,fax) values ('华北文具','北京','王经理','010-1','010-2')"));
  OpenCodeList(4);
  const QString pdf = TempPath(QStringLiteral("suppliers.pdf"));
  SetReportViewer([&pdf](TbrReport& report) { report.PrintPreparedReport(QString(), pdf); });
  Tfrm_jczlmodal list(nullptr);
  list.SetTag(4);
  list.Show();
  QApplication::processEvents();
  list.btnprintClick();
  list.Close();
  // This makes sure that a Latin value really is on the page; otherwise the font check could pass
  // without covering one.
  EXPECT_TRUE(PdfTextLines(pdf, 1).join(u' ').contains(QStringLiteral("010-2")));
  // The comparison is exact, so any third font on the page, such as a fallback for digits, fails
  // the test.
  EXPECT_EQ(PdfFontNames(pdf, 1), QStringList({QStringLiteral("VelmoraNotoSerifCJKsc-Bold"),
                                                QStringLiteral("VelmoraNotoSerifCJKsc-Regular")}));
}

// A delivered template cut short gets the engine's box once; nothing is built or shown.
TEST_F(PrintCommands, ADamagedTemplateIsSaidOnceAndShowsNothing) {
  const QString name = QStringLiteral("货品资料一览表.brf");
  // The cut-short file stands in for the delivered template as long as this object lives, so it
  // must be declared before the print and outlast it.
  const ScopedReportFile damaged(name, CutShortTemplate(name));
  // Earlier calls are dropped, so the count of one covers this print alone.
  sink.Calls.clear();
  Print<Tfrm_hpzl>([](Tfrm_hpzl& list) { ClickControl(list.btnprint); });
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), LoadLocalizedString(brstr::UnsupportedTemplate));
  EXPECT_EQ(shown, 0);
}

TEST_F(PrintCommands, NothingToPrintBuildsNothing) {
  // The fixture's own goods have to go first, since an empty list is the case being tested.
  Exec(QStringLiteral("delete from hpzl"));
  Print<Tfrm_hpzl>([](Tfrm_hpzl& list) { list.btnprintClick(); });
  EXPECT_EQ(shown, 0);
}

TEST_F(PrintCommands, TheProgramsViewerShowsThePreviewWindowModally) {
  // Removing the recording viewer brings back the program's own, which opens the preview window.
  SetReportViewer({});
  QString caption;
  int previewed = 0;
  // The hook is called for more than one modal window during a print, so it sorts them by type:
  // the progress window only needs its messages processed, and the preview is measured and then
  // dismissed.
  sink.OnModal = [&](TCustomForm* form) {
    auto* preview = dynamic_cast<TbrPreviewForm*>(form);
    if (!preview) return Application->ProcessMessages();  // the progress window runs the build
    caption = preview->Caption();
    previewed = preview->Pages()->Count();
    // A normal window of fixed size keeps the saved picture independent of the screen.
    preview->SetWindowState(wsNormal);
    preview->SetClientWidth(900);
    preview->SetClientHeight(640);
    SaveWindowPicture(preview, QStringLiteral("velmora-goods-preview"));
    // Escape is sent to the page box, the way a user leaves the preview from the keyboard.
    PressKey(preview->PBox->Handle(), Qt::Key_Escape);
  };
  Print<Tfrm_hpzl>([](Tfrm_hpzl& list) { list.btnprintClick(); });
  // The count starts at 0, so 1 proves both that a preview appeared and that it held the single
  // page.
  EXPECT_EQ(previewed, 1);
  EXPECT_EQ(caption, QStringLiteral("预览"));
  EXPECT_EQ(shown, 0) << "not the test's viewer";
}

}  // namespace
