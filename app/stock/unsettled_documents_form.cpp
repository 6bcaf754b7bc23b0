// The unsettled documents window over the data module's shared ywdj and
// hpcrkdj, which it leaves closed.
#include "app/stock/unsettled_documents_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/reports/report_printing.h"
#include "app/stock/document_list.h"
#include "app/stock/stock_messages.h"
#include "app/stock/stock_window_parts.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"

namespace {

// Builds a window that lists documents from the shared ywdj above the goods lines in hpcrkdj, and
// settles or prints from that list. Showing the window, changing the radio choice and settling a
// document all go through LoadDocuments, which opens the data for the checked choice, fills the
// footers and refreshes the contact line. A cell change in the upper grid refreshes the contact
// line alone. The constructor takes its data sources from dm, so the data module must exist before
// the window is made.
constexpr int kUnsettledActionPosition = 11;

}  // namespace

Tfrm_hpcrkwjz::Tfrm_hpcrkwjz(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_hpcrkwjz"));
  SetEnterMovesFocus(false);
  SetDialogFrame(this, QStringLiteral("单据未结"), 760, 496);

  Panel1 = PlaceBanner(this, this, 76, QStringLiteral("出入库未结账记录一览"), {}, clBlue);
  // The order of the captions fixes the meaning of the buttons: choices[0] to choices[2] become
  // RadioButton1 to RadioButton3, and CheckedFilter reads the second as stock-in and the third as
  // stock-out.
  const auto choices = PlaceThreeChoices(
      this, Panel1, 28, 30, 140,
      {QStringLiteral("显示所有"), QStringLiteral("显示入库未结账"), QStringLiteral("显示出库未结账")},
      [this] { RadioButtonClick(); });
  RadioButton1 = choices[0];
  RadioButton2 = choices[1];
  RadioButton3 = choices[2];
  lblinfo = PlaceControl<TLabel>(this, Panel1, QStringLiteral("lblinfo"), 28, 54, 660, 14, QStringLiteral("信息"));
  lblinfo->Font()->SetColor(clBlue);
  Image1 = PlaceActionPicture(this, Panel1, kUnsettledActionPosition);

  GroupBox1 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 8, 80, 744, 220, QStringLiteral("单据记录"));
  // Each entry holds a field name, a width and a title between tabs, so djbh is 15 wide under
  // 单据编号. LoadDocuments looks up djbh, yfzk and sfzk by name, so these three must stay in the
  // list.
  DBGrid1 = PlaceDocumentGrid(this, GroupBox1, QStringLiteral("DBGrid1"), dm->DS_ywdj,
                              {"djbh\t15\t单据编号", "gycs\t21\t供应商", "lyry\t9\t领用人员", "ywrq\t17\t出库日期",
                               "yfzk\t9\t应付金额", "sfzk\t10\t实付金额", "sfjz\t9\t是否结账", "zdry\t8\t制单人",
                               "bz\t26\t备注"});
  DBGrid1->SetColor(clCream);
  DBGrid1->SetOptions(DBGrid1->Options() | dgShowFooter);
  DBGrid1->ControlType()->Add(QStringLiteral("sfjz;CheckBox;true;false"));
  DBGrid1->OnCellChanged = [this](TObject*) { DBGrid1CellChanged(); };

  GroupBox2 =
      PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox2"), 8, 304, 744, 150, QStringLiteral("对应单据货品"));
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  DataSource1->SetDataSet(dm->hpcrkdj);
  DBGrid2 = PlaceDocumentGrid(this, GroupBox2, QStringLiteral("DBGrid2"), DataSource1,
                              {"hplbmc\t15\t货品类别", "hpgg\t21\t品名规格", "jldw\t8\t计量单位", "sl\t8\t数量",
                               "dj\t12\t单价", "je\t12\t金额", "ywrq\t13\t日期"});

  btnjz = PlaceButton(this, this, QStringLiteral("btnjz"), 428, 462, 75, 25, QStringLiteral("结账"),
                      [this] { btnjzClick(); });
  btnjz->SetHint(QStringLiteral("确认结账"));
  btnexport = PlaceControl<TButton>(this, this, QStringLiteral("btnexport"), 510, 462, 75, 25, QStringLiteral("导出"));
  btnexport->SetHint(QStringLiteral("导出至excel"));
  btnprint = PlaceButton(this, this, QStringLiteral("btnprint"), 592, 462, 75, 25, QStringLiteral("打印"),
                         [this] { btnprintClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 674, 462, 75, 25, QStringLiteral("退出"),
                        [this] { SetModalResult(mrCancel); });
  // Escape acts as a click on this button and ends the window with mrCancel.
  btnexit->SetCancel(true);

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  // Comes last, so that whatever creation sets off finds the controls and handlers in place.
  DoCreate();
}

// The footers live in the grid's columns, which it builds with its window.
void Tfrm_hpcrkwjz::FormShow() {
  DBGrid1->HandleNeeded();
  LoadDocuments();
}

void Tfrm_hpcrkwjz::FormClose(TCloseAction&) {
  dm->ywdj->Close();
  dm->hpcrkdj->Close();
}

// All is the fallback: it is returned for RadioButton1 and also when no button is checked.
TUnsettledFilter Tfrm_hpcrkwjz::CheckedFilter() const {
  if (RadioButton2->Checked()) return TUnsettledFilter::StockIn;
  if (RadioButton3->Checked()) return TUnsettledFilter::StockOut;
  return TUnsettledFilter::All;
}

// The filter is read once, so the rows and the footers belong to the same choice. The contact line
// comes after the opening because it describes the current document.
void Tfrm_hpcrkwjz::LoadDocuments() {
  const TUnsettledFilter filter = CheckedFilter();
  OpenUnsettledDocuments(filter);
  const TDocumentFooters footers = UnsettledFooters(filter);
  DBGrid1->ColumnByFieldName(QStringLiteral("djbh"))->SetFooterValue(footers.djbh);
  DBGrid1->ColumnByFieldName(QStringLiteral("yfzk"))->SetFooterValue(footers.yfzk);
  DBGrid1->ColumnByFieldName(QStringLiteral("sfzk"))->SetFooterValue(footers.sfzk);
  // Called directly, so that the label is renewed even if reopening the data raises no cell
  // change.
  DBGrid1CellChanged();
}

void Tfrm_hpcrkwjz::RadioButtonClick() { LoadDocuments(); }

void Tfrm_hpcrkwjz::DBGrid1CellChanged() { lblinfo->SetCaption(CurrentDocumentContact()); }

// The list shown after settling is the one the checked choice names, so
// that the list and the choice agree.
void Tfrm_hpcrkwjz::btnjzClick() {
  // A closed or empty list has no current document whose number could be settled.
  if (!dm->ywdj->Active() || dm->ywdj->IsEmpty()) return;
  // The number is that of the data set's current record. An exception here skips both the message
  // and the reload.
  SettleDocument(dm->ywdj->FieldByName(QStringLiteral("djbh"))->AsString());
  dm->ShowMessageText(mkInformation, StockMessage(TStockMessage::DocumentSettled));
  LoadDocuments();
}

void Tfrm_hpcrkwjz::btnprintClick() {
  if (!dm->ywdj->Active() || dm->ywdj->IsEmpty()) return;
  TPrintJob job;
  // The adapter reads the same source as the upper grid, so the preview covers the documents of
  // the checked choice.
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->DS_ywdj);
  job.Preview(QStringLiteral("出入库未结账单据一览表.brf"));
}
