// TCustomForm: the window (a top-level widget with the menu bar and the
// client area inside), the form events, focus bookkeeping (CM_EXIT up from
// the old control, CM_ENTER down to the new one), dialog keys, modal showing
// and the close protocol.
#include "platform/ui/core/form.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/icon.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Focus moved by the keyboard shows on the control it reaches (the focus
// rectangle of buttons and check boxes): the style draws it only in a
// window marked so.
void MarkKeyboardFocus(TCustomForm* form) {
  if (form->HandleAllocated()) form->Handle()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

const bool form_registered = [] {
  RegisterClassInfo<TCustomForm, TWinControl>(QStringLiteral("TCustomForm"))
      .Property(QStringLiteral("ModalResult"), &TCustomForm::ModalResult, &TCustomForm::SetModalResult)
      .Stored(false);
  RegisterClassInfo<TForm, TCustomForm>(QStringLiteral("TForm"))
      .Property(QStringLiteral("BorderIcons"), BorderIconsType(), &TCustomForm::BorderIcons,
                &TCustomForm::SetBorderIcons, biSystemMenu | biMinimize | biMaximize)
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &TCustomForm::BorderStyle,
                &TCustomForm::SetBorderStyle, bsSizeable)
      .Property(QStringLiteral("Caption"), &TControl::Caption, &TControl::SetCaption)
      .Property(QStringLiteral("ClientHeight"), &TControl::ClientHeight, &TControl::SetClientHeight)
      .Property(QStringLiteral("ClientWidth"), &TControl::ClientWidth, &TControl::SetClientWidth)
      .Property(QStringLiteral("Color"), ColorType(), &TControl::Color, &TControl::SetColor, clBtnFace)
      .Property(QStringLiteral("Enabled"), &TControl::Enabled, &TControl::SetEnabled, true)
      .Property(QStringLiteral("FormStyle"), FormStyleType(), &TCustomForm::FormStyle,
                &TCustomForm::SetFormStyle, fsNormal)
      .Property(QStringLiteral("KeyPreview"), &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview,
                false)
      .Property(QStringLiteral("Position"), PositionType(), &TCustomForm::Position,
                &TCustomForm::SetPosition, poDesigned)
      .Property(QStringLiteral("ShowHint"), &TControl::ShowHint, &TControl::SetShowHint)
      .Property(QStringLiteral("Visible"), &TControl::Visible, &TControl::SetVisible, false)
      .Property(QStringLiteral("WindowState"), WindowStateType(), &TCustomForm::WindowState,
                &TCustomForm::SetWindowState, wsNormal);
  return true;
}();

const QString kCannotFocus = QStringLiteral("Cannot focus a disabled or invisible window");

// The frame and caption metrics form sizes
// are designed with.
struct FrameMetrics {
  int border;
  int caption;
};

FrameMetrics MetricsOf(TFormBorderStyle style) {
  switch (style) {
    case bsNone: return {0, 0};
    case bsSingle: case bsDialog: return {3, 19};
    case bsSizeable: return {4, 19};
    case bsToolWindow: return {3, 16};
    case bsSizeToolWin: return {4, 16};
  }
  return {0, 0};
}

bool FixedSize(TFormBorderStyle style) {
  return style == bsSingle || style == bsDialog || style == bsToolWindow;
}

TShortCutResolver& Resolver() {
  static TShortCutResolver resolver;
  return resolver;
}

// The forms inside ShowModal, the innermost last.
std::vector<TCustomForm*>& ModalForms() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

QWindow* WindowOf(TCustomForm* form) {
  form->Handle()->winId();  // the window system's window exists from here on
  return form->Handle()->windowHandle();
}

// The form whose window owns the form's window (a floating toolbar's window
// belongs to the designer or preview it came from), or null.
TCustomForm* OwnerFormOf(TCustomForm* form) {
  const QWidget* owner = form->Handle()->parentWidget();
  return owner ? dynamic_cast<TCustomForm*>(ControlOfWidget(owner->window())) : nullptr;
}

// Calls fn with the window of every form standing over the window session.
void ForEachSessionWindow(QWindow* session, const std::function<void(QWindow*)>& fn) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* form = Screen->Forms(i); form->HandleAllocated())
      if (QWindow* window = form->Handle()->windowHandle(); window && window->transientParent() == session)
        fn(window);
}

// Every control inside parent, parents before their children.
void ForEachControl(TWinControl* parent, const std::function<void(TControl*)>& fn) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    fn(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) ForEachControl(win, fn);
  }
}

}  // namespace

void SetShortCutResolver(TShortCutResolver resolver) { Resolver() = std::move(resolver); }

struct TCustomForm::Private {
  TFormBorderStyle borderStyle = bsSizeable;
  TBorderIcons borderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition position = poDesigned;
  TWindowState windowState = wsNormal;
  TFormStyle formStyle = fsNormal;
  std::unique_ptr<TIcon> icon = std::make_unique<TIcon>();
  bool keyPreview = false;
  TMainMenu* menu = nullptr;
  TComponent* menuComponent = nullptr;
  QPointer<QWidget> menuBar;
  QPointer<QWidget> container;
  std::unique_ptr<TCanvas> canvas = std::make_unique<TCanvas>();
  TWinControl* activeControl = nullptr;
  TWinControl* focusedControl = nullptr;
  TModalResult modalResult = mrNone;
  bool modal = false;
  QEventLoop* modalLoop = nullptr;
  int blockedByModal = 0;
  bool creating = true;
  bool created = false;
  bool destroyFired = false;
  bool placed = false;
  bool active = false;
  int focusCount = 0;
};

// --- TControlAccess members that know forms ---

bool TControlAccess::FormCreating(const TControl* control) {
  const TCustomForm* form = GetParentForm(control);
  return form && form->f_ && form->f_->creating;
}

bool TControlAccess::BlockedByModal(const TCustomForm* form) {
  return form->f_ && form->f_->blockedByModal > 0;
}

void TControlAccess::RunModalLoop(TCustomForm* form) {
  if (form->ModalResult() != mrNone) return;
  QEventLoop loop;
  form->f_->modalLoop = &loop;
  loop.exec(QEventLoop::DialogExec);
  form->f_->modalLoop = nullptr;
}

// --- Construction ---

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), f_(std::make_unique<Private>()) {
  auto& d = TControlAccess::Of(static_cast<TControl*>(this));
  d.visible = false;
  d.color = clBtnFace;
  d.parentColor = false;
  d.parentFont = false;
  d.parentShowHint = false;
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();  // no event reaches the form while it goes
  DoDestroy();
  if (f_->modalLoop) f_->modalLoop->quit();
  DestroyHandle();
  Screen->RemoveForm(this);
}

void TCustomForm::operator delete(TCustomForm* form, std::destroying_delete_t) {
  form->Destroying();
  GuardedCall(form, [form] { form->DoDestroy(); });
  TComponent::operator delete(form, std::destroying_delete_t{});
}

void* TCustomForm::operator new(std::size_t size) { return TComponent::operator new(size); }

void TCustomForm::operator delete(void* storage) { TComponent::operator delete(storage); }

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

void TCustomForm::DoCreate() {
  if (f_->created) return;
  f_->created = true;
  f_->creating = false;
  // As at the end of loading a form: anchors from the final sizes, then the
  // alignment of every container, outer ones first.
  ForEachControl(this, [](TControl* control) { TControlAccess::UpdateAnchorRules(control); });
  Realign();
  ForEachControl(this, [](TControl* control) {
    if (auto* win = dynamic_cast<TWinControl*>(control); win && TControlAccess::Of(win).alignPending)
      win->Realign();
  });
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (f_->destroyFired) return;
  f_->destroyFired = true;
  if (OnDestroy) OnDestroy(this);
}

// --- Window properties ---

TFormBorderStyle TCustomForm::BorderStyle() const { return f_->borderStyle; }

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == f_->borderStyle) return;
  const int width = ClientWidth(), height = ClientHeight();
  f_->borderStyle = value;
  SetClientSize(width, height);  // the client area keeps its size
  ApplyWindowFlags();
}

TBorderIcons TCustomForm::BorderIcons() const { return f_->borderIcons; }

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (value == f_->borderIcons) return;
  f_->borderIcons = value;
  ApplyWindowFlags();
}

TPosition TCustomForm::Position() const { return f_->position; }
void TCustomForm::SetPosition(TPosition value) { f_->position = value; }

TWindowState TCustomForm::WindowState() const { return f_->windowState; }

void TCustomForm::SetWindowState(TWindowState value) {
  if (value == f_->windowState) return;
  f_->windowState = value;
  if (!HandleAllocated() || !Handle()->isVisible()) return;
  switch (value) {
    case wsMaximized: Handle()->showMaximized(); break;
    case wsMinimized: Handle()->showMinimized(); break;
    case wsNormal: Handle()->showNormal(); break;
  }
}

TFormStyle TCustomForm::FormStyle() const { return f_->formStyle; }

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (value == f_->formStyle) return;
  f_->formStyle = value;
  ApplyWindowFlags();
}

TIcon* TCustomForm::Icon() const { return f_->icon.get(); }

void TCustomForm::SetIcon(TIcon* value) {
  f_->icon->Assign(value);
  if (HandleAllocated() && !f_->icon->Empty()) Handle()->setWindowIcon(f_->icon->ToQIcon());
}

bool TCustomForm::KeyPreview() const { return f_->keyPreview; }
void TCustomForm::SetKeyPreview(bool value) { f_->keyPreview = value; }

TMainMenu* TCustomForm::Menu() const { return f_->menu; }

void TCustomForm::AssignMenu(TMainMenu* menu, TComponent* asComponent) {
  if (f_->menuComponent) f_->menuComponent->RemoveFreeNotification(this);
  f_->menu = menu;
  f_->menuComponent = asComponent;
  if (asComponent) asComponent->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == f_->menuComponent) {
    f_->menu = nullptr;
    f_->menuComponent = nullptr;
  }
}

void TCustomForm::SetMenuBarWidget(QWidget* bar) {
  const int width = ClientWidth(), height = ClientHeight();
  if (f_->menuBar && f_->menuBar != bar) f_->menuBar->hide();
  f_->menuBar = bar;
  if (bar && HandleAllocated()) {
    bar->setParent(Handle());
    bar->show();
  }
  SetClientSize(width, height);  // the bar takes room above the client area
  LayoutWindow();
}

int TCustomForm::MenuBarHeight() const {
  return f_->menuBar ? f_->menuBar->sizeHint().height() : 0;
}

TCanvas* TCustomForm::Canvas() const { return f_->canvas.get(); }

// --- Geometry ---

TRect TCustomForm::GetClientRect() const {
  const FrameMetrics m = MetricsOf(f_->borderStyle);
  return Rect(0, 0, std::max(0, Width() - 2 * m.border),
              std::max(0, Height() - m.caption - 2 * m.border - MenuBarHeight()));
}

TPoint TCustomForm::GetClientOrigin() const {
  if (f_->container) {
    const QPoint origin = f_->container->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
  }
  const FrameMetrics m = MetricsOf(f_->borderStyle);
  return {Left() + m.border, Top() + m.caption + m.border + MenuBarHeight()};
}

QWidget* TCustomForm::ContainerWidget() {
  HandleNeeded();
  return f_->container;
}

void TCustomForm::SetParent(TWinControl* parent) {
  if (parent) throw EInvalidOperation(QStringLiteral("A form cannot have a parent"));
}

void TCustomForm::UpdateHandleBounds() {
  if (!HandleAllocated()) return;
  QWidget* window = Handle();
  const FrameMetrics m = MetricsOf(f_->borderStyle);
  const QSize size(std::max(0, Width() - 2 * m.border), std::max(0, Height() - m.caption - 2 * m.border));
  window->move(Left(), Top());
  if (FixedSize(f_->borderStyle))
    window->setFixedSize(size);
  else
    window->resize(size);
  LayoutWindow();
}

void TCustomForm::LayoutWindow() {
  if (!HandleAllocated() || !f_->container) return;
  const QSize size = Handle()->size();
  const int bar = MenuBarHeight();
  if (f_->menuBar) f_->menuBar->setGeometry(0, 0, size.width(), bar);
  f_->container->setGeometry(0, bar, size.width(), std::max(0, size.height() - bar));
}

void TCustomForm::PlaceWindow() {
  const auto center = [this](const QRect& area) {
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2,
              Width(), Height());
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  const auto centerOn = [&](TCustomForm* other) {
    if (other && other != this && other->Visible())
      center(other->BoundsRect().ToQRect());
    else
      center(desktop);
  };
  switch (f_->position) {
    case poScreenCenter:
    case poDesktopCenter: center(desktop); break;
    case poMainFormCenter: centerOn(Application->MainForm()); break;
    case poOwnerFormCenter: centerOn(dynamic_cast<TCustomForm*>(Owner())); break;
    default: break;
  }
}

// --- Window handle ---

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style = (params.Style & ~(WS_CHILD | WS_POPUP)) | WS_CLIPCHILDREN;
  if (f_->borderStyle != bsNone) params.Style |= WS_CAPTION;
  if (f_->borderIcons & biSystemMenu) params.Style |= WS_SYSMENU;
  if (f_->formStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  if (f_->borderStyle == bsToolWindow || f_->borderStyle == bsSizeToolWin)
    params.ExStyle |= WS_EX_TOOLWINDOW;
  params.WndParent = nullptr;
}

QWidget* TCustomForm::CreateWindowHandle(const TCreateParams&) {
  return new TControlWidget<QWidget>(this, nullptr);
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  QWidget* window = Handle();
  auto* container = new TControlWidget<QWidget>(this, window);
  container->setMouseTracking(true);
  container->setAutoFillBackground(true);
  container->show();
  f_->container = container;
  if (f_->menuBar) {
    f_->menuBar->setParent(window);
    f_->menuBar->show();
  }
  window->setWindowTitle(GetText());
  if (!f_->icon->Empty()) window->setWindowIcon(f_->icon->ToQIcon());
  ApplyWindowFlags();
  UpdateHandleBounds();
}

void TCustomForm::DestroyWnd() {
  f_->container.clear();
  TWinControl::DestroyWnd();
}

void TCustomForm::ApplyColorToHandle() {
  TWinControl::ApplyColorToHandle();
  if (f_->container) f_->container->setPalette(Handle()->palette());
}

void TCustomForm::ApplyWindowFlags() {
  if (!HandleAllocated()) return;
  QWidget* window = Handle();
  Qt::WindowFlags flags = Qt::CustomizeWindowHint;
  const TBorderIcons icons = f_->borderIcons;
  switch (f_->borderStyle) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog: flags |= Qt::Dialog | Qt::WindowTitleHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags |= Qt::Tool | Qt::WindowTitleHint; break;
    case bsSingle:
    case bsSizeable:
      flags |= Qt::Window | Qt::WindowTitleHint;
      if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  if (f_->borderStyle != bsNone && (icons & biSystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (f_->borderStyle == bsDialog && (icons & biHelp)) flags |= Qt::WindowContextHelpButtonHint;
  if (f_->formStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (window->windowFlags() == flags) return;
  const bool shown = window->isVisible();
  window->setWindowFlags(flags);  // hides the window
  if (!FixedSize(f_->borderStyle)) {
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  UpdateHandleBounds();
  if (shown) window->show();
}

// --- Focus ---

TWinControl* TCustomForm::ActiveControl() const { return f_->activeControl; }

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == f_->activeControl) return;
  if (control && !(control != this && GetParentForm(control) == this &&
                   (f_->creating || control->CanFocus())))
    throw EInvalidOperation(kCannotFocus);
  f_->activeControl = control;
  if (!f_->creating && f_->active) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  const bool wasActive = f_->active;
  SetActiveControl(control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (f_->active) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation(kCannotFocus);
  SetWindowFocus();
  if (HandleAllocated()) Handle()->activateWindow();
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && control->ContainsControl(f_->focusedControl))
    f_->focusedControl = control->Parent();
  if (control->ContainsControl(f_->activeControl)) SetActiveControl(nullptr);
}

void TCustomForm::SetWindowFocus() {
  if (!HandleAllocated()) return;
  TWinControl* target = f_->activeControl;
  QWidget* widget = target && target->HandleAllocated() ? target->Handle() : ContainerWidget();
  widget->setFocus(Qt::OtherFocusReason);
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  ++f_->focusCount;
  f_->activeControl = control != this ? control : nullptr;
  Screen->SetActiveControl(control);
  if (control->ControlState() & csFocusing) return false;
  control->SetControlState(control->ControlState() | csFocusing);
  struct FocusingGuard {
    TWinControl* control;
    ~FocusingGuard() { control->SetControlState(control->ControlState() & ~TControlState(csFocusing)); }
  } guard{control};
  // A handler that moves the focus elsewhere ends this chain: the newer one wins.
  bool raised = false;
  const auto send = [this, &raised](TWinControl* target, unsigned msg) {
    const int count = f_->focusCount;
    GuardedCall(target, [&] {
      try {
        target->Perform(msg);
      } catch (...) {
        raised = true;
        throw;
      }
    });
    return count == f_->focusCount;
  };
  if (!f_->focusedControl) f_->focusedControl = this;
  if (f_->focusedControl == control) return true;
  while (f_->focusedControl && !f_->focusedControl->ContainsControl(control)) {
    TWinControl* leaving = f_->focusedControl;
    f_->focusedControl = leaving->Parent();
    if (!send(leaving, CM_EXIT)) {
      if (raised) DropPressRefusedFocus(control);
      return false;
    }
    // An exit that raised, or gave the focus back after the box it showed
    // (the window was not active, so no focus change has come yet), refuses:
    // the focus goes back and the control asked for is not entered, so its
    // own exit check cannot answer the refusal with another.
    if ((raised || f_->activeControl == leaving) && leaving->CanFocus()) {
      DropPressRefusedFocus(control);
      f_->activeControl = leaving;
      Screen->SetActiveControl(leaving);
      SetWindowFocus();
      return false;
    }
  }
  while (f_->focusedControl != control) {
    TWinControl* entering = control;
    while (entering->Parent() != f_->focusedControl) entering = entering->Parent();
    f_->focusedControl = entering;
    if (!send(entering, CM_ENTER)) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  return true;
}

bool TCustomForm::Active() const { return f_->active; }

// --- Showing and closing ---

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
  if (!HandleAllocated() || !Handle()->isVisible()) return;
  Handle()->raise();
  Handle()->activateWindow();
}

// The forms on the screen when a modal form opens take no input until it
// closes, but for those its own window owns (shown before it, e.g. a toolbar
// floating since the last time); forms shown meanwhile belong to its session
// (see JoinModalSession).
// A form's own modal showing lifts what enclosing sessions put on it: a
// form made once, hidden, and shown modally from a later modal form takes
// input.
TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || f_->modal)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  SetCaptureControl(nullptr);
  DoCreate();
  // The calling window gets the activation back when the form closes; the
  // window system may give it to no window at all.
  const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
  std::vector<TCustomForm*> blocked;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* form = Screen->Forms(i); form != this && form->Visible() && OwnerFormOf(form) != this) {
      ++form->f_->blockedByModal;
      blocked.push_back(form);
    }
  const int enclosingBlocks = std::exchange(f_->blockedByModal, 0);
  f_->modal = true;
  f_->modalResult = mrNone;
  ModalForms().push_back(this);
  // A form may be freed while this one is modal; only those still on the
  // screen are unblocked.
  const auto onScreen = [](const TCustomForm* form) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i) == form) return true;
    return false;
  };
  const auto finish = [&] {
    f_->modal = false;
    f_->blockedByModal += enclosingBlocks;
    std::erase(ModalForms(), this);
    if (HandleAllocated()) {
      QWindow* enclosing = ModalForms().empty() ? nullptr : WindowOf(ModalForms().back());
      ForEachSessionWindow(WindowOf(this), [enclosing](QWindow* window) { window->setTransientParent(enclosing); });
    }
    for (TCustomForm* form : blocked)
      if (onScreen(form)) --form->f_->blockedByModal;
    if (HandleAllocated()) Handle()->setWindowModality(Qt::NonModal);
  };
  try {
    HandleNeeded();
    Handle()->setWindowModality(Qt::ApplicationModal);
    Show();
    // Tool windows shown from OnShow came before this window: the window
    // system judged them blocked by the enclosing modal window, and the
    // window manager may have put this window over them. Setting their
    // owner again has them judged again; they go back over it.
    ForEachSessionWindow(WindowOf(this), [modal = WindowOf(this)](QWindow* window) {
      window->setTransientParent(modal);
      window->raise();
    });
    do {
      DialogSink().WaitModal(this);
      if (Application->Terminated()) f_->modalResult = mrCancel;
      if (f_->modalResult != mrNone) CloseModal();
    } while (f_->modalResult == mrNone);
    Hide();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (previouslyActive && previouslyActive->isVisible()) previouslyActive->activateWindow();
  return f_->modalResult;
}

void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) f_->modalResult = mrNone;
    if (action == caFree) Release();
  } catch (...) {
    f_->modalResult = mrNone;
    Application->HandleException(this);
  }
}

TModalResult TCustomForm::ModalResult() const { return f_->modalResult; }

void TCustomForm::SetModalResult(TModalResult value) {
  f_->modalResult = value;
  if (value != mrNone && f_->modalLoop) f_->modalLoop->quit();
}

bool TCustomForm::IsModal() const { return f_->modal; }

void TCustomForm::Close() {
  if (f_->modal) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = f_->formStyle == fsMDIChild
                            ? (f_->borderIcons & biMinimize ? caMinimize : caNone)
                            : caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Release() { PostMessage(this, CM_RELEASE); }

bool TCustomForm::IsShortCut(TMessage& message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(message, handled);
  if (!handled && Resolver()) handled = Resolver()(this, message);
  return handled;
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// --- Messages ---

void TCustomForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE: WMClose(message); break;
    case WM_ACTIVATE: WMActivate(message); break;
    case CM_RELEASE: CMRelease(message); break;
    default: TWinControl::Dispatch(message); break;
  }
}

void TCustomForm::WMPaint(TMessage& message) {
  DefaultHandler(message);
  std::optional<QPainter> own;
  auto* painter = reinterpret_cast<QPainter*>(message.WParam);
  if (!painter) painter = &own.emplace(ContainerWidget());
  {
    TCanvas* canvas = f_->canvas.get();
    TCanvasAttachment attached(canvas, painter);
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(Color());
    Paint();
  }
  PaintControls(painter);
}

void TCustomForm::WMSize(TMessage& message) {
  DefaultHandler(message);
  if (!HandleAllocated()) return;
  QWidget* window = Handle();
  const FrameMetrics m = MetricsOf(f_->borderStyle);
  const int width = window->width() + 2 * m.border;
  const int height = window->height() + m.caption + 2 * m.border;
  if (window->isMaximized())
    f_->windowState = wsMaximized;
  else if (window->isMinimized())
    f_->windowState = wsMinimized;
  else if (window->isVisible())
    f_->windowState = wsNormal;
  if (width != Width() || height != Height())
    SetBounds(Left(), Top(), width, height);
  else
    LayoutWindow();
}

void TCustomForm::WMMove(TMessage& message) {
  DefaultHandler(message);
  if (!HandleAllocated() || !Handle()->isVisible()) return;
  auto& d = TControlAccess::Of(static_cast<TControl*>(this));
  d.left = Handle()->x();
  d.top = Handle()->y();
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMActivate(TMessage& message) {
  if (message.WParam != WA_INACTIVE) {
    f_->active = true;
    Screen->SetActiveForm(this);
    // Windows standing over this one stay over it when it comes to the
    // front: the window manager may have learnt too late that they belong
    // to it (tool windows shown from a modal form's OnShow).
    if (QWindow* window = Handle()->windowHandle()) ForEachSessionWindow(window, [](QWindow* over) { over->raise(); });
    if (!f_->activeControl) f_->activeControl = FindNextControl(nullptr, true, true, false);
    Activate();
    SetWindowFocus();
  } else if (f_->active) {
    f_->active = false;
    Deactivate();
  }
  DefaultHandler(message);
}

void TCustomForm::CMDialogKey(TMessage& message) {
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  if (!(shift & ssAlt)) {
    switch (message.WParam) {
      case VK_TAB:
        if (!(shift & ssCtrl)) {
          MarkKeyboardFocus(this);
          SelectNext(f_->activeControl, !(shift & ssShift), true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (f_->activeControl && f_->activeControl->Parent()) {
          MarkKeyboardFocus(this);
          f_->activeControl->Parent()->SelectNext(
              f_->activeControl, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
          message.Result = 1;
        }
        return;
      default:
        break;
    }
  }
  TWinControl::CMDialogKey(message);
}

void TCustomForm::CMShowingChanged(TMessage& message) {
  if (Showing()) {
    DoCreate();
    DoShow();
    HandleNeeded();
    if (!f_->placed) {
      PlaceWindow();
      f_->placed = true;
    }
    JoinModalSession();
    // A window manager learns a window's owner as the window comes to the
    // screen, and keeps it over its owner only when the owner was there
    // first: a window shown before its owner (a tool window shown from the
    // owner's OnShow) waits for it.
    const QWindow* owner = WindowOf(this)->transientParent();
    if (!owner || owner->isVisible()) ShowWindowInState();
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* form = Screen->Forms(i);
      const QWindow* waiting = form->HandleAllocated() ? form->Handle()->windowHandle() : nullptr;
      if (form != this && form->Showing() && waiting && !waiting->isVisible() && waiting->transientParent() == WindowOf(this))
        form->ShowWindowInState();
    }
  } else {
    DoHide();
    if (HandleAllocated()) Handle()->hide();
    if (f_->active) {
      f_->active = false;
      Deactivate();
    }
  }
  DefaultHandler(message);
}

void TCustomForm::ShowWindowInState() {
  QWidget* window = Handle();
  switch (f_->windowState) {
    case wsMaximized: window->showMaximized(); break;
    case wsMinimized: window->showMinimized(); break;
    case wsNormal: window->show(); break;
  }
}

// A form shown while a modal form runs belongs to that form's session (its
// tool windows, whoever opened the modal form): its window stands over the
// modal window, which leaves it its input. A modal form stands on its own. A
// window another form's window owns stands over its owner, also when shown
// before the owner, which a modal showing of the owner then leaves its input.
void TCustomForm::JoinModalSession() {
  TCustomForm* over = f_->modal ? nullptr : OwnerFormOf(this);
  if (!over && !f_->modal && !ModalForms().empty()) over = ModalForms().back();
  WindowOf(this)->setTransientParent(over ? WindowOf(over) : nullptr);
}

void TCustomForm::CMTextChanged(TMessage& message) {
  if (HandleAllocated()) Handle()->setWindowTitle(GetText());
  TWinControl::CMTextChanged(message);
}

void TCustomForm::CMRelease(TMessage&) {
  DoDestroy();
  delete this;  // nothing of the form is touched after this
}
