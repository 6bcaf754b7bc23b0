// What the goods picker, the stocktaking window and the stock-alert window
// share: the goods category tree, the white banner over a list, and the
// stock-level colours of a goods row in a grid.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <span>

class TColumn;
class TComponent;
class TCustomDBGrid;
class TDBGrid;
class TDataSet;
class TEdit;
class TImage;
class TPanel;
class TRadioButton;
class TTreeNode;
class TTreeView;
class TWinControl;
class TdcDBLookupCombo;

// The hourglass cursor while it lives.
class TScopedHourglass {
public:
  TScopedHourglass();
  ~TScopedHourglass();
  TScopedHourglass(const TScopedHourglass&) = delete;
  TScopedHourglass& operator=(const TScopedHourglass&) = delete;
};

class TImageList;

// The data module's shared image list, filled first when the main window
// has not done so (a window shown on its own).
TImageList* ApplicationImages();

// A read-only tree "tvw" whose selection, by mouse or keys, runs onClick.
TTreeView* PlaceTree(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                     std::function<void()> onClick);

// The label "拼音速码查找：" and beside it the upper-case edit "pysmtxt"
// running onChange at every change of its text.
TEdit* PlacePinyinSearch(TComponent* owner, TWinControl* parent, int left, int top, std::function<void()> onChange);

struct TGridColumnPlan {
  const char* field;
  const char* title;
  int width;
};

// The grid "DBGrid1" with its columns, on a new data source "DataSource1"
// over dataSet; read only and selecting whole rows unless editable.
TDBGrid* PlaceGoodsGrid(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                        TDataSet* dataSet, std::span<const TGridColumnPlan> columns, bool editable = false);

// Fills the tree: the root "货品全部类别" and one node per row of the data
// module's hplb (opened, or read again when open), captioned with its
// trimmed name; the root is expanded. A failure says
// TStockMessage::DataLoadFailed and answers false.
bool BuildCategoryTree(TTreeView* tree);

// The category a node of that tree stands for; empty for the root (every
// category) and for no node.
QString CategoryOfNode(const TTreeNode* node);

// A white panel across the top of parent: a bold title and hint lines
// below it in hintColour.
TPanel* PlaceBanner(TComponent* owner, TWinControl* parent, int height, const QString& title,
                    const QStringList& hints, TColor hintColour);

// The radio buttons "RadioButton1" to "RadioButton3" side by side on parent
// from left, step apart, the first checked; a click on any runs onClick.
std::array<TRadioButton*, 3> PlaceThreeChoices(TComponent* owner, TWinControl* parent, int left, int top, int step,
                                               const std::array<QString, 3>& captions, std::function<void()> onClick);

// The picture "Image1" at the banner's right: the image of the main
// window's action at that rights position, drawn 32 x 32.
TImage* PlaceActionPicture(TComponent* owner, TPanel* banner, int actionPosition);

// Draws a cell of a goods grid: the font red for a row under its lower
// limit, blue over its upper limit; a selected row on aqua, its font black
// when strictly inside its limits and blackInside holds.
void DrawStockLevelCell(TCustomDBGrid* grid, TDataSet* goods, const TRect& rect, int dataCol, TColumn* column,
                        TGridDrawState state, bool blackInside);

// The supplier lookup combo over the data module's suppliers: the name is
// the value, the drop-down shows name, address, contact and telephone.
void ShowSuppliersIn(TdcDBLookupCombo* combo);
