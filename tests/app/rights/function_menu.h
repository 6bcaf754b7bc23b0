// A stand-in for the main window's menu and action list in rights tests: the
// five top menus with their separators, every item bound to the action at
// its rights position, and a side bar.
#pragma once

#include <QtCore/QString>

class TActionList;
class TForm;
class TMainMenu;
class TnbSideBar;

struct TFunctionMenu {
  TFunctionMenu();
  ~TFunctionMenu();
  TFunctionMenu(const TFunctionMenu&) = delete;
  TFunctionMenu& operator=(const TFunctionMenu&) = delete;

  TForm* form;  // owns the rest
  TMainMenu* menu;
  TActionList* actions;  // 24 actions in rights order
  TnbSideBar* sideBar;
};
