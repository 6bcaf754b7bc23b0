// The goods item dialog. The checks and the save are the data side's
// (goods_item); this file places the controls, fills them from the current
// row or from the goods list, and reads them back.
#include "app/masterdata/goods_item_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_list_form.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/masterdata/record_uses.h"
#include "app/stock/stock_window_parts.h"
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "extcontrols/currency_edit.h"
#include "extcontrols/number_text.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/tree_view.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 80;
constexpr int kControlWidth = 150;

// A control after its label in one of the two columns of the dialog; the
// label names the control in the refusals of its text.
template <class T>
T* PlaceField(Tfrm_hpxx* form, const QString& name, const QString& caption, int column, int row) {
  const int left = 16 + column * 256;
  const int top = 16 + row * kRowHeight;
  auto* label = PlaceControl<TLabel>(form, form, name + QStringLiteral("lbl"), left, top + 4, kLabelWidth, 14, caption);
  auto* control = PlaceControl<T>(form, form, name, left + kLabelWidth, top, kControlWidth, 21);
  label->SetFocusControl(control);
  return control;
}

TdcDBComboBox* PlaceList(Tfrm_hpxx* form, const QString& name, const QString& caption, int row,
                         std::function<void()> onDropDown) {
  auto* list = PlaceField<TdcDBComboBox>(form, name, caption, 0, row);
  list->SetStyle(csDropDownList);
  list->OnDropDown = [onDropDown = std::move(onDropDown)](TObject*) { onDropDown(); };
  return list;
}

TEdit* PlaceEdit(Tfrm_hpxx* form, const QString& name, const QString& caption, int row, bool upperCase = false) {
  auto* edit = PlaceField<TEdit>(form, name, caption, 0, row);
  if (upperCase) edit->SetCharCase(ecUpperCase);
  return edit;
}

TCurrencyEdit* PlaceNumber(Tfrm_hpxx* form, const QString& name, const QString& caption, int row,
                           const QString& format) {
  auto* edit = PlaceField<TCurrencyEdit>(form, name, caption, 1, row);
  edit->SetDisplayFormat(format);
  return edit;
}

// Limits and stock count pieces; the row-write check refuses a fraction.
// One an older version stored is shown with the digits a refusal names
// (no display format: FloatToStr), never rounded, so that what is saved
// unchanged is what the row holds.
TCurrencyEdit* PlaceCount(Tfrm_hpxx* form, const QString& name, const QString& caption, int row) {
  constexpr int kStoredDigits = 15;
  auto* edit = PlaceNumber(form, name, caption, row, QString());
  edit->SetDecimalPlaces(kStoredDigits);
  return edit;
}

// A number typed into edit that the row write refuses, named as typed (the
// row write names the value it was given); limits and stock count pieces,
// judged as typed: a fraction the value dropped is still a fraction. A
// value the dialog showed (stored, a category's default) is the row write's
// to judge: one an older version stored is kept.
std::optional<QString> TypedNumberRefusal(TCurrencyEdit* edit, bool pieces) {
  if (!edit->HoldsTypedText()) return std::nullopt;
  const double number = edit->CheckedValue();
  const std::optional<TMasterDataMessage> refusal =
      CappedNumberRefusal(number, pieces, NamesFraction(NormalizeNumberText(edit->Text())));
  if (!refusal) return std::nullopt;
  return MasterDataMessage(*refusal).arg(FieldCaptionOf(edit), EchoedValue(Trim(edit->Text())));
}

void SetItems(TdcDBComboBox* list, const QStringList& names) {
  TStringList items;
  for (const QString& name : names) items.Add(name);
  list->SetItems(&items);
}

}  // namespace

Tfrm_hpxx::Tfrm_hpxx(TComponent* owner, Tfrm_hpzl* goodsList) : TG_form(owner), goodsList_(goodsList) {
  SetName(QStringLiteral("frm_hpxx"));
  SetDialogFrame(this, QStringLiteral("货品信息"), 528, 360);

  hplbmc = PlaceList(this, QStringLiteral("hplbmc"), QStringLiteral("货品类别"), 0, [this] { hplbmcDropDown(); });
  hplbmc->OnChange = [this](TObject*) { hplbmcChange(); };
  hpbm = PlaceEdit(this, QStringLiteral("hpbm"), QStringLiteral("货品编码"), 1, true);
  hpgg = PlaceEdit(this, QStringLiteral("hpgg"), QStringLiteral("品名规格"), 2);
  hpgg->OnChange = [this](TObject*) { hpggChange(); };
  pysm = PlaceEdit(this, QStringLiteral("pysm"), QStringLiteral("拼音速码"), 3, true);
  hptm = PlaceEdit(this, QStringLiteral("hptm"), QStringLiteral("货品条码"), 4);
  jldw = PlaceList(this, QStringLiteral("jldw"), QStringLiteral("计量单位"), 5, [this] { jldwDropDown(); });
  ckrkj = PlaceNumber(this, QStringLiteral("ckrkj"), QStringLiteral("参考入库价"), 0, kMoneyFormat);
  ckckj = PlaceNumber(this, QStringLiteral("ckckj"), QStringLiteral("参考出库价"), 1, kMoneyFormat);
  kcsx = PlaceCount(this, QStringLiteral("kcsx"), QStringLiteral("库存上限"), 2);
  kcxx = PlaceCount(this, QStringLiteral("kcxx"), QStringLiteral("库存下限"), 3);
  xkcl = PlaceCount(this, QStringLiteral("xkcl"), QStringLiteral("现库存量"), 4);
  sjcbj = PlaceNumber(this, QStringLiteral("sjcbj"), QStringLiteral("实际成本价"), 5, kMoneyFormat);

  PlaceControl<TLabel>(this, this, QStringLiteral("bzlbl"), 16, 16 + 6 * kRowHeight + 4, kLabelWidth, 14,
                       QStringLiteral("备注"));
  bz = PlaceControl<TMemo>(this, this, QStringLiteral("bz"), 16 + kLabelWidth, 16 + 6 * kRowHeight, 406, 64);
  bz->SetScrollBars(ssVertical);
  sftx = PlaceControl<TdcCheckBox>(this, this, QStringLiteral("sftx"), 16 + kLabelWidth, 266, 240, 20,
                                   QStringLiteral("是否列入库存超限提醒"));
  sftx->SetChecked(true);

  btnsave = PlaceButton(this, this, QStringLiteral("btnsave"), 340, 320, 80, 27, QStringLiteral("保存"),
                        [this] { btnsaveClick(); });
  btnsave->SetHint(QStringLiteral("确定保存"));
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 428, 320, 80, 27, QStringLiteral("退出"),
                        [this] { btnexitClick(); });
  lxtj = PlaceControl<TdcCheckBox>(this, this, QStringLiteral("lxtj"), 16, 324, 200, 20,
                                   QStringLiteral("连续添加货品信息"));

  OnShow = [this](TObject*) { FormShow(); };
  // A row left unsaved by a failed save is not left pending in the list.
  OnClose = [](TObject*, TCloseAction&) {
    if (dm->hpzl->State() == dsEdit || dm->hpzl->State() == dsInsert) dm->hpzl->Cancel();
  };
  DoCreate();
}

void Tfrm_hpxx::FormShow() {
  xkcl->SetEnabled(AddMode);
  // Continuous adding clears the fields for the next item: never over an
  // item being edited.
  lxtj->SetEnabled(AddMode);
  if (!AddMode) {
    ShowCurrentRow();
  } else if (goodsList_ && !CategoryOfNode(goodsList_->tvw->Selected()).isEmpty()) {
    TakeListDefaults();
  }
}

// Category first: its defaults are then replaced by the row's own values.
void Tfrm_hpxx::ShowCurrentRow() {
  auto field = [](const char* name) { return dm->hpzl->FieldByName(QLatin1String(name)); };
  hplbmc->SetText(Trim(field("hplbmc")->AsString()));
  hpgg->SetText(field("hpgg")->AsString());
  pysm->SetText(field("pysm")->AsString());
  hpbm->SetText(field("hpbm")->AsString());
  hptm->SetText(field("hptm")->AsString());
  ckrkj->SetValue(field("ckrkj")->AsFloat());
  ckckj->SetValue(field("ckckj")->AsFloat());
  sjcbj->SetValue(field("sjcbj")->AsFloat());
  jldw->SetText(field("jldw")->AsString());
  sftx->SetChecked(field("sftx")->AsBoolean());
  bz->SetText(field("bz")->AsString());
  kcsx->SetValue(field("kcsx")->AsFloat());
  kcxx->SetValue(field("kcxx")->AsFloat());
  xkcl->SetValue(field("xkcl")->AsFloat());
}

void Tfrm_hpxx::TakeListDefaults() {
  hplbmc->SetText(CategoryOfNode(goodsList_->tvw->Selected()));
  jldw->SetText(goodsList_->mrdw->Caption());
  kcsx->SetText(goodsList_->mrsx->Caption());
  kcxx->SetText(goodsList_->mrxx->Caption());
}

void Tfrm_hpxx::hplbmcDropDown() { SetItems(hplbmc, CodeListNames(QStringLiteral("zd_hplb"))); }

void Tfrm_hpxx::hplbmcChange() {
  const std::optional<TCategoryDefaults> defaults = CategoryDefaults(hplbmc->Text());
  if (!defaults) return;
  jldw->SetText(defaults->mrdw);
  kcsx->SetValue(defaults->mrsx);
  kcxx->SetValue(defaults->mrxx);
}

void Tfrm_hpxx::jldwDropDown() { SetItems(jldw, CodeListNames(QStringLiteral("zd_jldw"))); }

void Tfrm_hpxx::hpggChange() { pysm->SetText(GoodsPinyin(hpgg->Text())); }

TGoodsEntry Tfrm_hpxx::Entry() {
  return {.hplbmc = hplbmc->Text(),
          .hpbm = hpbm->Text(),
          .hpgg = hpgg->Text(),
          .pysm = pysm->Text(),
          .hptm = hptm->Text(),
          .jldw = jldw->Text(),
          .ckrkj = ckrkj->CheckedValue(),
          .ckckj = ckckj->CheckedValue(),
          .kcsx = kcsx->CheckedValue(),
          .kcxx = kcxx->CheckedValue(),
          .xkcl = xkcl->CheckedValue(),
          .sjcbj = sjcbj->CheckedValue(),
          .bz = bz->Text(),
          .sftx = sftx->Checked()};
}

bool Tfrm_hpxx::TypedNumbersAccepted() {
  const std::pair<TCurrencyEdit*, bool> numbers[] = {{ckrkj, false}, {ckckj, false}, {kcsx, true},
                                                      {kcxx, true},   {xkcl, true},   {sjcbj, false}};
  for (const auto& [edit, pieces] : numbers)
    if (const std::optional<QString> refusal = TypedNumberRefusal(edit, pieces)) {
      dm->ShowMessageText(mkInformation, *refusal);
      edit->SetFocus();
      return false;
    }
  return true;
}

void Tfrm_hpxx::btnsaveClick() {
  const TGoodsEntry entry = Entry();
  if (!TypedNumbersAccepted()) return;
  TMasterDataMessage answer;
  try {
    answer = SaveGoodsEntry(entry, AddMode, [](const Exception& e) {
      InformFailure(MasterDataMessage(TMasterDataMessage::GoodsSaveFailed), e);  // names what stopped the save
    });
  } catch (const ERecordRefused& refused) {
    dm->ShowMessageText(mkInformation, refused.Message());  // the item stays open to be corrected
    return;
  }
  if (answer != TMasterDataMessage::GoodsSaveFailed) dm->ShowMessageText(mkInformation, MasterDataMessage(answer));
  if (answer != TMasterDataMessage::DataSaved) return;
  if (!AddMode || !lxtj->Checked()) {
    SetModalResult(mrOk);
    return;
  }
  if (goodsList_) TakeListDefaults();
  for (TEdit* edit : {hpbm, hpgg, pysm, hptm}) edit->SetText(QString());
  for (TCurrencyEdit* edit : {ckrkj, ckckj, sjcbj, xkcl}) edit->Clear();
  hpgg->SetFocus();
}

void Tfrm_hpxx::btnexitClick() { SetModalResult(mrCancel); }
