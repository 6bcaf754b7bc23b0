// Applies the logged-in group's rights string to the main window's actions,
// side bar and home-page links.
#include "app/rights/rights.h"

#include "app/data_module/data_module.h"
#include "app/database/seed_data.h"
#include "app/login/current_session.h"
#include "app/rights/navigation_bar.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/control.h"

QString AdministratorGroup() { return QStringLiteral("001"); }

bool RightGranted(const QString& rights, int position) {
  return position >= 0 && position < rights.size() && rights[position] == u'1';
}

QString GroupRights(const QString& group) {
  if (Trim(group) == AdministratorGroup()) return QString(kFunctionCount, u'1');
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select * from qx_zhms where zh=:pzh"));
  query->ParamByName(QStringLiteral("pzh"))->SetValue(group);
  query->Open();
  const QString rights = query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("gn"))->AsString();
  query->Close();
  return rights;
}

namespace {

// True when the item offers something to run: a visible function, or a
// visible item with such a sub-item. Separators offer nothing.
bool OffersFunction(const TMenuItem* item) {
  if (!item->Visible() || item->IsLine()) return false;
  if (item->Count() == 0) return true;
  for (int i = 0; i < item->Count(); ++i)
    if (OffersFunction(item->Items(i))) return true;
  return false;
}

// A top menu whose functions the rights all hide is hidden, not left empty.
void HideEmptyMenus(TMainMenu* menu) {
  TMenuItem* top = menu->Items();
  for (int i = 0; i < top->Count(); ++i) {
    TMenuItem* item = top->Items(i);
    bool offers = false;
    for (int j = 0; j < item->Count() && !offers; ++j) offers = OffersFunction(item->Items(j));
    item->SetVisible(offers);
  }
}

}  // namespace

bool SessionGranted(int position) { return RightGranted(CurrentSession.rights, position); }

void ApplyRights(const TRightsTargets& targets, const QString& rights) {
  for (int p = 0; p < targets.actions->ActionCount(); ++p) {
    if (auto* action = dynamic_cast<TCustomAction*>(targets.actions->Actions(p)))
      action->SetVisible(RightGranted(rights, p));
  }
  for (const auto& [tool, function] : targets.toolActions) tool->SetVisible(function->Visible());
  for (const auto& [link, action] : targets.homeLinks) link->SetEnabled(action->Visible());
  HideEmptyMenus(targets.menu);
  BuildNavigationBar(targets.menu, targets.actions, targets.sideBar);
}
