// State of TdcCustomDBGrid shared by its source files (construction and
// layout, columns, data link, cell painting, grid painting). Internal.
#pragma once

#include "controls/grid/custom_db_grid.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_column_drag.h"
#include "controls/grid/grid_companions.h"
#include "controls/grid/grid_ditto.h"
#include "controls/grid/grid_data_link.h"
#include "controls/grid/grid_paint_options.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/grids/grid_data_link.h"  // TActiveRecordScope

#include <memory>
#include <vector>

class TdcIButton;

// Timers of the grid's pointer feedback.
constexpr int kDragScrollTimerId = 16;
constexpr int kCellHintTimerId = 17;

// Blob types whose text the grid shows.
inline bool IsMemoType(TFieldType type) { return type == ftMemo || type == ftOraBlob || type == ftOraClob; }

// A grid column's entry of the ControlType list.
struct TdcCacheColInfoItem {
  QString controlType;
  QString parameters;
  bool paintInEveryRow = false;
};

struct TdcCustomDBGrid::Private {
  // Owned parts.
  std::unique_ptr<TdcGridDataLink> dataLink;
  std::unique_ptr<TStringList> selected;
  std::unique_ptr<TStringList> controlType;
  std::unique_ptr<TStringList> pictureMasks;
  std::unique_ptr<TFont> titleFont;
  std::unique_ptr<TBitmap> paintBitmap;  // the off-screen bitmap
  std::unique_ptr<TdcGridPaintOptions> paintOptions;
  std::unique_ptr<TdcGridLineColors> lineColors;
  std::unique_ptr<TdcDittoAttributes> ditto = std::make_unique<TdcDittoAttributes>();
  std::vector<std::unique_ptr<TdcColumn>> columns;
  std::unique_ptr<TdcColumn> emptyColumn;
  std::vector<TdcCacheColInfoItem> controlInfo;  // per grid column
  const TdcCacheColInfoItem& Info(int col) const {
    static const TdcCacheColInfoItem none;
    return col >= 0 && col < static_cast<int>(controlInfo.size()) ? controlInfo[static_cast<std::size_t>(col)] : none;
  }
  TdcCustomDrawGridCellInfo cellInfo;

  // Properties.
  TdcDBGridOptions options;
  TdcDBGridKeyOptions keyOptions = dgAllowDelete | dgAllowInsert;
  TdcMultiSelectOptions multiSelectOptions;
  TdcEditControlOptions editControlOptions = ecoSearchOwnerForm;
  bool useTFields = true;
  bool controlInfoInDataset = true;
  bool pictureMaskFromDataSet = true;
  bool readOnly = false;
  bool defaultDrawing = true;
  bool editCalculated = false;
  TAlignment titleAlignment = taLeftJustify;
  int titleLines = 1;
  bool titleButtons = false;
  bool titleFontSet = false;     // TitleFont no longer follows Font
  bool settingTitleFont = false;
  TImageList* titleImageList = nullptr;
  TImageList* imageList = nullptr;
  int rowHeightPercent = 100;
  int givenRowHeightPercent = 100;
  int minRowResizePercent = 100;
  TIndicatorColorType indicatorColor = icBlack;
  TColor indicatorIconColor = clBlack;
  TdcIButton* indicatorButton = nullptr;
  int indicatorWidth = 11;
  int indicatorButtonOffset = 2;
  bool showVertScrollBar = true;
  bool showHorzScrollBar = true;
  TdcGridLineStyle lineStyle = glsDynamic;
  bool hideAllLines = false;
  TColor footerColor = clBtnFace;
  TColor footerCellColor = clBtnFace;
  int footerHeight = 0;
  int footerTextHeight = 13;  // TextHeight("W") of the grid font, kept by the layout
  int dragVertOffset = 15;
  TdcPadColumnStyle padColumnStyle = pcsPadHeaderAndData;
  QString groupFieldName;

  // Layout.
  int indicatorOffset = 1;
  int titleRows = 1;
  int rowOffset = 0;
  bool alternatingPhase = false;
  int layoutLock = 0;        // re-entry guard of LayoutChanged
  int widthBatch = 0;        // widths set by the grid itself: no write-back
  bool inRowCount = false;   // re-entry guard of UpdateRowCount
  bool widthWriteBack = true;
  bool focusSwitch = true;
  int lastClientWidth = 0;
  std::vector<int> baseWidths;  // proportional fit, by grid column
  int redrawLock = 0;

  // Data link state.
  QString editText;
  int lastEnteredCol = -1;
  bool columnEntryPending = false;
  bool footerUpdatePending = false;
  bool suppressCellChanged = false;
  bool ignoreDataSetChanges = false;
  bool keepCellControl = false;
  int indicatorRow = -1;
  TBookmark currentBookmark;  // null: none remembered
  TBookmark masterBookmark;

  // Painting state of one paint.
  TCanvas* paintCanvas = nullptr;
  bool painting = false;
  int pressedCol = -1;  // title button being pressed
  bool pressedGroup = false;
  bool lastBrushWhite = true;
  bool rowsHoldOneLine = true;  // a data row has no room for a second text line

  // Pointer feedback.
  TdcColumnDragState drag;
  int dragImagePart = 0;  // painting into the drag image: 1 a group header, 2 a column's own title
  std::unique_ptr<TdcGridHintWindow> hintWindow;
  int hintTicks = 0;
  TGridCoord hintCell;             // the cell the hint belongs to
  TPoint pointer{-1, -1};          // where the mouse was last seen over the grid
  TGridCoord hotCell{-1, -1};      // the URL-link cell under the mouse
  bool hotTracking = false;
  TCursor cursorBeforeHot = crDefault;
};
