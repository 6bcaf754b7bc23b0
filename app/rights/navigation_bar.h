// The side bar of the main window filled from the menu's functions
// (MenuFunctions): one header per top menu that has functions, one button
// per function bound to its action, so a hidden action hides its button.
#pragma once

#include <QtCore/QString>

class TCustomActionList;
class TMainMenu;
class TnbSideBar;

// Clears the bar and adds, for each top menu, its functions (in menu order)
// under a header captioned like the menu; a header none of whose buttons is
// visible (their actions hidden) is hidden.
// Then the explorer-bar look: teal background, navy font, the first header
// active and so closed, the others open (all open when the first is hidden).
void BuildNavigationBar(TMainMenu* menu, TCustomActionList* actions, TnbSideBar* bar);

// Adds a button captioned buttonCaption and bound to the action at
// actionPosition under the first header whose trimmed caption is
// headerCaption; a new header when there is none.
void AddNavigationButton(TnbSideBar* bar, TCustomActionList* actions, const QString& headerCaption,
                         const QString& buttonCaption, int actionPosition);
