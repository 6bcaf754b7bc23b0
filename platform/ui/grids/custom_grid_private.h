// State of TCustomGrid shared by its source files (geometry, painting,
// input, editing). Internal to the grids.
#pragma once

#include "platform/ui/grids/custom_grid.h"
#include "platform/ui/grids/grid_widget.h"

#include <QtCore/QPointer>
#include <vector>

class TInplaceEdit;

struct TScrollBarRecord {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
};

struct TCustomGrid::Private {
  int colCount = 5;
  int rowCount = 5;
  int fixedCols = 1;
  int fixedRows = 1;
  int defaultColWidth = 64;
  int defaultRowHeight = 24;
  int gridLineWidth = 1;
  std::vector<int> colWidths;   // empty: every column at the default
  std::vector<int> rowHeights;  // empty: every row at the default
  std::vector<char> tabStops;   // empty: every column is a tab stop
  TGridCoord current{1, 1};
  TGridCoord anchor{1, 1};
  TGridCoord topLeft{1, 1};
  TGridOptions options =
      TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
  TColor fixedColor = clBtnFace;
  TScrollStyle scrollBars = ssBoth;
  TFormBorderStyle borderStyle = bsSingle;
  bool defaultDrawing = true;

  // Editing (invariant: inplaceCol/Row are -1 while the editor shows no cell).
  bool editorMode = false;
  bool canEditModify = false;
  TInplaceEdit* inplaceEdit = nullptr;  // owned by the grid as its component
  int inplaceCol = -1;
  int inplaceRow = -1;
  bool focusFromEditor = false;  // the editor is handing the focus back
  bool loadingEditor = false;    // the editor's text is being loaded, not typed

  // Mouse interaction.
  TGridState gridState = gsNormal;
  int sizingIndex = -1;
  int sizingPos = 0;
  int sizingOfs = 0;
  bool sizingLineShown = false;
  int moveIndex = -1;
  int movePos = -1;
  bool moveShown = false;
  TPoint mouseDownPoint;
  int sizeNesting = 0;  // client size changes caused by the scroll bars coming and going

  // The scroll bars as the grid last set them.
  TScrollBarRecord bars[2];
  QPointer<TGridWidget> widget;
};
