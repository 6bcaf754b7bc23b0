// Vertical bands across a horizontal band: each vertical record, header or
// footer adds a column of the horizontal band's objects that lie inside it;
// a row wider than the page goes on over the following pages.
#include "xmlreport/engine/engine.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/prepared/preview_pages.h"

#include <QtCore/QScopedValueRollback>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

bool IsVerticalFooter(const TxrBand* band) {
  return band->InheritsFrom(QStringLiteral("TxrFooter")) || band->InheritsFrom(QStringLiteral("TxrGroupFooter"));
}

}  // namespace

// Makes the band's columns before the band is prepared and placed; its
// output (WriteBand) then writes them piece by piece.
void TxrEngine::BeginCrossOutput(TxrBand* band) {
  cross_.SavedX = CurX;
  report_->CurrentObjectName = band->Name();
  band->BeginOutput();
  report_->FireBeforePrint(band);
  ShowCrossBand(band);
  CurX = 0;
  pages_->AddPageAction = true;
}

// The columns start where the leftmost vertical band stands: objects of the
// horizontal band left of it (a row's caption) keep their place.
double TxrEngine::VerticalBandsLeft() const {
  double left = PageWidth;
  for (const TxrComponent* object : currentPage_->Objects()) {
    const auto* band = dynamic_cast<const TxrBand*>(object);
    if (band && band->Vertical) left = std::min(left, band->Left());
  }
  return std::max(left, 0.0);
}

void TxrEngine::ShowCrossBand(TxrBand* band) {
  cross_.Band = band;
  band->OwnObjectCount = static_cast<int>(band->Objects().size());
  band->AllowSplit = false;
  cross_.VerticalHeaders.clear();
  cross_.PageBreaks = {0};
  cross_.StartX = VerticalBandsLeft();
  CurX = cross_.StartX;
  CurVColumn = 0;
  RunVerticalBands(currentPage_->VerticalMasterBands);
  cross_.PageBreaks.push_back(static_cast<int>(band->Objects().size()));
}

void TxrEngine::ShowVerticalBand(TxrBand* band) {
  ++CurVColumn;
  const auto useTotalsOf = [this, band] { aggregateBand_ = IsVerticalFooter(band) ? band : cross_.Band; };
  useTotalsOf();
  report_->CurrentObjectName = band->Name();
  band->BeginOutput();
  report_->FireBeforePrint(band);
  if (band->Visible()) {
    // A band wider than the whole page starts no piece of its own: it would never fit.
    if (CurX > cross_.StartX && CurX + band->Width() > PageWidth) {
      CurX = cross_.StartX;
      cross_.PageBreaks.push_back(static_cast<int>(cross_.Band->Objects().size()));
      const std::vector<TxrBand*> headers = cross_.VerticalHeaders;
      for (TxrBand* header : headers) ShowBand(header);
      // The band's column follows those of the headers shown again.
      ++CurVColumn;
      useTotalsOf();
    }
    const std::vector<TxrComponent*> objects = band->Objects();
    for (TxrComponent* object : objects) {
      auto* printed = dynamic_cast<TxrReportComponent*>(object);
      if (!printed || object->OriginBand() != cross_.Band) continue;
      report_->CurrentObjectName = object->Name();
      printed->BeginOutput();
      report_->FireBeforePrint(printed);
      printed->LoadContents();
      report_->DoNotifyEvent(printed, printed->OnAfterData, false);
      auto* copy = static_cast<TxrComponent*>(object->ClassInfo()->Create(nullptr));
      copy->Assign(object);
      copy->SetDictionaryName(object->DictionaryName());
      copy->SetSourceObject(object->SourceObject());
      copy->WriteLeft(object->Left() + CurX);
      copy->AttachToParent(cross_.Band);
      printed->EndOutput();
    }
    CurX += band->Width();
  }
  report_->CurrentObjectName = band->Name();
  report_->FireAfterPrint(band);
  band->EndOutput();
  aggregates_.AddValue(cross_.Band, CurVColumn);
  if (IsVerticalFooter(band)) aggregates_.Reset(band);
}

// Writes the cross band piece by piece: the first piece on the current page,
// each further one at the same height on the page after the previous piece.
// The pieces after the first are noted: a keep-together block holding the
// row takes them along when it moves.
void TxrEngine::OutputCrossPieces() {
  const int rowPage = pages_->CurPage, rowIndex = pages_->ObjectCount();
  if (!rowPieces_.empty() && rowPieces_.front().RowPage != rowPage) rowPieces_.clear();
  int knownPages = pages_->Count();
  const std::vector<TxrComponent*> all = cross_.Band->Objects();
  GoOnOverPages(static_cast<int>(cross_.PageBreaks.size()) - 1, [&](int piece) {
    for (TxrComponent* object : all) object->AttachToParent(nullptr);
    for (int j = cross_.PageBreaks[piece]; j < cross_.PageBreaks[piece + 1]; ++j)
      all[static_cast<std::size_t>(j)]->AttachToParent(cross_.Band);
    const int from = pages_->ObjectCount();
    pages_->AddObject(cross_.Band);
    if (piece > 0)
      rowPieces_.push_back({rowPage, rowIndex, pages_->CurPage, from, pages_->ObjectCount(), pages_->Count() > knownPages});
    knownPages = pages_->Count();
  });
  for (TxrComponent* object : all) object->AttachToParent(nullptr);
  for (TxrComponent* object : all) object->AttachToParent(cross_.Band);
  CurX = cross_.SavedX;
}

// Each page after the first is made when it does not exist yet. Going on over
// those pages is no page break: an open keep-together block stays where it
// is. The next page break appends after them.
void TxrEngine::GoOnOverPages(int count, const std::function<void(int piece)>& write) {
  const int savedPage = pages_->CurPage;
  const double savedY = CurY;
  pages_->AddPageAction = false;
  {
    const QScopedValueRollback<bool> writing(writingCrossPieces_, true);
    const QScopedValueRollback<bool> notKeeping(keeping_, false);
    const QScopedValueRollback<bool> firstPage(onFirstPage_);
    for (int i = 0; i < count; ++i) {
      write(i);
      // The pages the pieces went on wait for their footers.
      if (i + 1 < count)
        NewPage();
      else if (count > 1)
        EndPage();
    }
  }
  pages_->CurPage = savedPage;
  CurY = savedY;
  pages_->AddPageAction = true;
}
