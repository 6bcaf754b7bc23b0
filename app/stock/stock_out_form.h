// The stock-out document: goods issued to a receiving department and
// person lower the stock on hand, which may go below zero.
#pragma once

#include "app/stock/stock_document_form.h"

class TBitBtn;
class TdcDBComboBox;

class Tfrm_hpck : public TStockDocumentForm {
public:
  explicit Tfrm_hpck(TComponent* owner);

  TdcDBComboBox* lybm;  // receiving department
  TdcDBEdit* lyr;       // receiving person
  TBitBtn* BitBtn1;

  void lybmDropDown();
  void BitBtn1Click();

protected:
  void FillParty(TDocumentHeader& header) const override;
  void ClearParty() override;
};
