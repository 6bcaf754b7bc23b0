/*
 * Builds the reports and databases the report tests run on, and reads prepared pages back.
 * ReportBuilder adds one page to a report's template and fills it; once the report is prepared,
 * its output is read as text records or drawn on a bitmap. TestDatabase writes a SQLite file
 * directly, then opens it through the ADO classes that reports use. A listener registered at
 * program start puts each test on the virtual printer.
 */
#include "report_test_support.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/page.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"
#include "report/printing/report_printer.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

ReportBuilder::ReportBuilder(TbrReport& report) : report_(report), index_(report.Pages().Add()) {
  TbrPage* page = Page();
  page->MarginLeft = MarginX;
  page->MarginTop = MarginY;
  page->MarginRight = 20;
  page->MarginBottom = 30;
}

TbrPage* ReportBuilder::Page() const { return report_.Pages().GetPage(index_); }

TbrBandView* ReportBuilder::AddBand(int type, const QString& name, int y, int height, const QString& source) {
  auto band = std::make_unique<TbrBandView>();
  band->SetBandType(type);
  band->Name = name;
  // A band keeps the name of its data set in FormatString; an empty one names none.
  band->FormatString = source;
  band->SetBounds(0, y, 700, height);
  // The page takes ownership, so the pointer returned is valid only as long as the page keeps the
  // band.
  return static_cast<TbrBandView*>(Page()->Add(std::move(band)));
}

TbrMemoView* ReportBuilder::AddMemo(const QString& text, int left, int y, int width, int height) {
  auto memo = std::make_unique<TbrMemoView>();
  // Numbered by the objects already on the page: after one band the first memo is Memo1. Names
  // stay distinct as long as nothing is removed.
  memo->Name = QStringLiteral("Memo%1").arg(Page()->Count());
  memo->Memo->SetText(text);
  memo->Flags = 0;
  memo->SetBounds(left, y, width, height);
  return static_cast<TbrMemoView*>(Page()->Add(std::move(memo)));
}

void ReportBuilder::AddSubReport(int left, int y, int width, int height, int page) {
  auto subReport = std::make_unique<TbrSubReportView>();
  subReport->SetBounds(left, y, width, height);
  subReport->SubPage = page;
  Page()->Add(std::move(subReport));
}

std::vector<PrintedText> PrintedTexts(TbrReport& report) {
  std::vector<PrintedText> texts;
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    TbrPage& page = report.EMFPages.ObjectsToPage(i);
    for (int k = 0; k < page.Count(); ++k) {
      // The text is copied because the objects are given up by ReleasePage below; nothing may
      // point into the page after that.
      QString text = page.Object(k)->Memo->Text();
      text.remove(QStringLiteral("\r\n")).remove(QChar(1));
      texts.push_back({i, page.Object(k)->Top, text});
    }
    report.EMFPages.ReleasePage(i);
  }
  return texts;
}

QStringList TextsOfPage(TbrReport& report, int page) {
  QStringList texts;
  for (const PrintedText& printed : PrintedTexts(report))
    if (printed.page == page) texts << printed.text;
  return texts;
}

std::unique_ptr<TBitmap> DrawnPage(TbrReport& report, int page) {
  const TbrPreparedPage& record = report.EMFPages.Get(page);
  // One bitmap pixel for each printer pixel, so tests can sample at template positions plus the
  // margins.
  auto bitmap = std::make_unique<TBitmap>(record.PrnInfo.PhysWidth, record.PrnInfo.PhysHeight);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
  report.EMFPages.Draw(page, bitmap->Canvas(), Rect(0, 0, bitmap->Width(), bitmap->Height()));
  return bitmap;
}

TestDatabase::TestDatabase(const QStringList& statements) : dir_(std::make_unique<QTemporaryDir>()) {
  SqliteDatabase::CreateDatabase(Path(), QString());
  {
    // This connection lives only in the inner block, so it is gone before the ADO connection opens
    // the same file.
    SqliteDatabase db;
    db.Open(Path(), QString());
    db.Execute(QStringLiteral("begin"));  // one write to the file, not one per statement
    for (const QString& statement : statements) db.Execute(statement);
    db.Execute(QStringLiteral("commit"));
  }
  connection_ = std::make_unique<TADOConnection>(nullptr);
  // The provider text has the Access form, but the data source is the SQLite file made above.
  connection_->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Path()));
  // A login prompt would stop an unattended run.
  connection_->SetLoginPrompt(false);
  connection_->Open();
}

TestDatabase::~TestDatabase() {
  // Queries hold a pointer to the connection and must go before it. The folder is the first member
  // and so is destroyed last, after the file has been closed.
  queries_.clear();
  connection_.reset();
}

TADOQuery& TestDatabase::AddQuery(const QString& sql, TDataSource* master) {
  auto query = std::make_unique<TADOQuery>(nullptr);
  query->SetConnection(connection_.get());
  query->SQL()->SetText(sql);
  // Set before opening, since the parameters take their values from the master's current record.
  if (master) query->SetDataSource(master);
  query->Open();
  queries_.push_back(std::move(query));
  // The vector holds pointers, so this reference stays valid when later queries make it grow.
  return *queries_.back();
}

QString TestDatabase::Path() const { return dir_->filePath(QStringLiteral("test.db")); }

// The recursion starts at 1 and adds a row while x is below the count: 2 gives ids 1 and 2. The
// starting row is always there, so a count under 1 still makes one row.
ItemsDatabase::ItemsDatabase(int rows)
    : TestDatabase({QStringLiteral("create table items (id integer primary key, name text, qty integer, photo image)"),
                    QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                                   "insert into items select x, '货品' || x, x, null from n")
                        .arg(rows)}),
      query_(AddQuery(QStringLiteral("select * from items order by id"))) {}

void PrintTo(const PrintedText& text, std::ostream* os) {
  *os << "{page " << text.page << ", top " << text.top << ", \"" << text.text.toStdString() << "\"}";
}

namespace {

// Templates record the selected printer's name and its paper: every test
// starts on the virtual printer, so that printers installed on the machine
// change nothing. A test that prints to a queue selects it itself.
class VirtualPrinterPerTest : public ::testing::EmptyTestEventListener {
  // GoogleTest calls this before it constructs the fixture, so reports built as fixture members
  // already see the virtual printer.
  void OnTestStart(const ::testing::TestInfo&) override {
    TbrPrinter& printer = ReportPrinter();
    printer.SetPrinterIndex(printer.VirtualPrinterIndex());
  }
};

// The value is unused; initializing it runs the lambda before main, which registers the listener
// without any call from the tests. The listener list takes ownership of the object.
const bool virtual_printer_per_test = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new VirtualPrinterPerTest);
  return true;
}();

}  // namespace
