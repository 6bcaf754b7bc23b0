// The loops over records: master, detail and deeper data bands, their headers
// and footers, groups, and data bands printed in several columns.
#include "xmlreport/engine/engine.h"

#include "platform/rtl/exceptions.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/prepared/preview_pages.h"

#include <algorithm>

namespace {

// Values of a group condition; values that do not compare (a text and a
// number) differ.
bool SameGroupValue(const Variant& a, const Variant& b) {
  try {
    return VarCompare(a, b) == 0;
  } catch (const Exception&) {
    // A failed comparison counts as a change of value, so a new group starts instead of the run
    // ending with an exception.
    return false;
  }
}

// The group headers over a data band, outermost first; empty when the band is not grouped. The
// callers rely on that order: headers are shown front to back, footers back to front.
std::vector<TxrBand*> GroupChain(const TxrBand* band) {
  return band->GroupBand ? band->GroupBand->SubBands : std::vector<TxrBand*>{};
}

}  // namespace

// Prints each data band in turn and calls itself for the detail bands of each printed record. CurY
// carries the position down through the levels. Bands without a data set are skipped, and a
// stopped report leaves after the footers of the band in progress.
void TxrEngine::RunBands(const std::vector<TxrBand*>& bands) {
  if (pages_->Terminated) return;
  int footerPosition = 0, rowPosition = 0;
  double rowTop = CurY;
  for (TxrBand* band : bands) {
    auto* data = static_cast<TxrDataBand*>(band);
    TxrDataSet* set = data->DataSet();
    if (!set) continue;
    const std::vector<TxrBand*> chain = GroupChain(data);
    set->BeforeFirst();
    set->First();
    data->GroupLine = data->RunningLine = 1;
    data->SetCurrentColumn(1);
    ResetSuppressValues(data);
    bool first = true;
    while (!set->Eof()) {
      // Looks ahead into the detail sets before anything is printed. A record that fails the test
      // is left out completely: it prints no header, raises no line number and adds nothing to the
      // aggregates.
      if (CanShow(data->SubBands, true, data->PrintIfDetailEmpty)) {
        if (first) {
          if (data->KeepTogether) StartKeep(data);
          if (data->KeepHeader && data->HeaderBand) StartKeep(data);
          ShowBand(data->HeaderBand);
          AddToHeaderList(data->HeaderBand);
        } else if (data->KeepTogether && chain.empty()) {
          // Without groups each record is a block of its own, closed at the end of its turn. With
          // groups the block opened at the first record is closed after the loop.
          StartKeep(data);
        }
        if (!chain.empty()) {
          if (first)
            ShowGroupHeaders(chain, 0, true);
          else
            CheckGroups(data, chain);
        }
        // Overwritten at each printed record, so after the loop it marks where the last one
        // begins. The footer's block starts there and takes that record along to a new page.
        if (data->KeepFooter) footerPosition = pages_->ObjectCount();
        // The first object of a row of columns: CheckBandColumns cuts from here when the whole row
        // must move.
        if (data->Columns > 1 && data->CurrentColumn() == 1) rowPosition = pages_->ObjectCount();
        rowTop = CurY;
        GroupLine = data->GroupLine;
        RunningLine = data->RunningLine;
        ShowBand(data);
        for (TObject* listener : NotifyList)
          if (auto* object = dynamic_cast<TxrComponent*>(listener)) object->EngineNotify(data);
        if (first && data->KeepHeader && data->HeaderBand) EndKeep(data);
        first = false;
        ++data->GroupLine;
        ++data->RunningLine;
        CheckBandColumns(data, rowPosition, rowTop);
        // Comes after CheckGroups, so the record that starts a new group is not added before the
        // old group's footers have been shown.
        aggregates_.AddValue(data);
        AddBandOutline(data);
        RunBands(data->SubBands);
        // Matches the item AddBandOutline added, so the detail records' items are placed before
        // the level is left.
        if (!data->OutlineText.isEmpty()) pages_->Outline().LevelUp();
      }
      // RunPage blocks keeping at the start of a page; once one record has been handled, blocks
      // may open again.
      keepBlocked_ = false;
      if (data->FooterAfterEach) ShowBand(data->FooterBand);
      if (chain.empty() && data->KeepTogether) EndKeep(data);
      set->Next();
      // GroupLine already counts the next record: with RowCount 3 and no groups it is 4 after the
      // third printed record, and the loop ends.
      if ((data->RowCount() != 0 && data->RowCount() < data->GroupLine) || pages_->Terminated) break;
    }
    // Closes a row whose last columns stayed empty. With 3 columns and 2 records in the row, CurY
    // would otherwise remain at the row's top and the footer would print over it.
    data->SetCurrentColumn(data->Columns);
    CheckBandColumns(data, rowPosition, rowTop);
    if (!chain.empty()) ShowLastGroupFooters(set, chain);
    // When no record was printed, no header was shown either, so the footer is left out too.
    if (!first) {
      RemoveFromHeaderList(data->HeaderBand);
      if (!data->FooterAfterEach) {
        if (data->KeepFooter) StartKeep(data, footerPosition);
        ShowBand(data->FooterBand);
        if (data->KeepFooter) EndKeep(data);
      }
      if (!chain.empty() && data->KeepTogether) EndKeep(data);
    }
    if (pages_->Terminated) return;
    keepBlocked_ = false;
  }
}

// The vertical bands across the current cross band: records left to right,
// with their headers, groups and footers, but no page or column handling.
void TxrEngine::RunVerticalBands(const std::vector<TxrBand*>& bands) {
  if (pages_->Terminated) return;
  for (TxrBand* band : bands) {
    auto* data = static_cast<TxrDataBand*>(band);
    TxrDataSet* set = data->DataSet();
    if (!set) continue;
    const std::vector<TxrBand*> chain = GroupChain(data);
    set->BeforeFirst();
    set->First();
    data->GroupLine = data->RunningLine = 1;
    ResetSuppressValues(data);
    bool first = true;
    while (!set->Eof()) {
      if (first) {
        ShowBand(data->HeaderBand);
        // Vertical headers go to the list of the current cross row, not to the one StartPage
        // reads.
        AddToHeaderList(data->HeaderBand);
      }
      if (!chain.empty()) {
        if (first)
          ShowGroupHeaders(chain, 0, true);
        else
          CheckGroups(data, chain);
      }
      GroupLine = data->GroupLine;
      RunningLine = data->RunningLine;
      ShowBand(data);
      first = false;
      ++data->GroupLine;
      ++data->RunningLine;
      aggregates_.AddValue(data);
      RunVerticalBands(data->SubBands);
      if (data->FooterAfterEach) ShowBand(data->FooterBand);
      set->Next();
      if ((data->RowCount() != 0 && data->RowCount() < data->GroupLine) || pages_->Terminated) break;
    }
    if (!chain.empty()) ShowLastGroupFooters(set, chain);
    if (!first) {
      RemoveFromHeaderList(data->HeaderBand);
      if (!data->FooterAfterEach) ShowBand(data->FooterBand);
    }
    if (pages_->Terminated) return;
  }
}

// Tells whether there is anything to print for these bands, and leaves their data sets on the
// first record as a side effect. With startsTrue an empty list of bands counts as printable, which
// suits a record without details; RunPageOnce passes false, so a page without master bands needs
// PrintIfEmpty.
bool TxrEngine::CanShow(const std::vector<TxrBand*>& bands, bool startsTrue, bool printIfEmpty) {
  if (printIfEmpty) return true;
  bool result = startsTrue && bands.empty();
  for (TxrBand* band : bands) {
    auto* data = static_cast<TxrDataBand*>(band);
    TxrDataSet* set = data->DataSet();
    if (!set) continue;
    set->BeforeFirst();
    // The script runs before First, so a change it makes to the detail set is in place when the
    // first record is looked up.
    report_->DoNotifyEvent(data, data->OnMasterDetail, false);
    set->First();
    // A positive result skips only the deeper test; the remaining sets still get their event and
    // are positioned.
    if (!result && !set->Eof()) result = CanShow(data->SubBands, true, data->PrintIfDetailEmpty);
  }
  return result;
}

void TxrEngine::ShowGroupHeaders(const std::vector<TxrBand*>& chain, int from, bool initial) {
  for (std::size_t i = static_cast<std::size_t>(from); i < chain.size(); ++i) {
    TxrBand* header = chain[i];
    if (initial) {
      header->GroupLine = header->RunningLine = 1;
      ResetSuppressValues(header);
    } else {
      ++header->GroupLine;
      // Zeroed here and raised to 1 when the loop reaches that level, so inner groups are numbered
      // afresh within each outer one. An inner header at GroupLine 5 and RunningLine 5 becomes 1
      // and 6.
      if (i + 1 < chain.size()) chain[i + 1]->GroupLine = 0;
      ++header->RunningLine;
    }
    GroupLine = header->GroupLine;
    RunningLine = header->RunningLine;
    report_->CurrentObjectName = header->Name();
    // Remembered for CheckGroups, which compares the next records with it.
    header->LastValue = report_->Calc(header->Condition);
    if (header->KeepTogether) StartKeep(header);
    ShowBand(header);
    AddBandOutline(header);
    AddToHeaderList(header);
  }
}

// A data set that can always step back (all of ours can) shows the footers
// of a group with that group's last record current.
void TxrEngine::CheckGroups(TxrDataBand* master, const std::vector<TxrBand*>& chain) {
  // The outermost changed level decides. If level 0 of three is unchanged and level 1 differs,
  // levels 2 and 1 show their footers, then 1 and 2 their headers, whether or not level 2 changed.
  for (std::size_t i = 0; i < chain.size(); ++i) {
    TxrBand* header = chain[i];
    report_->CurrentObjectName = header->Name();
    if (SameGroupValue(report_->Calc(header->Condition), header->LastValue)) continue;
    // An unfinished row of columns is closed first, so that the group footers stand below its
    // tallest column.
    master->SetCurrentColumn(master->Columns);
    CheckBandColumns(master, 0, 0);
    bool steppedBack = true;
    try {
      master->DataSet()->Prior();
    } catch (const Exception&) {
      steppedBack = false;
    }
    ShowGroupFooters(chain, static_cast<int>(i));
    // Only undone if Prior succeeded; otherwise this would skip a record.
    if (steppedBack) master->DataSet()->Next();
    ShowGroupHeaders(chain, static_cast<int>(i), false);
    master->GroupLine = 1;
    ResetSuppressValues(master);
    return;
  }
}

// When the loop ends, some data sets keep their last record current and
// others stand past it: the last group's footers show its last record in
// both cases, as every other group's footers show theirs.
void TxrEngine::ShowLastGroupFooters(TxrDataSet* set, const std::vector<TxrBand*>& chain) {
  TxrBand* inner = chain.back();
  report_->CurrentObjectName = inner->Name();
  // The innermost condition shows where the set stands: if it no longer gives the group's value,
  // the set is past the last record.
  bool steppedBack = !SameGroupValue(report_->Calc(inner->Condition), inner->LastValue);
  if (steppedBack) {
    try {
      set->Prior();
    } catch (const Exception&) {
      steppedBack = false;
    }
  }
  ShowGroupFooters(chain, 0);
  if (steppedBack) set->Next();
}

void TxrEngine::ShowGroupFooters(const std::vector<TxrBand*>& chain, int to) {
  for (int i = static_cast<int>(chain.size()) - 1; i >= to; --i) {
    TxrBand* header = chain[static_cast<std::size_t>(i)];
    ShowBand(header->FooterBand);
    if (!header->OutlineText.isEmpty()) pages_->Outline().LevelUp();
    // Removed after the footer, so that a page break caused by the footer still shows this group's
    // header again. The block is closed later still, to include the footer.
    RemoveFromHeaderList(header);
    if (header->KeepTogether) EndKeep(header);
  }
}

// Places the next cell of a multi-column band. With rowTop 100 and cells ending at 140 and 160,
// CurY returns to 100 after the first of two columns and goes to 160 after the second, the lowest
// bottom seen.
void TxrEngine::CheckBandColumns(TxrDataBand* band, int rowPosition, double rowTop) {
  if (band->Columns < 2) return;
  band->ColumnBottom = std::max(band->ColumnBottom, CurY);
  if (band->CurrentColumn() < band->Columns) {
    CurY = rowTop;
  } else if (band->ColumnBottom <= PageHeight - FooterReserve) {
    CurY = band->ColumnBottom;
  } else if (keeping_) {
    NewColumn();
  } else {
    // The row overflows: it moves whole to the next column or page.
    pages_->CutObjects(rowPosition);
    NewColumn();
    pages_->PasteObjects(CurX, CurY);
    // The objects were pasted at the new CurY, so the row's height is added: a bottom of 500 and a
    // top of 420 give 80.
    CurY += band->ColumnBottom - rowTop;
  }
  band->SetCurrentColumn(band->CurrentColumn() + 1);
}

// Called at the start of a band's run and of a group, so the first record there is not measured
// against a value from before.
void TxrEngine::ResetSuppressValues(TxrBand* band) {
  for (TxrComponent* object : band->Objects())
    if (auto* memo = dynamic_cast<TxrCustomMemoView*>(object)) memo->LastMemoValue = Variant::Null();
}
