// The goods item dialog: adds goods items to, or edits the current row of,
// the data module's goods query hpzl, so that a list over that query shows
// the change at once. In add mode it takes the category and its defaults
// from the goods list that opened it; with "连续添加货品信息" checked it
// stays open for the next item after each save.
#pragma once

#include "app/forms/base_forms.h"
#include "app/masterdata/goods_item.h"

class TButton;
class TCurrencyEdit;
class TEdit;
class TMemo;
class TdcCheckBox;
class TdcDBComboBox;
class Tfrm_hpzl;

class Tfrm_hpxx : public TG_form {
public:
  // goodsList: the list whose selected category and defaults an added item
  // takes; none when opened elsewhere for an edit.
  Tfrm_hpxx(TComponent* owner, Tfrm_hpzl* goodsList = nullptr);

  // Set before the dialog is shown: append rows, else edit the current one.
  bool AddMode = false;

  // In tab order.
  TdcDBComboBox* hplbmc;  // "货品类别"
  TEdit* hpbm;            // "货品编码"
  TEdit* hpgg;            // "品名规格"
  TEdit* pysm;            // "拼音速码"
  TEdit* hptm;            // "货品条码"
  TdcDBComboBox* jldw;    // "计量单位"
  TCurrencyEdit* ckrkj;   // "参考入库价"
  TCurrencyEdit* ckckj;   // "参考出库价"
  TCurrencyEdit* kcsx;    // "库存上限"
  TCurrencyEdit* kcxx;    // "库存下限"
  TCurrencyEdit* xkcl;    // "现库存量"
  TCurrencyEdit* sjcbj;   // "实际成本价"
  TMemo* bz;              // "备注"
  TdcCheckBox* sftx;      // "是否列入库存超限提醒"
  TButton* btnsave;       // "保存"
  TButton* btnexit;       // "退出"
  TdcCheckBox* lxtj;      // "连续添加货品信息"

  void FormShow();
  void hplbmcDropDown();
  void hplbmcChange();
  void jldwDropDown();
  void hpggChange();
  // Closes with mrOk after a save, so that a caller may read the list again.
  void btnsaveClick();
  void btnexitClick();

private:
  void ShowCurrentRow();
  // The list's selected category and its default labels.
  void TakeListDefaults();
  TGoodsEntry Entry();
  // False after refusing the first number typed that the row write would
  // refuse, naming it as typed; the focus goes to its edit.
  bool TypedNumbersAccepted();

  Tfrm_hpzl* goodsList_;
};
