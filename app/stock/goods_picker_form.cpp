// The goods picker over the data module's goods query, which it leaves
// closed on its plain statement.
#include "app/stock/goods_picker_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/masterdata/goods_item_form.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/stock_window_parts.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/grids/db_grid.h"

#include <utility>

namespace {

// Widths in pixels: 货品条码 holds a 13-digit bar code whole.
const TGridColumnPlan kColumns[] = {
    {"hplbmc", "货品类别", 70}, {"hpgg", "品名规格", 100}, {"hpbm", "货品编码", 64}, {"pysm", "拼音速码", 54},
    {"hptm", "货品条码", 94},   {"jldw", "计量单位", 54},  {"xkcl", "现库存量", 60},
};

}  // namespace

Tfrm_hpsel::Tfrm_hpsel(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_hpsel"));
  SetDialogFrame(this, QStringLiteral("货品资料选择"), 720, 440);

  Panel1 = PlaceBanner(this, this, 64, QStringLiteral("选择货品进行操作"),
                       {QStringLiteral("表格中红色记录表示库存不足，蓝色记录表示库存量超出库存上限。"),
                        QStringLiteral("拼音速码可以迅速定位要选择的记录。点击更新可以即时编辑货品资料。")},
                       clBlue);
  tvw = PlaceTree(this, this, 8, 72, 160, 320, [this] { tvwClick(); });
  tvw->SetHint(QStringLiteral("右键点击进行添加编辑操作"));
  DBGrid1 = PlaceGoodsGrid(this, this, 176, 72, 536, 320, dm->hpzl, kColumns);
  DataSource1 = DBGrid1->DataSource();
  // The grid leaves the cells to the handler below, which paints them by stock level; without it
  // they would stay blank.
  DBGrid1->SetDefaultDrawing(false);
  DBGrid1->OnDrawColumnCell = [this](TObject*, const TRect& rect, int dataCol, TColumn* column,
                                     TGridDrawState state) { DBGrid1DrawColumnCell(rect, dataCol, column, state); };
  DBGrid1->OnDblClick = [this](TObject*) { btnokClick(); };

  pysmtxt = PlacePinyinSearch(this, this, 8, 404, [this] { pysmtxtChange(); });
  SpeedButton1 = PlaceControl<TSpeedButton>(this, this, QStringLiteral("SpeedButton1"), 228, 403, 60, 23,
                                            QStringLiteral("更新"));
  SpeedButton1->SetHint(QStringLiteral("货品资料更新"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  btnok = PlaceButton(this, this, QStringLiteral("btnok"), 548, 402, 75, 25, QStringLiteral("确定"),
                      [this] { btnokClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 632, 402, 75, 25, QStringLiteral("退出"),
                        [this] { btnexitClick(); });
  // Lets the Esc key press this button.
  btnexit->SetCancel(true);

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

// Selecting the first node opens the goods (tvwClick); they are opened here
// only when the tree could not be built, so the goods query runs once. The
// goods items of a shared code are listed without a node selected.
void Tfrm_hpsel::FormShow() {
  // The tree is built for a shared code too, so the user can still leave that short list by
  // clicking a category.
  const bool built = BuildCategoryTree(tvw);
  if (SharedCode) {
    OpenGoodsWithCode(SharedCode->code, SharedCode->text);
    DBGrid1->SetFocus();
    // Returns before a node is selected, because the selection would reopen the goods by category
    // and replace the items of the shared code.
    return;
  }
  if (built) tvw->SetSelected(tvw->Items()->GetFirstNode());
  if (!dm->hpzl->Active()) dm->hpzl->Open();
  // The cursor starts in the pinyin box, so typing narrows the list at once.
  if (built) pysmtxt->SetFocus();
}

// Runs when the modal dialog ends, whichever way it was closed. Restoring the statement matters
// because the goods query is shared: the last category, prefix or code would otherwise still
// filter the next plain Open.
void Tfrm_hpsel::FormClose(TCloseAction&) {
  tvw->Items()->Clear();
  dm->hpzl->Close();
  SetQuerySql(dm->hpzl, QStringLiteral("select * from hpzl"));
}

void Tfrm_hpsel::tvwClick() {
  TTreeNode* node = tvw->Selected();
  // With no node selected the goods stay as they are.
  if (!node) return;
  // Moves the category table to the clicked name. The result is not checked, as the goods listed
  // below depend on the node alone.
  dm->hplb->Locate(QStringLiteral("mc"), Variant(node->Text()), {});
  OpenGoodsOfCategory(CategoryOfNode(node));
}

// Each change of the text searches all goods, not just those of the selected category. Clearing
// the box does not bring the category's list back; clicking its node does.
void Tfrm_hpsel::pysmtxtChange() { OpenGoodsByPinyin(pysmtxt->Text()); }

void Tfrm_hpsel::DBGrid1DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
  DrawStockLevelCell(DBGrid1, dm->hpzl, rect, dataCol, column, state, true);
}

void Tfrm_hpsel::btnokClick() {
  // With no row to take, the dialog stays open.
  if (dm->hpzl->IsEmpty()) return;
  // The row is copied here because FormClose closes the goods query before PickGoods reads the
  // choice.
  SelectedGoods = GoodsItemOfRow(dm->hpzl);
  SetModalResult(mrOk);
}

void Tfrm_hpsel::btnexitClick() { SetModalResult(mrCancel); }

void Tfrm_hpsel::SpeedButton1Click() {
  // The goods dialog is opened for the current row, so an empty list has nothing to update.
  if (dm->hpzl->IsEmpty()) return;
  Tfrm_hpxx dialog(this);
  // Refresh reads the rows again under the current statement, so the category or search in force
  // is kept. After a cancel the list is left alone.
  if (dialog.ShowModal() == mrOk) dm->hpzl->Refresh();
}

std::optional<TGoodsItem> PickGoods(std::optional<Tfrm_hpsel::TSharedCode> sharedCode) {
  Tfrm_hpsel form(Application);
  // Has to be set before ShowModal, since FormShow decides by it whether to list the shared code's
  // goods or the first category.
  form.SharedCode = std::move(sharedCode);
  // Exit, Esc and closing the window all end here with no item. The form lives only in this
  // function, so the choice is returned by value.
  if (form.ShowModal() != mrOk) return std::nullopt;
  return form.SelectedGoods;
}
