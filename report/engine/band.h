// TbrBand: one band object while a report is built. Page forming creates one
// per band type, links them into chains and decides when a band prints; the
// band measures and stretches itself, breaks the page when it does not fit,
// writes its objects into the current prepared page (splitting them across
// pages when it may be broken), prints its child band and keeps the values
// of the aggregates (SUM, AVG, MIN, MAX, COUNT) the bands after it show.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class TStringList;
class TbrBandView;
class TbrDataset;
class TbrPageRun;
class TbrView;

enum TbrAggregateKind : std::uint8_t { akSum = 11, akMin, akMax, akAvg, akCount };

// One aggregate a band shows, kept by the data band whose records it sums.
struct TbrAggregate {
  QString shownIn;  // name of the band that shows it
  TbrAggregateKind kind = akSum;
  QString expression;
  QString postfix;                // the expression converted once, evaluated per record
  bool includeInvisible = false;  // counts the records of an invisible band too
  Variant value;
  int records = 0;  // accumulated since the last reset: the divisor of an average
  // Shown in a band holding cross-tab cells: 0 for the registration, n for
  // the copy of cross column n; NoColumn otherwise.
  int column = NoColumn;
  static constexpr int NoColumn = -1;

  bool Is(const QString& band, TbrAggregateKind k, const QString& text, bool invisibleToo, int col) const {
    return column == col && kind == k && expression == text && includeInvisible == invisibleToo &&
           shownIn.compare(band, Qt::CaseInsensitive) == 0;
  }
};

class TbrBand {
public:
  TbrBand(int type, TbrPageRun& run);
  ~TbrBand();
  TbrBand(const TbrBand&) = delete;
  TbrBand& operator=(const TbrBand&) = delete;

  // --- Set-up (page forming) ---
  TbrPageRun& Run;
  TbrBandView* View = nullptr;  // null for a type without a band object
  int Type;
  QString Name;
  std::uint16_t Flags = 0;
  bool Visible = true;
  int Y = 0, Height = 0;
  int X = 0, Width = 0;  // a cross band's column place and width
  int CrossCount = 0;    // on the cross data band: the most columns seen
  std::vector<TbrView*> Objects;  // not owned; placed in band coordinates
  std::unique_ptr<TStringList> Script;  // the band object's before-print script, compiled

  std::unique_ptr<TbrBand> Next;  // chain of the bands of one type, in y order
  TbrBand* Prev = nullptr;
  TbrBand* Child = nullptr;
  TbrBand* Header = nullptr;    // of a data band
  TbrBand* Footer = nullptr;    // of a data band or a group header
  TbrBand* DataBand = nullptr;  // of a header, footer or group header
  TbrBand* FirstGroup = nullptr, *LastGroup = nullptr;  // of a data band
  TbrBand* NextGroup = nullptr, *PrevGroup = nullptr;   // between group headers
  TbrBand* AggregateOwner = nullptr;  // the data band whose aggregates this band shows

  TbrDataset* DataSet = nullptr;
  bool OwnsDataSet = false;
  TbrDataset* CrossDataSet = nullptr;  // the cross-tab columns of this band when the cross data band names it
  bool OwnsCrossDataSet = false;
  QString GroupCondition;  // a group header's condition, postfix form

  // --- Run state ---
  int GroupLine = 1;   // "LINE#"
  int ReportLine = 1;  // "LINETHROUGH#"
  Variant LastGroupValue;
  bool GroupStarted = false;
  std::vector<TbrAggregate> Aggregates;
  bool NoReset = false;
  int CalculatedHeight = -1;
  int PrintedHeight = 0;
  int NewPageRequests = 0;
  int NewColumnRequests = 0;
  bool RestoreY = false;  // the script set CURY while a new page or column was requested
  int BandColumn = 1;        // band column being filled (band objects with Columns above 1)
  int BandColumnOrigin = 0;  // the page's x offset at the first band column
  bool SkipScriptOnce = false;  // the script ran already before the page its sub-reports continue on
  // Sub-reports: the index of the first in Objects, whether all printed whole, and the lowest y they reached.
  int FirstSubReport = -1;
  bool SubReportsDone = true;
  int SubReportBottom = 0;

  bool InUse() const;
  bool Stretched() const;
  bool Breaked() const;
  bool IsDataBand() const;
  // Whether the band holds cells of cross bands (objects whose parent is another band).
  bool HoldsCrossCells() const;

  // A group header's condition, or a data set name found or created by the report.
  void SetDataSource(const QString& text);

  // Prints the band (and its child): true when a page break happened.
  bool Print();
  int CalcHeight();
  // True when the band does not fit below y; unless testOnly a new page starts.
  bool CheckPageBreak(int y, int height, bool testOnly);

  // --- Aggregates ---
  // Registers the aggregate calls of this band's objects in the data band
  // being pre-scanned.
  void PrescanAggregates();
  // After a record, or for one cross column of a cross-tab row: the
  // aggregates of that column only (copied from their registration first).
  void AccumulateAggregates(int column = TbrAggregate::NoColumn);
  // This band's aggregates in its owner go back to their start; each keeps
  // its own record count, so that a group footer's reset leaves the average
  // of a summary whole.
  void ResetAggregates();
  // The value shown by this band; Null when unknown or an average of no
  // record. A cross data band shows the aggregate of the horizontal band
  // being printed for the current cross column.
  Variant GetAggregate(TbrAggregateKind kind, const QString& expression, bool includeInvisible) const;
  // Stores the current group value of this group header and those after it.
  void StoreGroupValues();

  // --- Sub-reports ---
  // Records the pages the band's sub-report objects show.
  void StartSubReports();
  // Replays them side by side inside the band, page after page, until all
  // are done; inside another sub-report it leaves the rest for the next page.
  void ContinueSubReports();

private:
  void Draw();
  // True when sub-reports took over the rest of the band.
  bool DrawObjects();
  void DrawObject(TbrView& object);
  // Writes the object into the current prepared page, moved right by dx and down to the band.
  void PrintAt(TbrView& object, int dx);
  void DrawSplit();
  int MeasureObjects();
  int MeasureCrossColumns();
  void ShiftObjectsBelow(const TbrView& object, int shift);
  TbrPageRun* SubReportRun(int index) const;
  // The page of the sub-report object at index when this band replays it.
  TbrPageRun* ShownSubReportRun(int index) const;
  void NextBandColumn(int height);
  // One cell per column of the cross data set, continuing on the next pages past the right margin.
  void DrawCross();
  void DrawCrossCells(TbrBand& cross, int x);
  void RunCrossScript(TbrBand& cross);
  void CrossColumnBreak(int& x, int width, int startPage);

  std::vector<bool> subReportDone_;
};
