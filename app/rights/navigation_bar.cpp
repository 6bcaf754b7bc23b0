// Fills the side bar from qx_sygn through the data module's scratch query.
#include "app/rights/navigation_bar.h"

#include "app/data_module/data_module.h"
#include "navbar/background.h"
#include "navbar/bar_settings.h"
#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

namespace {

TnbHeader* HeaderCaptioned(TnbSideBar* bar, const QString& caption) {
  for (int i = 0; i < bar->GetHeaderCount(); ++i) {
    if (Trim(bar->GetHeader(i)->Caption()) == caption) return bar->GetHeader(i);
  }
  TnbHeader* header = bar->AddHeader();
  header->SetCaption(caption);
  return header;
}

// A group whose functions the user's rights all hide shows no empty header.
void HideEmptyHeaders(TnbSideBar* bar) {
  for (int i = 0; i < bar->GetHeaderCount(); ++i) {
    TnbHeader* header = bar->GetHeader(i);
    header->SetVisible(header->FirstVisibleButton() != nullptr);
  }
}

void ApplyExplorerLook(TnbSideBar* bar) {
  bar->SetPreSet(psExplorerBar2000);
  bar->SetViewStyle(vsExplorerBar);
  bar->Background()->SetColor(clTeal);
  // The first group becomes the active one, which in the explorer view
  // closes it; hidden (none of its functions granted) it is not made active,
  // and every group shown stays open.
  if (TnbHeader* first = bar->GetHeader(0)) bar->SetActiveHeader(first);
  bar->Settings()->Font()->SetColor(clNavy);
}

}  // namespace

void AddNavigationButton(TnbSideBar* bar, TCustomActionList* actions, const QString& headerCaption,
                         const QString& buttonCaption, int actionPosition) {
  TnbButton* button = HeaderCaptioned(bar, headerCaption)->AddButton();
  button->SetAction(actions->Actions(actionPosition));
  button->SetCaption(buttonCaption);
}

void BuildNavigationBar(TMainMenu* menu, TCustomActionList* actions, TnbSideBar* bar) {
  bar->ClearHeaders();
  bar->BeginUpdate();
  TADOQuery* query = dm->cxtmp;
  TMenuItem* top = menu->Items();
  for (int i = 0; i < top->Count(); ++i) {
    // The code is matched on its first character: at most ten top menus.
    SetQuerySql(query, QStringLiteral("select * from qx_sygn where left(dm,1)=:pdm"));
    query->ParamByName(QStringLiteral("pdm"))->SetValue(QString::number(i));
    query->Open();
    for (; !query->Eof(); query->Next()) {
      AddNavigationButton(bar, actions, top->Items(i)->Caption(),
                          query->FieldByName(QStringLiteral("gn"))->AsString(),
                          query->FieldByName(QStringLiteral("gnid"))->AsInteger() - 1);
    }
    query->Close();
  }
  HideEmptyHeaders(bar);
  bar->EndUpdate();
  ApplyExplorerLook(bar);
}
