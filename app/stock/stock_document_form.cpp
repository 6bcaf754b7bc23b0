// The stock document window: its controls and the handlers that run the
// staging, look-ups and save of app/stock on them.
#include "app/stock/stock_document_form.h"

#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "app/reports/report_printing.h"
#include "app/stock/document_numbers.h"
#include "app/stock/document_save.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/goods_picker_form.h"
#include "app/stock/staff_picker_form.h"
#include "app/stock/staged_lines.h"
#include "app/stock/stock_messages.h"
#include "app/stock/stock_window_parts.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/grids/db_grid.h"
#include "report/data/report_dataset.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Each entry is a field of hpcrkdj_tmp, its column title and its width. The widths add up to 570,
// which fits the 608 pixel grid with 38 to spare, so a wider or an extra column soon needs a
// scroll bar.
const TGridColumnPlan kLineColumns[] = {
    {"hplbmc", "货品类别", 110}, {"hpgg", "品名规格", 160}, {"jldw", "计量单位", 60},
    {"sl", "数量", 70},          {"dj", "单价", 80},        {"je", "金额", 90},
};

// The part before the semicolon formats zero and positive values, the part after it negative ones:
// 1234.5 shows as ￥1,234.50 and -1234.5 as -￥1,234.50.
const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");
const QString kCountFormat = QStringLiteral("0;-0");

// Both boxes lay their controls out in cells of a label and an edit.
constexpr int kHeaderCell = 204;
// A label, the gap of 2 and an edit take 56 + 2 + 132 = 190, so a cell of 200 leaves 10 before the
// next label. Three cells from left 4 end at 604, inside the 608 of Panel12; three header cells
// from left 8 end at 620, inside the 624 of GroupBox1.
constexpr int kEntryCell = 200;
constexpr int kLabelWidth = 56;
constexpr int kEditWidth = 132;
constexpr int kRowHeight = 26;

// "入库" or "出库", in every caption that names the kind.
QString Term(TDocumentKind kind) {
  // Any kind other than StockIn reads as 出库, so a third kind would need its own branch here.
  return kind == TDocumentKind::StockIn ? QStringLiteral("入库") : QStringLiteral("出库");
}

TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                   const QString& caption) {
  // The suffix keeps the label's name apart from that of its control, which has the same owner and
  // the bare name. The 4 pixels down centre a label 14 high against an edit 21 high.
  return PlaceControl<TLabel>(owner, parent, name + QStringLiteral("lbl"), left, top + 4, kLabelWidth, 14, caption);
}

// A control of one line after its label, the two filling a cell at left;
// the label names the control in the refusals of its text.
template <class T>
T* PlaceLabelled(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                 const QString& caption, int width = kEditWidth) {
  TLabel* label = PlaceLabel(owner, parent, name, left, top, caption);
  auto* control = PlaceControl<T>(owner, parent, name, left + kLabelWidth + 2, top, width, 21);
  label->SetFocusControl(control);
  return control;
}

TCurrencyEdit* PlaceNumberEdit(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                               const QString& caption, const QString& format) {
  auto* edit = PlaceLabelled<TCurrencyEdit>(owner, parent, name, left, top, caption);
  edit->SetDisplayFormat(format);
  return edit;
}

// The small button beside an edit that opens a picker.
TSpeedButton* PlacePickerButton(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                                std::function<void()> onClick) {
  auto* button = PlaceControl<TSpeedButton>(owner, parent, name, left, top, 21, 21, QStringLiteral("..."));
  // The handler is moved into the closure, so the button owns it for as long as it can be clicked;
  // the sender is dropped because no picker needs it.
  button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
  return button;
}

void ShowMessage(TStockMessage message) { dm->ShowMessageText(mkInformation, StockMessage(message)); }

}  // namespace

// Only clicks are wired here. The exit and change events wait for FinishCreation, when every
// control they touch exists, the party controls included.
TStockDocumentForm::TStockDocumentForm(TComponent* owner, TDocumentKind kind) : TG_form(owner), kind_(kind) {
  const QString term = Term(kind);
  const bool stockIn = kind == TDocumentKind::StockIn;
  SetDialogFrame(this, term + QStringLiteral("登记"), 640, 506);

  Panel1 = PlaceBanner(this, this, 56, term + QStringLiteral("登记"),
                       {QStringLiteral("在选择添加货品资料后进行保存单据，也可连续添加业务单据。")}, clBlue);

  GroupBox1 =
      PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 8, 60, 624, 102, term + QStringLiteral("单据"));
  auto headerLeft = [](int column) { return 8 + column * kHeaderCell; };
  auto headerTop = [](int row) { return 20 + row * kRowHeight; };
  djbhtxt = PlaceLabelled<TdcDBEdit>(this, GroupBox1, QStringLiteral("djbhtxt"), headerLeft(0), headerTop(0),
                                     QStringLiteral("单据编号"));
  djbhtxt->SetCharCase(ecUpperCase);
  rkrqtxt = PlaceLabelled<TdcDBDateTimePicker>(this, GroupBox1, QStringLiteral("rkrqtxt"), headerLeft(1), headerTop(0),
                                               term + QStringLiteral("日期"));
  rkrqtxt->SetUnboundDataType(dcDTEdtDate);
  // The edit gives up 22 pixels for its picker button: it is 110 wide, the button starts 111 from
  // its left and ends at 132, level with the right edge of a full edit.
  zdry = PlaceLabelled<TdcDBEdit>(this, GroupBox1, QStringLiteral("zdry"), headerLeft(2), headerTop(0),
                                  QStringLiteral("制 单 人"), kEditWidth - 22);
  jsmensel = PlacePickerButton(this, GroupBox1, QStringLiteral("jsmensel"), zdry->Left() + kEditWidth - 21,
                               headerTop(0), [this] { menselClick(); });
  // Row 1 columns 0-1 hold the party controls of the derived window.
  yfzk = PlaceNumberEdit(this, GroupBox1, QStringLiteral("yfzk"), headerLeft(2), headerTop(1),
                         stockIn ? QStringLiteral("应付账款") : QStringLiteral("应收账款"), kMoneyFormat);
  sfzk = PlaceNumberEdit(this, GroupBox1, QStringLiteral("sfzk"), headerLeft(2), headerTop(2), PaidAmountName(kind),
                         kMoneyFormat);
  // The remark runs across cells 0 and 1: from 66 to 296, then the check box from 304 to 404,
  // short of cell 2 at 416 where sfzk stands.
  djzy = PlaceLabelled<TdcDBEdit>(this, GroupBox1, QStringLiteral("djzy"), headerLeft(0), headerTop(2),
                                  QStringLiteral("单据备注"), 230);
  sfjz = PlaceControl<TCheckBox>(this, GroupBox1, QStringLiteral("sfjz"), djzy->Left() + 238, headerTop(2) + 2, 100,
                                 17, QStringLiteral("单据是否结账"));
  sfjz->SetChecked(true);

  GroupBox2 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox2"), 8, 166, 624, 296,
                                      term + QStringLiteral("中货品资料"));
  DBGrid1 = PlaceGoodsGrid(this, GroupBox2, 8, 16, 608, 150, dm->hpcrkdj_tmp, kLineColumns);
  // The data source comes with the grid that PlaceGoodsGrid returns; the member only gives access
  // to it.
  DataSource1 = DBGrid1->DataSource();
  DBGrid1->SetHint(QStringLiteral("双击快速打开货品选择"));
  DBGrid1->OnDblClick = [this](TObject*) { hplbbtnClick(); };

  Panel12 = PlaceControl<TPanel>(this, GroupBox2, QStringLiteral("Panel12"), 8, 170, 608, 118, QString());
  Panel12->SetBevelOuter(bvNone);
  auto entryLeft = [](int column) { return 4 + column * kEntryCell; };
  auto entryTop = [](int row) { return 6 + row * kRowHeight; };
  hptm = PlaceLabelled<TdcDBEdit>(this, Panel12, QStringLiteral("hptm"), entryLeft(0), entryTop(0),
                                  QStringLiteral("货品条码"), kEditWidth - 22);
  hplbbtn = PlacePickerButton(this, Panel12, QStringLiteral("hplbbtn"), hptm->Left() + kEditWidth - 21, entryTop(0),
                              [this] { hplbbtnClick(); });
  pysm = PlaceLabelled<TdcDBEdit>(this, Panel12, QStringLiteral("pysm"), entryLeft(1), entryTop(0),
                                  QStringLiteral("拼音速码"));
  pysm->SetCharCase(ecUpperCase);
  pmgg = PlaceLabelled<TdcDBEdit>(this, Panel12, QStringLiteral("pmgg"), entryLeft(2), entryTop(0),
                                  QStringLiteral("品名规格"));
  pmgg->SetReadOnly(true);
  jldw = PlaceLabelled<TdcDBEdit>(this, Panel12, QStringLiteral("jldw"), entryLeft(0), entryTop(1),
                                  QStringLiteral("计量单位"));
  jldw->SetReadOnly(true);
  xkcl = PlaceNumberEdit(this, Panel12, QStringLiteral("xkcl"), entryLeft(1), entryTop(1), QStringLiteral("现库存量"),
                         kCountFormat);
  xkcl->SetReadOnly(true);
  ywcb = PlaceNumberEdit(this, Panel12, QStringLiteral("ywcb"), entryLeft(2), entryTop(1),
                         term + QStringLiteral("成本"), kMoneyFormat);
  ywcb->SetReadOnly(true);
  ywsl = PlaceNumberEdit(this, Panel12, QStringLiteral("ywsl"), entryLeft(0), entryTop(2),
                         term + QStringLiteral("数量"), kCountFormat);
  ywsl->SetDecimalPlaces(0);  // items are counted whole
  ywsl->SetMinValue(1);
  // ywdj and ywje are not created yet, so ywsl must have no OnChange at this point: ywslChange
  // would read and write through unset pointers.
  ywsl->SetValue(1);
  ywdj = PlaceNumberEdit(this, Panel12, QStringLiteral("ywdj"), entryLeft(1), entryTop(2),
                         term + QStringLiteral("单价"), kMoneyFormat);
  ywje = PlaceNumberEdit(this, Panel12, QStringLiteral("ywje"), entryLeft(2), entryTop(2), QStringLiteral("金    额"),
                         kMoneyFormat);
  fsadd = PlaceButton(this, Panel12, QStringLiteral("fsadd"), 440, entryTop(3) + 6, 75, 25, QStringLiteral("增 加"),
                      [this] { fsaddClick(); });
  fsadd->SetHint(QStringLiteral("添加货品"));
  fsdel = PlaceButton(this, Panel12, QStringLiteral("fsdel"), 524, entryTop(3) + 6, 75, 25, QStringLiteral("删 除"),
                      [this] { fsdelClick(); });

  Btnnew = PlaceButton(this, this, QStringLiteral("Btnnew"), 250, 472, 90, 25, QStringLiteral("新开单据"),
                       [this] { BtnnewClick(); });
  btnok = PlaceButton(this, this, QStringLiteral("btnok"), 346, 472, 90, 25, QStringLiteral("保存单据"),
                      [this] { btnokClick(); });
  prn = PlaceButton(this, this, QStringLiteral("prn"), 442, 472, 90, 25, QStringLiteral("打印单据"),
                    [this] { prnClick(); });
  btnclose = PlaceButton(this, this, QStringLiteral("btnclose"), 538, 472, 90, 25, QStringLiteral("退   出"),
                         [this] { btncloseClick(); });
}

// The party row is row 1 of the header box, at 20 + 26 = 46, and only cells 0 and 1 are free
// there, as yfzk fills cell 2. A control of kPartySpan in cell 0 ends at 66 + 336 = 402, the same
// right edge as a kPartyWidth control in cell 1.
void TStockDocumentForm::PlaceParty(TControl* control, const QString& name, int cell, const QString& caption,
                                    int width) {
  const int left = 8 + cell * kHeaderCell;
  const int top = 20 + kRowHeight;
  PlaceLabel(this, GroupBox1, name, left, top, caption);
  control->SetName(name);
  control->SetParent(GroupBox1);
  control->SetBounds(left + kLabelWidth + 2, top, width, 21);
}

void TStockDocumentForm::FinishCreation(std::initializer_list<TWinControl*> partyControls) {
  // The party controls are created after all the others, so without this they would come last in
  // the tab order of the box. With zdry at 2 the first gets 3 and the next 4; the list passed in
  // sets their order.
  int order = zdry->TabOrder();
  for (TWinControl* control : partyControls) control->SetTabOrder(++order);

  hptm->OnExit = [this](TObject*) { hptmExit(); };
  pysm->OnExit = [this](TObject*) { pysmExit(); };
  ywsl->OnChange = [this](TObject*) { ywslChange(); };
  ywdj->OnChange = [this](TObject*) { ywslChange(); };
  // A value no line or document can hold is refused where it is entered:
  // the edit keeps the focus and the text (its exit rule).
  for (TCurrencyEdit* edit : {ywsl, ywdj, ywje, sfzk})
    edit->OnExit = [this, edit](TObject*) {
      // The edit is captured by copy, since the loop variable is gone by the time the event fires.
      // A value that fits gives no refusal and the focus moves on.
      if (const std::optional<QString> refusal = LimitRefusal(edit)) throw ERecordRefused(*refusal);
    };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  // Comes last, so whatever creation triggers finds all controls placed and all events connected.
  DoCreate();
}

void TStockDocumentForm::FormShow() {
  // Both tables belong to the data module, so another user of them may have opened them already;
  // they are opened only when closed.
  if (!dm->gys->Active()) dm->gys->Open();
  if (!dm->hpzl->Active()) dm->hpzl->Open();
  OpenStagedLines(kind_, QString());
  rkrqtxt->SetDate(Date());
  zdry->SetText(CurrentSession.yhname);
  // Drawn last, so a failure leaves a window that is otherwise filled and usable, with the number
  // owed to the first 增加 or 保存.
  DrawNumber();
}

// Lines staged and never saved go with the window.
void TStockDocumentForm::FormClose(TCloseAction&) {
  // Closing always succeeds: lines a busy or full database keeps go at the
  // next start (DeleteAbandonedStagedLines).
  try {
    DeleteStagedLines(kind_, djbhtxt->Text());
  } catch (const Exception& e) {
    LogFailure(QStringLiteral("staged lines kept until the next start"), e);
  }
  // Reached after a failed delete too, because the catch above lets nothing out. FormShow opens
  // both tables again the next time.
  dm->gys->Close();
  dm->hpzl->Close();
}

void TStockDocumentForm::DrawNumber() {
  const std::optional<QString> number = NextDocumentNumber(kind_, Date(), [](const Exception& e) {
    InformFailure(StockMessage(TStockMessage::NumberingFailed), e);
  });
  // Set on both outcomes, so a later successful draw also settles an earlier debt. Without a
  // number the edit is not touched.
  numberOwed_ = !number;
  if (number) djbhtxt->SetText(*number);
}

bool TStockDocumentForm::TakeOwedNumber() {
  // A typed number satisfies the caller but leaves numberOwed_ set, so if the edit is emptied
  // again the next write still draws one. A blank edit with nothing owed passes as well and is
  // left to the checks that follow in the caller.
  if (!numberOwed_ || !Trim(djbhtxt->Text()).isEmpty()) return true;
  DrawNumber();
  return !numberOwed_;
}

void TStockDocumentForm::ShowGoods(const TGoodsItem& item) {
  // The id and category are kept beside the edits because the line is staged from them; the texts
  // shown cannot tell items with the same name or code apart.
  CurrentGoodsId = item.hpid;
  CurrentGoodsCategory = item.hplbmc;
  hptm->SetText(item.hptm);
  pysm->SetText(item.pysm);
  pmgg->SetText(item.hpgg);
  jldw->SetText(item.jldw);
  xkcl->SetValue(item.xkcl);
  ywcb->SetValue(item.sjcbj);
  ywdj->SetValue(item.ckrkj);
  // The quantity already typed is kept: 3 with an item priced 12.5 gives 37.5. The call is
  // explicit so the amount is right even if setting the price raises no change event.
  ywslChange();
}

// Leaving a code edit of the item shown keeps the item and what was typed
// for its line, also when other items share that code.
void TStockDocumentForm::ShowGoodsOfCode(TdcDBEdit* edit, TGoodsCode code, TStockMessage notFound) {
  const QString text = edit->Text();
  if (Trim(text).isEmpty()) return;
  const std::vector<TGoodsItem> found = FindGoodsByCode(code, text);
  if (found.empty()) {
    ShowMessage(notFound);
    edit->SetFocus();
    return;
  }
  // Tested before the number of matches. With items 7 and 9 sharing a code and 7 shown, leaving
  // the edit again neither opens the picker nor puts the list price of 7 over one typed by hand.
  if (std::any_of(found.begin(), found.end(), [this](const TGoodsItem& item) { return item.hpid == CurrentGoodsId; }))
    return;
  if (found.size() == 1) {
    ShowGoods(found.front());
  } else if (const std::optional<TGoodsItem> picked = PickGoods(Tfrm_hpsel::TSharedCode{code, text})) {
    ShowGoods(*picked);
  }
}

void TStockDocumentForm::hptmExit() { ShowGoodsOfCode(hptm, TGoodsCode::BarCode, TStockMessage::BarCodeNotFound); }

void TStockDocumentForm::pysmExit() { ShowGoodsOfCode(pysm, TGoodsCode::Pinyin, TStockMessage::PinyinNotFound); }

// No amount is worked out of a value refused on leaving its edit: it could
// be no number at all, and the edit shows none.
void TStockDocumentForm::ywslChange() {
  // Runs for a change of either the quantity or the price. An amount typed by hand into ywje
  // therefore lasts only until one of the two changes. The product itself is not tested here;
  // fsaddClick does that.
  const double quantity = ywsl->GetValue();
  const double price = ywdj->GetValue();
  if (WithinAmountLimit(quantity) && WithinAmountLimit(price))
    ywje->SetValue(quantity * price);
  else
    ywje->Clear();
}

void TStockDocumentForm::hplbbtnClick() {
  // Also run by a double click on the grid. A cancelled picker returns nothing and the item shown
  // stays.
  if (const std::optional<TGoodsItem> picked = PickGoods()) ShowGoods(*picked);
}

void TStockDocumentForm::menselClick() {
  if (const std::optional<QString> name = PickStaffName()) zdry->SetText(*name);
}

void TStockDocumentForm::ShowPayable(double payable) {
  // The paid amount follows the payable each time, so a part payment has to be typed after the
  // last line is added or deleted: with 300 payable and 200 typed as paid, adding a line of 50
  // sets both to 350.
  yfzk->SetValue(payable);
  sfzk->SetValue(payable);
}

void TStockDocumentForm::ClearEntry() {
  // With no current item, typing the code of the goods just staged looks it up afresh instead of
  // counting as the item shown.
  CurrentGoodsId = 0;
  CurrentGoodsCategory.clear();
  for (TdcDBEdit* edit : {hptm, pysm, pmgg, jldw}) edit->SetText(QString());
  xkcl->Clear();
  ywcb->SetValue(0);
  ywsl->SetValue(1);
  ywdj->SetValue(0);
  // Set after the quantity and the price, as a change of either runs ywslChange, which writes this
  // edit.
  ywje->SetValue(0);
}

// Everything up to StageLine only checks or asks, so each early return leaves the staged lines and
// the typed entry as they were. The number comes first because the line is stored under it.
void TStockDocumentForm::fsaddClick() {
  if (!TakeOwedNumber()) return;
  const QString number = Trim(djbhtxt->Text());
  if (const std::optional<TStockMessage> refusal = CheckLineEntry(kind_, number, pmgg->Text())) {
    ShowMessage(*refusal);
    return;
  }
  const TStagedLine line{.djbh = number,
                         .hpid = CurrentGoodsId,
                         .hplbmc = CurrentGoodsCategory,
                         .hpgg = pmgg->Text(),
                         .jldw = jldw->Text(),
                         .sl = ywsl->CheckedValue(),
                         .dj = ywdj->CheckedValue(),
                         .je = ywje->CheckedValue(),
                         .ywrq = rkrqtxt->Date()};
  // The exit checks do not cover an amount worked out by ywslChange: quantity and price may each
  // fit while their product does not, and the user may never have entered ywje.
  if (!WithinLimits({ywsl, ywdj, ywje})) return;
  if (const std::optional<TStockMessage> refusal = CheckLineValues(line)) {
    dm->ShowMessageText(mkInformation, LineRefusalText(*refusal, line));
    EditOfRefusal(*refusal)->SetFocus();
    return;
  }
  // Matched by id, so another item of the same name raises no question. For goods not yet staged
  // the dialog is skipped; otherwise any answer but OK stops before the write.
  if (GoodsStaged(kind_, number, CurrentGoodsId) &&
      dm->ShowMessageText(mkConfirm, StockMessage(TStockMessage::UpdateStagedLine)) != IDOK)
    return;
  StageLine(kind_, line);
  // Worked out again from the staged lines instead of adding this line's amount, so a line that
  // was updated does not count twice.
  ShowPayable(StagedPayable(kind_, number));
  ClearEntry();
  // The staged lines are stored under this number, and a different one typed now would part them
  // from the header. BtnnewClick unlocks the edit again.
  djbhtxt->SetReadOnly(true);
}

TWinControl* TStockDocumentForm::EditOfRefusal(TStockMessage refusal) const {
  // Every refusal except a missing date leads to the quantity, so a new refusal that is cured in
  // another edit needs its own branch.
  if (refusal == TStockMessage::DateMissing) return rkrqtxt;
  return ywsl;
}

std::optional<QString> TStockDocumentForm::LimitRefusal(TCurrencyEdit* edit) const {
  if (WithinAmountLimit(edit->GetValue())) return std::nullopt;
  // The paid amount is the default, which serves sfzk. A further edit checked here needs a branch
  // of its own, or the refusal names the wrong field.
  QString field = PaidAmountName(kind_);
  if (edit == ywsl)
    field = LineValueName(TLineValue::Quantity);
  else if (edit == ywdj)
    field = LineValueName(TLineValue::Price);
  else if (edit == ywje)
    field = LineValueName(TLineValue::Amount);
  // Both values go into one arg call, which fills the places in a single pass; with chained calls
  // a %2 in the user's own text would be taken for a place to fill.
  return AmountTooLargeText().arg(field, EchoedValue(Trim(edit->Text())));
}

bool TStockDocumentForm::WithinLimits(std::initializer_list<TCurrencyEdit*> edits) {
  // Checked in the order given and stopped at the first refusal, so the user gets one message and
  // the focus lands on the edit it speaks of.
  for (TCurrencyEdit* edit : edits)
    if (const std::optional<QString> refusal = LimitRefusal(edit)) {
      dm->ShowMessageText(mkInformation, *refusal);
      edit->SetFocus();
      return false;
    }
  return true;
}

void TStockDocumentForm::fsdelClick() {
  // When no line was removed the totals stay, and with them a paid amount typed by hand.
  if (UnstageCurrentLine()) ShowPayable(StagedPayable(kind_, djbhtxt->Text()));
}

void TStockDocumentForm::btnokClick() {
  // Must come before the header is built, since the header takes the number from the edit at that
  // moment.
  if (!TakeOwedNumber()) return;
  TDocumentHeader header{.kind = kind_,
                         .djbh = djbhtxt->Text(),
                         .ywrq = rkrqtxt->Date(),
                         .zdry = zdry->Text(),
                         .yfzk = yfzk->CheckedValue(),
                         .sfzk = sfzk->CheckedValue(),
                         .sfjz = sfjz->Checked(),
                         .bz = djzy->Text()};
  if (!WithinLimits({sfzk})) return;
  FillParty(header);
  const TStockMessage answer = SaveDocument(header, [](const Exception& e) {
    InformFailure(StockMessage(TStockMessage::SaveFailed), e);  // names what stopped the save
  });
  // For a failed save the callback has already shown the reason, so a second message is left out.
  if (answer != TStockMessage::SaveFailed) dm->ShowMessageText(mkInformation, SaveAnswerText(answer, header));
  // Any other answer is a refusal the user can correct: the header, the entry panel and 保存单据 all
  // stay enabled.
  if (answer != TStockMessage::DocumentSaved && answer != TStockMessage::SaveFailed) return;
  // A failed save may be tried again; the document itself is no longer edited.
  btnok->SetEnabled(answer == TStockMessage::SaveFailed);
  SetDocumentEditable(false);
}

void TStockDocumentForm::SetDocumentEditable(bool editable) {
  // The children are switched one by one, which takes in the party controls without knowing them.
  // Panel12 is named instead of GroupBox2, so the grid stays enabled and the lines of a saved
  // document can still be scrolled.
  for (TWinControl* box : {static_cast<TWinControl*>(GroupBox1), static_cast<TWinControl*>(Panel12)})
    for (int i = 0; i < box->ControlCount(); ++i) box->Controls(i)->SetEnabled(editable);
}

// Only a saved document is printed: saving disables 保存单据. The header and
// lines are read back from the database, as they were stored.
void TStockDocumentForm::prnClick() {
  // The button is also enabled after a refused or failed save, so those documents are turned away
  // too.
  if (btnok->Enabled()) {
    ShowMessage(TStockMessage::SaveBeforePrinting);
    return;
  }
  // The SQL is set first because the parameter comes from it, and the value is bound before the
  // query opens. Bound this way, a quote typed in the number remains part of the value.
  SetQuerySql(dm->ywdj, QStringLiteral("select * from ywdj where djbh=:pdjbh"));
  dm->ywdj->ParamByName(QStringLiteral("pdjbh"))->SetValue(Trim(djbhtxt->Text()));
  dm->ywdj->Open();
  TPrintJob job;
  TbrDBDataSet& header = job.Adapter(QStringLiteral("brDB_crkdj"), dm->DS_ywdj);
  // Holds the header to the record ywdj stands on. The adapter for the lines keeps its default
  // range.
  header.RangeBegin = rbCurrent;
  header.RangeEnd = reCurrent;
  job.Adapter(QStringLiteral("brDB_crkdetail"), dm->DS_crkdj);
  job.Preview(kind_ == TDocumentKind::StockIn ? QStringLiteral("入库单据明细表.brf")
                                              : QStringLiteral("出库单据明细表.brf"));
}

// The writes come first: a failure says so once and leaves the document
// shown, its lines, typed header and states, as it was.
void TStockDocumentForm::BtnnewClick() {
  // Read once, so the number and the date shown belong to the same day even when midnight passes
  // during the call.
  const TDateTime today = Date();
  QString number;
  try {
    number = StartNextDocument(kind_, djbhtxt->Text(), today);
  } catch (const Exception& e) {
    InformFailure(StockMessage(TStockMessage::NumberingFailed), e);
    return;
  }
  djbhtxt->SetText(number);
  // The number just drawn settles any debt from an earlier failure; left set, it would make
  // TakeOwedNumber draw another if the edit were emptied.
  numberOwed_ = false;
  djbhtxt->SetReadOnly(false);
  rkrqtxt->SetDate(today);
  zdry->SetText(CurrentSession.yhname);
  ClearParty();
  yfzk->Clear();
  sfzk->Clear();
  djzy->SetText(QString());
  // Moves the grid to the new number, so the lines of the previous document leave the window.
  OpenStagedLines(kind_, number);
  btnok->SetEnabled(true);
  SetDocumentEditable(true);
}

// Closing goes through OnClose, so FormClose drops the unsaved lines on this way out as well.
void TStockDocumentForm::btncloseClick() { Close(); }
