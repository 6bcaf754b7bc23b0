// TbrCompositeReport: several reports printed one after another as one
// document. Each part forms its pages with its own template, names and
// events into the composite's prepared pages; the pages are numbered through
// the whole document, and each page begins and ends on both the part that
// forms it and the composite. A part whose first page prints on the previous
// page continues on the last sheet of the part before, when the paper is the same.
#pragma once

#include "report/engine/report.h"

#include <vector>

class TbrCompositeReport : public TbrReport {
public:
  using TbrReport::TbrReport;

  // The parts in print order; not owned. With a Dataset (whatever the
  // ReportType), all parts print once per record of it.
  std::vector<TbrReport*> Reports;

protected:
  std::vector<TbrReport*> Parts() override { return Reports; }
  void BuildPages() override;

private:
  // The next part's first page prints on the previous page, on the same paper as the last sheet.
  bool ContinuesOnLastSheet(const TbrReport& next) const;
};
