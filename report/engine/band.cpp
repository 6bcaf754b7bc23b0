// Band printing: measuring, stretching, page breaks, split drawing across
// pages, and the aggregate store. Positions follow the invariants written at
// the top of page_forming.cpp.
#include "report/engine/band.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/page_forming.h"
#include "report/engine/report.h"
#include "report/engine/script_interpreter.h"
#include "report/expression/function_splitter.h"
#include "report/expression/parser.h"
#include "report/objects/band_view.h"
#include "report/objects/stretcheable.h"
#include "report/objects/sub_report_view.h"
#include "report/objects/view_bounds.h"

#include <algorithm>
#include <cstdint>

namespace {

// A minimum starts far above ordinary values so that the first record replaces it; a start at 0
// would hide a smallest value of, say, 5.
constexpr double MinStart = 1e300;

TbrStretcheable* AsStretcheable(TbrView* object) { return dynamic_cast<TbrStretcheable*>(object); }

Variant StartValue(TbrAggregateKind kind) { return kind == akMin ? Variant(MinStart) : Variant(0); }

// Null and empty values count as 0 in sums and comparisons, so a MIN over 5, Null and 7 gives 0,
// not 5.
Variant ZeroForNull(const Variant& value) { return VarIsNull(value) || VarIsEmpty(value) ? Variant(0) : value; }

// Exit runs for every data set, but only an owned one is deleted, because the others belong to
// someone else. The exception is swallowed because the band's destructor calls this, and one
// leaving a destructor would end the program.
void ReleaseDataSet(TbrDataset* dataSet, bool owned) {
  if (!dataSet) return;
  try {
    dataSet->Exit();
  } catch (const Exception&) {
    // a data set that cannot return to its record is left where it is
  }
  if (owned) delete dataSet;
}

}  // namespace

TbrBand::TbrBand(int type, TbrPageRun& run) : Run(run), Type(type), Script(std::make_unique<TStringList>()) {}

TbrBand::~TbrBand() {
  // Scripts run after the build (dialog pages of the next one) read the current band.
  if (RunState().CurrentBand == this) RunState().CurrentBand = nullptr;
  ReleaseDataSet(DataSet, OwnsDataSet);
  ReleaseDataSet(CrossDataSet, OwnsCrossDataSet);
}

// A type without a band object still counts when it is btNone and holds objects, so loose objects
// go through the same printing path as real bands.
bool TbrBand::InUse() const { return View || (Type == btNone && !Objects.empty()); }
bool TbrBand::Stretched() const { return Flags & bfStretched; }
// A sub-report page is never broken: its bands continue whole on the next page.
bool TbrBand::Breaked() const { return (Flags & bfBreaked) && !Run.Skip; }
bool TbrBand::HoldsCrossCells() const {
  for (const TbrView* object : Objects)
    if (object->ParentBand != this) return true;
  return false;
}

bool TbrBand::IsDataBand() const {
  return Type == btMasterData || Type == btDetailData || Type == btSubDetailData;
}

// A group header keeps the text as a postfix condition that StoreGroupValues evaluates later. For
// other bands an empty text, or one holding a semicolon, leaves DataSet as it was; otherwise the
// lookup also sets OwnsDataSet, which decides whether the destructor deletes the data set.
void TbrBand::SetDataSource(const QString& text) {
  if (Type == btGroupHeader) {
    GroupCondition = ExpressionParser().ExpressionToPostfix(text);
    return;
  }
  if (text.isEmpty() || text.contains(u';')) return;
  DataSet = Run.Report.FindOrCreateDataset(text, OwnsDataSet);
  if (DataSet) DataSet->Init();
}

// Room for the column footer is kept free. With BottomY 1000 and a footer of 50, a band of 50 at y
// 900 just fits, while one of 60 does not.
bool TbrBand::CheckPageBreak(int y, int height, bool testOnly) {
  if (Type == btColumnFooter) return false;
  const TbrBand* columnFooter = Run.Band(btColumnFooter);
  const int footerHeight = columnFooter->InUse() ? columnFooter->Height : 0;
  if (Run.BottomY >= y + height + footerHeight) return false;
  // A page that holds no bands yet offers as much room as the next one would, so an oversized band
  // stays here. A test-only call skips this rule and answers from the measures alone.
  if (!testOnly && !Run.PageHoldsBands()) return false;
  return testOnly || Run.StartNewColumn(*this);
}

// The script runs first because it may hide the band, move CurrentY or request breaks. Then the
// open row of band columns is closed, requested breaks are taken, and the band is fitted and
// drawn. Aggregates are reset last, once the band and its child have shown them.
bool TbrBand::Print() {
  TbrRunState& state = RunState();
  state.CurrentView = View;
  state.CurrentBand = this;
  // -1 means not measured yet; Draw measures only while the value is negative.
  CalculatedHeight = -1;
  NewPageRequests = NewColumnRequests = 0;
  if (Run.Report.OnBeginBand) Run.Report.OnBeginBand(this);
  RestoreY = false;
  if (Script->Count() > 0 && !SkipScriptOnce) ScriptInterpreter().RunScript(*Script);
  SkipScriptOnce = false;
  // Taken after the script, so it holds whatever y the script left, and RestoreY can bring it back
  // once the breaks have moved CurrentY.
  const int scriptY = Run.CurrentY;
  if (Run.Report.Running().Terminated) return false;
  bool broke = false;
  if (Run.LastBand && Run.LastBand != this && Run.LastBand->InUse() && Run.LastBand->BandColumn > 1) {
    // The row of band columns left open ends here.
    Run.XOffset = Run.LastBand->BandColumnOrigin;
    // NextBandColumn took the height back to place records side by side, so it is added once here;
    // otherwise this band would print over the open row.
    Run.CurrentY += Run.LastBand->Height;
  }
  // A script may ask for any number of breaks; a cancelled build stops taking them.
  const auto cancelled = [this] { return Run.Report.Running().Terminated; };
  for (; NewPageRequests > 0 && !cancelled(); --NewPageRequests) {
    // Standing in the last column makes the next column start on a new page, which tells a page
    // request from a column request.
    Run.CurrentColumn = std::max(Run.Page.Columns, 1) - 1;
    Run.StartNewColumn(*this);
    broke = true;
  }
  for (; NewColumnRequests > 0 && !cancelled(); --NewColumnRequests) {
    Run.StartNewColumn(*this);
    broke = true;
  }
  if (broke && RestoreY) Run.CurrentY = scriptY;  // a CURY the script set holds on the new page
  if (Visible && InUse()) {
    // Bands with a fixed place keep this design height: the test below never measures them, and
    // Draw sees a value that is not negative.
    CalculatedHeight = Height;
    const bool fixedPlace = Type == btPageFooter || Type == btOverlay || Type == btColumnFooter || Type == btNone;
    // A band that may be broken skips this test because DrawSplit divides it instead. For the
    // others CalcHeight runs here and leaves its result for Draw, which checks the fit again with
    // the column footer included.
    if (!fixedPlace && Run.BottomY < Run.CurrentY + CalcHeight() && !Breaked() && Run.PageHoldsBands()) {
      // Leaving before Draw also means that the record is not added to the aggregates yet, so it
      // is not counted twice when the band is shown again.
      if (Run.Skip) return true;  // the replay shows it again on the next page
      Run.StartNewColumn(*this);
      broke = true;
    }
    SubReportsDone = true;
    Draw();
    if (Child) Child->Print();
    if (!IsDataBand() && Type != btGroupHeader && (Flags & bfFormNewPage) && !Run.Skip) Run.StartNewPage();
    broke = broke || !SubReportsDone;
  } else {
    if (Child && (Flags & bfPrintChildIfInvisible)) Child->Print();
    // Draw adds the record of a printed band. A hidden one adds it here, for the aggregates that
    // include invisible bands.
    if (IsDataBand()) AccumulateAggregates();
  }
  const bool lastPage = state.PageNumber + 1 == Run.Report.Running().EMFPages.Count();
  // A page footer printed on a page that is not the last one keeps its values, so they run on to
  // the footers that follow.
  if (!NoReset && (Type != btPageFooter || lastPage)) ResetAggregates();
  if (Run.Report.OnEndBand) Run.Report.OnEndBand(this);
  return broke;
}

int TbrBand::CalcHeight() {
  if (!Stretched())
    CalculatedHeight = Height;
  else if (HoldsCrossCells() && Type != btPageFooter)
    CalculatedHeight = MeasureCrossColumns();
  else
    CalculatedHeight = MeasureObjects();
  return CalculatedHeight;
}

// The tallest of the band's cells over every cross column; each cell
// expands again when its column prints.
int TbrBand::MeasureCrossColumns() {
  // This walks the column data set and moves Run.CrossColumn past the last column. DrawCross sets
  // both back to the start before it prints.
  TbrBand& data = *Run.Band(btCrossData);
  TbrDataset* columns = data.DataSet ? data.DataSet : CrossDataSet;
  if (!data.InUse() || !columns) return MeasureObjects();
  Run.CrossColumn = 1;
  Run.Report.NotifyBeginColumn(*this);
  int result = Height;
  for (columns->First(); !columns->Eof() && !Run.Report.Running().Terminated; columns->Next()) {
    int width = 0;  // the measure does not depend on it
    Run.Report.NotifyPrintColumn(Run.CrossColumn, width);
    result = std::max(result, MeasureObjects());
    for (TbrView* object : Objects)
      if (TbrStretcheable* stretcheable = AsStretcheable(object)) stretcheable->DrawMode = 0;
    ++Run.CrossColumn;
  }
  return result;
}

// Only stretchable objects can raise the result, and it never falls below the design height. A
// text at Top 20 that measures 100 makes a band of 60 grow to 120.
int TbrBand::MeasureObjects() {
  RunState().CurrentBand = this;
  int result = Height;
  for (TbrView* object : Objects)
    if (TbrStretcheable* stretcheable = AsStretcheable(object)) {
      RunState().CurrentView = object;
      result = std::max(result, stretcheable->MeasureHeight() + object->Top);
    }
  return result;
}

// Y and the object heights are changed only for this printing and put back at the end, because the
// same objects print again for the next record.
void TbrBand::Draw() {
  if (!InUse()) return;
  const int savedY = Y;
  std::vector<int> heights;
  for (TbrView* object : Objects) heights.push_back(object->Height);
  const bool followsPage = Type != btPageFooter && Type != btOverlay && Type != btNone;
  if (followsPage) Y = Run.CurrentY;
  if (Type == btPageFooter) Y = Run.BottomY;
  if (CalculatedHeight < 0) CalcHeight();
  const int height = Stretched() ? CalculatedHeight : Height;
  // Stretched objects reach down to the band's bottom: in a band grown to 120, an object at Top 20
  // becomes 100 high.
  if (Stretched())
    for (TbrView* object : Objects)
      if (AsStretcheable(object) && object->Stretched() && object->Height > 0) object->Height = height - object->Top;
  PrintedHeight = height;
  if (Breaked()) {
    DrawSplit();
  } else {
    if (followsPage) {
      CheckPageBreak(Y, height, false);
      // The check may have started a new column or page, so the position has to be read again
      // before anything is drawn.
      Y = Run.CurrentY;
    }
    const bool subReports = DrawObjects();
    if (HoldsCrossCells() && Type != btPageFooter) DrawCross();
    // After sub-reports CurrentY already stands below the lowest of them; adding the height would
    // leave a gap.
    if (followsPage && !subReports) Run.CurrentY += height;
  }
  for (std::size_t i = 0; i < Objects.size(); ++i) Objects[i]->Height = heights[i];
  NextBandColumn(height);
  Y = savedY;
  // The record is added after drawing, so an ordinary aggregate read while the band prints covers
  // only the records before it.
  if (IsDataBand()) AccumulateAggregates();
}

// Band columns: records print side by side, Columns to a row.
void TbrBand::NextBandColumn(int height) {
  // Another band printed in between, so a new row starts. With 3 columns of width 200, gap 10 and
  // origin 50, the records print at offsets 50, 260 and 470; after the third the offset returns to
  // 50 and CurrentY stays below the row.
  if (Run.LastBand != this) BandColumn = 1;
  Run.LastBand = this;
  if (!View || View->Columns <= 1 || View->NewColumnAfter != 1) return;
  if (BandColumn == 1) BandColumnOrigin = Run.XOffset;
  if (++BandColumn > View->Columns) {
    Run.XOffset = BandColumnOrigin;
    BandColumn = 1;
  } else {
    Run.XOffset = BoundedCoordinate(std::int64_t(View->ColumnWidth + View->ColumnGap) * (BandColumn - 1) + BandColumnOrigin);
    // Undoes the advance made by Draw, so the next record starts at the same y.
    Run.CurrentY -= height;
  }
}

bool TbrBand::DrawObjects() {
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    if (Run.Report.Running().Terminated) return false;
    TbrView& object = *Objects[i];
    if (object.TypeCode == brtype::SubReport && object.Visible) {
      // Sub-report objects come last in a band: from here the replay takes over.
      const int top = Run.CurrentY, page = RunState().PageNumber;
      FirstSubReport = int(i);
      StartSubReports();
      ContinueSubReports();
      // Sub-reports shorter than the band must not pull the next band up into it: from top 100
      // with Height 80, an end at 150 becomes 180. After a page change the old top means nothing,
      // so the reached y stands.
      if (RunState().PageNumber == page && Run.CurrentY < top + Height) Run.CurrentY = top + Height;
      return true;
    }
    DrawObject(object);
  }
  return false;
}

void TbrBand::DrawObject(TbrView& object) {
  if (object.ParentBand != this) return;  // a cross cell prints with its column
  TbrRunState& state = RunState();
  state.CurrentPage = &Run.Page;
  state.CurrentBand = this;
  state.CurrentView = &object;
  try {
    // With drawing disabled the object's script still runs, so whatever it changes is not lost.
    // Bands that may be broken take the normal path.
    if (state.DrawingDisabled && !Breaked()) {
      Run.Report.RunObjectScript(object);
      if (TbrStretcheable* stretcheable = AsStretcheable(&object)) stretcheable->DrawMode = 0;
      return;
    }
    // The shift is measured from the left margin: with a margin of 40 and XOffset 250 the object
    // moves right by 210.
    PrintAt(object, Run.XOffset - Run.Page.LeftMargin());
  } catch (const Exception& e) {
    // An error is reported for this object only; the caller goes on with the next one.
    ReportExpressionError(e.Message());
  }
}

void TbrBand::PrintAt(TbrView& object, int dx) {
  const int left = object.Left, top = object.Top;
  object.Left += dx;
  object.Top += Y;
  TMemoryStream& stream = Run.Report.Running().EMFPages.Output(RunState().PageNumber);
  // Output is appended at the end of the page's stream. DrawSplit relies on this growth to see
  // whether anything was printed.
  stream.SetPosition(stream.Size());
  object.PrintToPage(stream);
  object.Left = left;
  object.Top = top;
}

// Objects that fit print whole; a stretchable object that does not fit
// prints the lines that fit and keeps the rest for the next page, pushing the
// objects below it down by the part it cannot fill; any other object moves
// to the next page, except one that already starts at the top of a page,
// which prints clipped there (it would move on without end otherwise).
void TbrBand::DrawSplit() {
  // top and height keep the design place, since the loop changes the objects themselves. pending
  // marks an object with something left to print; atEnd marks a stretched one whose last part
  // waits until the loop is over.
  struct Piece {
    TbrView* object;
    int top, height;
    bool pending = true;
    bool atEnd = false;
  };
  std::vector<Piece> pieces;
  for (TbrView* object : Objects) pieces.push_back({object, object->Top, object->Height});
  if (!CheckPageBreak(Y, PrintedHeight, true)) {
    DrawObjects();
  } else {
    const TbrBand* columnFooter = Run.Band(btColumnFooter);
    const int footerHeight = columnFooter->InUse() ? columnFooter->Height : 0;
    int used = 0;
    TbrEMFPages& sheets = Run.Report.Running().EMFPages;
    for (;;) {
      // The height usable on this page. With BottomY 1000, a column footer of 50 and Y 700 it is
      // 248. Object tops are compared with it as offsets from Y.
      const int room = Run.BottomY - footerHeight - Y - 2;
      used = 0;
      // By index: writing into another page packs this one's stream away.
      const int sheet = RunState().PageNumber;
      const std::int64_t written = sheets.Output(sheet).Size();
      for (Piece& piece : pieces) {
        if (!piece.pending) continue;
        TbrView& o = *piece.object;
        TbrStretcheable* s = AsStretcheable(&o);
        const int y = o.Top, h = o.Height;
        if (y >= 0 && y < room) {
          if (y + h < room) {
            DrawObject(o);
            piece.pending = false;
            used = std::max(used, y + h);
          } else if (s) {
            // The rest is asked for while Height holds the shortened slot. With room 248, y 200
            // and h 100 the slot is 49; if the rest is 10, Height becomes 110 and Top later -48,
            // which leaves 62 for the next page.
            o.Height = room - y + 1;
            const int rest = s->RemainingHeight();
            // When even the minimum does not fit in the slot, nothing is drawn here and the object
            // goes on to the next page.
            if (s->MinimumHeight() < o.Height) {
              s->DrawMode = 2;
              DrawObject(o);
            }
            // The full height must be back before the shift, because ShiftObjectsBelow finds the
            // objects below by this object's bottom edge.
            o.Height = h;
            ShiftObjectsBelow(o, rest);
            o.Height = BoundedCoordinate(std::int64_t(h) + rest);  // grows once a page
          } else if (y == 0) {
            o.Height = room;
            DrawObject(o);
            o.Height = h;
            piece.pending = false;
            used = room;
          } else {
            // Subtracting room at the end of the pass turns this into 0, so the object opens the
            // next page.
            o.Top = room;
          }
        } else if (y < 0 && s && y + h >= 0) {
          // A negative Top means that the object began on an earlier page, and y + h is what is
          // left of it. If that fits, this is its last part.
          if (y + h < room) {
            o.Height = y + h;
            o.Top = 0;
            used = std::max(used, o.Height);
            s->DrawMode = 2;
            piece.pending = false;
            // A stretched object has to reach the band's final bottom, which is known only after
            // the last page has been filled.
            if (o.Stretched())
              piece.atEnd = true;
            else
              DrawObject(o);
          } else {
            // The middle part fills the whole page. Top then goes back to its negative value, so
            // that subtracting room keeps count of the height already passed.
            o.Top = 0;
            o.Height = room;
            const int rest = s->RemainingHeight();
            s->DrawMode = 2;
            DrawObject(o);
            o.Top = y;
            o.Height = h;
            ShiftObjectsBelow(o, rest);
            o.Height = BoundedCoordinate(std::int64_t(h) + rest);  // grows once a page
          }
        }
      }
      // Nothing was written and the page holds no bands, so another page would offer no more;
      // without this step the loop could add pages without end.
      if (sheets.Output(sheet).Size() == written && !Run.PageHoldsBands())
        for (Piece& piece : pieces)
          if (piece.pending) {
            // Nothing fits even on an empty page: the rest prints clipped here, once.
            TbrView& o = *piece.object;
            o.Top = std::max(o.Top, 0);
            o.Height = std::min(o.Height, room - o.Top);
            DrawObject(o);
            piece.pending = false;
            used = room;
          }
      bool anyLeft = false;
      for (Piece& piece : pieces)
        if (piece.pending) {
          // Moves what is left into the coordinates of the next page, including objects that lay
          // wholly below this one.
          piece.object->Top -= room;
          anyLeft = true;
        }
      if (!anyLeft || Run.Report.Running().Terminated || !Run.StartNewColumn(*this)) break;
      Y = Run.CurrentY;
    }
    // Only the height used on the last page counts, because CurrentY already stands on that page.
    PrintedHeight = used;
  }
  for (Piece& piece : pieces)
    if (piece.atEnd) {
      piece.object->Height = PrintedHeight;
      DrawObject(*piece.object);
    }
  for (Piece& piece : pieces) {
    piece.object->Top = piece.top;
    piece.object->Height = piece.height;
  }
  Run.CurrentY += PrintedHeight;
}

// Only objects whose left edge lies within this object's width move. For an object at Left 10 with
// width 100, one below it at Left 50 is pushed down, and one at Left 200 stays.
void TbrBand::ShiftObjectsBelow(const TbrView& object, int shift) {
  for (TbrView* other : Objects)
    if (other != &object && other->Top >= object.Top + object.Height && other->Left >= object.Left &&
        other->Left <= object.Left + object.Width)
      other->Top = BoundedCoordinate(std::int64_t(other->Top) + shift);
}

// --- Aggregates ---

void TbrBand::PrescanAggregates() {
  TbrRunState& state = RunState();
  state.CurrentBand = this;
  TStringList names;
  for (const char* name : {"AVG", "COUNT", "MAX", "MIN", "SUM"}) names.Add(QString::fromLatin1(name));
  TStringList calls;
  TbrFunctionSplitter splitter(&names, &calls, nullptr);
  for (TbrView* object : Objects) {
    state.CurrentView = object;
    splitter.Split(object->Memo->Text());
  }
  // The results are dropped; the calls are evaluated only so that they register themselves.
  for (int i = 0; i < calls.Count(); ++i) ExpressionParser().Evaluate(calls.Get(i));
}

void TbrBand::AccumulateAggregates(int column) {
  if (column != TbrAggregate::NoColumn) {
    // Copies start where their registration does (a MIN copy at 0 would never rise).
    const std::size_t registered = Aggregates.size();
    // The bound is fixed beforehand because push_back lengthens the vector. It may also move the
    // elements, so registration must not be used after it.
    for (std::size_t i = 0; i < registered; ++i) {
      const TbrAggregate& registration = Aggregates[i];
      // Column 0 marks the registration itself. Cross columns count from 1, so a registration
      // never collects values and stays a clean pattern for copies.
      if (registration.column != 0) continue;
      const auto sameCopy = [&](const TbrAggregate& a) {
        return a.Is(registration.shownIn, registration.kind, registration.expression, registration.includeInvisible,
                    column);
      };
      if (std::none_of(Aggregates.begin(), Aggregates.end(), sameCopy)) {
        TbrAggregate copy = registration;
        copy.column = column;
        copy.value = StartValue(copy.kind);
        copy.records = 0;
        Aggregates.push_back(copy);
      }
    }
  }
  const QString* previousExpression = nullptr;
  Variant previous;
  for (TbrAggregate& aggregate : Aggregates) {
    if (aggregate.column != column) continue;
    Variant value;
    if (aggregate.kind != akCount) {
      // Neighbours with the same expression share one evaluation, so SUM and AVG of one field
      // registered in a row read it once.
      if (previousExpression && *previousExpression == aggregate.expression)
        value = previous;
      else
        value = ExpressionParser().EvaluatePostfix(aggregate.postfix);
      previousExpression = &aggregate.expression;
      previous = value;
    }
    ++aggregate.records;
    if (!Visible && !aggregate.includeInvisible) continue;
    const Variant current = ZeroForNull(aggregate.value);
    value = ZeroForNull(value);
    switch (aggregate.kind) {
      case akSum:
      case akAvg: aggregate.value = current + value; break;
      case akMin:
        if (VarCompareValue(value, current) == vrLessThan) aggregate.value = value;
        break;
      case akMax:
        if (VarCompareValue(value, current) == vrGreaterThan) aggregate.value = value;
        break;
      case akCount: aggregate.value = current + Variant(1); break;
    }
  }
}

void TbrBand::StoreGroupValues() {
  for (TbrBand* group = this; group; group = group->NextGroup) {
    group->LastGroupValue = ExpressionParser().EvaluatePostfix(group->GroupCondition);
    group->GroupStarted = true;
  }
}

void TbrBand::ResetAggregates() {
  if (Type == btGroupHeader) {
    // For a group header, resetting means remembering the current group values. Its own aggregates
    // are not touched.
    if (GroupStarted || DataBand) StoreGroupValues();
    return;
  }
  if (!AggregateOwner) return;
  // Copies for cross columns carry the same shownIn as their registration, so all columns are
  // reset together.
  for (TbrAggregate& aggregate : AggregateOwner->Aggregates)
    if (aggregate.shownIn.compare(Name, Qt::CaseInsensitive) == 0) {
      aggregate.value = StartValue(aggregate.kind);
      aggregate.records = 0;
    }
}

Variant TbrBand::GetAggregate(TbrAggregateKind kind, const QString& expression, bool includeInvisible) const {
  const bool crossCell = Type == btCrossData;
  // For a cross cell the way has two steps: DrawCrossCells has set AggregateOwner to the
  // horizontal band being printed, and that band's own owner holds the values. In cross column 3
  // only the copy for column 3 matches.
  const TbrBand* shown = crossCell ? AggregateOwner : this;
  const TbrBand* owner = shown ? shown->AggregateOwner : nullptr;
  if (!owner) return Variant::Null();
  const int column = crossCell ? Run.CrossColumn : TbrAggregate::NoColumn;
  for (const TbrAggregate& aggregate : owner->Aggregates)
    if (aggregate.Is(shown->Name, kind, expression, includeInvisible, column)) {
      if (kind != akAvg) return aggregate.value;
      // An average of no record has no value (a division by zero would end the report).
      if (aggregate.records == 0) return Variant::Null();
      return aggregate.value / Variant(aggregate.records);
    }
  return Variant::Null();
}

// --- Sub-reports ---

TbrPageRun* TbrBand::SubReportRun(int index) const {
  const auto* view = dynamic_cast<const TbrSubReportView*>(Objects[index]);
  return view && view->Visible ? Run.Report.RunOfPage(view->SubPage) : nullptr;
}

TbrPageRun* TbrBand::ShownSubReportRun(int index) const {
  TbrPageRun* sub = SubReportRun(index);
  return sub && sub->ShownBy == this ? sub : nullptr;
}

void TbrBand::StartSubReports() {
  // Everything starts as done and only the sub-reports really started below are set to false, so
  // skipped ones never hold up ContinueSubReports.
  subReportDone_.assign(Objects.size(), true);
  for (int i = FirstSubReport; i < int(Objects.size()); ++i) {
    TbrPageRun* sub = SubReportRun(i);
    // Left out are objects that are hidden or have no page, a sub-report showing the page it
    // stands on, and a page another band is still showing, since its recording can serve only one
    // band at a time.
    if (!sub || sub == &Run || (sub->ShownBy && sub->ShownBy != this)) continue;
    sub->ShownBy = this;
    // The page is first recorded as a whole and printed later by ReplayRecording, which is what
    // lets several sub-reports run side by side. The position and margins set after the build are
    // those for the replay.
    sub->RecordMode = true;
    sub->BuildPage();
    sub->CurrentY = sub->PageStartY = Objects[i]->Top + Y;
    sub->BottomY = Run.BottomY;
    sub->XOffset = Run.XOffset + Objects[i]->Left;
    sub->Page.UseMargins = Run.Page.UseMargins;
    sub->Page.MarginLeft = Run.Page.MarginLeft;
    sub->Page.MarginTop = Run.Page.MarginTop;
    sub->Page.MarginRight = Run.Page.MarginRight;
    sub->Page.MarginBottom = Run.Page.MarginBottom;
    subReportDone_[i] = false;
  }
  Run.InterruptedBand = nullptr;
}

void TbrBand::ContinueSubReports() {
  for (;;) {
    // False here means that an earlier pass left something over, so the replay goes on from the
    // top of the new page. On the first pass the places set by StartSubReports stand.
    if (!SubReportsDone)
      for (int i = FirstSubReport; i < int(Objects.size()); ++i)
        if (TbrPageRun* sub = ShownSubReportRun(i)) {
          sub->CurrentY = sub->PageStartY = Run.CurrentY;
          sub->BottomY = Run.BottomY;
        }
    SubReportsDone = true;
    // Found anew on each page, so the band ends below the lowest sub-report finished on the last
    // one: ends at 300 and 450 give 450.
    SubReportBottom = Run.CurrentY;
    for (int i = FirstSubReport; i < int(Objects.size()); ++i) {
      TbrPageRun* sub = SubReportRun(i);
      if (!sub || subReportDone_[i]) continue;
      if (!sub->ReplayRecording()) {
        SubReportsDone = false;
      } else {
        subReportDone_[i] = true;
        SubReportBottom = std::max(SubReportBottom, sub->CurrentY);
      }
    }
    if (SubReportsDone || Run.Report.Running().Terminated) break;
    // Returning here keeps the recordings and ShownBy, which the continuation needs; the clean-up
    // below runs only when the band is through with them.
    if (Run.Skip) {
      Run.InterruptedBand = this;  // the enclosing replay continues it on its next page
      return;
    }
    SkipScriptOnce = true;
    if (!Run.StartNewPage()) {
      SkipScriptOnce = false;
      break;  // inside a page's own bands: the rest stays unprinted
    }
  }
  for (int i = FirstSubReport; i < int(Objects.size()); ++i)
    if (TbrPageRun* sub = ShownSubReportRun(i)) {
      sub->ClearRecording();
      // Frees the page, so that this band's next record or another band can show it again.
      sub->ShownBy = nullptr;
    }
  Run.CurrentY = SubReportBottom;
  Run.InterruptedBand = nullptr;
}

// --- Cross-tabs ---

void TbrBand::DrawCross() {
  // Columns may run on to later pages. The page number is put back at the end, so the next band
  // prints below this one on the page where the row began.
  const int startPage = RunState().PageNumber;
  TbrBand& header = *Run.Band(btCrossHeader);
  TbrBand& data = *Run.Band(btCrossData);
  TbrBand& footer = *Run.Band(btCrossFooter);
  // 0 stands for no column placed yet. A header at X 40 with width 100 starts the data at 140;
  // without one, the data or footer band's own X is used.
  int x = 0;
  Run.CrossColumn = 1;
  Run.Report.NotifyBeginColumn(*this);
  if (header.InUse()) {
    RunCrossScript(header);
    DrawCrossCells(header, header.X);
    x = header.X + header.Width;
  }
  TbrDataset* columns = data.DataSet ? data.DataSet : CrossDataSet;
  if (data.InUse() && columns) {
    if (x == 0) x = data.X;
    columns->First();
    // A master footer comes after the last master record, where a column
    // source that follows it is at its end: it gets as many columns as seen.
    std::unique_ptr<TdoZuriDataset> counted;
    if (Type == btMasterFooter && columns->Eof()) {
      counted = std::make_unique<TdoZuriDataset>();
      counted->RangeEnd = reCount;
      counted->RangeEndCount = data.CrossCount;
      columns = counted.get();
      columns->First();
    }
    for (; !columns->Eof() && !Run.Report.Running().Terminated; columns->Next()) {
      int width = data.Width;
      Run.Report.NotifyPrintColumn(Run.CrossColumn, width);
      RunCrossScript(data);
      // The break comes before the cells, so a column is never cut at the margin; it may change
      // both x and the page.
      CrossColumnBreak(x, width, startPage);
      DrawCrossCells(data, x);
      data.AccumulateAggregates();
      // Only data rows add to the column totals. A footer row walks the same columns just to show
      // them.
      if (IsDataBand()) AccumulateAggregates(Run.CrossColumn);
      x += width;
      ++Run.CrossColumn;
    }
    // Rows may have different numbers of columns; the largest is kept for a footer that has to
    // count them.
    data.CrossCount = std::max(data.CrossCount, columns->RecNo);
  }
  if (footer.InUse()) {
    if (x == 0) x = footer.X;
    RunCrossScript(footer);
    CrossColumnBreak(x, footer.Width, startPage);
    DrawCrossCells(footer, x);
    footer.ResetAggregates();
  }
  RunState().PageNumber = startPage;
}

void TbrBand::RunCrossScript(TbrBand& cross) {
  RunState().CurrentView = cross.View;
  if (cross.Script->Count() > 0) ScriptInterpreter().RunScript(*cross.Script);
}

// Columns past the right margin continue on the next page at the same height.
void TbrBand::CrossColumnBreak(int& x, int width, int startPage) {
  // With a right margin at 780, a column of 100 at x 700 would end at 800, so it moves to the left
  // margin of the next page.
  if (x + width <= Run.Page.RightMargin()) return;
  TbrRunState& state = RunState();
  x = Run.Page.LeftMargin();
  ++state.PageNumber;
  // Only the first row to get this far adds the page; later rows find it there and just write into
  // it.
  if (state.PageNumber >= Run.Report.Running().EMFPages.Count()) {
    const TbrPageFrameScope frame;
    const int y = Run.CurrentY;
    Run.Report.AddOutputPage(Run.Page);
    Run.ShowBand(Run.Band(btOverlay));
    Run.CurrentY = Run.Page.TopMargin();
    TbrBand* pageHeader = Run.Band(btPageHeader);
    if (startPage != 0 || (pageHeader->Flags & bfOnFirstPage)) Run.ShowBand(pageHeader);
    // The overlay and page header have moved CurrentY; the row must go on at its old height.
    Run.CurrentY = y;
  }
  TbrBand& header = *Run.Band(btCrossHeader);
  if (header.InUse() && (header.Flags & bfRepeatHeader)) {
    DrawCrossCells(header, x);
    x += header.Width;
  }
}

void TbrBand::DrawCrossCells(TbrBand& cross, int x) {
  TbrRunState& state = RunState();
  // Expressions and scripts in the cells see the cross band as the current one, so the line
  // numbers are copied to it from the row.
  state.CurrentBand = &cross;
  cross.GroupLine = GroupLine;
  cross.ReportLine = ReportLine;
  if (cross.Type == btCrossData) cross.AggregateOwner = this;
  for (TbrView* object : cross.Objects) {
    // A cell prints only where both bands hold it: it must be in the cross band's list and in this
    // row's.
    if (std::find(Objects.begin(), Objects.end(), object) == Objects.end()) continue;
    state.CurrentView = object;
    try {
      if (state.DrawingDisabled) {
        Run.Report.RunObjectScript(*object);
        continue;
      }
      PrintAt(*object, x);
    } catch (const Exception& e) {
      ReportExpressionError(e.Message());
      // Unlike DrawObject, an error here skips the remaining cells of this column.
      return;
    }
  }
}
