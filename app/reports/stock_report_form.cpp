/*
 * Builds one window for both document kinds and drives it from the data module's shared queries
 * ywdj (documents) and hpcrkdj (their goods lines). Showing the window opens the current month,
 * the refresh button opens a chosen range, and both hand the resulting totals to ShowFooters.
 * Grids, export and printing then read whatever ywdj holds at that moment, so a print follows the
 * last refresh rather than the text now in the filter. The derived windows add only the party
 * filter, and reach the base through PartyText and PreparePartyList.
 */
#include "app/reports/stock_report_form.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/forms/form_building.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/reports/report_printing.h"
#include "app/reports/stock_reports.h"
#include "app/stock/staff_picker_form.h"
#include "app/stock/stock_window_parts.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "report/data/report_dataset.h"
#include "report/engine/report.h"
#include "report/objects/view.h"

#include <QtGui/QCursor>

#include <optional>

namespace {

constexpr int kStockInReportPosition = 9;
constexpr int kStockOutReportPosition = 10;
constexpr TDateTime kEarliestDocumentDate = 32874;  // 1990-01-01

// The picker is bound to no field that could tell it its type, so it is told here that it edits a
// date.
TdcDBDateTimePicker* PlaceDatePicker(TComponent* owner, TWinControl* parent, const QString& name, int left, int top) {
  auto* picker = PlaceControl<TdcDBDateTimePicker>(owner, parent, name, left, top, 110, 21);
  picker->SetUnboundDataType(dcDTEdtDate);
  return picker;
}

// The label sits 4 below the given top, so callers pass the same top for a label and the control
// beside it: with kPartyTop 34 the text starts at 38.
TLabel* PlaceBlueLabel(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                       const QString& caption) {
  auto* label = PlaceControl<TLabel>(owner, parent, name, left, top + 4, 60, 14, caption);
  label->Font()->SetColor(clBlue);
  return label;
}

}  // namespace

// Runs before the derived constructor has placed its filter control, so nothing here may call
// PartyText or PreparePartyList. The order inside matters too: DataSource1 must exist before
// DBGrid2 and brDBDetail take it, and brDBMaster before it becomes the report's data set. DoCreate
// is left to the derived constructors, which call it last, once all controls are there.
TStockReportForm::TStockReportForm(TComponent* owner, TDocumentKind kind) : TG_form(owner), kind_(kind) {
  const bool stockIn = kind == TDocumentKind::StockIn;
  SetEnterMovesFocus(false);
  SetDialogFrame(this, stockIn ? QStringLiteral("入库报表") : QStringLiteral("出库报表"), 760, 500);

  Panel1 = PlaceBanner(this, this, 76, stockIn ? QStringLiteral("入库报表") : QStringLiteral("出库报表"), {}, clBlue);
  PlaceBlueLabel(this, Panel1, QStringLiteral("Label2"), 16, kPartyTop, QStringLiteral("指定日期"));
  DateTimePicker1 = PlaceDatePicker(this, Panel1, QStringLiteral("DateTimePicker1"), 72, kPartyTop);
  PlaceBlueLabel(this, Panel1, QStringLiteral("Label3"), 190, kPartyTop, QStringLiteral("至"));
  DateTimePicker2 = PlaceDatePicker(this, Panel1, QStringLiteral("DateTimePicker2"), 210, kPartyTop);
  btnrefresh = PlaceButton(this, Panel1, QStringLiteral("btnrefresh"), 326, kPartyTop - 2, 75, 25,
                           QStringLiteral("刷新当前"), [this] { btnrefreshClick(); });
  btnrefresh->SetHint(QStringLiteral("记录刷新"));
  Image1 = PlaceActionPicture(this, Panel1, stockIn ? kStockInReportPosition : kStockOutReportPosition);

  GroupBox1 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 8, 80, 744, 220, QStringLiteral("单据记录"));
  // Both column lists must keep djbh, yfzk and sfzk, because ShowFooters looks these three up by
  // field name for either kind.
  DBGrid1 = stockIn ? PlaceDocumentGrid(this, GroupBox1, QStringLiteral("DBGrid1"), dm->DS_ywdj,
                                        {"djbh\t15\t单据编号", "gycs\t21\t供应商", "ywrq\t17\t出库日期",
                                         "yfzk\t9\t应付金额", "sfzk\t10\t实付金额", "sfjz\t9\t是否结账",
                                         "zdry\t8\t制单人", "bz\t26\t备注"})
                    : PlaceDocumentGrid(this, GroupBox1, QStringLiteral("DBGrid1"), dm->DS_ywdj,
                                        {"djbh\t15\t单据编号", "lybm\t12\t领用部门", "lyry\t10\t领用人员",
                                         "ywrq\t17\t出库日期", "yfzk\t10\t应付金额", "sfzk\t11\t实付金额",
                                         "sfjz\t9\t是否结账", "zdry\t8\t制单人", "bz\t26\t备注"});
  DBGrid1->SetColor(clCream);
  DBGrid1->SetOptions(DBGrid1->Options() | dgShowFooter);
  DBGrid1->ControlType()->Add(QStringLiteral("sfjz;CheckBox;true;false"));

  GroupBox2 =
      PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox2"), 8, 304, 744, 150, QStringLiteral("对应单据货品"));
  DataSource1 = MakeDataSource(this, QStringLiteral("DataSource1"), dm->hpcrkdj);
  DBGrid2 = PlaceDocumentGrid(this, GroupBox2, QStringLiteral("DBGrid2"), DataSource1,
                              {"hplbmc\t15\t货品类别", "hpgg\t21\t品名规格", "jldw\t8\t计量单位", "sl\t8\t数量",
                               "dj\t12\t单价", "je\t12\t金额", "ywrq\t13\t日期"});

  btnexport = PlaceButton(this, this, QStringLiteral("btnexport"), 510, 466, 75, 25, QStringLiteral("导出"),
                          [this] { btnexportClick(); });
  btnexport->SetHint(QStringLiteral("导出至excel"));
  btnprint = PlaceButton(this, this, QStringLiteral("btnprint"), 592, 466, 75, 25, QStringLiteral("打印"),
                         [this] { btnprintClick(); });
  btnprint->SetHint(QStringLiteral("打印"));
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 674, 466, 75, 25, QStringLiteral("退出"),
                        [this] { SetModalResult(mrCancel); });
  btnexit->SetCancel(true);

  PopupMenu1 = MakePopupMenu(this, QStringLiteral("PopupMenu1"));
  N1 = AddMenuItem(PopupMenu1, QStringLiteral("N1"), ListTitle(), [this] { N1Click(); });
  N2 = AddMenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("当前单据明细"), [this] { N2Click(); });

  brDBMaster = new TbrDBDataSet(this);
  // The adapter names are part of the contract with the report templates: N1Click asks whether a
  // template walks the detail adapter by this name, and N2Click writes both names into the bands.
  // Renaming one here means changing the templates that refer to it.
  brDBMaster->SetName(stockIn ? QStringLiteral("brDB_rkbb") : QStringLiteral("brDB_ckbb"));
  brDBMaster->SetDataSource(dm->DS_ywdj);
  brDBDetail = new TbrDBDataSet(this);
  brDBDetail->SetName(stockIn ? QStringLiteral("brDB_rkbbdetail") : QStringLiteral("brDB_ckbbdetail"));
  brDBDetail->SetDataSource(DataSource1);
  brRep = std::make_unique<TbrReport>(this);
  brRep->Name = QStringLiteral("brRep");
  brRep->SetDataset(brDBMaster);

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
}

TStockReportForm::~TStockReportForm() = default;

// One text serves three uses: the menu caption, the name given to the export path, and the
// template name. N1Click appends "表.brf", so a stock-in list loads "入库单据一览表.brf"; changing the
// title changes the file that is looked for.
QString TStockReportForm::ListTitle() const {
  return kind_ == TDocumentKind::StockIn ? QStringLiteral("入库单据一览") : QStringLiteral("出库单据一览");
}

void TStockReportForm::PlacePartyLabel(const QString& caption) {
  PlaceBlueLabel(this, Panel1, QStringLiteral("Label4"), kPartyLeft - 54, kPartyTop, caption);
}

// The footers live in the grid's columns, which it builds with its window.
void TStockReportForm::FormShow() {
  DBGrid1->HandleNeeded();
  ShowFooters(OpenMonthDocuments(kind_, Date()));
  PreparePartyList();
}

// Closes only the two queries this window opened; the supplier list opened by PreparePartyList
// stays open. Showing the window again reopens the documents through FormShow.
void TStockReportForm::FormClose(TCloseAction&) {
  dm->ywdj->Close();
  dm->hpcrkdj->Close();
}

void TStockReportForm::ShowFooters(const TDocumentFooters& footers) {
  DBGrid1->ColumnByFieldName(QStringLiteral("djbh"))->SetFooterValue(footers.djbh);
  DBGrid1->ColumnByFieldName(QStringLiteral("yfzk"))->SetFooterValue(footers.yfzk);
  DBGrid1->ColumnByFieldName(QStringLiteral("sfzk"))->SetFooterValue(footers.sfzk);
}

// Active is asked first, so a closed query counts as having no documents and is not asked whether
// it is empty.
bool TStockReportForm::HasDocuments() const { return dm->ywdj->Active() && !dm->ywdj->IsEmpty(); }

// An empty picker leaves its end of the range open: from 1990-01-01, up to today.
void TStockReportForm::btnrefreshClick() {
  const bool hasStart = DateTimePicker1->DateTime() != 0;
  const bool hasEnd = DateTimePicker2->DateTime() != 0;
  const TDateTime first = hasStart ? DateTimePicker1->Date() : kEarliestDocumentDate;
  const TDateTime last = hasEnd ? DateTimePicker2->Date() : Date();
  // The casts drop the time of day, so two times on the same day are accepted in either order. The
  // check needs both pickers filled: a lone start date of tomorrow passes and simply lists
  // nothing, as the range then ends before it begins.
  if (hasStart && hasEnd && static_cast<int>(last) < static_cast<int>(first)) {
    dm->ShowMessageText(mkInformation, QStringLiteral("请设定正确的时间范围"));
    return;
  }
  ShowFooters(OpenDocumentsBetween(kind_, first, last, PartyText()));
}

void TStockReportForm::btnexportClick() {
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::ExportQuestion)) != 1) return;
  const TExportResult result = ExportGridToExcel(ExportPath(ListTitle()), dm->ywdj, ExportColumnsOf(DBGrid1));
  dm->ShowMessageText(mkInformation, result.message);
}

void TStockReportForm::btnprintClick() {
  if (!HasDocuments()) return;
  const QPoint at = QCursor::pos();
  PopupMenu1->Popup(at.x(), at.y());
}

// Every listed document; the template binds its own bands to the adapters.
void TStockReportForm::N1Click() {
  if (!HasDocuments()) return;
  // The range is set on every print because N2Click leaves the same adapter narrowed to the
  // current record; without this a list printed after a single document would show just that one.
  brDBMaster->RangeBegin = rbFirst;
  brDBMaster->RangeEnd = reLast;
  if (!LoadReportTemplate(*brRep, ListTitle() + QStringLiteral("表.brf"))) return;
  // A list that shows no lines leaves them where they are while it walks the headers.
  std::optional<THeldLines> held;
  // Declared outside the condition so that the hold lasts until the function returns, and so
  // covers the whole preview.
  if (!TemplateWalks(*brRep, brDBDetail->Name())) held.emplace();
  PreviewReport(*brRep, {dm->ywdj, dm->hpcrkdj});
}

// The current document with its lines, in the document template rebound to
// this window's adapters.
void TStockReportForm::N2Click() {
  if (!HasDocuments()) return;
  // The lines are brought in step with the current header before the report reads hpcrkdj, as the
  // detail band prints what that query holds.
  ShowLinesOfCurrentDocument();
  brDBMaster->RangeBegin = rbCurrent;
  brDBMaster->RangeEnd = reCurrent;
  const QString name = kind_ == TDocumentKind::StockIn ? QStringLiteral("入库单据明细表.brf")
                                                       : QStringLiteral("出库单据明细表.brf");
  if (!LoadReportTemplate(*brRep, name)) return;
  // For these bands FormatString carries the name of the data set they walk. It can be set only
  // after the template is loaded, since the bands come from it, and a template without one of them
  // is printed without that rebinding.
  if (TbrView* master = brRep->FindObject(QStringLiteral("主项数据1"))) master->FormatString = brDBMaster->Name();
  if (TbrView* detail = brRep->FindObject(QStringLiteral("细项数据1"))) detail->FormatString = brDBDetail->Name();
  PreviewReport(*brRep, {dm->ywdj, dm->hpcrkdj});
}

Tfrm_hprkrep::Tfrm_hprkrep(TComponent* owner) : TStockReportForm(owner, TDocumentKind::StockIn) {
  SetName(QStringLiteral("frm_hprkrep"));
  PlacePartyLabel(QStringLiteral("供 应 商"));
  gystxt = PlaceControl<TdcDBLookupCombo>(this, Panel1, QStringLiteral("gystxt"), kPartyLeft, kPartyTop, kPartyWidth,
                                          21);
  ShowSuppliersIn(gystxt);
  DoCreate();
}

// Returned as it stands in the control; OpenDocumentsBetween trims it, so a text of blanks filters
// nothing.
QString Tfrm_hprkrep::PartyText() const { return gystxt->Text(); }

void Tfrm_hprkrep::PreparePartyList() {
  if (!dm->gys->Active()) dm->gys->Open();
}

Tfrm_hpckrep::Tfrm_hpckrep(TComponent* owner) : TStockReportForm(owner, TDocumentKind::StockOut) {
  SetName(QStringLiteral("frm_hpckrep"));
  PlacePartyLabel(QStringLiteral("领 用 人"));
  lyr = PlaceControl<TdcDBEdit>(this, Panel1, QStringLiteral("lyr"), kPartyLeft, kPartyTop, kPartyWidth - 22, 21);
  // Edit and button share the width of the filter: the edit spans 470 to 608, the button 609 to
  // 630, the same right edge as the supplier combo's.
  BitBtn1 = PlaceControl<TBitBtn>(this, Panel1, QStringLiteral("BitBtn1"), kPartyLeft + kPartyWidth - 21, kPartyTop, 21,
                                  21, QStringLiteral("..."));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  DoCreate();
}

QString Tfrm_hpckrep::PartyText() const { return lyr->Text(); }

void Tfrm_hpckrep::BitBtn1Click() {
  // Leaving the picker without a choice keeps the present text. A chosen name only fills the
  // filter; the list changes at the next refresh.
  if (const std::optional<QString> name = PickStaffName()) lyr->SetText(*name);
}
