// The window both stock documents are entered in: a header box (number,
// date, operator, the party the goods come from or go to, payable and paid
// totals, remark, settled flag), the staged lines in a grid, an entry panel
// that finds a goods item by bar code, pinyin code or the goods picker and
// stages it as a line of that item (by its id: names and codes may be
// shared), and the save of the whole document in one
// transaction. Tfrm_hprk (stock-in) and Tfrm_hpck (stock-out) place their
// party controls in the header box and say how they fill the header.
//
// States: entry (number editable, no lines), lines staged (number read
// only), saved or failed (header and entry disabled; saving stays enabled
// after a failure), and 新开单据 back to entry with a new number (a 新开单据
// that cannot write leaves every state as it was).
#pragma once

#include "app/forms/base_forms.h"
#include "app/stock/document_kind.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/stock_messages.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <initializer_list>
#include <optional>

class TButton;
class TCheckBox;
class TControl;
class TCurrencyEdit;
class TDBGrid;
class TDataSource;
class TGroupBox;
class TLabel;
class TPanel;
class TSpeedButton;
class TdcDBDateTimePicker;
class TdcDBEdit;
struct TDocumentHeader;

class TStockDocumentForm : public TG_form {
public:
  TPanel* Panel1;  // banner
  TGroupBox* GroupBox1;  // header box
  TdcDBEdit* djbhtxt;    // document number
  TdcDBDateTimePicker* rkrqtxt;
  TdcDBEdit* zdry;  // operator
  TSpeedButton* jsmensel;
  TCurrencyEdit* yfzk;  // payable (receivable)
  TCurrencyEdit* sfzk;  // paid (received)
  TdcDBEdit* djzy;      // remark
  TCheckBox* sfjz;      // settled
  TGroupBox* GroupBox2;  // lines box
  TDataSource* DataSource1;  // on the data module's hpcrkdj_tmp
  TDBGrid* DBGrid1;
  TPanel* Panel12;  // entry panel
  TdcDBEdit* hptm;  // bar code
  TSpeedButton* hplbbtn;
  TdcDBEdit* pysm;  // pinyin code
  TdcDBEdit* pmgg;  // goods name
  TdcDBEdit* jldw;  // unit
  TCurrencyEdit* xkcl;  // stock on hand
  TCurrencyEdit* ywcb;  // cost price
  TCurrencyEdit* ywsl;  // quantity
  TCurrencyEdit* ywdj;  // unit price
  TCurrencyEdit* ywje;  // amount
  TButton* fsadd;
  TButton* fsdel;
  TButton* Btnnew;
  TButton* btnok;
  TButton* prn;
  TButton* btnclose;

  // The goods item the entry panel shows (0 for none).
  qint64 CurrentGoodsId = 0;
  QString CurrentGoodsCategory;

  void FormShow();
  void FormClose(TCloseAction& action);
  void hptmExit();
  void pysmExit();
  void ywslChange();
  void hplbbtnClick();
  void menselClick();
  void fsaddClick();
  void fsdelClick();
  void btnokClick();
  void prnClick();
  void BtnnewClick();
  void btncloseClick();

protected:
  // Builds every control but the party ones; the derived constructor
  // places those with PlaceParty in the header box's second row and then
  // calls FinishCreation.
  TStockDocumentForm(TComponent* owner, TDocumentKind kind);

  // The width of a party control in one cell, and across both cells.
  static constexpr int kPartyWidth = 132;
  static constexpr int kPartySpan = 336;
  // A party control named name in the given cell (0 or 1) of the second
  // row, after its label.
  template <class T>
  T* PlaceParty(const QString& name, int cell, const QString& caption, int width) {
    auto* control = new T(this);
    PlaceParty(control, name, cell, caption, width);
    return control;
  }
  void PlaceParty(TControl* control, const QString& name, int cell, const QString& caption, int width);
  // Puts the party controls after the operator in tab order; wires the events.
  void FinishCreation(std::initializer_list<TWinControl*> partyControls);

  // The party's texts into the header to save.
  virtual void FillParty(TDocumentHeader& header) const = 0;
  // 新开单据 empties the party the next document names anew.
  virtual void ClearParty() = 0;

private:
  // The next number of today into the number edit; on failure it says so,
  // the edit keeps its text and the number is owed.
  void DrawNumber();
  // A number the window could not draw (opened on a full disk) is drawn
  // before the document's next write, 增加 or 保存, unless one was typed
  // meanwhile: false when it still cannot be, after saying why.
  bool TakeOwedNumber();
  // Shows the goods item in the entry panel.
  void ShowGoods(const TGoodsItem& item);
  // The goods item of the code typed in edit: a code without a match is said
  // with the focus back in the edit, a code of the item shown keeps it, a
  // code several items share asks which one in the goods picker.
  void ShowGoodsOfCode(TdcDBEdit* edit, TGoodsCode code, TStockMessage notFound);
  // The edit to correct for a refusal of CheckLineValues.
  TWinControl* EditOfRefusal(TStockMessage refusal) const;
  // A quantity, price, amount or paid amount beyond kLargestAmount
  // (amount_limit.h), refused naming its field and the text as the user
  // gave it; none when the edit's value fits.
  std::optional<QString> LimitRefusal(TCurrencyEdit* edit) const;
  // A button that stores the values refuses the first such one as leaving
  // its edit does, the focus on that edit; false then.
  bool WithinLimits(std::initializer_list<TCurrencyEdit*> edits);
  void SetDocumentEditable(bool editable);
  void ShowPayable(double payable);
  void ClearEntry();

  TDocumentKind kind_;
  bool numberOwed_ = false;
};
