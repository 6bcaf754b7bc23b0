// State of TCustomDBGrid shared by its source files. Internal to the grids.
#pragma once

#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/grids/bookmark_list.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/grid_data_link.h"

#include <memory>

struct TCustomDBGrid::Private {
  std::unique_ptr<TGridDataLink> dataLink;
  std::unique_ptr<TDBGridColumns> columns;
  std::unique_ptr<TFont> titleFont;
  std::unique_ptr<TBookmarkList> bookmarks;
  TDBGridOptions options = TDBGridOptions(
      TDBGridOption::dgEditing | TDBGridOption::dgTitles | TDBGridOption::dgIndicator |
      TDBGridOption::dgColumnResize | TDBGridOption::dgColLines | TDBGridOption::dgRowLines |
      TDBGridOption::dgTabs | TDBGridOption::dgConfirmDelete | TDBGridOption::dgCancelOnExit);
  bool readOnly = false;
  bool defaultDrawing = true;
  bool titleFontSet = false;     // TitleFont no longer follows Font
  bool settingTitleFont = false;
  int titleOffset = 1;
  int indicatorOffset = 1;
  QString editText;              // the text last loaded into or typed into the editor
  int selRow = 0;                // grid row that showed the indicator last
  int layoutLock = 0;
  int updateLock = 0;
  bool inColExit = false;
  bool selecting = false;        // Shift+arrows extend the multi-selection
  TBookmark selectionAnchor;
  bool columnDragged = false;    // the title press moved a column: no title click
};

// The indicator column's width in pixels.
constexpr int kIndicatorWidth = 11;
