// TbrPageRun: the forming of one template page into prepared pages: the 23
// run-time bands linked from the page's band objects, the aggregate
// pre-scan, and the band-by-band forming of output pages (title, page
// header, the nested master/detail/subdetail loop with its groups, page
// breaks, page footers, summary). The invariants are in page_forming.cpp.
#pragma once

#include "report/objects/band_view.h"

#include <array>
#include <cstdint>
#include <utility>
#include <memory>
#include <vector>

class TbrBand;
class TbrPage;
class TbrReport;

// While one lives, a page's own bands print: overlay, page and column
// headers and footers, and the headers a break repeats (invariant 10).
class TbrPageFrameScope {
public:
  TbrPageFrameScope();
  ~TbrPageFrameScope();
  TbrPageFrameScope(const TbrPageFrameScope&) = delete;
  TbrPageFrameScope& operator=(const TbrPageFrameScope&) = delete;
  // Whether one lives: no page or column break may start.
  static bool Active();
};

class TbrPageRun {
public:
  TbrPageRun(TbrReport& report, TbrPage& page);
  ~TbrPageRun();
  TbrPageRun(const TbrPageRun&) = delete;
  TbrPageRun& operator=(const TbrPageRun&) = delete;

  TbrReport& Report;
  TbrPage& Page;

  // Links the page's objects into bands; then registers the aggregates.
  void PrepareRun();
  void PrescanObjects();
  // Forms the page's output pages; in record mode only records the band
  // actions of its data loop.
  void BuildPage();

  // --- Sub-report pages: recorded, then replayed inside a band ---
  bool Skip = false;        // shown by a sub-report object, not formed by itself
  bool RecordMode = false;
  TbrBand* InterruptedBand = nullptr;  // a band whose sub-reports wait for the next page
  // The band whose sub-report replays this page; a sub-report inside that
  // replay showing the page again is passed over (it would recurse without end).
  TbrBand* ShownBy = nullptr;
  // Replays from the last position; false when the page filled up first.
  bool ReplayRecording();
  void ClearRecording();

  TbrBand* Band(int type) const { return bands_[type].get(); }
  // Prints the band when it is in use.
  void ShowBand(TbrBand* band);
  // The first band whose object has that name, in type and chain order.
  TbrBand* FindBandByName(const QString& name) const;
  // Both break only outside the page's own bands (invariant 10): false, and
  // nothing done, when asked from there.
  bool StartNewPage();
  // The next page column, or a new page after the last column; the group
  // headers before the band that did not fit and its own header print again
  // where they repeat.
  bool StartNewColumn(TbrBand& cause);
  void PrintPageFooters();
  // The data sets of the bands back on their first record (second pass).
  void RewindDataSets();

  // --- Output position ---
  int CurrentY = 0;
  int BottomY = 0;
  int PageStartY = 0;  // CurrentY once the page's headers are printed
  int CurrentColumn = 0;  // page column being filled
  int CrossColumn = 1;    // cross-tab column being printed ("COLUMN#")
  int RecordPosition = 1; // records shown so far, plus one ("CURRENT#")
  int ColumnTop = 0;      // where each page column starts
  TbrBand* LastBand = nullptr;  // the band drawn last (band columns)
  // False while the output page holds nothing but its headers: breaking
  // away from it would only leave a blank page.
  bool PageHoldsBands() const { return CurrentY > PageStartY; }
  int XOffset = 0;
  bool NoRepeatHeader = false;

private:
  void LinkBands();
  void PlaceObjects(TbrBand& band);
  void LinkCrossBands();
  void LinkCrossDataSets();
  void SortChain(int type);
  void LinkHeadersAndFooters();
  void LinkGroups();
  void LinkChild(TbrBand& band);
  void BindDataFields();
  void RunBandLevel(int level);
  bool PageIsEmpty();
  void AddPending(TbrBand* band);
  void FlushPending();
  void DropLastPending();
  void ShowGroupHeaders(TbrBand* group);
  void BeginNextPage();
  void RepeatHeaders(TbrBand& cause);
  // The groups from the first whose value changed; null when none changed.
  TbrBand* ChangedGroup(TbrBand& data);
  void EndGroups(TbrBand& band, TbrBand& changed);

  // The lowest y of a page of its own: the bottom margin less the page footer.
  int FullPageBottom() const;
  int ColumnCount() const;
  int ColumnWidth() const;

  std::array<std::unique_ptr<TbrBand>, BandTypeCount> bands_;
  enum Action : std::uint8_t { Show, First, NextRecord };
  void Record(TbrBand* band, Action action) { recording_.push_back({band, action}); }

  std::vector<TbrBand*> pending_;
  int deepestLevel_ = 0;
  std::vector<std::pair<TbrBand*, Action>> recording_;
  std::size_t replayPosition_ = 0;
};
