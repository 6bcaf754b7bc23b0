/*
 * Builds the stock-in window on the shared document form: the constructor adds a supplier combo
 * over the data module's gys table and finishes the creation, and the two overrides copy its text
 * into the header to save and empty it for the next document.
 */
#include "app/stock/stock_in_form.h"

#include "app/data_module/data_module.h"
#include "app/stock/document_save.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/string_list.h"

Tfrm_hprk::Tfrm_hprk(TComponent* owner) : TStockDocumentForm(owner, TDocumentKind::StockIn) {
  SetName(QStringLiteral("frm_hprk"));
  gystxt = PlaceParty<TdcDBLookupCombo>(QStringLiteral("gystxt"), 0, QStringLiteral("供 应 商"), kPartySpan);
  gystxt->SetLookupTable(dm->gys);
  gystxt->SetLookupField(QStringLiteral("mc"));
  TStringList columns;
  // Field, width and title, separated by tabs.
  for (const char* line : {"mc\t20\t供应商", "add\t30\t地址", "lxr\t10\t联系人", "tel\t15\t电话"})
    columns.Add(QString::fromUtf8(line));
  gystxt->SetSelected(&columns);
  // Titles and lines between the columns: an address runs up to the contact otherwise.
  gystxt->SetOptions(TdcDBLookupListOptions(loTitles) | loColLines);
  gystxt->SetShowMatchText(true);
  gystxt->SetButtonStyle(cbsEllipsis);
  FinishCreation({gystxt});
}

void Tfrm_hprk::FillParty(TDocumentHeader& header) const { header.gycs = gystxt->Text(); }

void Tfrm_hprk::ClearParty() { gystxt->Clear(); }
