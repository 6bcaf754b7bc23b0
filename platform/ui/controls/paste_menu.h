// The context menu of an edit whose control reads a pasted text itself (the
// date pickers read it as a date, and refuse a text that is none): the edit
// widget's own menu, its 粘贴 sending WM_PASTE to the control, so that a
// paste from the menu is taken or refused as Ctrl+V and Shift+Insert are.
#pragma once

#include "platform/ui/core/messages.h"

class QWidget;
class TWinControl;

// Pops the menu of edit (a QLineEdit or a QPlainTextEdit) up at
// WM_CONTEXTMENU's point: a screen point or, from the keyboard, the
// control's top left corner. 粘贴 is offered while mayPaste holds and the
// clipboard holds text.
void PopUpPastingMenu(TWinControl* control, QWidget* edit, LPARAM where, bool mayPaste);
