// The band tree of a report page: groups with their data bands, headers and
// footers with theirs, masters with details down to six levels, and an error
// for every band that cannot be linked.
#include "xmlreport/engine/engine.h"

#include "xmlreport/data/data_set.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/report_page.h"

#include <QtCore/QList>
#include <algorithm>

namespace {

constexpr int kFirstTreeKind = 4;   // TxrHeader
constexpr int kLastTreeKind = 13;   // TxrGroupFooter
constexpr int kMasterKind = 6;      // TxrMasterData
constexpr int kDeepestDataKind = 11;
constexpr int kHeaderKind = 4, kFooterKind = 5, kGroupHeaderKind = 12, kGroupFooterKind = 13;

bool IsDataKind(int kind) { return kind >= kMasterKind && kind <= kDeepestDataKind; }

bool HasData(TxrBand* band) {
  auto* data = dynamic_cast<TxrDataBand*>(band);
  return data && data->DataSet();
}

// Moves to collector's SubBands every band one level deeper that follows it,
// recursively, until a band of its own level or higher.
void CollectDetails(TxrBand* collector, std::vector<TxrBand*>& work, std::size_t from) {
  const int level = BandKindNumber(collector);
  if (level >= kDeepestDataKind) return;
  std::size_t i = from;
  while (i < work.size()) {
    TxrBand* band = work[i];
    const int kind = BandKindNumber(band);
    if (kind <= level) return;
    if (kind != level + 1) {
      ++i;
      continue;
    }
    work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
    if (HasData(band)) collector->SubBands.push_back(band);
    CollectDetails(band, work, i);
  }
}

// Titles, page and column headers and footers and overlays are shown where
// they stand, never crossed: objects moved out of them would be lost.
bool IsShownInPlace(const TxrBand* band) {
  return QList<int>{0, 2, 3, 15, 16, 17}.contains(BandKindNumber(band));
}

// Objects of a horizontal band that lie inside a vertical band move into it,
// their left relative to it; they print in each column the vertical band
// makes across the horizontal one.
void MoveCrossObjects(TxrBand* horizontal, const std::vector<TxrBand*>& verticals) {
  constexpr double kCrossTolerance = 0.0001;
  const std::vector<TxrComponent*> objects = horizontal->Objects();
  for (TxrComponent* object : objects) {
    for (TxrBand* vertical : verticals) {
      if (object->Left() < vertical->Left() - kCrossTolerance ||
          object->Left() + object->Width() > vertical->Left() + vertical->Width() + kCrossTolerance)
        continue;
      object->AttachToParent(vertical);
      object->SetOriginBand(horizontal);
      object->WriteLeft(object->Left() - vertical->Left());
      horizontal->HasCrossObjects = true;
      break;
    }
  }
  // Moved by an earlier run of the same report.
  for (TxrBand* vertical : verticals)
    for (const TxrComponent* object : vertical->Objects())
      if (object->OriginBand() == horizontal) horizontal->HasCrossObjects = true;
}

}  // namespace

void TxrEngine::PrepareBandTree(TxrReportPage* page, bool vertical) {
  page->ArrangeChildren();
  std::vector<TxrBand*>& masters = vertical ? page->VerticalMasterBands : page->MasterBands;
  masters.clear();
  std::vector<TxrBand*> work, verticals;
  for (TxrComponent* object : page->Objects())
    if (auto* band = dynamic_cast<TxrBand*>(object); band && band->Vertical) verticals.push_back(band);
  for (TxrComponent* object : page->Objects()) {
    auto* band = dynamic_cast<TxrBand*>(object);
    if (!band || band->Vertical != vertical) continue;
    band->SubBands.clear();
    band->HeaderBand = band->FooterBand = band->GroupBand = nullptr;
    band->HasCrossObjects = false;
    if (auto* data = dynamic_cast<TxrDataBand*>(band); data && !data->DataSet() && data->RowCount() > 0) {
      data->SetDataSet(data->RowDataSet());
      data->RowDataSet()->BeginRun();
    }
    if (!vertical && !IsShownInPlace(band)) MoveCrossObjects(band, verticals);
    const int kind = BandKindNumber(band);
    if (kind >= kFirstTreeKind && kind <= kLastTreeKind) work.push_back(band);
  }
  // Bands at the same position keep the order in which they were made; none is dropped.
  std::stable_sort(work.begin(), work.end(), [vertical](const TxrBand* a, const TxrBand* b) {
    return std::round((vertical ? a->Left() : a->Top()) * 100) < std::round((vertical ? b->Left() : b->Top()) * 100);
  });

  // Groups: a chain of headers belongs to the next data band; footers pair innermost first.
  std::vector<TxrBand*> openHeaders;
  for (std::size_t i = 0; i < work.size(); ++i) {
    if (BandKindNumber(work[i]) != kGroupHeaderKind || (i > 0 && BandKindNumber(work[i - 1]) == kGroupHeaderKind)) continue;
    TxrBand* first = work[i];
    std::size_t j = i;
    for (; j < work.size() && BandKindNumber(work[j]) == kGroupHeaderKind; ++j) first->SubBands.push_back(work[j]);
    while (j < work.size() && !IsDataKind(BandKindNumber(work[j]))) ++j;
    if (j < work.size())
      work[j]->GroupBand = first;
    else
      ReportBandError(QStringLiteral("enUnconnGroup"), first);
  }
  std::vector<TxrBand*> remaining;
  for (TxrBand* band : work) {
    const int kind = BandKindNumber(band);
    if (kind == kGroupHeaderKind) {
      openHeaders.push_back(band);
    } else if (kind == kGroupFooterKind) {
      if (openHeaders.empty()) {
        ReportBandError(QStringLiteral("enUnconnGFooter"), band);
      } else {
        openHeaders.back()->FooterBand = band;
        openHeaders.pop_back();
      }
    } else {
      remaining.push_back(band);
    }
  }
  work = remaining;

  // Headers and footers next to their data bands.
  remaining.clear();
  for (std::size_t i = 0; i < work.size(); ++i) {
    const int kind = BandKindNumber(work[i]);
    if (kind == kHeaderKind && i + 1 < work.size() && IsDataKind(BandKindNumber(work[i + 1]))) {
      work[i + 1]->HeaderBand = work[i];
    } else if (kind == kFooterKind && i > 0 && IsDataKind(BandKindNumber(work[i - 1]))) {
      work[i - 1]->FooterBand = work[i];
    } else if (kind == kHeaderKind || kind == kFooterKind) {
      ReportBandError(QStringLiteral("enUnconnHeader"), work[i]);
    } else {
      remaining.push_back(work[i]);
    }
  }
  work = remaining;

  // Masters and their details.
  for (std::size_t i = 0; i < work.size();) {
    if (BandKindNumber(work[i]) != kMasterKind) {
      ++i;
      continue;
    }
    TxrBand* master = work[i];
    work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
    if (HasData(master)) masters.push_back(master);
    CollectDetails(master, work, i);
  }
  for (TxrBand* band : work) ReportBandError(QStringLiteral("enBandPos"), band);
}
