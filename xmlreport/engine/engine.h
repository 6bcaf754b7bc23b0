// TxrEngine: builds a report's prepared pages from its pages, bands and data.
// Positions are pixels at 96 per inch relative to the printable area of the
// current page; millimetre sizes convert with xrPixelsPerMillimetre.
//
// Invariants:
//  1. Before a page is built, its band tree is checked: MasterBands holds its
//     top-level data bands, each data band's SubBands its details, and every
//     band that could not be linked is reported in the report's ErrorList.
//  2. CurY never passes PageHeight - FooterReserve by a band placed whole:
//     a band that does not fit breaks the column or page, or is split.
//  3. At most one keep-together block is open; it is cut from the page and
//     pasted on the next one when a page break falls inside it, the pieces
//     of its rows on the pages they go on over with it.
//  4. Every loop tests the store's Terminated flag and ends early when set.
#pragma once

#include "platform/rtl/variant.h"
#include "xmlreport/engine/aggregates.h"
#include "xmlreport/engine/custom_engine.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TClassInfo;
class TxrBand;
class TxrComponent;
class TxrDataBand;
class TxrDataSet;
class TxrDialogPage;
class TxrPreviewPages;
class TxrReport;
class TxrReportPage;
class TxrXMLItem;

struct TxrHeaderListItem {
  TxrBand* Band;
  double Left;
  bool AddedWhileKeeping;
};

class TxrEngine : public TxrCustomEngine {
public:
  TxrEngine(TxrReport* report, TxrPreviewPages* pages);
  ~TxrEngine() override;

  std::function<int(TxrDialogPage* page)> OnRunDialog;  // returns the modal result

  TxrAggregateList& Aggregates() { return aggregates_; }
  TxrReportPage* CurrentPage() const { return currentPage_; }

  // Builds the pages; false when the band checks failed or a dialog was cancelled.
  bool Run();
  void NewPage() override;
  void NewColumn() override;
  void EndPage();
  void ShowBand(TxrBand* band) override;
  // The first band of the current page of that class.
  void ShowBand(const TClassInfo* bandClass);
  Variant GetAggregateValue(const QString& callText) const;

  // The band tree of one page (horizontal or vertical bands); errors go to the report.
  void PrepareBandTree(TxrReportPage* page, bool vertical);

private:
  bool Initialize();
  void Finalize();
  bool RunDialogs();
  void RunReportPages();
  void RunPage(TxrReportPage* page);
  void RunPageOnce(TxrReportPage* page);
  void InitPage(TxrReportPage* page);
  void StartPage();
  // How a header shown at a page or column top goes into the store: not at
  // all (only stepped over), unless the page has it already (page tops), or
  // always (column headers repeat over every column).
  enum class HeaderOutput { StepOver, OncePerPage, Always };
  void ShowHeaderChain(TxrBand* band, HeaderOutput output);
  void ShowHeaderBand(TxrBand* band, HeaderOutput output);
  void ShowCrossedHeader(TxrBand* band, HeaderOutput output);
  // The column and page footers at the page's foot; reset clears the totals they show.
  void ShowFooters(bool reset);
  void ShowFooterBand(TxrBand* band, bool reset);
  void EndColumn();
  void StartColumn();
  double ColumnOffset(int column) const;
  void StartKeep(TxrBand* band, int position = 0);
  void EndKeep(TxrBand* band);
  // A piece of a crossed row on a page after the row's first page.
  struct RowPiece {
    int RowPage, RowIndex;  // where the row's first piece is
    int Page, From, To;     // the piece's elements
    bool MadeItsPage;       // the page was made for it
  };
  std::vector<RowPiece> CutKeptBlock();
  void PasteFollowingPieces(const std::vector<RowPiece>& pieces, int blockPage);
  void AddBandOutline(TxrBand* band);
  void AddPageOutline();
  void ReportBandError(const QString& key, const TxrComponent* band);

  // Band output.
  void DoShow(TxrBand* band);
  void PrepareBand(TxrBand* band);
  void UnprepareBand(TxrBand* band);
  void ShiftObjects(TxrComponent* object, double delta);
  void SplitBand(TxrBand* band);
  void ShowPageObjects();
  void ShowSubreports(TxrBand* band);
  void ShowPrintOnParentSubreports(TxrBand* band);
  void PlaceBand(TxrBand* band);
  void WriteBand(TxrBand* band);

  // Vertical bands printed across a horizontal band.
  void BeginCrossOutput(TxrBand* band);
  void ShowCrossBand(TxrBand* band);
  double VerticalBandsLeft() const;
  void RunVerticalBands(const std::vector<TxrBand*>& bands);
  void ShowVerticalBand(TxrBand* band);
  void OutputCrossPieces();
  // Writes count pieces, each by write(i), on the current page and the pages
  // after it (made when missing), then comes back to the current page.
  void GoOnOverPages(int count, const std::function<void(int piece)>& write);

  // Data loops.
  void RunBands(const std::vector<TxrBand*>& bands);
  bool CanShow(const std::vector<TxrBand*>& bands, bool startsTrue, bool printIfEmpty);
  void ShowGroupHeaders(const std::vector<TxrBand*>& chain, int from, bool initial);
  void CheckGroups(TxrDataBand* master, const std::vector<TxrBand*>& chain);
  void ShowGroupFooters(const std::vector<TxrBand*>& chain, int to);
  void ShowLastGroupFooters(TxrDataSet* set, const std::vector<TxrBand*>& chain);
  void CheckBandColumns(TxrDataBand* band, int rowPosition, double rowTop);
  void AddToHeaderList(TxrBand* band);
  void RemoveFromHeaderList(const TxrBand* band);
  void ResetSuppressValues(TxrBand* band);

  TxrAggregateList aggregates_;
  double columnTop_ = 0;
  TxrBand* aggregateBand_ = nullptr;
  std::vector<TxrHeaderListItem> headerList_;
  bool firstReportPage_ = true;
  std::vector<TxrBand*> footerBands_;
  bool keepBlocked_ = false, onFirstPage_ = false, onLastPage_ = false;
  TxrBand* keepBand_ = nullptr;
  TxrXMLItem* keepOutline_ = nullptr;
  int keepPosition_ = 0;
  bool keeping_ = false;
  // The pieces the crossed rows of the current page have on the pages they
  // go on over: a keep-together block that moves takes those of its rows.
  std::vector<RowPiece> rowPieces_;
  TxrReportPage* currentPage_ = nullptr;
  double baseX_ = 0;
  // The horizontal band being crossed, the object counts at which its row
  // continues on the next page, the vertical headers shown again there, and
  // the CurX output goes on from once the row is written.
  struct CrossRow {
    TxrBand* Band = nullptr;
    std::vector<int> PageBreaks;
    std::vector<TxrBand*> VerticalHeaders;
    double SavedX = 0;
    double StartX = 0;  // where each piece's first column starts
  };
  CrossRow cross_;
  // While a crossed row, or a moved block's pieces, are written over the
  // pages they go on over.
  bool writingCrossPieces_ = false;
  // The pages crossed rows went on over from the current page: their page
  // footers wait for its end, to show the totals of all its rows.
  std::set<int> waitingFooterPages_;
  // While print-on-parent sub-reports run: copies of the objects of the bands they show.
  std::vector<std::unique_ptr<TxrComponent>>* redirect_ = nullptr;
};
