// TApplication: the program object: forms and the main loop, the exception
// box of event handlers, message boxes, the control under the mouse
// (CM_MOUSEENTER/CM_MOUSELEAVE) and the hints.
#include "platform/ui/core/application.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/process_heap.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/hint_window.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/text_faces.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Known by name so that scripts reach the program object.
const bool application_registered = [] {
  // Runs during static initialisation, before main.
  RegisterClassInfo<TApplication, TComponent>(QStringLiteral("TApplication"));
  return true;
}();

// One file defines both: the application, freed first, still finds the screen.
TScreen screenObject;
TApplication applicationObject;

// The hint of a control: its own, else the nearest parent's.
QString HintOf(const TControl* control) {
  // The walk starts at the control itself and ends at the topmost parent. A null control, or a
  // chain without any hint, gives an empty string.
  for (; control; control = control->Parent())
    if (!control->Hint().isEmpty()) return control->Hint();
  return QString();
}

}  // namespace

TApplication* const Application = &applicationObject;

// The application's dispatcher is that of Qt's main thread; the calling
// thread's is its own (none for a thread that never ran an event loop).
bool IsQtMainThread() {
  return QCoreApplication::instance() && QCoreApplication::eventDispatcher() == QAbstractEventDispatcher::instance();
}
TScreen* const Screen = &screenObject;

struct TApplication::Private {
  std::unique_ptr<QApplication> ownApplication;
  TCustomForm* mainForm = nullptr;
  QString title;
  QString helpFile;
  bool terminated = false;
  std::vector<QEventLoop*> loops;
  QMetaObject::Connection idleConnection;
  bool idleQueued = false;
  // Hints
  QString hint;
  bool showHint = true;
  TColor hintColor = clInfoBk;
  int hintPause = 500;
  int hintShortPause = 50;
  int hintHidePause = 2500;
  TControl* mouseControl = nullptr;
  TControl* hintControl = nullptr;
  bool hintActive = false;
  std::unique_ptr<QTimer> hintTimer;
  std::unique_ptr<QTimer> hideTimer;
  std::unique_ptr<THintWindow> hintWindow;
};

TApplication::TApplication(TComponent* owner) : TComponent(owner), d_(std::make_unique<Private>()) {}

// Each component is taken off the list without being freed, so the base destructor finds none left
// to destroy. The two release() calls likewise give up the pointers without deleting what they
// point to.
TApplication::~TApplication() {
  // This runs after main, when the registries the windows would leave and
  // Qt's own globals may already be gone: what Finalize did not free is left
  // to the process's end.
  while (ComponentCount() > 0) RemoveComponent(Components(ComponentCount() - 1));
  (void)d_->hintWindow.release();
  (void)d_->ownApplication.release();
}

void TApplication::Initialize(int& argc, char** argv) {
  // A second call, or a QApplication made elsewhere, leaves everything as it is. In the latter
  // case ownApplication stays null and Finalize does not delete that object.
  if (QCoreApplication::instance()) return;
  PrepareProcessHeap();
  // Font configuration runs on its own thread while QApplication is being constructed. It must be
  // joined before the thread object goes out of scope, as destroying a joinable std::thread ends
  // the program, and the join comes before the first font is made below.
  std::thread fontConfiguration = StartFontConfiguration();
  d_->ownApplication = std::make_unique<QApplication>(argc, argv);
  Q_ASSERT_X(IsQtMainThread(), "TApplication::Initialize",
             "another thread used Qt before the application was made: Qt took it as its main thread");
  fontConfiguration.join();
  // Qt's own texts (menus, tool tips) use the controls' default font, so no
  // second font family is loaded for them.
  QApplication::setFont(TFont().ToQFont());
}

void TApplication::Initialize() {
  // QApplication keeps references to argc and argv for its whole life, so these are static rather
  // than locals of this call.
  static int argc = 1;
  static char name[] = "program";
  static char* argv[] = {name, nullptr};
  Initialize(argc, argv);
}

// The order matters: components, hint window and timers go first because they rely on Qt, and the
// QApplication they need is deleted last.
void TApplication::Finalize() {
  FreeOwnedComponents();
  CancelHint();
  d_->hintWindow.reset();
  d_->hintTimer.reset();
  d_->hideTimer.reset();
  d_->ownApplication.reset();
}

void TApplication::FormCreated(TCustomForm* form) {
  // The first form created becomes the main form, and it does so before DoCreate, so its creation
  // code already sees it through MainForm().
  if (!d_->mainForm) d_->mainForm = form;
  form->DoCreate();
}

TCustomForm* TApplication::MainForm() const { return d_->mainForm; }
void TApplication::SetMainForm(TCustomForm* form) { d_->mainForm = form; }

void TApplication::Run() {
  if (d_->mainForm) d_->mainForm->Show();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  // aboutToBlock is emitted when the dispatcher is about to wait for events, which is what counts
  // as idle here.
  if (dispatcher)
    d_->idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                          [this] { DoIdle(); });
  // Terminate may have been called before Run, for example while forms were being created. The
  // loop is then never entered, since a quit() given earlier would have found no loop to stop.
  if (!d_->terminated) {
    QEventLoop loop;
    // The loop is listed so that Terminate can reach it. It is a local object, so its pointer must
    // be removed before this block ends.
    d_->loops.push_back(&loop);
    loop.exec();
    d_->loops.pop_back();
  }
  // Disconnected before the components are freed, so this connection brings no more OnIdle calls
  // during the teardown.
  QObject::disconnect(d_->idleConnection);
  // Nothing of the program's windows outlives the loop.
  FreeOwnedComponents();
}

void TApplication::FreeOwnedComponents() {
  // Every owned form gets DoDestroy first, from the last to the first, while the other owned
  // components still exist. Only then does DestroyComponents free them.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) TControlAccess::DoDestroy(form);
  DestroyComponents();
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  if (!QCoreApplication::instance()) return;
  // Blocks until at least one event arrives, unlike ProcessMessages, which handles what is pending
  // and returns.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  DoIdle();
}

void TApplication::DoIdle() {
  // While a repeat is queued, further calls do nothing, so aboutToBlock and HandleMessage cannot
  // stack up extra idle rounds.
  if (!OnIdle || d_->idleQueued) return;
  // A handler that leaves done true is not called again until the next idle moment. Setting it
  // false asks for another round.
  bool done = true;
  GuardedCall(this, [&] { OnIdle(this, done); });
  if (!done) {
    // Not done: come back as soon as the loop is free again.
    d_->idleQueued = true;
    // The zero timer lets pending events run between two rounds, so a long idle job split into
    // steps does not freeze the windows. The flag is cleared first, or DoIdle would return at
    // once.
    QTimer::singleShot(0, [this] {
      d_->idleQueued = false;
      DoIdle();
    });
  }
}

// Nothing is freed here. The loops are told to quit and modal forms get mrCancel as their result,
// and the cleanup follows in Run once its loop has returned.
void TApplication::Terminate() {
  d_->terminated = true;
  for (QEventLoop* loop : d_->loops) loop->quit();
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->IsModal()) Screen->Forms(i)->SetModalResult(mrCancel);
}

bool TApplication::Terminated() const { return d_->terminated; }

const QString& TApplication::Title() const {
  // An empty title is filled in on first use and then kept. completeBaseName cuts only the last
  // suffix: "editor.bin" gives "editor" and "report.v2.bin" gives "report.v2".
  if (d_->title.isEmpty()) d_->title = QFileInfo(ExeName()).completeBaseName();
  return d_->title;
}

void TApplication::SetTitle(const QString& value) { d_->title = value; }

QString TApplication::ExeName() const {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  // Without a QCoreApplication the path comes from the Linux link to the running executable, so
  // the name is available before Initialize too.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

const QString& TApplication::HelpFile() const { return d_->helpFile; }
void TApplication::SetHelpFile(const QString& value) { d_->helpFile = value; }

bool TApplication::Active() const {
  return QCoreApplication::instance() && QApplication::activeWindow() != nullptr;
}

void TApplication::BringToFront() {
  if (TCustomForm* form = Screen->ActiveForm() ? Screen->ActiveForm() : d_->mainForm)
    form->BringToFront();
}

void TApplication::Minimize() {
  if (d_->mainForm) d_->mainForm->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
  if (d_->mainForm) d_->mainForm->SetWindowState(wsNormal);
}

// --- Exceptions ---

void TApplication::HandleException(TObject* sender) {
  // Shared by the catch branches below: OnException, when set, replaces the message box entirely.
  const auto handle = [&](const Exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  };
  try {
    // Rethrows the exception being handled in order to sort it by type. This must be called from
    // inside a catch block, since a bare throw with no active exception ends the program. EAbort
    // is caught first and ends silently.
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    handle(e);
  } catch (const std::exception& e) {
    handle(Exception(QString::fromUtf8(e.what())));
  } catch (...) {
    handle(Exception(QStringLiteral("Unknown exception")));
  }
}

void TApplication::ShowException(const Exception& e) {
  QString text = e.Message();
  // The full stop is added when the last character's code is above that of '.', which holds for
  // letters and digits. "File not found" becomes "File not found.", while a text ending in '.',
  // '!' or ')' stays as it is.
  if (!text.isEmpty() && text.back() > u'.') text += u'.';
  MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags) {
  TMessageBoxCall call;
  call.Text = text;
  call.Caption = caption.isEmpty() ? Title() : caption;
  call.Flags = flags;
  switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: call.Type = mtError; break;
    case MB_ICONQUESTION: call.Type = mtConfirmation; break;
    case MB_ICONWARNING: call.Type = mtWarning; break;
    case MB_ICONINFORMATION: call.Type = mtInformation; break;
    default: call.Type = mtCustom; break;
  }
  struct Kind {
    TMsgDlgButtons buttons;
    std::vector<TModalResult> answers;  // in the order the buttons stand
    TModalResult cancel;
  };
  // Indexed by the MB_ type value, from MB_OK (0) to MB_RETRYCANCEL (5), so the order of the rows
  // is fixed. Rows without a cancelling answer, such as yes/no, use mrNone.
  static const Kind kinds[] = {
      {mbOK, {mrOk}, mrOk},
      {mbOKCancel, {mrOk, mrCancel}, mrCancel},
      {mbAbortRetryIgnore, {mrAbort, mrRetry, mrIgnore}, mrNone},
      {mbYesNoCancel, {mrYes, mrNo, mrCancel}, mrCancel},
      {mbYes | mbNo, {mrYes, mrNo}, mrNone},
      {mbRetry | mbCancel, {mrRetry, mrCancel}, mrCancel},
  };
  // Type values above 5 are treated as 5, which keeps the index inside the table.
  const unsigned type = std::min<unsigned>(flags & MB_TYPEMASK, 5);
  const Kind& kind = kinds[type];
  call.Buttons = kind.buttons;
  // MB_DEFBUTTON2 is 0x100, so the shift gives index 1: with MB_YESNO the default is mrNo. An
  // index past the last button falls back to the last one, so MB_DEFBUTTON3 with MB_YESNO also
  // gives mrNo.
  const size_t defIndex = std::min<size_t>((flags & MB_DEFMASK) >> 8, kind.answers.size() - 1);
  call.DefaultAnswer = kind.answers[defIndex];
  call.CancelAnswer = kind.cancel;
  return DialogSink().MessageBox(call);
}

// --- Mouse control and hints ---

const QString& TApplication::Hint() const { return d_->hint; }

void TApplication::SetHint(const QString& value) {
  if (value == d_->hint) return;
  d_->hint = value;
  if (OnHint) GuardedCall(this, [&] { OnHint(this); });
}

bool TApplication::ShowHint() const { return d_->showHint; }

void TApplication::SetShowHint(bool value) {
  d_->showHint = value;
  // Also stops a hint that is still waiting for its pause to pass.
  if (!value) CancelHint();
}

TColor TApplication::HintColor() const { return d_->hintColor; }
void TApplication::SetHintColor(TColor value) { d_->hintColor = value; }
int TApplication::HintPause() const { return d_->hintPause; }
void TApplication::SetHintPause(int value) { d_->hintPause = value; }
int TApplication::HintShortPause() const { return d_->hintShortPause; }
void TApplication::SetHintShortPause(int value) { d_->hintShortPause = value; }
int TApplication::HintHidePause() const { return d_->hintHidePause; }
void TApplication::SetHintHidePause(int value) { d_->hintHidePause = value; }

TControl* TApplication::MouseControl() const { return d_->mouseControl; }

void TApplication::SetMouseControl(TControl* control) {
  if (control == d_->mouseControl) return;
  TControl* old = d_->mouseControl;
  // Stored before any message is sent, so handlers of CM_MOUSELEAVE and CM_MOUSEENTER already see
  // the new control in MouseControl().
  d_->mouseControl = control;
  if (old) {
    GuardedCall(old, [&] { old->Perform(CM_MOUSELEAVE); });
    // A graphic control's cursor was its parent's while the mouse was over it.
    if (!dynamic_cast<TWinControl*>(old) && old->Parent()) old->Parent()->Perform(CM_CURSORCHANGED);
  }
  if (!control) {
    SetHint(QString());
    CancelHint();
    return;
  }
  GuardedCall(control, [&] { control->Perform(CM_MOUSEENTER); });
  // A control that is not a TWinControl has its cursor set on the parent's widget. This is undone
  // above with CM_CURSORCHANGED when the mouse leaves.
  if (!dynamic_cast<TWinControl*>(control) && control->Cursor() != crDefault && control->Parent() &&
      control->Parent()->HandleAllocated())
    control->Parent()->ContainerWidget()->setCursor(Screen->Cursors(control->Cursor()));
  SetHint(GetLongHint(HintOf(control)));
  if (!d_->showHint || !QCoreApplication::instance()) return;
  // Read before CancelHint clears it. If a hint was showing, the next one comes after the short
  // pause (50 ms by default) instead of the full one (500 ms), so moving along a row of buttons
  // shows their hints quickly.
  const bool wasActive = d_->hintActive;
  CancelHint();
  if (!d_->hintTimer) {
    d_->hintTimer = std::make_unique<QTimer>();
    d_->hintTimer->setSingleShot(true);
    QObject::connect(d_->hintTimer.get(), &QTimer::timeout,
                     [this] { ActivateHint(TPoint::FromQPoint(QCursor::pos())); });
  }
  d_->hintTimer->start(wasActive ? d_->hintShortPause : d_->hintPause);
}

void TApplication::ActivateHint(const TPoint& cursorPos) {
  // Takes the nearest control in the parent chain that has ShowHint set. The mouse may have moved
  // on since the timer started, so the current mouse control is used, and null ends the call.
  TControl* control = d_->mouseControl;
  while (control && !control->ShowHint()) control = control->Parent();
  if (!control || !d_->showHint) return;
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.HintPos = {cursorPos.X, cursorPos.Y + 20};
  info.HintMaxWidth = Screen->Width();
  info.HintColor = d_->hintColor;
  info.CursorRect = control->ClientRect();
  info.HintStr = GetShortHint(HintOf(control));
  // Starts as refused, so the hint appears only if CM_HINTSHOW really returned 0. The handler gets
  // a pointer to info and may change text, position, colour or timeout, which is why the fields
  // are read again afterwards.
  LRESULT refused = 1;
  GuardedCall(control, [&] { refused = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)); });
  if (refused != 0 || info.HintStr.isEmpty()) return;
  if (!d_->hintWindow) d_->hintWindow = std::make_unique<THintWindow>(nullptr);
  d_->hintWindow->SetColor(info.HintColor);
  TRect rect = d_->hintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  // The rectangle is computed for the text first and then moved to the hint position, by default
  // 20 pixels below the cursor.
  OffsetRect(rect, info.HintPos.X, info.HintPos.Y);
  d_->hintWindow->ActivateHint(rect, info.HintStr);
  d_->hintActive = true;
  d_->hintControl = control;
  if (!d_->hideTimer) {
    d_->hideTimer = std::make_unique<QTimer>();
    d_->hideTimer->setSingleShot(true);
    QObject::connect(d_->hideTimer.get(), &QTimer::timeout, [this] { CancelHint(); });
  }
  d_->hideTimer->start(info.HideTimeout > 0 ? info.HideTimeout : d_->hintHidePause);
}

// Can be called at any time, even when no timer or window has been made yet. The window object is
// kept for the next hint and only its handle is released.
void TApplication::CancelHint() {
  if (d_->hintTimer) d_->hintTimer->stop();
  if (d_->hideTimer) d_->hideTimer->stop();
  if (d_->hintWindow) d_->hintWindow->ReleaseHandle();
  d_->hintActive = false;
  d_->hintControl = nullptr;
}

// Drops the pointers to a control that must no longer be used, without sending it CM_MOUSELEAVE. A
// hint timer still running does no harm, as ActivateHint finds no mouse control and returns. The
// hint control is checked separately because it may be a parent of the mouse control.
void TApplication::ForgetControl(TControl* control) {
  if (d_->mouseControl == control) d_->mouseControl = nullptr;
  if (d_->hintControl == control) CancelHint();
  if (d_->mainForm == control) d_->mainForm = nullptr;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == d_->mainForm) d_->mainForm = nullptr;
}
