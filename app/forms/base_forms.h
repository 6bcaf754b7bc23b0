// The two base forms the application's windows derive from. Both use 宋体
// 9 pt, show hints, open centred on the desktop and preview keys: Enter moves
// the focus to the next control in tab order and is consumed.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TPanel;

// The key handling of the application's dialogs: Enter (character 13)
// focuses the next control in tab order of the form and is consumed.
void MoveFocusOnEnter(TCustomForm* form, QChar& key);

class TG_form : public TForm {
public:
  // Leaves DoCreate to the most derived form.
  explicit TG_form(TComponent* owner);

  // On by default; some list windows switch it off to keep Enter for
  // themselves.
  bool EnterMovesFocus() const { return enterMovesFocus_; }
  void SetEnterMovesFocus(bool value) { enterMovesFocus_ = value; }

protected:
  // OnKeyPress runs first; an Enter it leaves alone moves the focus.
  void KeyPress(QChar& key) override;

private:
  bool enterMovesFocus_ = true;
};

// A dialog: the derived form's controls go on the client panel Panel2 above
// the bottom panel Panel1, which holds 确定 (btnok) and 取消 (btncancel).
// 确定 closes with mrOk and 取消 with mrCancel unless the derived form
// gives the buttons handlers of its own.
class Tmymodalform : public TG_form {
public:
  explicit Tmymodalform(TComponent* owner);

  TPanel* Panel1;  // bottom: the buttons
  TPanel* Panel2;  // client: the dialog's own controls
  TButton* btnok;
  TButton* btncancel;
};
