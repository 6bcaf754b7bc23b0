// The goods list window. The goods item dialog reads the selected category
// and its default labels from here; the rows' work is in goods_list,
// list_rows and the export.
#include "app/masterdata/goods_list_form.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/forms/form_building.h"
#include "app/home/home_page.h"
#include "app/import/import_wizard_form.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list.h"
#include "app/masterdata/list_rows.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/reports/report_printing.h"
#include "app/stock/stock_alerts.h"
#include "app/stock/stock_window_parts.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/graphics/canvas.h"

#include <memory>

namespace {

// Field, width in characters, title; 货品条码 holds a 13-digit bar code whole.
const char* const kColumns[] = {
    "hplbmc\t12\t货品类别", "hpgg\t17\t品名规格",   "jldw\t9\t计量单位",    "hpbm\t12\t货品编码",
    "hptm\t13\t货品条码",   "pysm\t13\t拼音速码",   "ckrkj\t13\t参考入库价", "ckckj\t14\t参考出库价",
    "sjcbj\t10\t实际成本价", "kcsx\t8\t库存上限",   "kcxx\t9\t库存下限",    "xkcl\t8\t现库存量",
    "bz\t18\t备注",
};

// The tree ends at 8 + 428 = 436, so the first label starts 10 pixels below it; the three rows
// stand at 446, 468 and 490 within the 540-pixel panel.
constexpr int kDefaultsTop = 446;

// A navy caption and the value label beside it.
TLabel* PlaceDefaultLabel(Tfrm_hpzl* form, const QString& name, int top, const QString& caption) {
  // The caption takes the value label's name with a suffix, keeping the two component names
  // distinct; only the value label is returned, as its text changes with the selection.
  auto* title = PlaceControl<TLabel>(form, form->Panel1, name + QStringLiteral("title"), 8, top, 64, 14, caption);
  title->Font()->SetColor(clNavy);
  return PlaceControl<TLabel>(form, form->Panel1, name, 76, top, 110, 14, QString());
}

}  // namespace

Tfrm_hpzl::Tfrm_hpzl(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_hpzl"));
  SetDialogFrame(this, QStringLiteral("基础资料-货品资料"), 880, 540);

  Panel1 = PlaceControl<TPanel>(this, this, QStringLiteral("Panel1"), 0, 0, 196, 540, QString());
  Panel1->SetBevelOuter(bvNone);
  tvw = PlaceTree(this, Panel1, 8, 8, 180, 428, [this] { tvwClick(); });
  mrdw = PlaceDefaultLabel(this, QStringLiteral("mrdw"), kDefaultsTop, QStringLiteral("默认单位:"));
  mrsx = PlaceDefaultLabel(this, QStringLiteral("mrsx"), kDefaultsTop + 22, QStringLiteral("默认上限:"));
  mrxx = PlaceDefaultLabel(this, QStringLiteral("mrxx"), kDefaultsTop + 44, QStringLiteral("默认下限:"));

  GroupBox1 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 196, 4, 676, 492,
                                      QStringLiteral("货品信息"));
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  // The grid shows the shared goods query itself, so a row the item dialog posts, or a category
  // tvwClick opens, appears without copying.
  DataSource1->SetDataSet(dm->hpzl);
  DBGrid1 = PlaceControl<TdcDBGrid>(this, GroupBox1, QStringLiteral("DBGrid1"), 8, 18, 660, 466);
  DBGrid1->SetColor(clCream);
  DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                      dgAlwaysShowSelection | dgShowFooter);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetUseTFields(false);
  TStringList columns;
  for (const char* column : kColumns) columns.Add(QString::fromUtf8(column));
  DBGrid1->SetSelected(&columns);
  DBGrid1->SetDataSource(DataSource1);
  // With default drawing off, DBGrid1DrawDataCell must paint the cells itself, which it does by
  // calling DefaultDrawDataCell after setting the colours.
  DBGrid1->SetDefaultDrawing(false);
  DBGrid1->OnDrawDataCell = [this](TObject*, const TRect& rect, TField* field, TGridDrawState state) {
    DBGrid1DrawDataCell(rect, field, state);
  };
  DBGrid1->OnDblClick = [this](TObject*) { btneditClick(); };

  // An entry ties a button member to its name, caption and click method through member pointers,
  // so one loop creates the button, stores it and wires it.
  struct TButtonPlan {
    TButton* Tfrm_hpzl::*field;
    const char* name;
    const char* caption;
    void (Tfrm_hpzl::*click)();
  };
  const TButtonPlan buttons[] = {
      {&Tfrm_hpzl::btnadd, "btnadd", "新建", &Tfrm_hpzl::btnaddClick},
      {&Tfrm_hpzl::btnedit, "btnedit", "编辑", &Tfrm_hpzl::btneditClick},
      {&Tfrm_hpzl::btndelete, "btndelete", "删除", &Tfrm_hpzl::btndeleteClick},
      {&Tfrm_hpzl::btnimport, "btnimport", "导入", &Tfrm_hpzl::btnimportClick},
      {&Tfrm_hpzl::btnexport, "btnexport", "导出", &Tfrm_hpzl::btnexportClick},
      {&Tfrm_hpzl::btnprint, "btnprint", "打印", &Tfrm_hpzl::btnprintClick},
  };
  // Six buttons of 70 pixels at steps of 74: the first is at 424, the last at 424 + 5 * 74 = 794
  // and ends at 864, inside the 880-pixel frame.
  int left = 424;
  for (const TButtonPlan& plan : buttons) {
    // The click pointer is copied into the handler because plan and the array are gone once the
    // constructor returns.
    this->*plan.field = PlaceButton(this, this, QLatin1String(plan.name), left, 505, 70, 25,
                                    QString::fromUtf8(plan.caption), [this, click = plan.click] { (this->*click)(); });
    left += 74;
  }
  btnimport->SetHint(QStringLiteral("xls数据导入"));

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

// The tree reads the categories and their defaults as stored now. Selecting
// the first node opens the goods (tvwClick); they are opened here only when
// the tree could not be built, so the goods query runs once.
void Tfrm_hpzl::FormShow() {
  if (BuildCategoryTree(tvw)) tvw->SetSelected(tvw->Items()->GetFirstNode());
  if (!dm->hpzl->Active()) dm->hpzl->Open();
}

// Deleted and imported goods leave the home page's alert counts behind.
void Tfrm_hpzl::FormClose(TCloseAction&) {
  tvw->Items()->Clear();
  CloseGoodsList();
  if (dm->hplb->Active()) dm->hplb->Close();
  RefreshHomeStatistics();
}

// Shows the selected category's defaults, then opens its goods. The captions are more than
// display: the item dialog's TakeListDefaults copies them into a new item. A node without a
// category blanks them and lists all goods. OpenGoodsList matches by prefix, so choosing "Cable"
// also lists goods under "Cable ties".
void Tfrm_hpzl::tvwClick() {
  const QString category = CategoryOfNode(tvw->Selected());
  // Locate also moves hplb to the found row, which is the row the lambda below reads; without a
  // match the current row is not the selected category's, so blanks are shown.
  const bool found = !category.isEmpty() && dm->hplb->Locate(QStringLiteral("mc"), Variant(category), {});
  auto text = [found](const char* column) {
    return found ? dm->hplb->FieldByName(QLatin1String(column))->AsString() : QString();
  };
  mrdw->SetCaption(text("mrdw"));
  mrsx->SetCaption(text("mrsx"));
  mrxx->SetCaption(text("mrxx"));
  OpenGoodsList(category);
}

// AddMode has to be set before ShowModal, because the dialog's FormShow reads it to choose between
// the current row and the list's defaults. No refresh follows, as the dialog edits hpzl directly.
void Tfrm_hpzl::ShowGoodsItem(bool addMode) {
  Tfrm_hpxx dialog(this, this);
  dialog.AddMode = addMode;
  dialog.ShowModal();
}

void Tfrm_hpzl::btnaddClick() {
  if (dm->hplb->IsEmpty()) return;  // no category exists yet
  ShowGoodsItem(true);
}

void Tfrm_hpzl::btneditClick() {
  if (dm->hpzl->IsEmpty()) return;
  ShowGoodsItem(false);
}

void Tfrm_hpzl::btndeleteClick() {
  if (dm->hpzl->IsEmpty()) return;
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::DeleteGoodsQuestion)) != 1) return;
  if (const std::optional<QString> refusal = DeleteCurrentRow(dm->hpzl, TMasterRecord::Goods)) {
    dm->ShowMessageText(mkInformation, *refusal);
    return;
  }
  dm->hpzl->Refresh();
}

// The wizard writes the goods to the table, not through the list's query.
void Tfrm_hpzl::btnimportClick() {
  Tfrm_hpzlimport wizard(this);
  wizard.ShowModal();
  // The refresh runs however the wizard was closed, since its result is not looked at.
  dm->hpzl->Refresh();
}

void Tfrm_hpzl::btnexportClick() {
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::ExportQuestion)) != 1) return;
  // Rows come from hpzl and columns from the grid, so the export covers the goods of the selected
  // category, not the whole table.
  const TExportResult result =
      ExportGridToExcel(ExportPath(QStringLiteral("货品资料一览")), dm->hpzl, ExportColumnsOf(DBGrid1));
  dm->ShowMessageText(mkInformation, result.message);
}

void Tfrm_hpzl::btnprintClick() {
  if (dm->hpzl->IsEmpty()) return;
  TPrintJob job;
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->hpzl);
  job.Preview(QStringLiteral("货品资料一览表.brf"));
}

// Blue over the upper limit, red under the lower one; the selected row on aqua.
void Tfrm_hpzl::DBGrid1DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
  // The levels are read from hpzl rather than from field, so the whole row takes one colour; this
  // relies on hpzl standing on the row being painted. With limits 100 and 10, a stock of 120 is
  // blue and 5 is red.
  auto value = [](const char* name) { return dm->hpzl->FieldByName(QLatin1String(name))->Value(); };
  TCanvas* canvas = DBGrid1->GetPaintCanvas();
  const TStockLevel level = StockLevel(value("xkcl"), value("kcsx"), value("kcxx"));
  canvas->Font()->SetColor(StockLevelColor(level, DBGrid1->Font()->Color()));
  if (state & gdSelected) canvas->Brush()->SetColor(clAqua);
  DBGrid1->DefaultDrawDataCell(rect, field, state);
}
