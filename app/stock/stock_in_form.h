// The stock-in document: goods received from a supplier raise the stock on
// hand. The supplier is chosen from (or typed over) the suppliers list.
#pragma once

#include "app/stock/stock_document_form.h"

class TdcDBLookupCombo;

class Tfrm_hprk : public TStockDocumentForm {
public:
  explicit Tfrm_hprk(TComponent* owner);

  TdcDBLookupCombo* gystxt;  // supplier name

protected:
  void FillParty(TDocumentHeader& header) const override;
  void ClearParty() override;
};
