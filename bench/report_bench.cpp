// Builds a bordered list over a SQLite table with the report engine: a
// title, a column header, a data band of six framed memos per row and a
// footer with a sum. Prints, for 1,000, 10,000 and 100,000 rows, the time to
// prepare the pages, the heap the prepared pages hold (per page: what
// clearing them gives back), the time to
// write them all into a PDF through the platform printer, and the process's
// peak memory growth, with the page count. Targets: prepare at most 0.13 ms
// per row, at most 15 KB per prepared page, PDF at most 9 ms per page, peak
// growth at most 40 MB at 10,000 rows, the cost per row the same for every
// row count.
// The same list is then built as an XML report: its time per row to prepare,
// its PDF time per page and its peak growth, each against the band engine's
// (targets: within 1.5 times, the time per row the same for every row count).
// Each engine runs each row count in a process of its own, so that neither
// finds the other's open query, loaded fonts or PDF writer, and each peak
// holds that engine's own set-up.
// Where the report has 200 pages, it also prints pages "1-200" twice,
// collated, through the print path into one PDF file, against the same
// sheets written through the PDF path: the print path within 1.2 times.
#include "bench_support.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/services/printer.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/printing/report_printer.h"
#include "xml_list_report.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 6;
constexpr int kColumnWidth = 118;

long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return 0;
}

// Bytes the heap has handed out and not taken back.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Gives the heap freed by earlier runs back to the system, then makes the
// peak so far the current size: each engine's growth then counts every page
// it touches, whether or not an earlier run in this process used it first.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void MakeTable(const QString& path, int rows) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  db.Execute(QStringLiteral("create table goods (id integer, code text, name text, unit text, qty integer, price real)"));
  db.Execute(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                            "insert into goods select x, 'BG' || x, '办公用品' || x, '盒', x % 50, x * 0.5 from n")
                 .arg(rows));
}

void AddBand(TbrPage& page, int type, const QString& name, int y, const QString& source = QString()) {
  auto band = std::make_unique<TbrBandView>();
  band->SetBandType(type);
  band->Name = name;
  band->FormatString = source;
  band->SetBounds(0, y, 740, 20);
  page.Add(std::move(band));
}

void AddCell(TbrPage& page, const QString& text, int column, int y) {
  auto memo = std::make_unique<TbrMemoView>();
  memo->Memo->SetText(text);
  memo->Flags = 0;
  memo->FrameTyp = frLeft | frTop | frRight | frBottom;
  memo->SetBounds(20 + column * kColumnWidth, y, kColumnWidth, 20);
  page.Add(std::move(memo));
}

void BuildTemplate(TbrReport& report) {
  TbrPage& page = *report.Pages().GetPage(report.Pages().Add());
  const QString fields[kColumns] = {"id", "code", "name", "unit", "qty", "price"};
  const QString titles[kColumns] = {"序号", "编码", "名称", "单位", "数量", "单价"};
  AddBand(page, btReportTitle, QStringLiteral("Title1"), 0);
  AddCell(page, QStringLiteral("办公用品一览表"), 0, 0);
  AddBand(page, btPageHeader, QStringLiteral("PageHeader1"), 30);
  AddBand(page, btMasterData, QStringLiteral("MasterData1"), 60, QStringLiteral("Goods"));
  AddBand(page, btMasterFooter, QStringLiteral("MasterFooter1"), 90);
  for (int c = 0; c < kColumns; ++c) {
    AddCell(page, titles[c], c, 30);
    AddCell(page, u'[' + fields[c] + u']', c, 60);
  }
  AddCell(page, QStringLiteral("合计 [SUM([qty])]"), 4, 90);
}

// A PDF the run was to write: there and not empty, or the run failed.
void CheckPdf(const QString& file, const char* run) {
  CheckWork(QFile(file).size() > 0, QStringLiteral("%1 wrote no PDF").arg(QLatin1String(run)));
}

// 400 sheets: the PDF path writes the 200 pages twice, the print path
// prints them as two collated copies, inside its progress window.
void ComparePrintPath(TbrReport& report, const QTemporaryDir& dir) {
  const QString list = QStringLiteral("1-200");
  QElapsedTimer timer;
  timer.start();
  double cpu = ProcessCpuMs();
  for (int copy = 0; copy < 2; ++copy) report.PrintPreparedReport(list, dir.filePath(QStringLiteral("copy%1.pdf").arg(copy)));
  const double pdfMs = timer.nsecsElapsed() / 1e6;
  const double pdfCpu = ProcessCpuMs() - cpu;
  for (int copy = 0; copy < 2; ++copy) CheckPdf(dir.filePath(QStringLiteral("copy%1.pdf").arg(copy)), "the PDF path");

  TbrPrinter& printer = ReportPrinter();
  printer.SetPrinterIndex(printer.VirtualPrinterIndex());
  Printer()->SetFileName(dir.filePath(QStringLiteral("printed.pdf")));
  timer.restart();
  cpu = ProcessCpuMs();
  const bool printed = report.PrintPreparedReport(list, 2, true, 0);
  const double printMs = timer.nsecsElapsed() / 1e6;
  const double printCpu = ProcessCpuMs() - cpu;
  Printer()->SetFileName(QString());
  CheckWork(printed, QStringLiteral("the print path was cancelled"));
  CheckPdf(dir.filePath(QStringLiteral("printed.pdf")), "the print path");
  std::printf("print path, 200 pages x 2 collated: %8.1f ms (CPU %.1f) against PDF path %8.1f ms (CPU %.1f): "
              "%.2fx wall, %.2fx CPU (target <= 1.2x)\n",
              printMs, printCpu, pdfMs, pdfCpu, printMs / pdfMs, printCpu / pdfCpu);
}

// What a child process reports of its engine's run, on its last line.
struct EngineFigures {
  int pages = 0;
  double rowCpu = 0, pageCpu = 0, peakMb = 0;
};
const char kFiguresMark[] = "figures:";

void PrintFigures(const EngineFigures& figures) {
  std::printf("%s %d %f %f %f\n", kFiguresMark, figures.pages, figures.rowCpu, figures.pageCpu, figures.peakMb);
  std::fflush(stdout);
}

struct GoodsQuery {
  GoodsQuery(int rows, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("goods%1.db").arg(rows));
    MakeTable(path, rows);
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path));
    connection.SetLoginPrompt(false);
    connection.Open();
    query.SetConnection(&connection);
    query.SQL()->SetText(QStringLiteral("select * from goods order by id"));
  }
  TADOConnection connection{nullptr};
  TADOQuery query{nullptr};
};

EngineFigures RunBand(int rows, const QTemporaryDir& dir) {
  GoodsQuery goodsQuery(rows, dir);
  TComponent owner;
  auto* goods = new TbrDBDataSet(&owner);
  goods->SetName(QStringLiteral("Goods"));
  goods->SetDataSet(&goodsQuery.query);
  TbrReport report(&owner);
  BuildTemplate(report);

  ResetPeak();
  const long before = StatusKilobytes("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  double cpu = ProcessCpuMs();
  const bool built = report.PrepareReport();
  const double prepareMs = timer.nsecsElapsed() / 1e6;
  const double prepareCpu = ProcessCpuMs() - cpu;
  const int pages = report.EMFPages.Count();
  CheckWork(built && pages > 0, QStringLiteral("the band report over %1 rows built %2 pages: %3")
                                    .arg(rows).arg(pages).arg(RunState().ErrorMessage));
  const QString pdf = dir.filePath(QStringLiteral("goods%1.pdf").arg(rows));
  timer.restart();
  cpu = ProcessCpuMs();
  report.PrintPreparedReport(QString(), pdf);
  const double pdfMs = timer.nsecsElapsed() / 1e6;
  const double pdfCpu = ProcessCpuMs() - cpu;
  CheckPdf(pdf, "the band report");
  const long peak = StatusKilobytes("VmHWM:");
  if (pages >= 200) ComparePrintPath(report, dir);
  const std::size_t held = HeapInUse();
  report.EMFPages.Clear();
  const double pageKb = double(held - HeapInUse()) / 1024.0 / pages;
  std::printf("%6d rows, %4d pages: prepare %8.1f ms (%.4f ms/row; CPU %.4f), %.1f KB per prepared page, "
              "PDF %8.1f ms (%.2f ms/page; CPU %.2f), peak growth %.1f MB, PDF %.1f MB\n",
              rows, pages, prepareMs, prepareMs / rows, prepareCpu / rows, pageKb, pdfMs, pdfMs / pages,
              pdfCpu / pages, (peak - before) / 1024.0, QFile(pdf).size() / 1048576.0);
  if (qEnvironmentVariableIsSet("REPORT_BENCH_KEEP")) QFile::copy(pdf, qEnvironmentVariable("REPORT_BENCH_KEEP"));
  return {pages, prepareCpu / rows, pdfCpu / pages, (peak - before) / 1024.0};
}

// The XML report over the same query.
EngineFigures RunXml(int rows, const QTemporaryDir& dir) {
  GoodsQuery goodsQuery(rows, dir);
  ResetPeak();
  const long before = StatusKilobytes("VmRSS:");
  const QString pdf = dir.filePath(QStringLiteral("xml%1.pdf").arg(rows));
  const XmlListRun run = RunXmlList(&goodsQuery.query, pdf);
  const double peakMb = (StatusKilobytes("VmHWM:") - before) / 1024.0;
  CheckWork(run.Prepared && run.Printed && run.Pages > 0, QStringLiteral("the XML report failed: ") + run.Errors);
  CheckPdf(pdf, "the XML report");
  if (qEnvironmentVariableIsSet("REPORT_BENCH_KEEP_XML")) QFile::copy(pdf, qEnvironmentVariable("REPORT_BENCH_KEEP_XML"));
  return {run.Pages, run.PrepareCpuMs / rows, run.PdfCpuMs / std::max(run.Pages, 1), peakMb};
}

// Runs one engine over rows in a child process; its other lines pass through.
EngineFigures RunInChild(const char* engine, int rows) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--engine"), QString::fromLatin1(engine), QString::number(rows)});
  child.waitForFinished(-1);
  EngineFigures figures;
  bool reported = false;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.startsWith(kFiguresMark))
      reported = std::sscanf(line.constData() + sizeof kFiguresMark - 1, "%d %lf %lf %lf", &figures.pages,
                             &figures.rowCpu, &figures.pageCpu, &figures.peakMb) == 4;
    else if (!line.isEmpty())
      std::printf("%s\n", line.constData());
  }
  std::fflush(stdout);
  CheckWork(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && reported,
            QStringLiteral("the %1 engine's run over %2 rows failed").arg(QLatin1String(engine)).arg(rows));
  return figures;
}

void Compare(int rows) {
  const EngineFigures band = RunInChild("band", rows);
  const EngineFigures xml = RunInChild("xml", rows);
  std::printf("%6d rows, %4d pages as XML report: prepare CPU %.4f ms/row (%.2fx), PDF CPU %.2f ms/page (%.2fx), "
              "peak growth %.1f MB (%.2fx) (targets <= 1.5x)\n",
              rows, xml.pages, xml.rowCpu, xml.rowCpu / band.rowCpu, xml.pageCpu, xml.pageCpu / band.pageCpu,
              xml.peakMb, band.peakMb > 0 ? xml.peakMb / band.peakMb : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (argc == 4 && QByteArray(argv[1]) == "--engine") {
    const int rows = std::atoi(argv[3]);
    PrintFigures(QByteArray(argv[2]) == "xml" ? RunXml(rows, dir) : RunBand(rows, dir));
    return 0;
  }
  std::printf("targets: prepare <= 0.13 ms/row, <= 15 KB per prepared page, PDF <= 9 ms/page, "
              "peak growth <= 40 MB at 10,000 rows\n");
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));  // row counts to run instead
  if (counts.empty()) counts = {1000, 10000, 100000};
  for (int rows : counts) Compare(rows);
  return 0;
}
