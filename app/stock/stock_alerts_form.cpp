// The stock-alert window over the data module's goods query, which it
// leaves closed on its statement by category.
#include "app/stock/stock_alerts_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/reports/report_printing.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/stock_window_parts.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/db_grid.h"

namespace {

const TGridColumnPlan kColumns[] = {
    {"hplbmc", "货品类别", 100}, {"hpgg", "品名规格", 82}, {"pysm", "拼音速码", 74}, {"jldw", "计量单位", 58},
    {"kcsx", "库存上限", 57},    {"kcxx", "库存下限", 57}, {"xkcl", "现库存量", 69},
};

constexpr int kAlertActionPosition = 12;

}  // namespace

Tfrm_hpkcts::Tfrm_hpkcts(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_hpkcts"));
  SetDialogFrame(this, QStringLiteral("库存预警"), 720, 440);

  Panel1 = PlaceBanner(this, this, 76, QStringLiteral("库存预警"),
                       {QStringLiteral("表格中红色记录表示库存不足，蓝色记录表示库存量超出库存上限。")}, clBlue);
  Image1 = PlaceActionPicture(this, Panel1, kAlertActionPosition);
  // The order of the captions fixes the meaning of the buttons: the second is under and the third
  // over, as CheckedChoice reads them.
  const auto choices = PlaceThreeChoices(
      this, Panel1, 28, 50, 180,
      {QStringLiteral("显示所有库存预警记录"), QStringLiteral("显示库存不足记录"), QStringLiteral("显示库存超上限记录")},
      [this] { RadioButtonClick(); });
  RadioButton1 = choices[0];
  RadioButton2 = choices[1];
  RadioButton3 = choices[2];

  tvw = PlaceTree(this, this, 8, 84, 160, 316, [this] { tvwClick(); });
  DBGrid1 = PlaceGoodsGrid(this, this, 176, 84, 536, 316, dm->hpzl, kColumns);
  DataSource1 = DBGrid1->DataSource();
  // With default drawing off the grid leaves the data cells to OnDrawColumnCell, so the handler
  // set next has to paint every one of them, coloured or not.
  DBGrid1->SetDefaultDrawing(false);
  DBGrid1->OnDrawColumnCell = [this](TObject*, const TRect& rect, int dataCol, TColumn* column,
                                     TGridDrawState state) { DBGrid1DrawColumnCell(rect, dataCol, column, state); };

  pysmtxt = PlacePinyinSearch(this, this, 8, 410, [this] { pysmtxtChange(); });
  btnprint = PlaceButton(this, this, QStringLiteral("btnprint"), 548, 408, 75, 25, QStringLiteral("打印"),
                         [this] { btnprintClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 632, 408, 75, 25, QStringLiteral("退出"),
                        [this] { SetModalResult(mrCancel); });
  btnexit->SetCancel(true);

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

void Tfrm_hpkcts::FormShow() {
  // The first node is selected only when BuildCategoryTree answers true.
  if (BuildCategoryTree(tvw)) tvw->SetSelected(tvw->Items()->GetFirstNode());
  pysmtxt->SetFocus();
  // Forgets the category of an earlier showing, so the window opens on goods of every category
  // even though a node is selected. The radio buttons are not reset here, so the choice they show
  // applies.
  category_.clear();
  OpenStockAlerts(CheckedChoice(), category_);
}

void Tfrm_hpkcts::FormClose(TCloseAction&) {
  tvw->Items()->Clear();
  // hpzl is shared, so the alert condition and its parameter are taken off again; otherwise the
  // next user of the query would inherit the narrowed list.
  SetQuerySql(dm->hpzl, QStringLiteral("select * from hpzl order by hplbmc"));
}

TAlertChoice Tfrm_hpkcts::CheckedChoice() const {
  if (RadioButton2->Checked()) return TAlertChoice::Under;
  if (RadioButton3->Checked()) return TAlertChoice::Over;
  // Also the answer when no button is checked, so a choice always exists.
  return TAlertChoice::All;
}

void Tfrm_hpkcts::tvwClick() {
  TTreeNode* node = tvw->Selected();
  if (!node) return;
  // Moves the category query along with the tree. The list does not depend on whether a row is
  // found, as it uses category_ alone.
  dm->hplb->Locate(QStringLiteral("mc"), Variant(node->Text()), {});
  category_ = CategoryOfNode(node);
  OpenStockAlerts(CheckedChoice(), category_);
}

// A radio click keeps the category of the last tree click; the list is the
// same whichever of the two came last.
void Tfrm_hpkcts::RadioButtonClick() { OpenStockAlerts(CheckedChoice(), category_); }

// Passes on the typed text alone; neither the checked choice nor category_ goes into this search.
// category_ is kept, so the next radio click opens the alert list on the category clicked last.
void Tfrm_hpkcts::pysmtxtChange() { OpenGoodsByPinyin(pysmtxt->Text()); }

void Tfrm_hpkcts::DBGrid1DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
  DrawStockLevelCell(DBGrid1, dm->hpzl, rect, dataCol, column, state, false);
}

void Tfrm_hpkcts::btnprintClick() {
  // With no rows there is nothing to preview, so the button does nothing.
  if (dm->hpzl->IsEmpty()) return;
  TPrintJob job;
  // The job takes hpzl as it stands, so the last choice, category or pinyin search decides which
  // rows are printed.
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->hpzl);
  job.Preview(QStringLiteral("库存预警一览表.brf"));
}
