/*
 * Adds the receiving department and person to the shared stock document window. The constructor
 * places the controls and hands them to FinishCreation last, once all three exist. The department
 * comes from a list and the person is typed or picked, and FillParty copies both texts into the
 * document header.
 */
#include "app/stock/stock_out_form.h"

#include "app/forms/form_building.h"
#include "app/stock/document_save.h"
#include "app/stock/staff_lookup.h"
#include "app/stock/staff_picker_form.h"
#include "controls/edit/combo_box.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/group_box.h"

Tfrm_hpck::Tfrm_hpck(TComponent* owner) : TStockDocumentForm(owner, TDocumentKind::StockOut) {
  SetName(QStringLiteral("frm_hpck"));
  lybm = PlaceParty<TdcDBComboBox>(QStringLiteral("lybm"), 0, QStringLiteral("领用部门"), kPartyWidth);
  lybm->SetStyle(csDropDownList);
  lybm->SetDropDownCount(8);
  lybm->OnDropDown = [this](TObject*) { lybmDropDown(); };
  lyr = PlaceParty<TdcDBEdit>(QStringLiteral("lyr"), 1, QStringLiteral("领 用 人"), kPartyWidth - 22);
  // The edit is 22 narrower than a full field, so this 21-wide button starts 1 pixel after it and
  // ends at the full kPartyWidth.
  BitBtn1 = PlaceControl<TBitBtn>(this, GroupBox1, QStringLiteral("BitBtn1"), lyr->Left() + kPartyWidth - 21, lyr->Top(),
                                  21, 21, QStringLiteral("..."));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  FinishCreation({lybm, lyr, BitBtn1});
}

// The departments are read again at every drop-down: another window may
// have changed them.
void Tfrm_hpck::lybmDropDown() {
  lybm->Items()->Clear();
  for (const QString& name : DepartmentNames()) lybm->Items()->Add(name);
}

void Tfrm_hpck::BitBtn1Click() {
  // A picker that answers no name leaves the typed text alone.
  if (const std::optional<QString> name = PickStaffName()) lyr->SetText(*name);
}

void Tfrm_hpck::FillParty(TDocumentHeader& header) const {
  header.lybm = lybm->Text();
  header.lyry = lyr->Text();
}

// Only the person is emptied; the chosen department stays.
void Tfrm_hpck::ClearParty() { lyr->SetText(QString()); }
