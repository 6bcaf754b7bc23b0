#include "report/windows/preview_search.h"

#include "platform/ui/graphics/recording_canvas.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/preview_layout.h"

#include <algorithm>

std::optional<TbrTextMatch> SearchPageRecords(const std::vector<TCanvasOperation>& operations, const QString& key,
                                              bool caseSensitive, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(operations.size()); ++i) {
    const TCanvasOperation& operation = operations[i];
    if (operation.kind != coText) continue;
    const QString text = caseSensitive ? operation.text : operation.text.toUpper();
    if (text.contains(key)) return TbrTextMatch{i, operation.bounds};
  }
  return std::nullopt;
}

void TbrPreviewSearch::Start(const QString& text, bool caseSensitive) {
  FindCaseSensitive = caseSensitive;
  // Unicode upper-casing: mixed Latin and Chinese texts compare alike.
  FindText = caseSensitive ? text : text.toUpper();
}

std::optional<int> TbrPreviewSearch::FindNext(TbrEMFPages& pages) {
  FindFound = false;
  if (FindText.isEmpty()) return std::nullopt;
  while (FindPage < pages.Count()) {
    const TbrPrnInfo& info = pages.Get(FindPage).PrnInfo;
    TRecordingCanvas canvas(info.PhysWidth, info.PhysHeight);
    // Drawn where the page view draws it at 100 %, so the bounds are page pixels of the layout.
    const TRect whole = Rect(0, 0, info.PhysWidth, info.PhysHeight);
    pages.Draw(FindPage, &canvas, PageDrawingTarget(pages.Get(FindPage), whole, 1));
    canvas.Detach();
    if (const auto match = SearchPageRecords(canvas.Operations(), FindText, FindCaseSensitive, FindRecord)) {
      FindFound = true;
      FoundRect = match->bounds;
      FindRecord = match->record + 1;
      return FindPage;
    }
    pages.ReleasePage(FindPage);
    FindRecord = 0;
    ++FindPage;
  }
  return std::nullopt;
}
