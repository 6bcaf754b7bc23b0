// Keeping a toolbar's or a window's placement between runs, in the settings
// store below RegistryRoot: section "ToolBar\<name>" (isFloat, isVisible,
// XPosition, YPosition, Width, Height, DockName) and "Form\<class name>"
// (XPosition, YPosition, Width, Height, Maximized). Stored files outlive
// versions of the program: a value that is damaged, or a DockName that names
// no dock of the window, is ignored and the window still opens.
#pragma once

#include <QtCore/QString>

#include <functional>

class TCustomForm;
class TbrToolBar;

// The key below the current user's root where placements live; the
// program's start-up appends its title.
QString& RegistryRoot();

void SaveToolbarPlacement(TbrToolBar* toolBar);
void RestoreToolbarPlacement(TbrToolBar* toolBar);
// The class name is the window's registered class (its type name).
void SaveFormPlacement(TCustomForm* form, const QString& className);
void RestoreFormPlacement(TCustomForm* form, const QString& className);

// Runs store, the settings writes a window makes as it closes or as the
// user chooses (a font, the options). A settings file that cannot be
// written is named in an error box, the file and the cause, and the window
// goes on: none stays open on a setting, and what was chosen holds for the
// run. The writes stop at the first failure, so the file is named once.
// Answers whether everything was stored.
bool StoreSettings(const std::function<void()>& store);
