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

#include <memory>

namespace {

bool IsVerticalFooter(const TxrBand* band) {
  return band->InheritsFrom(QStringLiteral("TxrFooter")) || band->InheritsFrom(QStringLiteral("TxrGroupFooter"));
}

}  // namespace

void TxrEngine::ShowCrossBand(TxrBand* band) {
  crossBand_ = band;
  band->OwnObjectCount = static_cast<int>(band->Objects().size());
  band->AllowSplit = false;
  verticalHeaders_.clear();
  crossPageBreaks_ = {0};
  CurVColumn = 0;
  RunVerticalBands(currentPage_->VerticalMasterBands);
  crossPageBreaks_.push_back(static_cast<int>(band->Objects().size()));
}

void TxrEngine::ShowVerticalBand(TxrBand* band) {
  ++CurVColumn;
  const auto useTotalsOf = [this, band] { aggregateBand_ = IsVerticalFooter(band) ? band : crossBand_; };
  useTotalsOf();
  report_->CurrentObjectName = band->Name();
  band->BeginOutput();
  report_->FireBeforePrint(band);
  if (band->Visible()) {
    // A band wider than the whole page starts no piece of its own: it would never fit.
    if (CurX > 0 && CurX + band->Width() > PageWidth) {
      CurX = 0;
      crossPageBreaks_.push_back(static_cast<int>(crossBand_->Objects().size()));
      const std::vector<TxrBand*> headers = verticalHeaders_;
      for (TxrBand* header : headers) ShowBand(header);
      // The band's column follows those of the headers shown again.
      ++CurVColumn;
      useTotalsOf();
    }
    const std::vector<TxrComponent*> objects = band->Objects();
    for (TxrComponent* object : objects) {
      auto* printed = dynamic_cast<TxrReportComponent*>(object);
      if (!printed || object->OriginBand() != crossBand_) continue;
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
      copy->AttachToParent(crossBand_);
      printed->EndOutput();
    }
    CurX += band->Width();
  }
  report_->CurrentObjectName = band->Name();
  report_->FireAfterPrint(band);
  band->EndOutput();
  aggregates_.AddValue(crossBand_, CurVColumn);
  if (IsVerticalFooter(band)) aggregates_.Reset(band);
}

// Writes the cross band piece by piece: the first piece on the current page,
// each further one at the same height on the page after the previous piece,
// which is made when it does not exist yet.
void TxrEngine::OutputCrossPieces() {
  const int savedPage = pages_->CurPage;
  const double savedY = CurY;
  pages_->AddPageAction = false;
  const std::vector<TxrComponent*> all = crossBand_->Objects();
  const std::size_t pieces = crossPageBreaks_.size() - 1;
  for (std::size_t i = 0; i < pieces; ++i) {
    for (TxrComponent* object : all) object->AttachToParent(nullptr);
    for (int j = crossPageBreaks_[i]; j < crossPageBreaks_[i + 1]; ++j) all[static_cast<std::size_t>(j)]->AttachToParent(crossBand_);
    pages_->AddObject(crossBand_);
    // The page footers of the pages the row continued on.
    if (i + 1 < pieces)
      NewPage();
    else if (pieces > 1)
      EndPage();
  }
  for (TxrComponent* object : all) object->AttachToParent(nullptr);
  for (TxrComponent* object : all) object->AttachToParent(crossBand_);
  pages_->CurPage = savedPage;
  CurY = savedY;
  CurX = crossSavedX_;
  pages_->AddPageAction = true;
}
