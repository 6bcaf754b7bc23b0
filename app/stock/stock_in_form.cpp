#include "app/stock/stock_in_form.h"

#include "app/data_module/data_module.h"
#include "app/stock/document_save.h"
#include "app/stock/stock_window_parts.h"
#include "controls/lookup/lookup_combo.h"

Tfrm_hprk::Tfrm_hprk(TComponent* owner) : TStockDocumentForm(owner, TDocumentKind::StockIn) {
  SetName(QStringLiteral("frm_hprk"));
  gystxt = PlaceParty<TdcDBLookupCombo>(QStringLiteral("gystxt"), 0, QStringLiteral("供 应 商"), kPartySpan);
  ShowSuppliersIn(gystxt);
  FinishCreation({gystxt});
}

void Tfrm_hprk::FillParty(TDocumentHeader& header) const { header.gycs = gystxt->Text(); }

void Tfrm_hprk::ClearParty() { gystxt->Clear(); }
