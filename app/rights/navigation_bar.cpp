// Fills the side bar from the program's own list of functions.
#include "app/rights/navigation_bar.h"

#include "app/rights/function_table.h"
#include "navbar/background.h"
#include "navbar/bar_settings.h"
#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <cstddef>
#include <vector>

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
  // The menu, not the function table: a start that could not write the
  // table (a full disk) still shows every function the rights grant.
  const std::vector<TMenuFunction> functions = MenuFunctions(menu);
  TMenuItem* top = menu->Items();
  for (std::size_t n = 0; n < functions.size(); ++n)
    AddNavigationButton(bar, actions, top->Items(functions[n].group)->Caption(), functions[n].caption,
                        static_cast<int>(n));
  HideEmptyHeaders(bar);
  bar->EndUpdate();
  ApplyExplorerLook(bar);
}
