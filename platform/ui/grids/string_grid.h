// TStringGrid: a draw grid that keeps a text and an object per cell and
// draws the texts; Cols and Rows show one column or row as a string list.
#pragma once

#include "platform/ui/grids/draw_grid.h"

#include <map>
#include <memory>
#include <vector>

class TObject;
class TStrings;

class TStringGrid : public TDrawGrid {
public:
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;

  // Cells outside the grid read as empty and raise EInvalidGridOperation on write.
  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& value);
  // Objects are referenced, never owned.
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* value);
  // Live views: writing a line writes the cell. Valid while the grid lives.
  TStrings* Cols(int index);
  void SetCols(int index, TStrings* value);  // copies
  TStrings* Rows(int index);
  void SetRows(int index, TStrings* value);

protected:
  void ColumnMoved(int fromIndex, int toIndex) override;
  void DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) override;
  QString GetEditText(int ACol, int ARow) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void SetEditText(int ACol, int ARow, const QString& value) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;

private:
  class TLineStrings;
  struct TCell {
    QString text;
    TObject* object = nullptr;
  };
  TCell* CellAt(int ACol, int ARow, bool create);
  const TCell* CellAt(int ACol, int ARow) const;
  void CheckCell(int ACol, int ARow) const;

  std::vector<std::vector<TCell>> rows_;  // grown on demand
  std::map<int, std::unique_ptr<TLineStrings>> colViews_;
  std::map<int, std::unique_ptr<TLineStrings>> rowViews_;
};
