// What every dialog of the designer starts with: a centred, fixed-size
// window with its caption from the string table, and OK and Cancel buttons
// side by side.
#pragma once

class TButton;
class TForm;

void StartDialogWindow(TForm* form, const char* name, int captionId, int clientWidth, int clientHeight);
// OK (default, mrOk) at left and Cancel (Esc, mrCancel) 81 pixels to its right.
void AddOkCancelButtons(TForm* form, TButton*& ok, TButton*& cancel, int left, int top);
