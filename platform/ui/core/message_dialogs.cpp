// ShowMessage, MessageDlg, InputQuery and InputBox over the dialog sink.
#include "platform/ui/core/message_dialogs.h"

#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"

namespace {

// Turns simple message calls into one request for the dialog sink, which shows the box and hands
// back the answer. ShowMessage and MessageDlg each fill a TMessageBoxCall, including what Enter
// and Escape should answer, before passing it on. InputQuery forwards directly to the sink, and
// InputBox is built on InputQuery.
QString CaptionOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("警告");
    case mtError: return QStringLiteral("错误");
    case mtInformation: return QStringLiteral("信息");
    case mtConfirmation: return QStringLiteral("确认");
    default: return Application->Title();
  }
}

// Buttons in the order they stand in a box.
constexpr TMsgDlgBtn kOrder[] = {mbYes, mbYesToAll, mbNo, mbNoToAll, mbOK, mbAbort,
                                 mbRetry, mbIgnore, mbAll, mbCancel, mbHelp};

}  // namespace

TModalResult ModalResultOfButton(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    default: return mrNone;
  }
}

void ShowMessage(const QString& text) {
  TMessageBoxCall call;
  call.Text = text;
  call.Caption = Application->Title();
  call.Buttons = mbOK;
  call.DefaultAnswer = mrOk;
  call.CancelAnswer = mrOk;
  DialogSink().MessageBox(call);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext) {
  // An empty set becomes a lone OK, so the box has a button and the choices below have something
  // to pick from.
  if (!buttons) buttons = mbOK;
  TMessageBoxCall call;
  call.Text = text;
  call.Caption = CaptionOf(type);
  call.Type = type;
  call.Buttons = buttons;
  call.HelpContext = helpContext;
  // OK wins over Yes whatever their order in the box; other sets take their first button in
  // kOrder. For mbYesNoCancel the default is mrYes, for mbAbortRetryIgnore it is mrAbort.
  if (buttons & mbOK)
    call.DefaultAnswer = mrOk;
  else if (buttons & mbYes)
    call.DefaultAnswer = mrYes;
  else
    for (TMsgDlgBtn b : kOrder)
      if (buttons & b) {
        call.DefaultAnswer = ModalResultOfButton(b);
        break;
      }
  // With mbYes | mbNo, Escape answers mrNo; adding mbCancel changes that to mrCancel.
  call.CancelAnswer = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
  return DialogSink().MessageBox(call);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return DialogSink().InputQuery(caption, prompt, value);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  // The query edits this copy, so the caller's default stays intact.
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}
