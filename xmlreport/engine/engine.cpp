// The engine's run: passes, report pages, page and column breaks, keep-together.
#include "xmlreport/engine/engine.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/win_control.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/report_data_sets.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/dialog_page.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/prepared/preview_pages.h"
#include "xmlreport/xml/xml_document.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Drives a report from preparation to finished pages. Run prepares the bands and aggregates, shows
// the dialogs, then builds the pages once, or twice when DoublePass is set, so that the second
// pass knows TotalPages. A page goes through InitPage, the band loops and EndPage; when space runs
// out, NewColumn or NewPage closes the current column or page and shows the headers in headerList_
// again. These steps share CurX, CurY, CurColumn and currentPage_, so their order matters. A
// keep-together block is a start position among the current page's objects, from which NewPage
// moves them.
const bool engine_registered = [] {
  RegisterClassInfo<TxrEngine, TxrCustomEngine>(QStringLiteral("TxrEngine"));
  return true;
}();

// The first object of the given band class on the page, or null; callers here must expect null for
// a band the page does not have.
template <class Band>
TxrBand* BandOf(const TxrReportPage* page) {
  for (TxrComponent* object : page->Objects())
    if (auto* band = dynamic_cast<Band*>(object)) return band;
  return nullptr;
}

void CallScript(TxrReport* report, const QString& procedure, TObject* object) {
  report->DoNotifyEvent(object, procedure.trimmed(), false);
}

}  // namespace

TxrEngine::TxrEngine(TxrReport* report, TxrPreviewPages* pages)
    : TxrCustomEngine(report, pages), aggregates_(report) {}

TxrEngine::~TxrEngine() = default;

// Returns true when the pages were run, even if a script stopped them early, and false when
// preparation reported errors or a dialog was cancelled. Finalize runs on each of these ways out,
// and on an exception before it is passed on.
bool TxrEngine::Run() {
  if (!Initialize()) {
    Finalize();
    return false;
  }
  bool passed = false;
  try {
    report_->DataSets().BeginRunAll();
    CallScript(report_, report_->OnStartReport, report_);
    if (RunDialogs()) {
      passed = true;
      FinalPass = !DoublePass();
      TotalPages = 0;
      pages_->BeginPass();
      RunReportPages();
      if (DoublePass()) {
        // The page count must be taken before the first pass is cleared. The aggregates are
        // emptied as well, or the second pass would add the same records to the first pass's
        // totals.
        TotalPages = pages_->Count();
        pages_->ClearFirstPass();
        aggregates_.ClearValues();
        FinalPass = true;
        RunReportPages();
      }
    }
  } catch (...) {
    Finalize();
    throw;
  }
  Finalize();
  return passed;
}

bool TxrEngine::Initialize() {
  pages_->Initialize();
  StartDate = Date();
  StartTime = Now();
  Running = true;
  keeping_ = false;
  waitingFooterPages_.clear();
  CurVColumn = 0;
  aggregates_.Clear();
  for (TxrComponent* object : report_->Objects()) {
    if (auto* page = dynamic_cast<TxrReportPage*>(object)) {
      currentPage_ = page;
      pages_->AddSourcePage(page);
      PrepareBandTree(page, false);
      PrepareBandTree(page, true);
      aggregates_.ScanPage(page);
    } else if (auto* dialog = dynamic_cast<TxrDialogPage*>(object)) {
      dialog->PrepareDialogForm();
    }
  }
  // Any entry in the error list makes Run give up before the data sets are begun.
  return report_->ErrorList().Count() == 0;
}

// The stop script runs before the data sets end, so it can still read them. After a failed
// Initialize this runs without BeginRunAll or the start script having been called.
void TxrEngine::Finalize() {
  CallScript(report_, report_->OnStopReport, report_);
  report_->DataSets().EndRunAll();
  pages_->Finish();
  Running = false;
}

bool TxrEngine::RunDialogs() {
  for (TxrComponent* object : report_->Objects()) {
    auto* dialog = dynamic_cast<TxrDialogPage*>(object);
    if (!dialog || !dialog->Visible()) continue;
    dialog->SetBorderStyle(dialog->BorderStyle());
    // A dialog page without controls has nothing to ask and is passed over.
    if (!dialog->ControlContainer() || dialog->ControlContainer()->ControlCount() == 0) continue;
    const int result = OnRunDialog ? OnRunDialog(dialog) : static_cast<int>(dialog->ShowDialogModal());
    // This result ends the sequence: later dialogs are not shown, and Run returns false without
    // building pages.
    if (result == 2) return false;
  }
  return true;
}

void TxrEngine::RunReportPages() {
  firstReportPage_ = true;
  rowPieces_.clear();
  const auto runPages = [this] {
    for (TxrComponent* object : report_->Objects()) {
      auto* page = dynamic_cast<TxrReportPage*>(object);
      if (!page) continue;
      currentPage_ = page;
      // A subreport's page is not run as a page of its own; RunPage has a separate branch for it.
      if (!page->OwningSubreport() && page->Visible()) RunPage(page);
      firstReportPage_ = false;
      if (pages_->Terminated) return;
    }
  };
  TxrDataSet* data = report_->DataSet();
  // With a data set on the report, the complete series of pages is repeated for each of its
  // records.
  if (!data) return runPages();
  data->BeforeFirst();
  for (data->First(); !data->Eof() && !pages_->Terminated; data->Next()) runPages();
}

void TxrEngine::RunPage(TxrReportPage* page) {
  // A subreport prints its bands into the page already open, so there is no InitPage, page script
  // or footer here.
  if (page->OwningSubreport()) return RunBands(page->MasterBands);
  // StartKeep does nothing until RunBands has handled a record: a block at the top of a page gains
  // nothing by moving to the next.
  keepBlocked_ = true;
  CallScript(report_, page->OnBeforePrint, page);
  TxrDataSet* data = page->DataSet();
  if (!data) {
    RunPageOnce(page);
  } else {
    data->BeforeFirst();
    for (data->First(); !data->Eof() && !pages_->Terminated; data->Next()) RunPageOnce(page);
  }
  CallScript(report_, page->OnAfterPrint, page);
}

void TxrEngine::RunPageOnce(TxrReportPage* page) {
  // Tested before InitPage, so a page without data adds no empty sheet.
  if (!CanShow(page->MasterBands, false, report_->EngineOptions()->PrintIfEmpty)) return;
  InitPage(page);
  ShowPageObjects();
  // A manual build replaces the band loop. The handler set in code comes before the page's script;
  // the summary and footers follow in either case.
  if (report_->OnManualBuild)
    report_->OnManualBuild(page);
  else if (!page->OnManualBuild.trimmed().isEmpty())
    CallScript(report_, page->OnManualBuild, page);
  else
    RunBands(page->MasterBands);
  ShowBand(BandOf<TxrReportSummary>(page));
  // Set only around this closing EndPage, where ShowFooterBand uses it to leave out page footers
  // without PrintOnLastPage.
  onLastPage_ = true;
  EndPage();
  onLastPage_ = false;
}

void TxrEngine::InitPage(TxrReportPage* page) {
  headerList_.clear();
  TxrBand* title = BandOf<TxrReportTitle>(page);
  TxrBand* header = BandOf<TxrPageHeader>(page);
  // The title is put in the list only so that StartPage shows it in the chosen order with the page
  // header; it is removed below and does not come back on later pages.
  for (TxrBand* band : page->TitleBeforeHeader ? std::vector<TxrBand*>{title, header} : std::vector<TxrBand*>{header, title})
    if (band) headerList_.push_back({band, 0, false});
  footerBands_ = {BandOf<TxrColumnFooter>(page), BandOf<TxrPageFooter>(page)};
  PageHeight = (page->PaperHeight() - page->TopMargin - page->BottomMargin) * xrPixelsPerMillimetre;
  PageWidth = (page->PaperWidth() - page->LeftMargin - page->RightMargin) * xrPixelsPerMillimetre;
  // Both footers are reserved at full height: with 20 and 30, the bands have PageHeight - 50 to
  // fill.
  FooterReserve = 0;
  for (const TxrBand* band : footerBands_)
    if (band) FooterReserve += band->Height();
  CurX = 0;
  CurY = 0;
  CurColumn = 1;
  baseX_ = 0;
  onFirstPage_ = true;
  onLastPage_ = false;
  // Printing goes on below the last object of the existing last page. Only the title is shown
  // here; the page header stays in the list for the pages that follow.
  if (pages_->Count() > 0 && page->PrintOnPreviousPage) {
    pages_->CurPage = pages_->Count() - 1;
    CurY = pages_->GetLastY();
    ShowBand(title);
  } else {
    StartPage();
  }
  if (firstReportPage_) pages_->FirstPage = pages_->CurPage;
  // Taken before the column header is shown, because StartColumn returns to this height and shows
  // that header again from the list.
  columnTop_ = CurY;
  TxrBand* columnHeader = BandOf<TxrColumnHeader>(page);
  ShowBand(columnHeader);
  if (columnHeader) headerList_.push_back({columnHeader, 0, false});
  RemoveFromHeaderList(title);
  pages_->Outline().LevelRoot();
  AddPageOutline();
}

// Headers shown again at the top of a page or column. A header crossed by
// vertical bands shows its columns again, as it did the first time, except
// on a page a crossed row goes on over: its pieces come there with its own
// row's, or with the kept block that held it; it only takes its place.
void TxrEngine::ShowHeaderChain(TxrBand* band, HeaderOutput output) {
  // Walks from a band to its child bands. An invisible band ends the chain unless it has
  // PrintChildIfInvisible.
  for (; band; band = band->Visible() || band->PrintChildIfInvisible ? band->Child() : nullptr) {
    if (writingCrossPieces_ && band->HasCrossObjects) {
      CurY += band->Height();
      continue;
    }
    band->Overflow = true;
    if (band->HasCrossObjects)
      ShowCrossedHeader(band, output);
    else
      ShowHeaderBand(band, output);
    band->Overflow = false;
  }
}

// CurY moves down by a visible band's height whether or not it is written. That lets StepOver, or
// a band already on the page under OncePerPage, keep its place without a second copy.
void TxrEngine::ShowHeaderBand(TxrBand* band, HeaderOutput output) {
  PrepareBand(band);
  if (band->Visible()) {
    band->WriteLeft(CurX);
    band->WriteTop(CurY);
    if (output == HeaderOutput::Always || (output == HeaderOutput::OncePerPage && !pages_->BandExists(band)))
      WriteBand(band);
    CurY += band->Height();
  }
  UnprepareBand(band);
}

// The new page may have come while a crossed row was made and not yet
// written: the header's own row leaves that row's state as it was.
void TxrEngine::ShowCrossedHeader(TxrBand* band, HeaderOutput output) {
  const CrossRow outer = cross_;
  const int outerVColumn = CurVColumn, outerGroupLine = GroupLine, outerRunningLine = RunningLine;
  BeginCrossOutput(band);
  ShowHeaderBand(band, output);
  // Must be read before cross_ is restored, since the outer row has a SavedX of its own.
  CurX = cross_.SavedX;
  cross_ = outer;
  CurVColumn = outerVColumn;
  GroupLine = outerGroupLine;
  RunningLine = outerRunningLine;
}

void TxrEngine::StartPage() {
  pages_->AddPage(currentPage_);
  CurY = 0;
  ShowHeaderChain(BandOf<TxrOverlay>(currentPage_), HeaderOutput::OncePerPage);
  // The overlay takes up no height; the headers start at the top, over it.
  CurY = 0;
  const double savedX = CurX;
  for (const TxrHeaderListItem& item : headerList_) {
    const bool pageHeader = item.Band->InheritsFrom(QStringLiteral("TxrPageHeader"));
    if (pageHeader && !item.Band->PrintOnFirstPage && onFirstPage_) continue;
    // A header added inside the open block moves with the block's objects, so showing it here
    // would print it twice.
    if (keeping_ && item.AddedWhileKeeping) continue;
    CurX = item.Left;
    ShowHeaderChain(item.Band, HeaderOutput::OncePerPage);
  }
  CurX = savedX;
}

// A page footer left out on the first or last page keeps its aggregates, so they carry on. An
// invisible footer is still reset.
void TxrEngine::ShowFooterBand(TxrBand* band, bool reset) {
  if (!band) return;
  PrepareBand(band);
  const bool pageFooter = band->InheritsFrom(QStringLiteral("TxrPageFooter"));
  const bool leftOut = pageFooter && ((!band->PrintOnFirstPage && onFirstPage_) || (!band->PrintOnLastPage && onLastPage_));
  if (band->Visible() && !leftOut) {
    band->WriteLeft(0);
    band->WriteTop(CurY);
    // On a page with columns EndColumn may already have written the column footer; then only CurY
    // moves on.
    if (!pages_->BandExists(band)) pages_->AddObject(band);
    CurY += band->Height();
  }
  UnprepareBand(band);
  if (!leftOut && reset) aggregates_.Reset(band);
}

void TxrEngine::ShowFooters(bool reset) {
  CurY = PageHeight - FooterReserve;
  for (TxrBand* band : footerBands_) ShowFooterBand(band, reset);
}

// A page a crossed row goes on over is left while the row is written, and
// ends with the page the row started on: its footers wait until then.
void TxrEngine::EndPage() {
  if (currentPage_->Columns() > 1) {
    EndColumn();
    CurX = baseX_;
    CurColumn = 1;
    // On later pages the columns start at the very top, where StartColumn steps over the page
    // header.
    columnTop_ = 0;
  }
  if (writingCrossPieces_) {
    waitingFooterPages_.insert(pages_->CurPage);
  } else {
    const int page = pages_->CurPage;
    const bool firstPage = onFirstPage_;
    // The waiting pages come after the page the row started on, so they are not treated as first
    // pages. The flag is put back for that page's own footers.
    onFirstPage_ = false;
    for (int waiting : waitingFooterPages_) {
      // A waiting page may have been deleted since, when a kept block was cut; its number is then
      // past the end.
      if (waiting == page || waiting >= pages_->Count()) continue;
      pages_->CurPage = waiting;
      // Not reset here, so that these pages and the row's own page show the same totals; the call
      // for the own page resets them.
      ShowFooters(false);
    }
    waitingFooterPages_.clear();
    pages_->CurPage = page;
    onFirstPage_ = firstPage;
    ShowFooters(true);
  }
  onFirstPage_ = false;
}

// Columns count from 1 and the list from 0, so column 2 reads entry 1, in millimetres. A column
// without an entry starts at 0.
double TxrEngine::ColumnOffset(int column) const {
  const TStringList* positions = currentPage_->ColumnPositions();
  return column - 1 < positions->Count() ? StrToFloatTolerant(positions->Get(column - 1)) * xrPixelsPerMillimetre : 0;
}

void TxrEngine::EndColumn() {
  TxrBand* footer = footerBands_.empty() ? nullptr : footerBands_[0];
  if (!footer) return;
  PrepareBand(footer);
  if (footer->Visible()) {
    footer->WriteLeft(CurX - baseX_);
    footer->WriteTop(CurY);
    pages_->AddObject(footer);
  }
  UnprepareBand(footer);
  aggregates_.Reset(footer);
}

void TxrEngine::StartColumn() {
  ++CurColumn;
  const double offset = ColumnOffset(CurColumn);
  CurY = columnTop_;
  for (const TxrHeaderListItem& item : headerList_) {
    CurX = item.Left + offset;
    if (!item.Band->InheritsFrom(QStringLiteral("TxrPageHeader"))) {
      ShowHeaderChain(item.Band, HeaderOutput::Always);
    } else if (CurY == 0) {
      // The page header already stands over the first column: only step over it.
      ShowHeaderChain(item.Band, HeaderOutput::StepOver);
    }
  }
  CurX = baseX_ + offset;
}

void TxrEngine::NewColumn() {
  // With 2 columns, a break in column 1 goes to column 2 and a break in column 2 goes to a new
  // page.
  if (CurColumn >= currentPage_->Columns()) return NewPage();
  EndColumn();
  StartColumn();
}

// A page break inside a keep-together block moves the block to the new
// page, and the pieces of its rows on the pages they went on over to the
// pages the new one goes on over, each to the same place.
void TxrEngine::NewPage() {
  const int blockPage = pages_->CurPage;
  std::vector<RowPiece> following;
  // Cut before EndPage, so that the old page gets its footers without the block and pages made for
  // the block are gone before StartPage adds one.
  if (keeping_) following = CutKeptBlock();
  EndPage();
  StartPage();
  if (keeping_) {
    // Called after EndPage, so the old page's footers are shown and reset while the aggregates are
    // still keeping.
    aggregates_.EndKeep();
    pages_->PasteObjects(0, CurY);
    // Needs CurY as the top of the pasted block, so it comes before CurY moves to the block's end.
    pages_->Outline().ShiftItems(keepOutline_, static_cast<int>(std::round(CurY)), pages_->CurPage - blockPage);
    CurY = pages_->GetLastY();
    PasteFollowingPieces(following, blockPage);
  }
  // A block moves once. If it is longer than a page, the next break splits it like ordinary bands.
  keeping_ = false;
  AddPageOutline();
}

// Cuts the block from the current page and the pieces of its rows from the
// pages after it; the pages its rows made go, they held nothing else than
// headers and footers besides. Returns the pieces.
std::vector<TxrEngine::RowPiece> TxrEngine::CutKeptBlock() {
  const int page = pages_->CurPage;
  const auto inBlock = [this, page](const RowPiece& piece) { return piece.RowPage == page && piece.RowIndex >= keepPosition_; };
  std::vector<RowPiece> pieces;
  std::copy_if(rowPieces_.begin(), rowPieces_.end(), std::back_inserter(pieces), inBlock);
  std::erase_if(rowPieces_, inBlock);
  pages_->CutObjects(keepPosition_);
  // Starts past the last page, so nothing is deleted unless a piece made its page. With 7 pages
  // and the first one made being 5, pages 6 and 5 are deleted, from the end so that the numbers
  // stay valid.
  int firstMade = pages_->Count();
  // Taken from last to first, so that cutting a piece does not shift the positions of those still
  // to be cut on the same page.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    pages_->CutFollowingObjects(piece->Page, piece->From, piece->To, piece->Page - page);
    if (piece->MadeItsPage) firstMade = std::min(firstMade, piece->Page);
  }
  while (pages_->Count() > firstMade) pages_->DeletePage(pages_->Count() - 1);
  return pieces;
}

void TxrEngine::PasteFollowingPieces(const std::vector<RowPiece>& pieces, int blockPage) {
  int runPages = 0;
  // The furthest distance from the block's page: pieces on pages 4 and 5 of a block from page 3
  // give 2, and three pages are visited. The first is the new page itself, whose objects NewPage
  // has already pasted.
  for (const RowPiece& piece : pieces) runPages = std::max(runPages, piece.Page - blockPage);
  if (runPages > 0)
    GoOnOverPages(runPages + 1, [this](int piece) {
      if (piece > 0) pages_->PasteFollowingObjects(piece);
    });
}

// One block is open at a time: a request inside an open block is ignored, so the outer one decides
// what moves. Position 0 means from the next object on; another value reaches back to objects
// already written.
void TxrEngine::StartKeep(TxrBand* band, int position) {
  if (keeping_ || keepBlocked_) return;
  keeping_ = true;
  keepBand_ = band;
  keepPosition_ = position == 0 ? pages_->ObjectCount() : position;
  keepOutline_ = pages_->Outline().GetPosition();
  aggregates_.StartKeep();
}

void TxrEngine::EndKeep(TxrBand* band) {
  // Only the band that opened the block closes it; an inner band's call leaves the outer block
  // open.
  if (band != keepBand_) return;
  keeping_ = false;
  keepBand_ = nullptr;
  aggregates_.EndKeep();
}

// Meant to follow the band's output, since the top is worked out backwards: CurY 320 and height 20
// give 300.
void TxrEngine::AddBandOutline(TxrBand* band) {
  if (band->OutlineText.isEmpty()) return;
  pages_->Outline().AddItem(report_->Calc(band->OutlineText).AsString(),
                            static_cast<int>(std::round(CurY - band->Height())));
}

void TxrEngine::AddPageOutline() {
  if (!currentPage_ || currentPage_->OutlineText.isEmpty()) return;
  pages_->Outline().LevelRoot();
  pages_->Outline().AddItem(report_->Calc(currentPage_->OutlineText).AsString(), 0);
}

// Shows the first object of that class on the page and does nothing if there is none. The class
// must be a band class, because the cast is not checked.
void TxrEngine::ShowBand(const TClassInfo* bandClass) {
  for (TxrComponent* object : currentPage_->Objects()) {
    if (object->ClassInfo()->InheritsFrom(bandClass)) return ShowBand(static_cast<TxrBand*>(object));
  }
}

Variant TxrEngine::GetAggregateValue(const QString& callText) const {
  return aggregates_.GetValue(aggregateBand_, callText, CurVColumn);
}

// Records whether the header came inside a kept block, which StartPage needs to avoid showing it
// twice. Other bands, and headers without ReprintOnNewPage, are ignored, so callers need not
// check.
void TxrEngine::AddToHeaderList(TxrBand* band) {
  if (band && band->ReprintOnNewPage &&
      (band->InheritsFrom(QStringLiteral("TxrHeader")) || band->InheritsFrom(QStringLiteral("TxrGroupHeader")))) {
    if (band->Vertical)
      cross_.VerticalHeaders.push_back(band);
    else
      headerList_.push_back({band, baseX_, keeping_});
  }
}

// A null band or one that was never added is ignored. At most one entry of headerList_ is removed,
// and the loop ends there because erasing invalidates the iterator.
void TxrEngine::RemoveFromHeaderList(const TxrBand* band) {
  if (band && band->Vertical) {
    std::erase(cross_.VerticalHeaders, band);
    return;
  }
  for (auto item = headerList_.begin(); item != headerList_.end(); ++item) {
    if (item->Band != band) continue;
    headerList_.erase(item);
    return;
  }
}

// An error added during preparation makes Initialize return false; the text from the resources is
// followed by the band's name.
void TxrEngine::ReportBandError(const QString& key, const TxrComponent* band) {
  report_->ErrorList().Add(GetReportResources().Get(key) + u' ' + band->Name());
}
