// The stocktaking window over its own goods data set on the data module's
// connection.
#include "app/stock/stocktaking_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/reports/report_printing.h"
#include "app/stock/stock_messages.h"
#include "app/stock/stock_window_parts.h"
#include "app/stock/stocktaking.h"
#include "platform/data/ado_query.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

namespace {

const TGridColumnPlan kStocktakingColumns[] = {
    {"hplbmc", "货品类别", 80}, {"hpgg", "品名规格", 105},  {"pysm", "拼音速码", 84},
    {"jldw", "计量单位", 54},   {"xkcl", "系统库存量", 75}, {"kcpd", "盘点库存量", 74},
};
constexpr int kCountColumn = 5;

}  // namespace

Tfrm_hppd::Tfrm_hppd(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_hppd"));
  SetDialogFrame(this, QStringLiteral("库存盘点"), 748, 420);

  hpzl = CreateStocktakingGoods(this);
  hpzl->SetName(QStringLiteral("hpzl"));
  tvw = PlaceTree(this, this, 8, 8, 204, 360, [this] { tvwClick(); });
  pysmtxt = PlacePinyinSearch(this, this, 8, 388, [this] { pysmtxtChange(); });

  DBGrid1 = PlaceGoodsGrid(this, this, 220, 8, 520, 360, hpzl, kStocktakingColumns, true);
  DataSource1 = DBGrid1->DataSource();
  for (int i = 0; i < DBGrid1->Columns()->Count(); ++i) {
    // Only the count is ever typed: the other columns are the goods register.
    DBGrid1->Columns()->Items(i)->SetReadOnly(true);
    DBGrid1->Columns()->Items(i)->SetColor(i == kCountColumn ? clWindow : clAqua);
  }

  btnstart = PlaceButton(this, this, QStringLiteral("btnstart"), 220, 386, 80, 25, QStringLiteral("开始盘点"),
                         [this] { btnstartClick(); });
  btnwrite = PlaceButton(this, this, QStringLiteral("btnwrite"), 308, 386, 80, 25, QStringLiteral("写入库存"),
                         [this] { btnwriteClick(); });
  btncancel = PlaceButton(this, this, QStringLiteral("btncancel"), 396, 386, 80, 25, QStringLiteral("取消写入"),
                          [this] { btncancelClick(); });
  btnprint = PlaceButton(this, this, QStringLiteral("btnprint"), 572, 386, 80, 25, QStringLiteral("打印"),
                         [this] { btnprintClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 660, 386, 80, 25, QStringLiteral("退出"),
                        [this] { SetModalResult(mrCancel); });
  btnexit->SetCancel(true);
  SetCounting(false);

  OnShow = [this](TObject*) { FormShow(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnKeyPress = [this](TObject*, QChar& key) { FormKeyPress(key); };
  DoCreate();
}

void Tfrm_hppd::FormShow() {
  if (!hpzl->Active()) hpzl->Open();
  DBGrid1->SetSelectedIndex(kCountColumn);
  if (!BuildCategoryTree(tvw)) return;
  tvw->SetSelected(tvw->Items()->GetFirstNode());
}

// Closing discards the counts, yet a count being typed must read: 退出,
// Escape and the close box refuse text that is no number as the cell's
// other roads do, and the window stays.
void Tfrm_hppd::FormCloseQuery(bool&) {
  if (hpzl->State() == dsEdit) hpzl->UpdateRecord();
}

// Counts still in the cache are not written.
void Tfrm_hppd::FormClose(TCloseAction&) { tvw->Items()->Clear(); }

// Enter in the grid (or its cell editor) moves to the next row; elsewhere
// it moves the focus as in every window.
void Tfrm_hppd::FormKeyPress(QChar& key) {
  if (key != QChar(u'\r')) return;
  const TWinControl* active = ActiveControl();
  if (active != DBGrid1 && (!active || active->Parent() != DBGrid1)) return;
  key = QChar();
  hpzl->Next();
}

void Tfrm_hppd::tvwClick() {
  if (TTreeNode* node = tvw->Selected()) ShowCategory(hpzl, CategoryOfNode(node));
}

void Tfrm_hppd::pysmtxtChange() { ShowPinyinPrefix(hpzl, pysmtxt->Text()); }

void Tfrm_hppd::SetCounting(bool counting) {
  DBGrid1->SetReadOnly(!counting);
  DBGrid1->Columns()->Items(kCountColumn)->SetReadOnly(!counting);
  btnstart->SetEnabled(!counting);
  btnwrite->SetEnabled(counting);
  btncancel->SetEnabled(counting);
}

void Tfrm_hppd::btnstartClick() {
  SetCounting(true);
  DBGrid1->SetSelectedIndex(kCountColumn);
  DBGrid1->SetFocus();
}

// A failed write keeps the typed counts in the cache and the window
// counting, so that they can be written again or discarded.
void Tfrm_hppd::btnwriteClick() {
  const TStockMessage answer = WriteCountsToStock(hpzl, [](const Exception& e) {
    InformFailure(StockMessage(TStockMessage::SaveFailed), e);  // names what stopped the write
  });
  if (answer != TStockMessage::SaveFailed) dm->ShowMessageText(mkInformation, StockMessage(answer));
  if (answer == TStockMessage::CountsWritten) SetCounting(false);
}

void Tfrm_hppd::btncancelClick() {
  hpzl->Cancel();  // a count being typed goes with the others
  hpzl->CancelBatch();
  SetCounting(false);
}

void Tfrm_hppd::btnprintClick() {
  if (hpzl->IsEmpty()) return;
  TPrintJob job;
  job.Adapter(QStringLiteral("brDBDataSet1"), hpzl);
  job.Preview(QStringLiteral("库存盘点记录表.brf"));
}
