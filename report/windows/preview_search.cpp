#include "report/windows/preview_search.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/recording_canvas.h"
#include "report/engine/page.h"
#include "report/objects/barcode_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/objects/view.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/preview_layout.h"

#include <algorithm>
#include <typeinfo>

namespace {

QString Compared(const QString& text, bool caseSensitive) { return caseSensitive ? text : text.toUpper(); }

// Whether drawing the object on a prepared page can output a text holding
// key. A memo outputs pieces of its lines, and a line its word break
// hyphenates gains a '-' after its last character. Lines, pictures and bar
// codes output none there (an empty picture's caption shows only in the
// designer; a bar code's digits lie inside its picture, drawn as one image).
// Any other kind may output anything, so its page is drawn.
bool MayShow(const TbrView& object, const QString& key, bool caseSensitive) {
  const std::type_info& kind = typeid(object);
  if (kind == typeid(TbrLineView) || kind == typeid(TbrPictureView) || kind == typeid(TbrBarCodeView)) return false;
  if (kind != typeid(TbrMemoView)) return true;
  const QString text = Compared(object.Memo->Text(), caseSensitive);
  if (text.contains(key)) return true;
  return (object.Flags & mfWordBreak) && key.endsWith(u'-') && text.contains(QStringView(key).chopped(1));
}

bool PageMayShow(const TbrPage& page, const QString& key, bool caseSensitive) {
  for (int i = 0; i < page.Count(); ++i)
    if (MayShow(*page.Object(i), key, caseSensitive)) return true;
  return false;
}

}  // namespace

std::optional<TbrTextMatch> SearchPageRecords(const std::vector<TCanvasOperation>& operations, const QString& key,
                                              bool caseSensitive, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(operations.size()); ++i) {
    const TCanvasOperation& operation = operations[i];
    if (operation.kind != coText) continue;
    if (Compared(operation.text, caseSensitive).contains(key)) return TbrTextMatch{i, operation.bounds};
  }
  return std::nullopt;
}

std::optional<TbrTextMatch> SearchDrawnPage(TbrEMFPages& pages, int index, const QString& key, bool caseSensitive,
                                            int from) {
  const TbrPreparedPage& page = pages.Get(index);
  const TbrPrnInfo& info = page.PrnInfo;
  TRecordingCanvas canvas(info.PhysWidth, info.PhysHeight);
  // Drawn where the page view draws it at 100 %, so the bounds are page pixels of the layout.
  const TRect whole = Rect(0, 0, info.PhysWidth, info.PhysHeight);
  pages.Draw(index, &canvas, PageDrawingTarget(page, whole, 1));
  canvas.Detach();
  return SearchPageRecords(canvas.Operations(), key, caseSensitive, from);
}

void TbrPreviewSearch::Start(const QString& text, bool caseSensitive) {
  FindCaseSensitive = caseSensitive;
  // Unicode upper-casing: mixed Latin and Chinese texts compare alike.
  FindText = Compared(text, caseSensitive);
}

std::optional<int> TbrPreviewSearch::FindNext(TbrEMFPages& pages) {
  FindFound = false;
  if (FindText.isEmpty()) return std::nullopt;
  while (FindPage < pages.Count()) {
    if (PageMayShow(pages.LivePage(FindPage), FindText, FindCaseSensitive)) {
      if (const auto match = SearchDrawnPage(pages, FindPage, FindText, FindCaseSensitive, FindRecord)) {
        FindFound = true;
        FoundRect = match->bounds;
        FindRecord = match->record + 1;
        return FindPage;
      }
    }
    pages.ReleasePage(FindPage);
    FindRecord = 0;
    ++FindPage;
  }
  return std::nullopt;
}
