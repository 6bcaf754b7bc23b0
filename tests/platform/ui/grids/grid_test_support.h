// Helpers of the grid tests: pointing at cells of a shown grid, dragging,
// typing, reading pixels of the client area, and a goods table in a
// temporary SQLite file for the data grid.
#pragma once

#include "core/core_test_support.h"
#include "platform/data/ado_connection.h"
#include "platform/ui/grids/custom_grid.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <memory>

class TADOQuery;

// A click in the middle of a cell, at the grid's client coordinates.
void ClickCell(TCustomGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at from, moves in steps, release at to (client coordinates).
void Drag(TCustomGrid* grid, const TPoint& from, const TPoint& to);
// Types each character as a key press with that text.
void TypeText(const QString& text);
// The client area as painted now.
QImage GrabClient(TCustomGrid* grid);
// The palette value of a colour (system colours resolved) as a QColor.
QColor Rgb(TColor color);

// A SQLite file with the goods table hpzl of the stock application:
// hpid, hplbmc (category), hpgg (name), jldw (unit), xkcl (stock on hand).
class TGoodsDatabase {
public:
  explicit TGoodsDatabase(int rows = 5);
  // A query on the table, opened, ordered by hpid.
  std::unique_ptr<TADOQuery> OpenGoods();
  // One value straight from the file.
  QString Value(const QString& sql);

  TADOConnection connection;

private:
  QTemporaryDir dir_;
};
