// The one road of every message box, input box and modal form: a
// replaceable sink. The program's sink shows Qt dialogs (with the Chinese
// button texts users know); a test installs TTestDialogSink to
// record the boxes and answer them, and to drive modal forms.
#pragma once

#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TCustomForm;

// One box as the program asked for it.
struct TMessageBoxCall {
  QString Text;
  QString Caption;
  TMsgDlgType Type = mtCustom;  // from the MB_ICON* flags for MessageBox
  TMsgDlgButtons Buttons;       // from the MB_ type for MessageBox
  TModalResult DefaultAnswer = mrOk;  // the default button's answer
  TModalResult CancelAnswer = mrCancel;  // what Escape or the close box answers
  unsigned Flags = 0;  // MessageBox's MB_* flags; 0 for the other boxes
  int HelpContext = 0;
};

class TDialogSink {
public:
  virtual ~TDialogSink();
  // Shows the box; returns the answer (IDOK.., the same numbers as mrOk..).
  virtual TModalResult MessageBox(const TMessageBoxCall& call) = 0;
  // Asks for a line of text; false when cancelled.
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  // Called by ShowModal once the form is shown and the others are blocked;
  // returns when form->ModalResult() is non-zero. The default runs a nested
  // Qt event loop that SetModalResult ends.
  virtual void WaitModal(TCustomForm* form);
};

// The sink in use: the installed one, else the program's (Qt dialogs).
TDialogSink& DialogSink();

// Installs a sink for its lifetime and puts the previous one back.
class TDialogSinkScope {
public:
  explicit TDialogSinkScope(TDialogSink* sink);
  ~TDialogSinkScope();
  TDialogSinkScope(const TDialogSinkScope&) = delete;
  TDialogSinkScope& operator=(const TDialogSinkScope&) = delete;

private:
  TDialogSink* previous_;
};

// A sink for tests; it installs itself for its lifetime.
class TTestDialogSink : public TDialogSink {
public:
  TTestDialogSink();
  ~TTestDialogSink() override;

  // Every box, in order.
  std::vector<TMessageBoxCall> Calls;
  // Answers taken in order; with none left, a box answers its default button.
  std::deque<TModalResult> Answers;
  // When set, answers the boxes instead of Answers.
  std::function<TModalResult(const TMessageBoxCall& call)> OnMessageBox;
  // Input boxes: the values entered in order; std::nullopt cancels. With
  // none left, an input box is cancelled.
  std::deque<std::optional<QString>> Inputs;
  // Drives a modal form (clicks, keys, SetModalResult). When it leaves
  // ModalResult at 0 the form gets mrCancel. ShowModal calls it again after
  // a refused close. Without it, the real nested loop runs (queue the events
  // that end it before calling ShowModal).
  std::function<void(TCustomForm* form)> OnModal;
  int ModalCount = 0;  // forms waited for

  TModalResult MessageBox(const TMessageBoxCall& call) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  void WaitModal(TCustomForm* form) override;

  // The text of the last box ("" when none).
  QString LastText() const;

private:
  TDialogSinkScope scope_;
};
