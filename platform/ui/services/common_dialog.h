// TCommonDialog: the base of the standard dialogs (open, save, font, colour,
// print, find), and TCommonDialogForm, the window each of them runs in.
//
// Every dialog runs as a form through the dialog sink (ShowModal), so a test
// answers it in TTestDialogSink::OnModal: it receives the dialog's form, fills
// in the form's Qt widgets (Body) or calls the form's own answering methods,
// then calls Accept or Cancel as the user's OK or Cancel would.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/core/form.h"

#include <QtCore/QPointer>

class QDialog;
class TCommonDialogForm;

class TCommonDialog : public TComponent {
public:
  explicit TCommonDialog(TComponent* owner);
  ~TCommonDialog() override;

  // Shows the dialog; true when the user confirmed.
  virtual bool Execute() = 0;

  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value) { helpContext_ = value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

protected:
  // Shows form modally, firing OnShow and OnClose around it; true for mrOk.
  bool RunForm(TCommonDialogForm& form);

private:
  int helpContext_ = 0;
};

class TCommonDialogForm : public TForm {
public:
  explicit TCommonDialogForm(TComponent* owner = nullptr);
  ~TCommonDialogForm() override;

  // The user's OK: CanAccept checks and takes the entries, then the form
  // closes with mrOk. False when the entries were refused (the form stays).
  bool Accept();
  // The user's Cancel (also Escape and the close box); a modeless form closes.
  void Cancel();

  // The Qt widget holding the entries; null while the window does not exist.
  QDialog* Body() const;

protected:
  // Builds the entries; called each time the window is made. OK and Cancel
  // of the widget must end in Accept and Cancel (see embedded_dialog.h).
  virtual QDialog* CreateBody(QWidget* parent) = 0;
  // Checks the entries and keeps them; false keeps the dialog open.
  virtual bool CanAccept();

  void CreateWnd() override;
  void DoShow() override;
  void WMActivate(TMessage& message) override;

private:
  QPointer<QDialog> body_;
};
