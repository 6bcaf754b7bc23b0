// Printing prepared pages: the page list, parity and copies turned into the
// sequence of sheets sent to the engine's printer. Every copy is sent as
// sheets of its own: a queue accepts a copy count whether or not its device
// makes copies (a PDF queue drops them), and a file never does. A file takes
// a new paper between two pages of its one job; a queue prints a job on one
// paper, so a change of paper ends the job and starts the next.
#include "report/engine/report.h"

#include "platform/ui/services/printer.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/printing/report_printer.h"
#include "report/windows/page_list.h"
#include "report/windows/progress_form.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool MatchesParity(int index, int parity) {
  const bool odd = (index + 1) % 2 == 1;
  return parity == 1 ? odd : parity == 2 ? !odd : true;
}

// The sheets in the order they are sent: with collation the whole run
// copies times, without it each page copies times in a row.
std::vector<int> SheetSequence(const std::vector<int>& pages, int copies, bool collate) {
  std::vector<int> sheets;
  if (collate) {
    for (int copy = 0; copy < copies; ++copy) sheets.insert(sheets.end(), pages.begin(), pages.end());
  } else {
    for (int page : pages) sheets.insert(sheets.end(), copies, page);
  }
  return sheets;
}

}  // namespace

bool TbrReport::PrintPreparedReport(const QString& pageList, int copies, bool collate, int parity) {
  TbrRunState& state = RunState();
  state.CurrentReport = state.RunningReport = this;
  Terminated = false;
  PrintPageList = pageList;
  PrintCopies = copies;
  PrintCollate = collate;
  PrintParity = parity;
  if (OnProgress || !ShowProgress) {
    auto mouseOver = std::exchange(OnMouseOverObject, nullptr);
    struct Restore {
      TbrReport& report;
      decltype(mouseOver)& handler;
      ~Restore() { report.OnMouseOverObject = std::move(handler); }
    } restore{*this, mouseOver};
    return PrintPages(PrintPageList, PrintCopies, PrintCollate, PrintParity);
  }
  // The list is read before the window opens: a bad one is refused at once.
  ParsePageList(pageList, EMFPages.Count());
  bool printed = false;
  const bool finished = RunWithProgress(*this, LoadLocalizedString(brstr::PrintingPrefix), [&] {
    printed = PrintPages(PrintPageList, PrintCopies, PrintCollate, PrintParity);
  });
  return finished && printed;
}

bool TbrReport::PrintPages(const QString& pageList, int copies, bool collate, int parity) {
  std::vector<int> pages;
  for (int index : ParsePageList(pageList, EMFPages.Count()))
    if (MatchesParity(index, parity)) pages.push_back(index);
  if (pages.empty())
    throw EbrPageListError(QStringLiteral("Page list \"%1\" names no %2 page")
                               .arg(pageList, parity == 1 ? QStringLiteral("odd") : QStringLiteral("even")));
  TbrPrinter& printer = ReportPrinter();
  TPrinter* device = printer.Printer();
  if (!device || (printer.IsVirtual() && device->FileName().isEmpty()))
    throw EPrinter(QStringLiteral("There is no printer to print on"));
  const std::vector<int> sheets = SheetSequence(pages, std::max(copies, 1), collate);

  const TbrPreparedPage& first = EMFPages.Get(sheets.front());
  printer.ApplyPaper(first.PaperSize, first.PaperWidth, first.PaperHeight, first.Bin, first.Orientation, true);
  device->SetCopies(1);
  device->SetCollate(false);
  device->SetTitle(Title.isEmpty() ? LoadLocalizedString(brstr::Untitled) : Title);
  if (OnPrintReport) OnPrintReport();
  const bool toFile = !device->FileName().isEmpty();
  device->BeginDoc();
  try {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      const TbrPreparedPage& page = EMFPages.Get(sheets[i]);
      const bool samePaper =
          printer.SamePaper(page.PaperSize, page.PaperWidth, page.PaperHeight, page.Bin, page.Orientation);
      if (i > 0 && samePaper) {
        device->NewPage();
      } else if (i > 0 && toFile) {
        printer.SwitchPaper(page.PaperSize, page.PaperWidth, page.PaperHeight, page.Bin, page.Orientation);
        device->NewPage();
      } else if (i > 0) {
        device->EndDoc();
        printer.ApplyPaper(page.PaperSize, page.PaperWidth, page.PaperHeight, page.Bin, page.Orientation, true);
        device->BeginDoc();
      }
      EMFPages.Draw(sheets[i], device->Canvas(), PrinterSheetRect(*device), true);
      EMFPages.ReleasePage(sheets[i]);
      ShowProgressStep(sheets[i] + 1);
      if (Terminated) {
        device->Abort();
        return false;
      }
    }
    device->EndDoc();
  } catch (...) {
    if (device->Printing()) device->Abort();
    throw;
  }
  return true;
}
