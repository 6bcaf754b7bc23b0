// TCustomForm and TForm: top-level windows built in code, with the form
// events, key preview, default and cancel buttons (through CM_DIALOGKEY),
// modal showing and the close protocol.
//
// How a form is written (every window of the program follows this):
//
//   class TfrmStock : public TForm {
//   public:
//     explicit TfrmStock(TComponent* owner) : TForm(owner) {
//       SetCaption(QStringLiteral("入库"));
//       SetClientWidth(640);             // place the controls...
//       btnOk = new TButton(this);
//       btnOk->SetParent(this);
//       OnShow = [this](TObject*) { FormShow(); };
//       DoCreate();                      // last statement: fires OnCreate
//     }
//   };
//
// DoCreate fires OnCreate once; later calls do nothing. The most derived
// constructor calls it as its last statement (a form class meant to be
// derived from leaves it to the derived class). Application->CreateForm,
// Show and ShowModal call it too, so OnCreate always runs before the form is
// first shown. Aligning children waits until DoCreate (form constructors
// place controls first), so controls may be placed in any order.
//
// OnDestroy fires before any destructor runs when the form is freed by
// `delete` through a form pointer, Release, a caFree close or Application's
// shutdown. A form freed another way (by an owner other than Application,
// or on the stack) fires it from ~TCustomForm, when the derived classes'
// members are gone: a derived form does its own cleanup in its destructor.
//
// Sizes: Width and Height include a frame and caption of fixed
// metrics (none for bsNone), so a form keeps the client area it was designed
// with; ClientWidth and ClientHeight are the area inside.
#pragma once

#include "platform/rtl/events.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>

class TCanvas;
class TIcon;
class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TBorderIcon : unsigned { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderIcons)

enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// Handled set true stops the key from going further.
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // `delete form` fires OnDestroy first (see the header comment); new and
  // the plain delete are the allocation pair it needs.
  void operator delete(TCustomForm* form, std::destroying_delete_t);
  void* operator new(std::size_t size);
  void operator delete(void* storage);

  // Fires OnCreate once and aligns the children (see the header comment).
  void DoCreate();

  // --- Window ---
  TFormBorderStyle BorderStyle() const;
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const;
  void SetBorderIcons(TBorderIcons value);
  TPosition Position() const;
  void SetPosition(TPosition value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState value);
  TFormStyle FormStyle() const;
  void SetFormStyle(TFormStyle value);  // fsStayOnTop keeps the window above others
  // Owned; an empty icon shows the application's.
  TIcon* Icon() const;
  void SetIcon(TIcon* value);  // copies
  bool KeyPreview() const;
  void SetKeyPreview(bool value);

  // The main menu; the menus unit shows it (see SetMenuBarWidget). Callers
  // hold the menu's full type.
  TMainMenu* Menu() const;
  template <class MainMenu>
  void SetMenu(MainMenu* menu) { AssignMenu(menu, menu); }
  void SetMenu(std::nullptr_t) { AssignMenu(nullptr, nullptr); }
  // Places a widget (the menu bar) above the client area, or removes it
  // (null). The form does not own it.
  void SetMenuBarWidget(QWidget* bar);

  // --- Focus ---
  // The control that has (or gets, when the form is activated) the focus.
  TWinControl* ActiveControl() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
  // for a control that cannot take focus.
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Takes the focus away from control (or one inside it) to the form itself.
  void DefocusControl(TWinControl* control, bool removing);
  // Called when a control of the form receives the focus: sends CM_EXIT up
  // from the old focused control and CM_ENTER down to the new one. False when
  // a handler moved the focus elsewhere meanwhile, or when an exit refused
  // (raised, or set the focus back to its control): the focus goes back to
  // the control left and nothing more is entered.
  bool SetFocusedControl(TWinControl* control);
  bool Active() const;  // the form's window is the active window

  // --- Showing and closing ---
  // Fires OnShow and shows the window; the form comes to the front.
  void Show();
  void Hide();
  void BringToFront();
  // Runs the form modally (the dialog sink waits): the forms showing take no
  // input until ModalResult becomes non-zero; forms shown meanwhile (its
  // tool windows) stand over it and take input. Then OnCloseQuery and OnClose
  // (caHide) decide: a refusal (or caNone) sets ModalResult back to 0 and the
  // form stays; caFree releases it. Returns ModalResult. Raises
  // EInvalidOperation "Cannot make a visible window modal" when the form is
  // already showing.
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult value);
  bool IsModal() const;  // inside ShowModal
  // Inside ShowModal: sets ModalResult to mrCancel. Otherwise OnCloseQuery,
  // then OnClose with caHide, and what OnClose left: caNone keeps the form,
  // caHide hides it, caMinimize minimizes it, caFree releases it. Closing the
  // main form ends the application.
  void Close();
  // OnCloseQuery: true when the form may close.
  virtual bool CloseQuery();
  // Frees the form once the events being handled are done.
  void Release();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  // Draws on the client area during painting only (OnPaint, Paint).
  TCanvas* Canvas() const;

  QWidget* ContainerWidget() override;
  // Forms are windows: setting a parent raises EInvalidOperation.
  void SetParent(TWinControl* parent) override;
  void SetFocus() override;
  void Dispatch(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

  // Asks for the shortcut before the focused control sees the key:
  // OnShortCut, then the installed shortcut resolver. True when handled.
  virtual bool IsShortCut(TMessage& message);

protected:
  virtual void DoShow();   // fires OnShow
  virtual void DoHide();   // fires OnHide
  virtual void Activate();    // fires OnActivate
  virtual void Deactivate();  // fires OnDeactivate
  virtual void DoClose(TCloseAction& action);  // fires OnClose
  virtual void DoDestroy();  // fires OnDestroy once
  virtual void Paint();      // fires OnPaint

  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;
  void CreateParams(TCreateParams& params) override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void ApplyColorToHandle() override;
  void UpdateHandleBounds() override;

  void WMPaint(TMessage& message) override;
  void WMSize(TMessage& message) override;
  void WMMove(TMessage& message) override;
  virtual void WMClose(TMessage& message);
  virtual void WMActivate(TMessage& message);
  void CMDialogKey(TMessage& message) override;
  void CMShowingChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  virtual void CMRelease(TMessage& message);

private:
  struct Private;
  friend struct TControlAccess;
  void AssignMenu(TMainMenu* menu, TComponent* asComponent);
  void ApplyWindowFlags();
  void LayoutWindow();
  void PlaceWindow();
  void SetWindowFocus();
  void CloseModal();
  void JoinModalSession();
  // The window comes to the screen in the form's window state.
  void ShowWindowInState();
  int MenuBarHeight() const;

  std::unique_ptr<Private> f_;
};

// Finds the menu item or action of a key (WM_KEYDOWN's WParam and LParam)
// on a form and runs it; true when one was found. The menus and actions
// unit installs it.
using TShortCutResolver = std::function<bool(TCustomForm* form, TMessage& message)>;
void SetShortCutResolver(TShortCutResolver resolver);

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* owner);
};
