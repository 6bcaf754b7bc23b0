// One band onto the prepared page: before-print events and data, stretching
// and shifting, the break when it does not fit, and splitting over pages.
#include "xmlreport/engine/engine.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/report_page.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/prepared/preview_pages.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Absorbs rounding in sums of coordinates, so that edges that merely touch do not count as
// overlapping.
constexpr double kTolerance = 0.0001;

// With a from 0 to 100 and b starting at 100, the first test is 100 < 99.9999, so neighbours side
// by side do not overlap.
bool OverlapsHorizontally(const TxrComponent* a, const TxrComponent* b) {
  return b->Left() < a->Left() + a->Width() - kTolerance && a->Left() + kTolerance < b->Left() + b->Width();
}

bool ResetsTotals(const TxrBand* band) {
  return band->InheritsFrom(QStringLiteral("TxrFooter")) || band->InheritsFrom(QStringLiteral("TxrGroupFooter")) ||
         band->InheritsFrom(QStringLiteral("TxrPageFooter")) || band->InheritsFrom(QStringLiteral("TxrReportSummary"));
}

double LowestBottom(const std::vector<TxrComponent*>& objects) {
  double bottom = 0;
  for (const TxrComponent* object : objects) bottom = std::max(bottom, object->Top() + object->Height());
  return bottom;
}

}  // namespace

// The keep opens before the band and closes after its whole chain of children, as each child shows
// its own child through the recursion.
void TxrEngine::ShowBand(TxrBand* band) {
  if (!band) return;
  if (band->KeepChild) StartKeep(band);
  DoShow(band);
  if (band->Child() && (band->Visible() || band->PrintChildIfInvisible)) ShowBand(band->Child());
  if (band->KeepChild) EndKeep(band);
}

void TxrEngine::DoShow(TxrBand* band) {
  if (band->HasCrossObjects) BeginCrossOutput(band);
  if (band->Vertical) return ShowVerticalBand(band);
  // The first row of a data band or group header does not start a new page; StartNewPage takes
  // effect from the second row on.
  const bool firstOfData = (dynamic_cast<TxrDataBand*>(band) || band->InheritsFrom(QStringLiteral("TxrGroupHeader"))) && band->RunningLine == 1;
  if (band->Visible() && band->StartNewPage && !redirect_ && !firstOfData) NewPage();
  PrepareBand(band);
  try {
    if (band->Visible()) PlaceBand(band);
  } catch (...) {
    // PrepareBand has begun output on the band and its objects, so this must be undone before the
    // exception goes on.
    UnprepareBand(band);
    throw;
  }
  UnprepareBand(band);
  // Totals are cleared after the after-print events, which can therefore still read them. This
  // happens for an invisible footer too.
  if (ResetsTotals(band)) aggregates_.Reset(band);
  if (band->Visible()) ShowSubreports(band);
}

void TxrEngine::PlaceBand(TxrBand* band) {
  auto* data = dynamic_cast<TxrDataBand*>(band);
  const bool multiColumn = data && data->Columns > 1;
  if (redirect_) {
    // A band of a sub-report printed on its parent: its objects join the parent band.
    for (TxrComponent* object : band->Objects()) {
      if (!object->Visible() || !dynamic_cast<TxrView*>(object) || object->AsSubreport()) continue;
      // A copy is needed because the sub-report's own object is filled again for its next row.
      // ShowPrintOnParentSubreports hands the copies to the parent band.
      std::unique_ptr<TxrComponent> copy(static_cast<TxrComponent*>(object->ClassInfo()->Create(nullptr)));
      copy->Assign(object);
      copy->SetBounds(CurX + object->Left(), CurY + object->Top(), object->Width(), object->Height());
      redirect_->push_back(std::move(copy));
    }
    CurY += band->Height();
    return;
  }
  // A data band with several columns does not break here. A band that may not split is placed
  // after NewColumn without a second test, even if it is taller than the space there.
  if (!multiColumn && FreeSpace() < band->Height()) {
    if (band->AllowSplit) return SplitBand(band);
    NewColumn();
  }
  // The null band of ShowPageObjects keeps its own position, so the page's loose objects stay
  // where they were designed.
  if (!band->InheritsFrom(QStringLiteral("TxrNullBand"))) {
    band->WriteLeft(multiColumn ? band->Left() + CurX : CurX);
    band->WriteTop(CurY);
  }
  WriteBand(band);
  CurY += band->Height();
}

void TxrEngine::WriteBand(TxrBand* band) {
  if (band->HasCrossObjects)
    OutputCrossPieces();
  else
    pages_->AddObject(band);
}

void TxrEngine::PrepareBand(TxrBand* band) {
  aggregateBand_ = band;
  report_->CurrentObjectName = band->Name();
  band->BeginOutput();
  report_->FireBeforePrint(band);
  // The event may just have hidden the band. Its objects have not begun output then, which is why
  // UnprepareBand skips them under the same test.
  if (!band->Visible()) return;
  const std::vector<TxrComponent*> objects = band->Objects();
  // Each object's kinds, found once: the band is prepared for every row.
  std::vector<TxrReportComponent*> printedObjects;
  std::vector<TxrStretcheable*> stretchingObjects;
  for (TxrComponent* object : objects) {
    printedObjects.push_back(object->AsPrinted());
    stretchingObjects.push_back(object->AsStretcheable());
  }
  // The before-print events of all objects run before any contents are loaded, so an event can
  // still hide or change an object that comes later or earlier in the list.
  for (TxrReportComponent* printed : printedObjects) {
    if (!printed) continue;
    report_->CurrentObjectName = printed->Name();
    printed->BeginOutput();
    report_->FireBeforePrint(printed);
  }
  bool printOnParent = false;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    TxrComponent* object = objects[i];
    TxrReportComponent* printed = printedObjects[i];
    if (!printed || !object->Visible()) continue;
    if (auto* subreport = object->AsSubreport()) printOnParent = printOnParent || subreport->PrintOnParent;
    report_->CurrentObjectName = object->Name();
    // The order matters: the event after loading may change the contents, and the height is
    // calculated from the result.
    printed->LoadContents();
    report_->DoNotifyEvent(printed, printed->OnAfterData, false);
    TxrStretcheable* stretching = stretchingObjects[i];
    if (!stretching || stretching->StretchMode == smDontStretch) continue;
    const double height = stretching->CalcHeight();
    if (height > object->Height()) {
      // Shifting comes before the new height is written, because ShiftObjects adds the growth to
      // the old height. Objects grow here but do not shrink.
      ShiftObjects(object, height - object->Height());
      object->WriteHeight(height);
    }
  }
  // Runs once the sub-reports have been shifted to their final tops and before the bottom is
  // measured, so the joined objects count towards a stretched band's height.
  if (printOnParent) ShowPrintOnParentSubreports(band);
  const double bottom = LowestBottom(band->Objects());
  if (band->Stretched) band->WriteHeight(bottom);
  report_->CurrentObjectName = band->Name();
  report_->DoNotifyEvent(band, band->OnAfterCalcHeight, false);
  for (TxrStretcheable* stretching : stretchingObjects)
    if (stretching && stretching->StretchMode == smMaxHeight) stretching->WriteHeight(bottom - stretching->Top());
}

void TxrEngine::UnprepareBand(TxrBand* band) {
  if (band->Visible()) {
    for (TxrComponent* object : band->Objects()) {
      auto* printed = object->AsPrinted();
      if (!printed) continue;
      report_->CurrentObjectName = object->Name();
      report_->FireAfterPrint(printed);
      printed->EndOutput();
    }
  }
  // The band ends after its objects, the reverse of the order in PrepareBand.
  report_->CurrentObjectName = band->Name();
  report_->FireAfterPrint(band);
  band->EndOutput();
  // Objects a print-on-parent sub-report added for this output go again.
  if (band->OwnObjectCount < 0) return;
  while (static_cast<int>(band->Objects().size()) > band->OwnObjectCount) delete band->Objects().back();
  // A negative count marks a band to which no sub-report has added objects; the loop above relies
  // on added objects standing at the end of the list.
  band->OwnObjectCount = -1;
}

// Each print-on-parent sub-report of the band runs its page inside the band:
// the objects of the bands it shows become the band's own for this output.
void TxrEngine::ShowPrintOnParentSubreports(TxrBand* band) {
  if (redirect_) return;  // not inside another one
  band->OwnObjectCount = static_cast<int>(band->Objects().size());
  std::vector<std::unique_ptr<TxrComponent>> copies;
  // While this is set, PlaceBand collects copies instead of writing to the prepared page, and
  // DoShow starts no new pages.
  redirect_ = &copies;
  const double savedX = CurX, savedY = CurY, savedBase = baseX_;
  const std::vector<TxrComponent*> objects = band->Objects();
  try {
    for (TxrComponent* object : objects) {
      auto* subreport = object->AsSubreport();
      if (!subreport || !subreport->Visible() || !subreport->PrintOnParent || !subreport->Page()) continue;
      baseX_ = savedBase + subreport->Left();
      CurX = savedX + subreport->Left();
      // Vertical positions are counted from the top of the parent band here, not from the top of
      // the page.
      CurY = subreport->Top();
      RunPage(subreport->Page());
    }
  } catch (...) {
    // The pointer refers to a local vector, so it must not outlive this call.
    redirect_ = nullptr;
    throw;
  }
  redirect_ = nullptr;
  CurX = savedX;
  CurY = savedY;
  baseX_ = savedBase;
  // The copies join after all the pages have run; the band then holds them until UnprepareBand
  // deletes everything beyond OwnObjectCount.
  for (auto& copy : copies) copy.release()->AttachToParent(band);
}

void TxrEngine::ShiftObjects(TxrComponent* object, double delta) {
  for (TxrComponent* other : object->Parent()->Objects()) {
    auto* view = dynamic_cast<TxrView*>(other);
    if (other == object || !view || view->ShiftMode == smDontShift) continue;
    // Affects just the objects that start lower and share some horizontal extent with the growing
    // one.
    if (other->Top() <= object->Top() || !OverlapsHorizontally(object, other)) continue;
    if (view->ShiftMode == smAlways) {
      ShiftObjects(other, 0);
      other->WriteTop(other->Top() + delta);
    } else if (object->Top() + object->Height() + delta > other->Top()) {
      // Moves the other object by the overlap alone, so a gap in between is used up first. With
      // top 0, height 20 and growth 30, an object at 40 moves by 10 to 50.
      const double d = object->Top() + object->Height() + delta - other->Top();
      // The recursion needs the old top, since it adds d itself; after WriteTop the move would
      // count twice.
      ShiftObjects(other, d);
      other->WriteTop(other->Top() + d);
    }
  }
}

// Prints the band in parts, each filling the space left on its page or
// column. An object taller than a whole page is cut at the page: every part
// prints at least one page of it, so the split always ends.
void TxrEngine::SplitBand(TxrBand* band) {
  const std::vector<TxrComponent*> all = band->Objects();
  std::vector<TxrComponent*> pending;
  std::vector<double> savedHeights(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Sub-reports take no part in the splitting and rejoin the band at the end; ShowSubreports
    // runs them afterwards.
    if (all[i]->InheritsFrom(QStringLiteral("TxrSubreport"))) continue;
    pending.push_back(all[i]);
    if (auto* stretching = all[i]->AsStretcheable()) stretching->StartParts();
    // From here on this is the height each object still has to print, reduced part by part.
    savedHeights[i] = all[i]->Height();
  }
  const auto savedHeight = [&](TxrComponent* object) -> double& {
    return savedHeights[static_cast<std::size_t>(std::find(all.begin(), all.end(), object) - all.begin())];
  };
  const auto detachAll = [&] {
    for (TxrComponent* object : band->Objects()) object->AttachToParent(nullptr);
  };
  // The band starts empty, so that during the loop its Objects() are exactly those of the current
  // part.
  detachAll();
  double space = std::max(0.0, FreeSpace());
  // An object at the top of a part that has the whole page to itself.
  // An object at the top of a part after a part that printed nothing (or at
  // the top of a page) can go nowhere better: it is cut where the space ends.
  bool lastPartEmpty = false;
  const auto freshPage = [&](double top) { return top <= kTolerance && (lastPartEmpty || CurY <= kTolerance); };
  while (!pending.empty() && !pages_->Terminated) {
    // Objects already pushed down in this part. An object below two cut ones is moved once, not
    // twice.
    std::vector<TxrComponent*> moved;
    for (std::size_t i = 0; i < pending.size();) {
      TxrComponent* object = pending[i];
      auto* stretching = object->AsStretcheable();
      const double top = object->Top();
      // Fits completely: it joins this part and leaves the pending list, so i already points to
      // the next object.
      if (space >= top + object->Height()) {
        object->AttachToParent(band);
        if (stretching) stretching->FitPart();
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (top < space) {
        const auto moveBelow = [&](double by, double from) {
          for (TxrComponent* other : pending) {
            if (other == object || other->Top() < from || !OverlapsHorizontally(object, other)) continue;
            if (std::find(moved.begin(), moved.end(), other) != moved.end()) continue;
            other->WriteTop(other->Top() + by);
            moved.push_back(other);
          }
        };
        if (stretching) {
          // The object gets the space that is left, and FitPart returns how much of it stays
          // unused because no further line fits.
          object->WriteHeight(space - top);
          const double unused = stretching->FitPart();
          // With space 100, top 40, height 200 and lines of 25, the part gets 60 and leaves 10
          // unused. An object at 240 moves to 250; after the break it stands at 150, right below
          // the remaining 150.
          moveBelow(unused, top + savedHeight(object));
          const bool nothingFits = std::abs(unused - object->Height()) < kTolerance;
          if (nothingFits && freshPage(top)) {
            // Not even one line fits a whole page: cut it at the page.
            object->AttachToParent(band);
            savedHeight(object) -= object->Height();
            if (savedHeight(object) <= kTolerance) {
              pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
              continue;
            }
          } else if (nothingFits) {
            // The object goes to the next part whole: a top equal to space becomes 0 there.
            object->WriteTop(space);
            object->WriteHeight(savedHeight(object));
          } else {
            object->AttachToParent(band);
            // The unused strip was not printed, so it is added back: 200 - 60 + 10 = 150. The
            // object stays pending although it is also in this part.
            savedHeight(object) = savedHeight(object) - object->Height() + unused;
          }
        } else if (freshPage(top)) {
          // Taller than a whole page and not stretchable: its top page-full prints here.
          object->AttachToParent(band);
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        } else {
          // With space 100, an object at 80 that is 50 high moves to 100, and one at 130 below it
          // moves to 150. In the next part they stand at 0 and 50, as close as before.
          moveBelow(space - top, top + object->Height());
          object->WriteTop(space);
        }
      }
      ++i;
    }
    band->WriteHeight(LowestBottom(band->Objects()));
    // Bottom alignment and maximum height wait for the last part, because the height they depend
    // on is known only there.
    if (pending.empty()) {
      for (TxrComponent* object : band->Objects()) {
        auto* view = dynamic_cast<TxrView*>(object);
        if (view && view->Align == baBottom) object->WriteTop(band->Height() - object->Height());
        auto* stretching = object->AsStretcheable();
        if (stretching && stretching->StretchMode == smMaxHeight) object->WriteHeight(band->Height() - object->Top());
      }
    }
    band->WriteLeft(CurX);
    band->WriteTop(CurY);
    pages_->AddObject(band);
    // Must be read before detachAll empties the band. It lets freshPage cut an object that gained
    // nothing from the last break, which keeps the loop moving forward.
    lastPartEmpty = band->Objects().empty();
    if (pending.empty()) {
      CurY += band->Height();
    } else {
      NewColumn();
    }
    detachAll();
    for (TxrComponent* object : pending) {
      auto* stretching = object->AsStretcheable();
      // Tops become relative to the next part. A cut object began above it, so its negative top is
      // raised to 0. The old space is needed here and is renewed after the loop.
      object->WriteTop(stretching ? std::max(0.0, object->Top() - space) : object->Top() - space);
      if (stretching) object->WriteHeight(savedHeight(object));
    }
    space = std::max(0.0, FreeSpace());
  }
  // Puts every object back in its original order, also when the loop was left early through
  // Terminated.
  for (TxrComponent* object : all) object->AttachToParent(band);
}

// Each sub-report of the band runs its page from the band's place; output
// goes on below the one that ended furthest (page, then column, then height).
void TxrEngine::ShowSubreports(TxrBand* band) {
  const int savedPage = pages_->CurPage, savedColumn = CurColumn;
  const double savedX = CurX, savedY = CurY, savedBase = baseX_;
  bool ran = false;
  int endPage = 0, endColumn = 0;
  double endY = 0;
  for (TxrComponent* object : band->Objects()) {
    auto* subreport = object->AsSubreport();
    if (!subreport || !subreport->Visible() || subreport->PrintOnParent || !subreport->Page()) continue;
    // Each sub-report starts again from the page, column and position of the band, so several of
    // them can stand side by side.
    pages_->CurPage = savedPage;
    CurColumn = savedColumn;
    baseX_ = savedBase + subreport->Left();
    CurX = savedX + subreport->Left();
    // CurY was already moved below the band, so its height is taken off again: 140 - 40 + 10
    // starts at 110.
    CurY = savedY - band->Height() + subreport->Top();
    RunPage(subreport->Page());
    // A sub-report ending on page 3 at 50 counts as further than one ending on page 2 at 900.
    const bool further = !ran || pages_->CurPage > endPage || (pages_->CurPage == endPage && CurColumn > endColumn) ||
                         (pages_->CurPage == endPage && CurColumn == endColumn && CurY > endY);
    if (further) {
      endPage = pages_->CurPage;
      endColumn = CurColumn;
      endY = CurY;
    }
    ran = true;
  }
  if (!ran) return;
  pages_->CurPage = endPage;
  CurColumn = endColumn;
  CurX = savedBase + (endColumn > 1 ? ColumnOffset(endColumn) : 0);
  CurY = endY;
  baseX_ = savedBase;
}

void TxrEngine::ShowPageObjects() {
  auto holder = std::make_unique<TxrNullBand>(nullptr);
  // Collected first, because moving the objects changes the page's own list.
  std::vector<TxrComponent*> moved;
  for (TxrComponent* object : currentPage_->Objects())
    if (!dynamic_cast<TxrBand*>(object)) moved.push_back(object);
  if (moved.empty()) return;
  // The objects are lent to a local band so that they print through the same events and data
  // loading as band objects. They must return to the page before the holder is destroyed, on an
  // exception as well.
  for (TxrComponent* object : moved) object->AttachToParent(holder.get());
  try {
    ShowBand(holder.get());
  } catch (...) {
    for (TxrComponent* object : moved) object->AttachToParent(currentPage_);
    throw;
  }
  for (TxrComponent* object : moved) object->AttachToParent(currentPage_);
}
