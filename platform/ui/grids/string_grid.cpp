// TStringGrid: cell texts and objects kept in rows grown on demand, and the
// string-list views of its columns and rows.
#include "platform/ui/grids/string_grid.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/number_fit.h"
#include "platform/ui/grids/grid_texts.h"

#include <algorithm>

// One column (or row) of the grid as a string list. Lines cannot be
// inserted or deleted: the grid's counts decide how many there are.
class TStringGrid::TLineStrings : public TStrings {
public:
  // index is the fixed column or row; column says which of the two it is. The view stores no text
  // itself, so reads and writes go straight to the grid's cells.
  TLineStrings(TStringGrid* grid, int index, bool column) : grid_(grid), index_(index), column_(column) {}

  int Count() const override { return column_ ? grid_->RowCount() : grid_->ColCount(); }
  QString Get(int index) const override { return grid_->Cells(Col(index), Row(index)); }
  void Put(int index, const QString& s) override { grid_->SetCells(Col(index), Row(index), s); }
  TObject* GetObject(int index) const override { return grid_->Objects(Col(index), Row(index)); }
  void PutObject(int index, TObject* object) override { grid_->SetObjects(Col(index), Row(index), object); }
  void Insert(int, const QString&) override { Refuse(); }
  void Delete(int) override { Refuse(); }
  // Empties texts and objects but leaves Count as it was, since the grid decides the number of
  // lines.
  void Clear() override {
    for (int i = 0; i < Count(); ++i) {
      Put(i, QString());
      PutObject(i, nullptr);
    }
  }
  // The first empty line takes the text; -1 when the line is full.
  int AddObject(const QString& s, TObject* object) override {
    for (int i = 0; i < Count(); ++i)
      if (Get(i).isEmpty() && !GetObject(i)) {
        Put(i, s);
        PutObject(i, object);
        return i;
      }
    return -1;
  }
  int Add(const QString& s) override { return AddObject(s, nullptr); }
  void Assign(TPersistent* source) override {
    const auto* lines = dynamic_cast<TStrings*>(source);
    if (!lines) {
      TStrings::Assign(source);
      return;
    }
    // The grid's count rules: surplus source lines are ignored, and lines the source lacks are
    // emptied.
    for (int i = 0; i < Count(); ++i) {
      const bool present = i < lines->Count();
      Put(i, present ? lines->Get(i) : QString());
      PutObject(i, present ? lines->GetObject(i) : nullptr);
    }
  }

private:
  int Col(int index) const { return column_ ? index_ : index; }
  int Row(int index) const { return column_ ? index : index_; }
  [[noreturn]] static void Refuse() {
    throw EInvalidGridOperation(GridText(gtCannotInsertOrDelete));
  }

  TStringGrid* grid_;
  int index_;
  bool column_;
};

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

// Defined here, where TLineStrings is complete, because the maps of unique_ptr must be able to
// delete the views.
TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
    throw EInvalidGridOperation(GridText(gtIndexOutOfRange));
}

// Returns null for a cell that was never stored, even one inside the grid, and readers take that
// as empty.
const TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) const {
  if (ARow < 0 || ACol < 0 || ARow >= static_cast<int>(rows_.size())) return nullptr;
  const auto& row = rows_[static_cast<std::size_t>(ARow)];
  return ACol < static_cast<int>(row.size()) ? &row[static_cast<std::size_t>(ACol)] : nullptr;
}

// With create, a cell outside the grid throws and a missing one is made. The pointer lasts only
// until the vectors next grow, shrink or move, so use it at once.
TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow, bool create) {
  if (!create) return const_cast<TCell*>(std::as_const(*this).CellAt(ACol, ARow));
  CheckCell(ACol, ARow);
  // Writing cell (2, 5) into an empty store makes 6 rows, of which only row 5 gets cells, 3 of
  // them. Rows can therefore differ in length.
  if (ARow >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(ARow) + 1);
  auto& row = rows_[static_cast<std::size_t>(ARow)];
  if (ACol >= static_cast<int>(row.size())) row.resize(static_cast<std::size_t>(ACol) + 1);
  return &row[static_cast<std::size_t>(ACol)];
}

QString TStringGrid::Cells(int ACol, int ARow) const {
  const TCell* cell = CellAt(ACol, ARow);
  return cell ? cell->text : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& value) {
  CellAt(ACol, ARow, true)->text = value;
  InvalidateCell(ACol, ARow);
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
  const TCell* cell = CellAt(ACol, ARow);
  return cell ? cell->object : nullptr;
}

// No repaint is asked for, as DrawCell here draws only the text.
void TStringGrid::SetObjects(int ACol, int ARow, TObject* value) { CellAt(ACol, ARow, true)->object = value; }

TStrings* TStringGrid::Cols(int index) {
  if (index < 0 || index >= ColCount()) throw EInvalidGridOperation(GridText(gtIndexOutOfRange));
  // A view is made on first use and then reused, so repeated calls return the same pointer until
  // SizeChanged drops that column.
  auto& view = colViews_[index];
  if (!view) view = std::make_unique<TLineStrings>(this, index, true);
  return view.get();
}

void TStringGrid::SetCols(int index, TStrings* value) { Cols(index)->Assign(value); }

TStrings* TStringGrid::Rows(int index) {
  if (index < 0 || index >= RowCount()) throw EInvalidGridOperation(GridText(gtIndexOutOfRange));
  auto& view = rowViews_[index];
  if (!view) view = std::make_unique<TLineStrings>(this, index, false);
  return view.get();
}

void TStringGrid::SetRows(int index, TStrings* value) { Rows(index)->Assign(value); }

// Moves the stored cells along with their column. Views stay tied to their index and afterwards
// show whichever column now stands there.
void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  for (auto& row : rows_) {
    // Short rows are filled up first, or the erase and insert positions could lie past their end.
    const std::size_t needed = static_cast<std::size_t>(std::max(fromIndex, toIndex)) + 1;
    if (row.size() < needed) row.resize(needed);
    const TCell cell = row[static_cast<std::size_t>(fromIndex)];
    row.erase(row.begin() + fromIndex);
    // toIndex counts after the removal: moving 1 to 3 turns A B C D E into A C D B E.
    row.insert(row.begin() + toIndex, cell);
  }
  TDrawGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
  const std::size_t needed = static_cast<std::size_t>(std::max(fromIndex, toIndex)) + 1;
  if (rows_.size() < needed) rows_.resize(needed);
  // Moving the row out avoids copying its cells; the erase then removes the emptied shell.
  auto row = std::move(rows_[static_cast<std::size_t>(fromIndex)]);
  rows_.erase(rows_.begin() + fromIndex);
  rows_.insert(rows_.begin() + toIndex, std::move(row));
  TDrawGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  // Cells beyond the new counts are gone, as their columns and rows are.
  if (static_cast<int>(rows_.size()) > RowCount()) rows_.resize(static_cast<std::size_t>(RowCount()));
  for (auto& row : rows_)
    if (static_cast<int>(row.size()) > ColCount()) row.resize(static_cast<std::size_t>(ColCount()));
  // Views of removed lines are destroyed, so a pointer obtained earlier from Cols or Rows for such
  // an index must not be used again.
  std::erase_if(colViews_, [this](const auto& entry) { return entry.first >= ColCount(); });
  std::erase_if(rowViews_, [this](const auto& entry) { return entry.first >= RowCount(); });
  TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) {
  // The text is inset by 2 pixels on each side, hence the width less 4. It is drawn before the
  // inherited DrawCell, whose output lands on top.
  if (DefaultDrawing()) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, FitNumberText(Cells(ACol, ARow), rect.Width() - 4, Canvas()));
  TDrawGrid::DrawCell(ACol, ARow, rect, state);
}

QString TStringGrid::GetEditText(int ACol, int ARow) {
  QString text = Cells(ACol, ARow);
  // The handler may change the text offered to the editor; the stored cell stays as it is.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TStringGrid::SetEditText(int ACol, int ARow, const QString& value) {
  // Stored before the inherited call, so code run from there already reads the new text through
  // Cells.
  SetCells(ACol, ARow, value);
  TDrawGrid::SetEditText(ACol, ARow, value);
}

namespace {

// The constant exists to run the registration during static initialisation, before main in a
// normally linked program.
const bool string_grid_registered = [] {
  RegisterClassInfo<TStringGrid, TDrawGrid>(QStringLiteral("TStringGrid"));
  return true;
}();

}  // namespace
