// The report designer repainting a page of 500 framed text objects, against
// the engine drawing the same objects onto an image of the page's size
// through TCanvas. Target: the designer within 1.5 times (median CPU time of
// 21 repaints each).
#include "bench_support.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <vector>

namespace {

// Compares the CPU time of two ways to paint one page of memos: the designer's page view
// repainting itself, and a loop calling Draw on each object over a white bitmap of the view's
// size. The page is filled once, so both sides paint the same objects, and MedianCpuMs times both.
// The ratio is only printed; missing the target does not change the exit status.
constexpr int kColumns = 20;
constexpr int kRows = 25;
constexpr int kRepaints = 21;

// kColumns x kRows framed memos of 36 x 40 pixels, each with a short text.
void FillPage(TbrPage& page) {
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      auto* memo = static_cast<TbrMemoView*>(page.Add(CreateObjectOfType(brtype::Memo, QString())));
      // 20 columns of 36 and 25 rows of 40 tile 720 x 1000 pixels without gaps; the last memo, row
      // 24 and column 19, stands at (684, 960) and reads 品499.
      memo->SetBounds(column * 36, row * 40, 36, 40);
      memo->FrameTyp = frLeft | frTop | frRight | frBottom;
      memo->Memo->SetText(QStringLiteral("品%1").arg(row * kColumns + column));
      memo->CreateUniqueName();
    }
}

template <class Paint>
double MedianCpuMs(Paint paint) {
  std::vector<double> times;
  for (int i = 0; i < kRepaints; ++i) {
    const double start = ProcessCpuMs();
    paint();
    times.push_back(ProcessCpuMs() - start);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin while it is constructed.
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  TbrReport report;
  TbrPage& page = *report.Pages().GetPage(report.Pages().Add());
  // The designer is passed neither the report nor the page, so both are set here before it is
  // built.
  RunState().CurrentReport = &report;
  RunState().CurrentPage = &page;
  FillPage(page);

  TbrDesignerForm designer(1);
  designer.Show();
  QApplication::processEvents();
  QWidget* view = designer.PageView()->Handle();
  // repaint() paints before it returns; update() would only queue the work and leave it out of the
  // sample.
  const double designerMs = MedianCpuMs([view] { view->repaint(); });

  TBitmap image(view->width(), view->height());
  const double engineMs = MedianCpuMs([&page, &image] {
    TCanvas* canvas = image.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, image.Width(), image.Height()));
    RunState().CurrentPage = &page;
    for (int i = 0; i < page.Count(); ++i) page.Object(i)->Draw(canvas);
  });

  std::printf("page of %d objects, %d x %d pixels, medians of %d\n", page.Count(), view->width(), view->height(),
              kRepaints);
  std::printf("designer repaint %8.2f ms, engine drawing on an image %8.2f ms, ratio %.2f (target <= 1.5)\n",
              designerMs, engineMs, designerMs / engineMs);
  return 0;
}
