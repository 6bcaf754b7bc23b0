// The composite report: its parts formed in turn into its prepared pages.
#include "report/engine/composite_report.h"

#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/printing/prepared_pages.h"

// Runs the parts in order for each record. Page number and AppendPage are reset once, before the
// first record, so the numbering goes on from record to record.
void TbrCompositeReport::BuildPages() {
  TbrRunState& state = RunState();
  state.PageNumber = 0;
  state.AppendPage = false;
  ForEachRecord(Dataset(), [&] {
    for (std::size_t i = 0; i < Reports.size() && !Terminated; ++i) {
      Reports[i]->FormPages();
      // Decided before the next part forms its pages. After the last part it is false, so the next
      // record's first part does not append.
      state.AppendPage = i + 1 < Reports.size() && ContinuesOnLastSheet(*Reports[i + 1]);
      // Points back at the last sheet: with 5 sheets the number becomes 4.
      if (state.AppendPage) state.PageNumber = EMFPages.Count() - 1;
    }
  });
}

bool TbrCompositeReport::ContinuesOnLastSheet(const TbrReport& next) const {
  if (next.Pages().Count() == 0 || EMFPages.Count() == 0) return false;
  const TbrPage& first = *next.Pages().GetPage(0);
  const TbrPreparedPage& sheet = EMFPages.Get(EMFPages.Count() - 1);
  return first.PrintToPrevPage && first.Orientation == sheet.Orientation && first.PaperSize == sheet.PaperSize &&
         first.PaperWidth == sheet.PaperWidth && first.PaperHeight == sheet.PaperHeight;
}
