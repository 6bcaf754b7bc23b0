// Page forming: one template page turned into prepared pages.
//
// Invariants of a build:
//  1. Output positions are report pixels of the output page. CurrentY is
//     where the next band starts; BottomY is the lowest y a band may reach:
//     the bottom margin less the page footer's height, so that the footer
//     always has its room.
//  2. RunState().PageNumber is the index, in the running report's prepared
//     pages, of the page bands write into: the last page, except while page
//     footers are written onto the pages a band broke away from.
//  3. From PrepareRun on, every object placed in a band holds its top
//     relative to the band; the report reloads its template after a build.
//  4. A band breaks the page before it prints when it does not fit (a band
//     that may be broken splits instead); no other code starts a page.
//  5. A header or data band waits in the pending list until a record below
//     it prints, so that a master without detail records prints nothing
//     (unless it has PrintIfSubsetEmpty).
//  6. A run-time band exists for every type; only bands in use print.
//  7. Page columns fill top to bottom, left to right, each from ColumnTop;
//     a band that does not fit moves to the next column before the next page.
//  8. A band too tall for the room left breaks the page (or column) only when
//     it holds more than its headers; otherwise it prints there, clipped, so
//     that no blank page is left and no loop adds pages without end.
//  9. A data band's walk moves on: after a record printed, its data set has
//     ended or stands on a later record, and the group test leaves it where
//     it found it. A build that breaks this, or adds page after page without
//     a record, stops with an error (TbrBuildProgress).
// 10. No break starts while a page's own bands print (TbrPageFrameScope): a
//     page header that asks for a new page or is taller than the page, or a
//     repeated header that does not fit, prints once on the page it heads,
//     clipped, instead of starting pages from inside the break without end.
#include "report/engine/page_forming.h"

#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "report/data/report_dataset.h"
#include "report/engine/band.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/script_interpreter.h"
#include "report/expression/parser.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"

#include <algorithm>

namespace {

// The data band of each level 1-3 (index 0 unused).
constexpr int DataBandType[] = {btNone, btMasterData, btDetailData, btSubDetailData};

// The bands whose aggregates a data band of each level keeps.
const std::vector<int>& AggregateShowingTypes(int level) {
  static const std::vector<int> master{btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter,
                                       btReportSummary};
  static const std::vector<int> detail{btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter,
                                       btGroupFooter, btReportSummary};
  static const std::vector<int> subDetail{btPageFooter,    btColumnFooter, btMasterFooter, btDetailFooter,
                                          btSubDetailFooter, btGroupFooter, btReportSummary};
  return level == 1 ? master : level == 2 ? detail : subDetail;
}

void ClearLastPrintedTexts(const TbrBand& band) {
  for (TbrView* object : band.Objects)
    if (auto* memo = dynamic_cast<TbrMemoView*>(object)) memo->LastPrintedText.clear();
}

}  // namespace

TbrPageFrameScope::TbrPageFrameScope() { ++RunState().PageFrameDepth; }
TbrPageFrameScope::~TbrPageFrameScope() { --RunState().PageFrameDepth; }
bool TbrPageFrameScope::Active() { return RunState().PageFrameDepth > 0; }

TbrPageRun::TbrPageRun(TbrReport& report, TbrPage& page) : Report(report), Page(page) {
  for (int type = 0; type < BandTypeCount; ++type) bands_[type] = std::make_unique<TbrBand>(type, *this);
}

TbrPageRun::~TbrPageRun() = default;

// --- Linking bands ---

void TbrPageRun::PrepareRun() {
  RunState().CurrentPage = &Page;
  LinkBands();
  for (int level = 1; level <= 3; ++level)
    if (bands_[DataBandType[level]]->InUse()) deepestLevel_ = level;
}

void TbrPageRun::LinkBands() {
  TStringList errors;  // an object whose script does not compile builds without it
  for (int i = 0; i < Page.Count(); ++i) {
    TbrView* object = Page.Object(i);
    object->PreparedPageMode = true;
    object->Selected = object->TypeCode != brtype::Band;  // not yet placed
    object->ParentBand = nullptr;
    ScriptInterpreter().CompileScript(*object->Script, *object->Script, errors);
    if (auto* subReport = dynamic_cast<TbrSubReportView*>(object))
      if (TbrPageRun* shown = Report.RunOfPage(subReport->SubPage)) shown->Skip = true;
  }
  LinkCrossBands();
  std::vector<int> types;
  for (int type = 0; type <= btGroupFooter; ++type) types.push_back(type);
  types.push_back(btChild);
  for (int type : types) {
    TbrBand* last = nullptr;
    for (int i = 0; i < Page.Count(); ++i) {
      auto* view = dynamic_cast<TbrBandView*>(Page.Object(i));
      if (!view || view->GetBandType() != type) continue;
      TbrBand* band = bands_[type].get();
      if (last) {
        last->Next = std::make_unique<TbrBand>(type, *this);
        last->Next->Prev = last;
        band = last->Next.get();
      }
      band->View = view;
      band->Y = view->Top;
      band->Height = view->Height;
      band->Flags = view->Flags;
      band->Visible = view->Visible;
      band->Name = view->Name;
      ScriptInterpreter().CompileScript(*view->Memo, *band->Script, errors);
      band->SetDataSource(view->DataSource());
      PlaceObjects(*band);
      last = band;
    }
    SortChain(type);
  }
  TbrBand& rest = *bands_[btNone];
  for (int i = 0; i < Page.Count(); ++i) {
    TbrView* object = Page.Object(i);
    if (object->Selected) {
      object->Selected = false;
      object->ParentBand = &rest;
      rest.Objects.push_back(object);
    }
  }
  LinkHeadersAndFooters();
  LinkGroups();
  LinkCrossDataSets();
  for (const auto& slot : bands_)
    for (TbrBand* band = slot.get(); band; band = band->Next.get())
      if (band->View && !band->View->ChildBand.isEmpty()) LinkChild(*band);
}

// A child chain that leads back to the band would print without end: the
// link that closes it is left out.
void TbrPageRun::LinkChild(TbrBand& band) {
  TbrBand* child = FindBandByName(band.View->ChildBand);
  for (TbrBand* next = child; next; next = next->Child)
    if (next == &band) return;
  band.Child = child;
}

// Cross bands are columns: every object wholly inside one belongs to it and
// stays unplaced, so that a horizontal band takes it as a cell too.
void TbrPageRun::LinkCrossBands() {
  for (int i = 0; i < Page.Count(); ++i) {
    auto* view = dynamic_cast<TbrBandView*>(Page.Object(i));
    if (!view || !view->IsCrossBand()) continue;
    TbrBand& band = *bands_[view->GetBandType()];
    band.View = view;
    band.X = view->Left;
    band.Width = view->Width;
    band.Flags = view->Flags;
    band.Visible = view->Visible;
    band.Name = view->Name;
    band.SetDataSource(view->DataSource());
    view->ParentBand = nullptr;
  }
  for (int type : {btCrossHeader, btCrossData, btCrossFooter}) {
    TbrBand& band = *bands_[type];
    if (!band.View) continue;
    for (int i = 0; i < Page.Count(); ++i) {
      TbrView* object = Page.Object(i);
      if (!object->Selected || object->ParentBand || object->Left < band.X ||
          object->Left + object->Width > band.X + band.Width)
        continue;
      object->Left -= band.X;
      object->ParentBand = &band;
      band.Objects.push_back(object);
    }
  }
}

// A cross data source "Band=DataSet;..." gives each named band its own columns.
void TbrPageRun::LinkCrossDataSets() {
  const TbrBand& cross = *bands_[btCrossData];
  if (!cross.View || !cross.View->DataSource().contains(u';')) return;
  for (const QString& pair : cross.View->DataSource().split(u';', Qt::SkipEmptyParts)) {
    const int equals = pair.indexOf(u'=');
    if (equals < 0) continue;
    const QString bandName = pair.left(equals).trimmed();
    const QString dataSetName = pair.mid(equals + 1).trimmed();
    for (int type = btMasterHeader; type <= btChild; ++type)
      for (TbrBand* band = bands_[type].get(); band; band = band->Next.get()) {
        if (!band->View || band->CrossDataSet || band->Name.compare(bandName, Qt::CaseInsensitive) != 0) continue;
        band->CrossDataSet = Report.FindOrCreateDataset(dataSetName, band->OwnsCrossDataSet);
        if (band->CrossDataSet) band->CrossDataSet->Init();
      }
  }
}

void TbrPageRun::PlaceObjects(TbrBand& band) {
  // Plain objects first, then cross cells, then sub-reports; only the top edge decides.
  enum Pass { Plain, CrossCells, SubReports };
  for (Pass pass : {Plain, CrossCells, SubReports})
    for (int i = 0; i < Page.Count(); ++i) {
      TbrView* object = Page.Object(i);
      if (!object->Selected || object->Top < band.Y || object->Top > band.Y + band.Height) continue;
      const bool subReport = object->TypeCode == brtype::SubReport;
      const bool cell = object->ParentBand != nullptr;
      if ((pass == Plain && (cell || subReport)) || (pass == CrossCells && !cell) ||
          (pass == SubReports && (cell || !subReport)))
        continue;
      object->Top -= band.Y;
      if (!cell) object->ParentBand = &band;
      object->Selected = false;
      band.Objects.push_back(object);
    }
}

void TbrPageRun::SortChain(int type) {
  std::vector<std::unique_ptr<TbrBand>> chain;
  for (std::unique_ptr<TbrBand> band = std::move(bands_[type]); band;) {
    std::unique_ptr<TbrBand> next = std::move(band->Next);
    chain.push_back(std::move(band));
    band = std::move(next);
  }
  std::stable_sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a->Y < b->Y; });
  for (std::size_t i = chain.size(); i-- > 1;) {
    chain[i]->Prev = chain[i - 1].get();
    chain[i - 1]->Next = std::move(chain[i]);
  }
  chain.front()->Prev = nullptr;
  bands_[type] = std::move(chain.front());
}

void TbrPageRun::LinkHeadersAndFooters() {
  for (int level = 1; level <= 3; ++level) {
    const int data = DataBandType[level];
    for (TbrBand* header = bands_[data - 1].get(); header && header->View; header = header->Next.get())
      for (TbrBand* band = bands_[data].get(); band && band->View; band = band->Next.get())
        if (band->Y > header->Y + header->Height) {
          if (!band->Header) {
            band->Header = header;
            header->DataBand = band;
          }
          break;
        }
    for (TbrBand* footer = bands_[data + 1].get(); footer && footer->View; footer = footer->Next.get()) {
      TbrBand* above = nullptr;
      for (TbrBand* band = bands_[data].get(); band && band->View; band = band->Next.get())
        if (band->Y < footer->Y) above = band;
      if (above && !above->Footer) {
        above->Footer = footer;
        footer->DataBand = above;
      }
    }
  }
}

void TbrPageRun::LinkGroups() {
  TbrBand* header = bands_[btGroupHeader].get();
  while (header->Next) header = header->Next.get();
  for (TbrBand* footer = bands_[btGroupFooter].get(); header && header->View && footer && footer->View;
       header = header->Prev, footer = footer->Next.get())
    header->Footer = footer;
  TbrBand* master = bands_[btMasterData].get();
  if (!master->View) return;
  for (TbrBand* group = bands_[btGroupHeader].get(); group && group->View; group = group->Next.get()) {
    const QString owner = group->View->Master.isEmpty() ? master->Name : group->View->Master;
    TbrBand* data = FindBandByName(owner);
    if (!data) continue;
    group->DataBand = data;
    group->PrevGroup = data->LastGroup;
    if (data->LastGroup)
      data->LastGroup->NextGroup = group;
    else
      data->FirstGroup = group;
    data->LastGroup = group;
  }
}

TbrBand* TbrPageRun::FindBandByName(const QString& name) const {
  for (const auto& slot : bands_)
    for (TbrBand* band = slot.get(); band; band = band->Next.get())
      if (band->View && band->Name.compare(name, Qt::CaseInsensitive) == 0) return band;
  return nullptr;
}

// --- Aggregate pre-scan ---

void TbrPageRun::PrescanObjects() {
  TbrRunState& state = RunState();
  state.CurrentPage = &Page;
  state.PrescanMode = true;
  try {
    BindDataFields();
    for (int level = 1; level <= 3; ++level)
      for (TbrBand* data = bands_[DataBandType[level]].get(); data && data->DataSet; data = data->Next.get()) {
        state.PrescanDataBand = data;
        for (int type : AggregateShowingTypes(level))
          for (TbrBand* band = bands_[type].get(); band; band = band->Next.get()) {
            band->PrescanAggregates();
            if (band->Child) band->Child->PrescanAggregates();
          }
      }
    if (bands_[btCrossData]->InUse()) {
      state.PrescanDataBand = bands_[btCrossData].get();
      bands_[btCrossFooter]->PrescanAggregates();
    }
  } catch (const Exception& e) {
    ReportExpressionError(e.Message());
  }
  state.PrescanMode = false;
  state.PrescanDataBand = nullptr;
}

// An object whose memo is one bracketed name of a field shows that field:
// a picture loads it, a memo of a blob field takes its text.
void TbrPageRun::BindDataFields() {
  for (int i = 0; i < Page.Count(); ++i) {
    TbrView* object = Page.Object(i);
    QString text = object->Memo->Text().trimmed();
    const bool textOnly = object->TypeCode == brtype::Memo && (object->Flags & mfTextOnly);
    if (text.size() <= 2 || !text.startsWith(u'[') || textOnly) continue;
    text = text.left(text.lastIndexOf(u']')).mid(1);
    object->BlobDataSet = nullptr;
    object->BlobFieldName.clear();
    RunState().CurrentBand = object->ParentBand;
    if (TField* field = Report.DataDictionary().FieldOf(text)) {
      object->BlobDataSet = field->DataSet();
      object->BlobFieldName = field->FieldName();
    }
  }
  RunState().CurrentBand = nullptr;
}

void TbrPageRun::RewindDataSets() {
  for (const auto& slot : bands_)
    if (slot->DataSet) slot->DataSet->First();
}

// --- Forming output pages ---

bool TbrPageRun::PageIsEmpty() {
  TbrDataset* data = bands_[btMasterData]->DataSet;
  if (!data) return true;
  try {
    data->First();
    return data->Eof();
  } catch (const Exception&) {
    return true;
  }
}

void TbrPageRun::ShowBand(TbrBand* band) {
  if (!band || !band->InUse()) return;
  if (RecordMode)
    Record(band, Show);
  else
    band->Print();
}

void TbrPageRun::BuildPage() {
  TbrRunState& state = RunState();
  state.CurrentPage = &Page;
  if (!Report.PrintIfEmpty && PageIsEmpty()) {
    if (state.AppendPage) ++state.PageNumber;
    return;
  }
  NoRepeatHeader = false;
  if (RecordMode) {
    ClearRecording();
    pending_.clear();
    RunBandLevel(1);
    RecordMode = false;
    return;
  }
  Report.RunPageScript(Page);
  if (state.AppendPage && state.AppendTop >= state.AppendBottom) {
    state.AppendPage = false;  // the page before left no room
    state.FootersPrinted = false;
    state.PageNumber = Report.Running().EMFPages.Count();
  }
  BottomY = state.AppendPage && state.FootersPrinted ? state.AppendBottom : FullPageBottom();
  CurrentColumn = 0;
  XOffset = Page.LeftMargin();
  if (state.AppendPage) {
    CurrentY = PageStartY = state.AppendTop;
  } else {
    Report.AddOutputPage(Page);
    state.PageNumber = Report.Running().EMFPages.Count() - 1;
    CurrentY = PageStartY = Page.TopMargin();
    const TbrPageFrameScope frame;
    ShowBand(bands_[btOverlay].get());
    ShowBand(bands_[btNone].get());
  }
  const bool manual = static_cast<bool>(Report.OnManualBuild);
  const int titlePage = state.PageNumber;
  if (!manual) ShowBand(bands_[btReportTitle].get());
  ColumnTop = CurrentY;
  if (state.PageNumber == titlePage) {
    const TbrPageFrameScope frame;
    TbrBand* header = bands_[btPageHeader].get();
    if (header->Flags & bfOnFirstPage) ShowBand(header);
    ColumnTop = CurrentY;
    ShowBand(bands_[btColumnHeader].get());
  }
  CurrentColumn = 0;
  LastBand = nullptr;
  if (manual) {
    Report.OnManualBuild(&Page);
  } else {
    pending_.clear();
    RunBandLevel(1);
    NoRepeatHeader = true;
    TbrBand& columnFooter = *bands_[btColumnFooter];
    ShowBand(&columnFooter);
    const int columnFooterHeight = columnFooter.Height;
    columnFooter.Height = 0;  // the summary may use the column footer's room
    ShowBand(bands_[btReportSummary].get());
    columnFooter.Height = columnFooterHeight;
    NoRepeatHeader = false;
  }
  // A page that used columns leaves no room for the next page to continue on.
  state.AppendTop = CurrentColumn > 0 ? BottomY : CurrentY;
  state.AppendBottom = BottomY;
  CurrentColumn = 0;
  XOffset = Page.LeftMargin();
  TbrBand& footer = *bands_[btPageFooter];
  const int last = state.PageNumber;
  state.FootersPrinted = false;
  if (!manual && ((footer.Flags & bfOnLastPage) || (last == 0 && (footer.Flags & bfOnFirstPage)))) {
    const std::uint16_t flags = footer.Flags;
    footer.Flags |= bfOnFirstPage;
    state.FootersPrinted = footer.InUse();
    if (footer.InUse()) PrintPageFooters();  // tells the end of every page it completes
    footer.Flags = flags;
  }
  if (!state.FootersPrinted) Report.NotifyEndPage(last);
  state.PageNumber = last + 1;
  LastBand = nullptr;
}

int TbrPageRun::FullPageBottom() const {
  const TbrBand& pageFooter = *bands_[btPageFooter];
  return Page.BottomMargin() - (pageFooter.InUse() ? pageFooter.Height : 0);
}

void TbrPageRun::AddPending(TbrBand* band) {
  if (band) pending_.push_back(band);
}

void TbrPageRun::FlushPending() {
  std::vector<TbrBand*> bands;
  bands.swap(pending_);
  for (TbrBand* band : bands) ShowBand(band);
}

void TbrPageRun::DropLastPending() {
  if (!pending_.empty()) pending_.pop_back();
}

void TbrPageRun::ShowGroupHeaders(TbrBand* group) {
  for (; group; group = group->NextGroup) {
    ++group->GroupLine;
    ++group->ReportLine;
    AddPending(group);
  }
}

TbrBand* TbrPageRun::ChangedGroup(TbrBand& data) {
  for (TbrBand* group = data.FirstGroup; group; group = group->NextGroup) {
    if (data.DataSet->Eof() || !group->GroupStarted) return group;
    const Variant now = ExpressionParser().EvaluatePostfix(group->GroupCondition);
    if (VarCompareValue(now, group->LastGroupValue) != vrEqual) return group;
  }
  return nullptr;
}

// The footers of the groups from the band's last back to the changed one
// print, then the groups from the changed one start again unless the data
// ended. The footers show the last record of the groups that end: the data
// set steps back for them and forward again to the record it stood on.
void TbrPageRun::EndGroups(TbrBand& band, TbrBand& changed) {
  TbrDataset& data = *band.DataSet;
  const bool atEnd = data.Eof();
  bool movedBack = true;
  try {
    data.Prior();
  } catch (const Exception&) {
    movedBack = false;
  }
  for (TbrBand* group = band.LastGroup; group && group != &changed; group = group->PrevGroup) {
    AddPending(group->Footer);
    group->GroupLine = 0;
    if (group->Footer) group->Footer->GroupLine = 0;
  }
  AddPending(changed.Footer);
  FlushPending();
  if (movedBack) data.Next();
  if (atEnd) return;
  if ((changed.Flags & bfFormNewPage) && changed.Visible) StartNewPage();
  ShowGroupHeaders(&changed);
  band.GroupLine = 0;
}

void TbrPageRun::RunBandLevel(int level) {
  for (TbrBand* band = bands_[DataBandType[level]].get(); band; band = band->Next.get()) {
    if (!band->DataSet || !band->InUse()) continue;
    TbrDataset& data = *band->DataSet;
    data.First();
    if (RecordMode) Record(band, First);
    band->GroupLine = band->ReportLine = 1;
    ClearLastPrintedTexts(*band);
    for (TbrBand* group = band->FirstGroup; group; group = group->NextGroup) {
      group->GroupLine = group->ReportLine = 0;
      group->GroupStarted = false;
      ClearLastPrintedTexts(*group);
    }
    if (data.Eof()) continue;
    ShowGroupHeaders(band->FirstGroup);
    AddPending(band->Header);
    if (band->Footer) band->Footer->ResetAggregates();
    while (!data.Eof() && !Report.Running().Terminated) {
      AddPending(band);
      const bool printIfSubsetEmpty = band->Flags & bfPrintIfSubsetEmpty;
      if (printIfSubsetEmpty) FlushPending();
      bool shown = true;
      if (level < deepestLevel_) {
        RunBandLevel(level + 1);
        if (!pending_.empty()) {
          if (printIfSubsetEmpty) {
            FlushPending();
          } else {
            DropLastPending();
            shown = false;
          }
        }
      } else {
        FlushPending();
      }
      const int printedAt = data.Position();
      data.Next();
      if (TbrBand* changed = ChangedGroup(*band)) EndGroups(*band, *changed);
      if (!data.Eof()) RunState().Progress.WalkMoved(band->Name, printedAt, data.Position());  // invariant 9
      if (RecordMode) {
        Record(band, NextRecord);
      } else if (shown) {
        ++RecordPosition;
        ++band->ReportLine;
        ++band->GroupLine;
        if (!data.Eof() && (band->Flags & bfFormNewPage) && band->Visible) StartNewPage();
      }
    }
    if (pending_.empty())
      ShowBand(band->Footer);
    else
      DropLastPending();
  }
}

bool TbrPageRun::StartNewPage() {
  if (TbrPageFrameScope::Active()) return false;
  const TbrPageFrameScope frame;
  BeginNextPage();
  return true;
}

void TbrPageRun::BeginNextPage() {
  TbrRunState& state = RunState();
  if (!NoRepeatHeader) ShowBand(bands_[btColumnFooter].get());
  PrintPageFooters();
  BottomY = FullPageBottom();
  Report.AddOutputPage(Page);
  state.AppendPage = false;
  state.PageNumber = Report.Running().EMFPages.Count() - 1;
  ShowBand(bands_[btOverlay].get());
  CurrentY = Page.TopMargin();
  ShowBand(bands_[btPageHeader].get());
  ColumnTop = CurrentY;
  ShowBand(bands_[btColumnHeader].get());
  PageStartY = CurrentY;
  Report.ShowProgressStep();
}

int TbrPageRun::ColumnCount() const { return std::max(Page.Columns, 1); }

int TbrPageRun::ColumnWidth() const {
  return (Page.RightMargin() - Page.LeftMargin() - (ColumnCount() - 1) * Page.ColumnGap) / ColumnCount();
}

bool TbrPageRun::StartNewColumn(TbrBand& cause) {
  if (TbrPageFrameScope::Active()) return false;
  const TbrPageFrameScope frame;
  if (CurrentColumn < ColumnCount() - 1) {
    ShowBand(bands_[btColumnFooter].get());
    ++CurrentColumn;
    XOffset += ColumnWidth() + Page.ColumnGap;
    CurrentY = ColumnTop;
    ShowBand(bands_[btColumnHeader].get());
    PageStartY = CurrentY;
  } else {
    BeginNextPage();
  }
  RepeatHeaders(cause);
  PageStartY = CurrentY;
  return true;
}

void TbrPageRun::RepeatHeaders(TbrBand& cause) {
  if (NoRepeatHeader) return;
  for (TbrBand* group = bands_[btGroupHeader].get(); group && group != &cause; group = group->Next.get())
    if (group->Flags & bfRepeatHeader) {
      group->NoReset = true;  // a repeated header keeps the sums running
      ShowBand(group);
      group->NoReset = false;
    }
  if (cause.IsDataBand() && cause.Header && (cause.Header->Flags & bfRepeatHeader)) ShowBand(cause.Header);
}

void TbrPageRun::PrintPageFooters() {
  TbrRunState& state = RunState();
  const TbrPageFrameScope frame;
  CurrentColumn = 0;
  XOffset = Page.LeftMargin();
  TbrBand* footer = bands_[btPageFooter].get();
  // The first page has a footer only when asked; it ends like any other.
  const bool footers = state.PageNumber != 0 || (footer->Flags & bfOnFirstPage);
  for (; state.PageNumber < Report.Running().EMFPages.Count(); ++state.PageNumber) {
    if (state.AppendPage && state.FootersPrinted) continue;  // the page this one continues has its footer
    Report.NotifyEndPage(state.PageNumber);
    if (footers) ShowBand(footer);
  }
  state.PageNumber = Report.Running().EMFPages.Count();
}

// --- Sub-report pages ---

bool TbrPageRun::ReplayRecording() {
  for (; replayPosition_ < recording_.size(); ++replayPosition_) {
    auto [band, action] = recording_[replayPosition_];
    switch (action) {
      case Show:
        if (InterruptedBand) {
          InterruptedBand->ContinueSubReports();
          if (InterruptedBand) return false;
        } else if (band->Print()) {
          return false;  // the band did not fit: it prints again on the next page
        }
        break;
      case First:
        band->DataSet->First();
        band->GroupLine = 1;
        ClearLastPrintedTexts(*band);
        break;
      case NextRecord:
        band->DataSet->Next();
        RunState().Progress.RecordReached();
        ++band->ReportLine;
        ++band->GroupLine;
        break;
    }
  }
  return true;
}

void TbrPageRun::ClearRecording() {
  recording_.clear();
  replayPosition_ = 0;
}
