/*
 * Builds the controls that several stock windows share and colours their goods rows. Each Place
 * function creates a control under the given owner and parent, wires the caller's callback where
 * it takes one, and returns the control for further setup. The tree and the goods filter meet
 * through captions: BuildCategoryTree writes category names into nodes, and CategoryOfNode reads
 * them back. The images, categories and suppliers come from the data module, so these must exist
 * before the functions using them are called.
 */
#include "app/stock/stock_window_parts.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/images/app_images.h"
#include "app/stock/stock_alerts.h"
#include "app/stock/stock_messages.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/data/data_source.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

namespace {

// A null parent makes a top-level node. The selected image is set apart from the normal one, which
// lets a category show an open folder while it is selected.
TTreeNode* AddNode(TTreeView* tree, TTreeNode* parent, const QString& text, int image, int selectedImage) {
  TTreeNode* node = tree->Items()->AddChild(parent, text);
  node->SetImageIndex(image);
  node->SetSelectedIndex(selectedImage);
  return node;
}

}  // namespace

TScopedHourglass::TScopedHourglass() { Screen->SetCursor(crHourGlass); }
// Sets the default cursor, not the one found at construction, so an inner scope also ends the
// hourglass of an outer one.
TScopedHourglass::~TScopedHourglass() { Screen->SetCursor(crDefault); }

TImageList* ApplicationImages() {
  // Filled only while empty, so a list already filled by the main window or an earlier call is
  // left as it is.
  if (dm->allpic->Count() == 0) FillApplicationImages(dm->allpic);
  return dm->allpic;
}

TTreeView* PlaceTree(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                     std::function<void()> onClick) {
  auto* tree = PlaceControl<TTreeView>(owner, parent, QStringLiteral("tvw"), left, top, width, height);
  tree->SetReadOnly(true);
  // Keeps the chosen category marked while the focus is in another control, such as the goods
  // grid.
  tree->SetHideSelection(false);
  tree->OnChange = [onClick = std::move(onClick)](TObject*, TTreeNode*) { onClick(); };
  return tree;
}

TEdit* PlacePinyinSearch(TComponent* owner, TWinControl* parent, int left, int top, std::function<void()> onChange) {
  PlaceControl<TLabel>(owner, parent, QStringLiteral("pysmlbl"), left, top + 4, 90, 14, QStringLiteral("拼音速码查找："));
  auto* edit = PlaceControl<TEdit>(owner, parent, QStringLiteral("pysmtxt"), left + 92, top, 110, 21);
  edit->SetCharCase(ecUpperCase);
  edit->OnChange = [onChange = std::move(onChange)](TObject*) { onChange(); };
  return edit;
}

TDBGrid* PlaceGoodsGrid(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                        TDataSet* dataSet, std::span<const TGridColumnPlan> columns, bool editable) {
  auto* source = new TDataSource(owner);
  source->SetName(QStringLiteral("DataSource1"));
  source->SetDataSet(dataSet);
  auto* grid = PlaceControl<TDBGrid>(owner, parent, QStringLiteral("DBGrid1"), left, top, width, height);
  TDBGridOptions options = TDBGridOption::dgTitles | TDBGridOption::dgIndicator | TDBGridOption::dgColumnResize |
                           TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgTabs |
                           TDBGridOption::dgAlwaysShowSelection;
  // One or the other: whole-row selection leaves no single cell to type in.
  options |= editable ? TDBGridOption::dgEditing : TDBGridOption::dgRowSelect;
  grid->SetOptions(options);
  // Holds for editable grids too. They start locked, and the stocktaking window lifts this flag,
  // and that of its count column, when counting starts.
  grid->SetReadOnly(true);
  for (const TGridColumnPlan& plan : columns) {
    TColumn* column = grid->Columns()->Add();
    // Field names are plain ASCII, while titles hold Chinese text and must be decoded as UTF-8.
    column->SetFieldName(QLatin1String(plan.field));
    column->Title()->SetCaption(QString::fromUtf8(plan.title));
    column->SetWidth(plan.width);
  }
  // Joined last, so the grid meets the data set with its planned columns already in place.
  grid->SetDataSource(source);
  return grid;
}

// The tree is cleared before reading, so calling this again does not double the nodes. When
// reading fails midway, the nodes added so far stay in the tree and the caller learns of it from
// the false answer.
bool BuildCategoryTree(TTreeView* tree) {
  tree->SetImages(ApplicationImages());
  tree->Items()->Clear();
  TScopedHourglass hourglass;
  try {
    TTreeNode* root = AddNode(tree, nullptr, QStringLiteral("货品全部类别"), imgRoot, imgRoot);
    // Read afresh: another window may have left the data set open since
    // the code list changed the categories or their defaults.
    TADOQuery* categories = dm->hplb;
    // Open on an active data set would not fetch the rows again, hence Requery for that case.
    if (categories->Active()) categories->Requery();
    else categories->Open();
    // The trimmed caption doubles as the filter value: CategoryOfNode returns it and ShowCategory
    // compares it with the goods' hplbmc.
    for (categories->First(); !categories->Eof(); categories->Next())
      AddNode(tree, root, Trim(categories->FieldByName(QStringLiteral("mc"))->AsString()), imgFolder, imgFolderOpen);
    root->Expand(false);
  } catch (const Exception&) {
    dm->ShowMessageText(mkInformation, StockMessage(TStockMessage::DataLoadFailed));
    return false;
  }
  return true;
}

QString CategoryOfNode(const TTreeNode* node) {
  // The root sits at level 0, so its caption is never taken for a category name; ShowCategory
  // reads the empty answer as no filter.
  return node && node->Level() > 0 ? node->Text() : QString();
}

TPanel* PlaceBanner(TComponent* owner, TWinControl* parent, int height, const QString& title,
                    const QStringList& hints, TColor hintColour) {
  auto* banner = PlaceControl<TPanel>(owner, parent, QStringLiteral("Panel1"), 0, 0, parent->ClientWidth(), height);
  banner->SetAlign(alTop);
  banner->SetBevelOuter(bvNone);
  banner->SetCaption(QString());
  banner->SetColor(clWhite);
  auto* titleLabel = PlaceControl<TLabel>(owner, banner, QStringLiteral("Label1"), 12, 8, 300, 14, title);
  titleLabel->Font()->SetStyle(fsBold);
  int top = 28;
  for (int i = 0; i < hints.size(); ++i, top += 16) {
    // Names go on from the title's Label1: three hints become Label2, Label3 and Label4 at tops
    // 28, 44 and 60. The panel does not grow with them, so the caller's height must leave room.
    auto* hint = PlaceControl<TLabel>(owner, banner, QStringLiteral("Label%1").arg(i + 2), 28, top, 600, 14, hints[i]);
    hint->Font()->SetColor(hintColour);
  }
  return banner;
}

std::array<TRadioButton*, 3> PlaceThreeChoices(TComponent* owner, TWinControl* parent, int left, int top, int step,
                                               const std::array<QString, 3>& captions, std::function<void()> onClick) {
  std::array<TRadioButton*, 3> buttons{};
  for (int i = 0; i < 3; ++i) {
    // With left 10 and step 90 the buttons start at 10, 100 and 190, each 80 wide, which leaves a
    // gap of 10 between them.
    buttons[i] = PlaceControl<TRadioButton>(owner, parent, QStringLiteral("RadioButton%1").arg(i + 1),
                                            left + step * i, top, step - 10, 18, captions[i]);
  }
  buttons[0]->SetChecked(true);  // before the handlers: checking clicks
  // onClick is copied rather than moved, because each of the three handlers needs its own.
  for (TRadioButton* button : buttons) button->OnClick = [onClick](TObject*) { onClick(); };
  return buttons;
}

TImage* PlaceActionPicture(TComponent* owner, TPanel* banner, int actionPosition) {
  // 48 less 32 leaves a margin of 16 at the right: on a banner 600 wide the picture spans 552 to
  // 584.
  auto* image = PlaceControl<TImage>(owner, banner, QStringLiteral("Image1"), banner->ClientWidth() - 48, 12, 32, 32);
  TBitmap* picture = image->Picture()->Bitmap();
  // The bitmap needs its size before anything is drawn on it; the 16 x 16 image is then stretched
  // to the control's 32 x 32.
  picture->SetSize(16, 16);
  ApplicationImages()->Draw(picture->Canvas(), 0, 0, ActionImageIndex(actionPosition));
  image->SetStretch(true);
  return image;
}

void DrawStockLevelCell(TCustomDBGrid* grid, TDataSet* goods, const TRect& rect, int dataCol, TColumn* column,
                        TGridDrawState state, bool blackInside) {
  // Values are read from the current record, so goods must stand on the row being drawn.
  auto value = [goods](const char* name) { return goods->FieldByName(QLatin1String(name))->Value(); };
  const TStockLevel level = StockLevel(value("xkcl"), value("kcsx"), value("kcxx"));
  TCanvas* canvas = grid->Canvas();
  TColor fallback = canvas->Font()->Color();
  if (state & gdSelected) {
    canvas->Brush()->SetColor(clAqua);
    // Black is only passed on as the fallback, so StockLevelColor still decides the final font
    // colour.
    if (blackInside && level == TStockLevel::Inside) fallback = clBlack;
  }
  canvas->Font()->SetColor(StockLevelColor(level, fallback));
  // Comes last because it paints the cell with the brush and font set above.
  grid->DefaultDrawColumnCell(rect, dataCol, column, state);
}

void ShowSuppliersIn(TdcDBLookupCombo* combo) {
  combo->SetLookupTable(dm->gys);
  combo->SetLookupField(QStringLiteral("mc"));
  TStringList columns;
  // Each line is field, width and title parted by tabs: the first shows mc, 20 wide, under 供应商.
  for (const char* line : {"mc\t20\t供应商", "add\t30\t地址", "lxr\t10\t联系人", "tel\t15\t电话"})
    columns.Add(QString::fromUtf8(line));
  combo->SetSelected(&columns);
  // Titles and lines between the columns: an address runs up to the contact otherwise.
  combo->SetOptions(TdcDBLookupListOptions(loTitles) | loColLines);
  combo->SetShowMatchText(true);
  combo->SetButtonStyle(cbsEllipsis);
}
