/*
 * Builds the paper list once, on first use, and looks papers up by code in it; returned pointers
 * stay valid because the list is never changed afterwards.
 */
#include "report/printing/paper_table.h"

#include "platform/ui/services/paper_sizes.h"
#include "report/engine/strings.h"

const std::vector<TPaperInfo>& PaperTable() {
  static const std::vector<TPaperInfo> table = [] {
    std::vector<TPaperInfo> papers;
    for (const TPaperSize& paper : StandardPaperSizes()) papers.push_back({paper.Code, QString(), paper.Width, paper.Height});
    papers.push_back({CustomPaperSize, QString(), 0, 0});
    // Names go by position, not code: code 50 follows 47, so it takes string FirstPaperName + 47.
    for (std::size_t i = 0; i < papers.size(); ++i)
      papers[i].Name = LoadLocalizedString(brstr::FirstPaperName + static_cast<int>(i));
    return papers;
  }();
  return table;
}

const TPaperInfo* FindPaperInfo(int code) {
  for (const TPaperInfo& paper : PaperTable())
    if (paper.Code == code) return &paper;
  return nullptr;
}
