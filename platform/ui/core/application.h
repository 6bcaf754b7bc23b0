// TApplication: the program object (global Application). It creates the
// forms, runs the Qt event loop until the main form closes, shows the
// exceptions that escape event handlers, and owns the hint machinery.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class Exception;
class TControl;
class TCustomForm;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  // Makes the QApplication when there is none yet (kept until Finalize). No
  // other thread of the program may have used Qt before (IsQtMainThread):
  // a debug build stops here when one did.
  void Initialize(int& argc, char** argv);
  void Initialize();
  // Frees the forms and components the application owns while the toolkit
  // still runs, then the QApplication Initialize made. The program calls it
  // before main returns: static objects, the registries that controls and
  // links leave on destruction and Qt's own among them, are destroyed after
  // main in an order no window may rely on.
  void Finalize();

  // Creates a form owned by the application, stores it in reference, fires
  // its OnCreate (DoCreate) and makes the first form created the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    TFormClass* form = new TFormClass(this);
    reference = form;
    FormCreated(form);
  }
  TCustomForm* MainForm() const;
  void SetMainForm(TCustomForm* form);

  // Shows the main form and runs the event loop until Terminate (closing
  // the main form terminates); then frees the forms it owns.
  void Run();
  // Handles the pending events, then returns.
  void ProcessMessages();
  // Waits for events, handles them, then runs OnIdle.
  void HandleMessage();
  void Terminate();
  bool Terminated() const;

  const QString& Title() const;
  void SetTitle(const QString& value);
  // The full path of the program.
  QString ExeName() const;
  const QString& HelpFile() const;
  void SetHelpFile(const QString& value);
  bool Active() const;  // one of the program's windows is active
  void BringToFront();
  void Minimize();
  void Restore();

  // --- Exceptions ---
  // Call inside a catch block: EAbort passes silently; otherwise OnException,
  // or ShowException. Exceptions of other types show their what() text.
  void HandleException(TObject* sender);
  // One box: the message (a '.' added when it ends in a character after
  // '.') with the title as caption, OK, the stop icon.
  void ShowException(const Exception& e);
  // A message box through the dialog sink; an empty caption is the title.
  int MessageBox(const QString& text, const QString& caption = QString(), unsigned flags = MB_OK);

  // --- Hints ---
  // The long hint of the control under the mouse (fires OnHint).
  const QString& Hint() const;
  void SetHint(const QString& value);
  bool ShowHint() const;
  void SetShowHint(bool value);
  TColor HintColor() const;
  void SetHintColor(TColor value);
  int HintPause() const;  // ms before a hint shows (500)
  void SetHintPause(int value);
  int HintShortPause() const;  // ms between hints of neighbours (50)
  void SetHintShortPause(int value);
  int HintHidePause() const;  // ms a hint stays (2500)
  void SetHintHidePause(int value);
  // Shows the hint of the control under the cursor now.
  void ActivateHint(const TPoint& cursorPos);
  void CancelHint();
  // The control the hint machinery and CM_MOUSEENTER/LEAVE consider under
  // the mouse; the event routing reports it.
  TControl* MouseControl() const;
  void SetMouseControl(TControl* control);

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHint;
  TIdleEvent OnIdle;
  TExceptionEvent OnException;

  void Notification(TComponent* component, TOperation operation) override;

private:
  struct Private;
  friend struct TControlAccess;
  void FormCreated(TCustomForm* form);
  // Fires the forms' OnDestroy, then frees every owned component.
  void FreeOwnedComponents();
  // Drops every reference to a control being freed, without messages.
  void ForgetControl(TControl* control);
  void DoIdle();

  std::unique_ptr<Private> d_;
};

// Whether the calling thread is the one Qt runs the application's events on,
// once the application exists. Qt takes the first thread that uses it as its
// main thread: a worker that made a Qt object before the application did
// takes that place, and events posted to the application (timers, deferred
// deletes, the window manager's ping) are never delivered.
bool IsQtMainThread();

// The program object; it exists from static initialisation on.
extern TApplication* const Application;
