// Message boxes and the small standard dialogs:
// MessageBox flags and answers, ShowMessage, MessageDlg, InputBox and
// InputQuery. All of them go through the dialog sink (dialog_sink.h).
#pragma once

#include "platform/ui/core/modal_result.h"

#include <QtCore/QFlags>
#include <QtCore/QString>

// --- MessageBox flags ---
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONASTERISK = 0x0040;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_DEFBUTTON4 = 0x0300;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;
constexpr unsigned MB_TYPEMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;
constexpr unsigned MB_DEFMASK = 0x0F00;

// --- MessageBox answers (the same numbers as mrOk..mrNo) ---
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
  mbYes = 0x001, mbNo = 0x002, mbOK = 0x004, mbCancel = 0x008, mbAbort = 0x010, mbRetry = 0x020,
  mbIgnore = 0x040, mbAll = 0x080, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

constexpr TMsgDlgButtons mbYesNoCancel = TMsgDlgButtons(mbYes | mbNo | mbCancel);
constexpr TMsgDlgButtons mbYesAllNoAllCancel =
    TMsgDlgButtons(mbYes | mbYesToAll | mbNo | mbNoToAll | mbCancel);
constexpr TMsgDlgButtons mbOKCancel = TMsgDlgButtons(mbOK | mbCancel);
constexpr TMsgDlgButtons mbAbortRetryIgnore = TMsgDlgButtons(mbAbort | mbRetry | mbIgnore);
constexpr TMsgDlgButtons mbAbortIgnore = TMsgDlgButtons(mbAbort | mbIgnore);

// The modal result a button answers (mbOK -> mrOk, ...; mbHelp -> mrNone).
TModalResult ModalResultOfButton(TMsgDlgBtn button);

// A box with text, the application's title as caption and an OK button.
void ShowMessage(const QString& text);
// A box captioned by its type (警告, 错误, 信息, 确认; mtCustom: the
// application's title) with the buttons given; returns the modal result of
// the button pressed. The default button is OK, else Yes, else the first;
// Escape answers Cancel, else No, else OK.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// Asks for one line of text; false when cancelled (value unchanged).
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The text entered, or defaultValue when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
