// Text search over prepared pages. There is no text index: a page's objects
// are read from its stream and their texts compared with the text to find;
// only a page where a match can lie is drawn afresh into a recording canvas
// at its printer size, and its text outputs are examined in drawing order.
// The state lets the next search (F3) continue after the last match:
//  1. FindPage is the 0-based page where the next search starts, FindRecord
//     the first recorded operation of that page accepted as a match.
//  2. A match on a page sets FindRecord past it, so two hits inside one text
//     output count once.
//  3. A search that reaches the end leaves FindPage at the page count.
//  4. Every text a page's drawing outputs is part of a text its objects hold
//     (see PageMayShow in the source), so a page skipped undrawn holds no
//     match: results, their order and their bounds are those of drawing
//     every page.
#pragma once

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <optional>
#include <vector>

class TbrEMFPages;

struct TbrTextMatch {
  int record = 0;  // the number of the recorded operation
  TRect bounds;    // in page pixels
};

// The first text output from the operation numbered from on whose text holds
// key; case-blind comparison upper-cases the text (key is upper-cased already).
std::optional<TbrTextMatch> SearchPageRecords(const std::vector<TCanvasOperation>& operations, const QString& key,
                                              bool caseSensitive, int from);

// The page drawn whole as the page view draws it at 100 %, searched as above.
std::optional<TbrTextMatch> SearchDrawnPage(TbrEMFPages& pages, int index, const QString& key, bool caseSensitive,
                                            int from);

class TbrPreviewSearch {
public:
  QString FindText;  // upper-cased when the search ignores case
  bool FindCaseSensitive = false;
  bool FindFound = false;
  TRect FoundRect;
  int FindPage = 0;
  int FindRecord = 0;

  // Takes a new text to find.
  void Start(const QString& text, bool caseSensitive);
  // From FindPage on, the first page holding a match: FindFound, FoundRect and
  // FindRecord are set and the page index answered. Every page searched
  // without a match is released; nullopt when the end was reached.
  std::optional<int> FindNext(TbrEMFPages& pages);
};
