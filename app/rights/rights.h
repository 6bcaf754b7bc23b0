// Rights of the logged-in user's group applied to the main window. A rights
// string holds one character per function: character p (from 0) grants the
// action at position p of the action list when it is "1"; any other
// character, or none, refuses. Group "001" (the administrators) always has
// every right, whatever its stored string says.
#pragma once

#include <QtCore/QString>
#include <utility>
#include <vector>

class TControl;
class TCustomAction;
class TCustomActionList;
class TMainMenu;
class TnbSideBar;

// The administrators' group.
QString AdministratorGroup();

// True when the rights string grants position p.
bool RightGranted(const QString& rights, int position);

// 报表设置: the report designer, and with it the page editor of every preview.
inline constexpr int kReportSettingsRight = 13;
// True when the rights the logged-in user got at login grant position p.
bool SessionGranted(int position);

// The stored rights string of a group ("" when there is no such group); all
// "1" for the administrators' group, one per function of the table.
QString GroupRights(const QString& group);

// What ApplyRights changes on the main window.
struct TRightsTargets {
  TMainMenu* menu = nullptr;              // MainMenu1: the catalogue of functions
  TCustomActionList* actions = nullptr;   // sysact, in rights order
  TnbSideBar* sideBar = nullptr;          // olb
  // Home-page links, each enabled exactly while its action is visible.
  std::vector<std::pair<TControl*, TCustomAction*>> homeLinks;
  // Tool actions that run a function of the list, each visible exactly
  // while that function's action is.
  std::vector<std::pair<TCustomAction*, TCustomAction*>> toolActions;
};

// Each action of targets.actions becomes visible exactly when rights grant
// its position (menu items follow their actions), the tool actions and home
// links follow, and a top menu with no visible function is hidden (shown
// again at a later login that grants one); then the side bar is built again
// from the menu's functions, without empty headers. Reads no database.
void ApplyRights(const TRightsTargets& targets, const QString& rights);
