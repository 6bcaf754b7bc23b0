// Test support of the family's data grid: a shown form with a grid over a
// query on a goods table in a temporary SQLite file, and a grid class that
// opens the protected steps the tests check; the tests wait with
// tests/support/progress_wait.h.
#pragma once

#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/ui/core/form.h"
#include "tests/support/progress_wait.h"

#include <QtCore/Qt>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <memory>

class TTestGrid : public TdcDBGrid {
public:
  using TdcDBGrid::TdcDBGrid;
  using TdcCustomDBGrid::GetCellRect;
  using TdcCustomDBGrid::GetFooterRect;
  using TdcCustomDBGrid::GetGroupHeaderRect;
  using TdcCustomDBGrid::GetTitleCellRect;
  using TdcCustomDBGrid::LayoutChanged;
  using TdcCustomDBGrid::RowCount;
  using TdcCustomDBGrid::Row;
  using TdcCustomDBGrid::TopRow;
  using TdcCustomDBGrid::ColWidths;
  using TdcCustomDBGrid::RowHeights;
  using TdcCustomDBGrid::DefaultRowHeight;
  using TdcCustomDBGrid::ColCount;
  using TdcCustomDBGrid::VisibleRowCount;
  using TdcCustomDBGrid::GetScrollBarInfo;
  using TdcCustomDBGrid::IndicatorOffset;
  using TdcCustomDBGrid::CellRect;
  using TdcDBGrid::GetCellText;
  using TdcDBGrid::LoadLayoutFromIni;
  using TdcDBGrid::SaveLayoutToIni;
};

class GridFixture : public ::testing::Test {
protected:
  // rows goods: hpid, hplbmc (category, 5 values in runs), hpgg (name),
  // jldw (unit), xkcl (stock), sfjz ("true"/"false").
  explicit GridFixture(int rows = 8);
  ~GridFixture() override;

  // A grid on the form over the opened query, 400 x 240, shown.
  TTestGrid* MakeGrid(const QString& select = QString());
  // A control on the form by the name a grid's ControlType gives it.
  template <class T>
  T* MakeControl(const QString& name) {
    auto* control = new T(form.get());
    control->SetName(name);
    control->SetParent(form.get());
    return control;
  }
  // The unit combo "cbUnit" (个 and 盒, stored as G and H) and the kind
  // radio group "rgKind" (文具 and 纸品, stored as 1 and 2, side by side).
  void MakeUnitComboAndKindGroup();
  // The grid's client area as painted now.
  QImage Grab();
  // The grid's client area as the window shows it now (without painting).
  QImage Shown();
  // Text width of "0" in the grid's font.
  int CharWidth();

  // --- Input as the window system delivers it ---
  // Activates the window and gives the grid the focus; false when it never came.
  bool FocusGrid();
  // A key press and release to the focused widget.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
  // Each character as a key press with that text.
  void Type(const QString& text);
  // A left click in the middle of a cell (grid column and row).
  void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The left button pressed, the pointer moved (with the button held unless
  // told otherwise) and the button released, in grid client coordinates.
  void Press(QPoint at);
  void MoveTo(QPoint at, Qt::MouseButtons buttons = Qt::LeftButton);
  void Release(QPoint at);
  // The middle of a cell.
  QPoint CellCenter(int col, int row);
  // One value straight from the file.
  QString FileValue(const QString& sql);
  // A column of the goods row with that id, straight from the file.
  QString Stored(const QString& column, int id);
  // Right until the current column is col; queued cell-control work runs after.
  void ToColumn(int col);

  QTemporaryDir dir;
  TADOConnection connection;
  std::unique_ptr<TADOQuery> query;
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<TForm> form;
  TTestGrid* grid = nullptr;
};
