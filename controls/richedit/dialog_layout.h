// Small builders for the rich edit's dialogs, which are laid out in code:
// a caption label bound to its edit, and the family's OK and Cancel buttons.
#pragma once

#include <QtCore/QString>

class TButton;
class TCustomForm;
class TEdit;
class TLabel;
class TWinControl;

// A label at (left, top + 4) and an edit of editWidth at (editLeft, top).
TEdit* AddLabelledEdit(TWinControl* parent, const QString& caption, int left, int editLeft, int top,
                       int editWidth);
TLabel* AddLabel(TWinControl* parent, const QString& caption, int left, int top);
// The family's text, or the window's own wording when the text is empty.
QString TextOrDefault(const QString& text, const char* fallback);
// OK closes only through the dialog's own check (no modal result of its own).
TButton* AddOKButton(TCustomForm* form, int left, int top, int width);
TButton* AddCancelButton(TCustomForm* form, int left, int top, int width);
