// The preview window over a prepared 200-page list of four columns a row,
// whose closing line stands only on the last page. Prints, each against
// drawing the same pages onto an image (CPU time; the machine is shared):
//  - opening the preview to its first painted page, against drawing that
//    page onto an image of the view's size plus showing an empty window of
//    the same size: target within 2 times;
//  - paging through every page at 100 %, each painted at once: within 1.2;
//  - finding the closing line from the first page: within 1.3 times of
//    drawing all pages, and within 2 times of the simplest fast way of the
//    same search (each page's objects unpacked and their texts compared,
//    nothing drawn).
// Then, over a 5,000-page report, the resident memory the open preview adds
// to the prepared pages after showing the last page and searching every
// page: target at most 30 MB.
#include "bench_support.h"
#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 800;
const QString kClosingLine = QStringLiteral("清单结束 END OF LIST");

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void AddBand(TbrPage& page, int type, const QString& name, int y, int height, const QString& source = QString()) {
  auto band = std::make_unique<TbrBandView>();
  band->SetBandType(type);
  band->Name = name;
  band->FormatString = source;
  band->SetBounds(0, y, 740, height);
  page.Add(std::move(band));
}

void AddMemo(TbrPage& page, const QString& text, int left, int y, int width, int height) {
  auto memo = std::make_unique<TbrMemoView>();
  memo->Memo->SetText(text);
  memo->Flags = 0;
  memo->FrameTyp = frLeft | frTop | frRight | frBottom;
  memo->SetBounds(left, y, width, height);
  page.Add(std::move(memo));
}

// A list of records rows of rowHeight pixels, four framed cells a row.
void BuildList(TbrReport& report, int records, int rowHeight) {
  TbrPage& page = *report.Pages().GetPage(report.Pages().Add());
  AddBand(page, btReportTitle, QStringLiteral("Title1"), 0, 30);
  AddMemo(page, QStringLiteral("办公用品清单 Stock list"), 20, 0, 400, 30);
  AddBand(page, btMasterData, QStringLiteral("MasterData1"), 40, rowHeight, QString::number(records));
  AddMemo(page, QStringLiteral("[LINE#]"), 20, 40, 80, rowHeight);
  AddMemo(page, QStringLiteral("办公用品 [LINE#]"), 100, 40, 240, rowHeight);
  AddMemo(page, QStringLiteral("盒"), 340, 40, 80, rowHeight);
  AddMemo(page, QStringLiteral("Item [LINE#] in stock"), 420, 40, 300, rowHeight);
  AddBand(page, btReportSummary, QStringLiteral("Summary1"), 40 + rowHeight + 10, 20);
  AddMemo(page, kClosingLine, 20, 40 + rowHeight + 10, 400, 20);
  report.ShowProgress = false;
  report.ModalPreview = false;
  CheckWork(report.PrepareReport() && report.EMFPages.Count() > 1,
            QStringLiteral("the list of %1 records built %2 pages").arg(records).arg(report.EMFPages.Count()));
}

// The search's work: the closing line found on the last page.
void CheckFoundOnLastPage(const TbrPreviewForm& window, int count) {
  CheckWork(window.Search.FindFound && window.CurrentPageNo == count,
            QStringLiteral("the search stopped on page %1 of %2 (found: %3)")
                .arg(window.CurrentPageNo).arg(count).arg(window.Search.FindFound));
}

// Draws each page onto a white image of its size, releasing it after.
void DrawPages(TbrEMFPages& pages, int first, int last) {
  for (int i = first; i < last; ++i) {
    const TbrPrnInfo& info = pages.Get(i).PrnInfo;
    TBitmap image(info.PhysWidth, info.PhysHeight);
    image.Canvas()->Brush()->SetColor(clWhite);
    image.Canvas()->FillRect(Rect(0, 0, info.PhysWidth, info.PhysHeight));
    pages.Draw(i, image.Canvas(), Rect(0, 0, info.PhysWidth, info.PhysHeight));
    pages.ReleasePage(i);
  }
}

// The page whose memo texts hold text, found without drawing; -1 for none.
int ScanPages(TbrEMFPages& pages, const QString& text) {
  for (int i = 0; i < pages.Count(); ++i) {
    const TbrPage& page = pages.ObjectsToPage(i);
    bool found = false;
    for (int k = 0; k < page.Count() && !found; ++k)
      if (const auto* memo = dynamic_cast<const TbrMemoView*>(page.Object(k))) found = memo->Memo->Text().contains(text);
    pages.ReleasePage(i);
    if (found) return i;
  }
  return -1;
}

std::unique_ptr<TbrPreviewForm> OpenPreview(TbrReport& report) {
  auto window = std::make_unique<TbrPreviewForm>(nullptr);
  window->SetWindowState(wsNormal);
  window->SetClientWidth(kViewWidth);
  window->SetClientHeight(kViewHeight);
  window->ShowPreview(report);
  QApplication::processEvents();
  window->PBox->Handle()->repaint();
  return window;
}

void Ratio(const char* what, double measured, double baseline, double target) {
  const double ratio = measured / baseline;
  std::printf("%-44s %9.1f ms  against %9.1f ms  ratio %.2f (target %.1f) %s\n", what, measured, baseline, ratio, target,
              ratio <= target ? "ok" : "OVER");
}

void TimeTheList() {
  TbrReport report;
  BuildList(report, 200 * 51 - 10, 20);
  const int count = report.EMFPages.Count();
  std::printf("list of %d pages\n", count);
  LastPreviewZoom() = {};

  // Baseline of opening: an empty window shown, and page 1 drawn on an image of the view's size.
  double cpu = ProcessCpuMs();
  {
    TForm empty(nullptr);
    empty.SetClientWidth(kViewWidth);
    empty.SetClientHeight(kViewHeight);
    empty.Show();
    QApplication::processEvents();
    TBitmap view(kViewWidth, kViewHeight);
    view.Canvas()->Brush()->SetColor(clWhite);
    view.Canvas()->FillRect(Rect(0, 0, kViewWidth, kViewHeight));
    const TbrPrnInfo& info = report.EMFPages.Get(0).PrnInfo;
    report.EMFPages.Draw(0, view.Canvas(), Rect(0, 0, info.PhysWidth, info.PhysHeight));
    report.EMFPages.ReleasePage(0);
  }
  const double openBaseline = ProcessCpuMs() - cpu;

  cpu = ProcessCpuMs();
  std::unique_ptr<TbrPreviewForm> window = OpenPreview(report);
  const double open = ProcessCpuMs() - cpu;
  Ratio("opening to the first painted page", open, openBaseline, 2.0);

  cpu = ProcessCpuMs();
  for (int page = 1; page < count; ++page) {
    window->PgDownClick();
    window->PBox->Handle()->repaint();
  }
  const double paging = ProcessCpuMs() - cpu;
  CheckWork(window->CurrentPageNo == count,
            QStringLiteral("paging ended on page %1 of %2").arg(window->CurrentPageNo).arg(count));
  TbrEMFPages& pages = *window->Pages();
  cpu = ProcessCpuMs();
  DrawPages(pages, 0, count);
  const double drawAll = ProcessCpuMs() - cpu;
  Ratio("paging through every page at 100 %", paging, drawAll, 1.2);

  window->Search.Start(kClosingLine, true);
  window->Search.FindPage = window->Search.FindRecord = 0;
  cpu = ProcessCpuMs();
  window->FindNext();
  const double find = ProcessCpuMs() - cpu;
  CheckFoundOnLastPage(*window, count);
  Ratio("finding the closing line from page 1", find, drawAll, 1.3);
  cpu = ProcessCpuMs();
  const int scanned = ScanPages(pages, kClosingLine);
  const double scan = ProcessCpuMs() - cpu;
  CheckWork(scanned == count - 1, QStringLiteral("the scan found it on page %1 of %2").arg(scanned + 1).arg(count));
  Ratio("finding it, against scanning the texts", find, scan, 2.0);
}

// The pages' own size is what the process holds once they are built; the
// preview adds its window and the pages in sight.
void MeasureMemory() {
  TbrReport report;
  BuildList(report, 5000 * 5, 200);
  const int count = report.EMFPages.Count();
  const long prepared = ResidentKilobytes();
  std::unique_ptr<TbrPreviewForm> window = OpenPreview(report);
  window->CurrentPageNo = count;
  window->ScrollToCurrentPage();
  window->PBox->Handle()->repaint();
  window->Search.Start(kClosingLine, true);
  window->Search.FindPage = window->Search.FindRecord = 0;
  window->FindNext();
  CheckFoundOnLastPage(*window, count);
  const double aboveMb = (ResidentKilobytes() - prepared) / 1024.0;
  std::printf("%d pages prepared: resident %.1f MB\n", count, prepared / 1024.0);
  std::printf("%-44s %9.1f MB above the pages (target 30) %s\n", "preview of 5,000 pages, last page, searched",
              aboveMb, aboveMb <= 30 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  MeasureMemory();  // first: no freed memory of another run hides what the preview takes
  TimeTheList();
  return 0;
}
