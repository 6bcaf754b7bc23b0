// The function table qx_sygn: the main menu copied row by row, one row per
// function, in menu order. Row gnid = p + 1 is the function at rights
// position p, which is the action at position p of the main window's action
// list (the menu lists exactly those actions in that order).
#pragma once

#include <QtCore/QString>

#include <vector>

class TMainMenu;

// A function of the menu: its top menu, its code and its caption.
struct TMenuFunction {
  int group = 0;  // the top menu it is under
  QString code;
  QString caption;
};

// The functions of the menu in menu order: function n (from 0) is the
// action at rights position n. The program's own list, whatever the table
// holds.
std::vector<TMenuFunction> MenuFunctions(TMainMenu* menu);

// Rewrites qx_sygn from the menu in one transaction: for top menu i and its
// item j (separators counted, skipped), a row (n, "i-j", caption); an item
// with sub-items gives a row (n, "i-j-k", caption) per sub-item instead.
// A table that already holds exactly these rows is left untouched. Called at
// every start (the rights window lists the table's rows). Raises on failure,
// leaving the table as it was.
void RebuildFunctionTable(TMainMenu* menu);
