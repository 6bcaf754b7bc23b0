// The context menu of an edit whose control reads a pasted text itself (the
// date pickers read it as a date, and refuse a text that is none): the edit
// widget's own menu, its 粘贴 sending WM_PASTE to the control, so that a
// paste from the menu is taken or refused as Ctrl+V and Shift+Insert are;
// and the text each road of a paste brings such a control.
#pragma once

#include "platform/ui/core/messages.h"

#include <QtCore/QString>
#include <optional>

class QWidget;
class TWinControl;

// Pops the menu of edit (a QLineEdit or a QPlainTextEdit) up at
// WM_CONTEXTMENU's point: a screen point or, from the keyboard, the
// control's top left corner. 粘贴 is offered while mayPaste holds and the
// clipboard holds text.
void PopUpPastingMenu(TWinControl* control, QWidget* edit, LPARAM where, bool mayPaste);
// The text message pastes: WM_PASTE the clipboard's (empty when it holds
// none: the control pastes nothing, as the menu's greyed 粘贴 offers
// nothing); the middle button's release the X selection's, as the edits
// beside the control paste it (none on a system without one, or with nothing
// selected); none for any other message.
std::optional<QString> PastedTextOf(const TMessage& message);
