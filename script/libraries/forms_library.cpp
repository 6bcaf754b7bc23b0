/*
 * Makes forms, controls, the application object and their constants and types available to
 * scripts. The constructor adds constants, types, control classes and form classes in that order,
 * then the Application object, and the destructor takes them out again. Methods and properties are
 * lambdas that cast the script's object to its host class and forward the call. Events are only
 * described here: an adapter is created when a script assigns a procedure to one, and from then on
 * the host's event runs that procedure.
 */
#include "script/libraries/forms_library.h"

#include "script/libraries/event_adapters.h"
#include "script/libraries/library_registration.h"
#include "script/scope.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/data_module.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/graphic_control.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/canvas.h"

namespace {

// Unchecked downcast from the object a script call is made on. It is valid only when T is the
// class the member is registered on, or an ancestor of it, so name the same class in both places.
template <typename T>
T* Self(TObject* self) {
  return static_cast<T*>(self);
}

void AddConstants(TscScript& global) {
  // These match the plain Integer that ShowModal returns to a script, which is why they are
  // numbers and not members of an enum type.
  AddLibraryConstants(global, {{"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrAbort", 3}, {"mrRetry", 4},
                               {"mrIgnore", 5}, {"mrYes", 6}, {"mrNo", 7}, {"mrAll", 8}, {"mrNoToAll", 9},
                               {"mrYesToAll", 10}});
  // Stock cursors are zero or negative. crSize and crSizeAll are two names for the same value,
  // -22, and no name stands for -5.
  AddLibraryConstants(global, {{"crDefault", 0},     {"crNone", -1},      {"crArrow", -2},     {"crCross", -3},
                               {"crIBeam", -4},      {"crSize", -22},     {"crSizeNESW", -6},  {"crSizeNS", -7},
                               {"crSizeNWSE", -8},   {"crSizeWE", -9},    {"crUpArrow", -10},  {"crHourGlass", -11},
                               {"crDrag", -12},      {"crNoDrop", -13},   {"crHSplit", -14},   {"crVSplit", -15},
                               {"crMultiDrag", -16}, {"crSQLWait", -17},  {"crNo", -18},       {"crAppStart", -19},
                               {"crHelp", -20},      {"crHandPoint", -21}, {"crSizeAll", -22}});
  // Plain integers, because TFormBorderStyle and TBorderStyle share the names bsNone and bsSingle;
  // AddTypes registers both types as integers, so one constant serves both.
  AddLibraryConstants(global, {{"bsNone", 0}, {"bsSingle", 1}, {"bsSizeable", 2}, {"bsDialog", 3},
                               {"bsToolWindow", 4}, {"bsSizeToolWin", 5}});
  // Values come from the host's key header, so a script can compare them directly with the key
  // number that OnKeyDown and OnKeyUp pass.
  AddLibraryConstants(global, {{"VK_RBUTTON", VK_RBUTTON}, {"VK_CANCEL", VK_CANCEL}, {"VK_MBUTTON", VK_MBUTTON},
                               {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN},
                               {"VK_SHIFT", VK_SHIFT},     {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},
                               {"VK_PAUSE", VK_PAUSE},     {"VK_CAPITAL", VK_CAPITAL}, {"VK_ESCAPE", VK_ESCAPE},
                               {"VK_SPACE", VK_SPACE},     {"VK_PRIOR", VK_PRIOR},   {"VK_NEXT", VK_NEXT},
                               {"VK_END", VK_END},         {"VK_HOME", VK_HOME},     {"VK_LEFT", VK_LEFT},
                               {"VK_UP", VK_UP},           {"VK_RIGHT", VK_RIGHT},   {"VK_DOWN", VK_DOWN},
                               {"VK_INSERT", VK_INSERT},   {"VK_DELETE", VK_DELETE}, {"VK_HELP", VK_HELP},
                               {"VK_LWIN", VK_LWIN},       {"VK_RWIN", VK_RWIN},     {"VK_APPS", VK_APPS}});
  static const char* const numpad[] = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3", "VK_NUMPAD4",
                                       "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7", "VK_NUMPAD8", "VK_NUMPAD9"};
  // The array index is the digit, and the host codes must be consecutive: i = 7 pairs VK_NUMPAD7
  // with VK_NUMPAD0 + 7. The bound must equal the array's length.
  for (int i = 0; i < 10; ++i) AddLibraryConstants(global, {{numpad[i], VK_NUMPAD0 + i}});
  AddLibraryConstants(global, {{"VK_MULTIPLY", VK_MULTIPLY}, {"VK_ADD", VK_ADD}, {"VK_SEPARATOR", VK_SEPARATOR},
                               {"VK_SUBTRACT", VK_SUBTRACT}, {"VK_DECIMAL", VK_DECIMAL}, {"VK_DIVIDE", VK_DIVIDE}});
  static const char* const functionKeys[] = {"VK_F1", "VK_F2", "VK_F3", "VK_F4",  "VK_F5",  "VK_F6",
                                             "VK_F7", "VK_F8", "VK_F9", "VK_F10", "VK_F11", "VK_F12"};
  // The index is one less than the key's number: i = 0 gives VK_F1 and i = 11 gives VK_F12 as
  // VK_F1 + 11. A name inserted in the middle would shift the codes after it.
  for (int i = 0; i < 12; ++i) AddLibraryConstants(global, {{functionKeys[i], VK_F1 + i}});
  AddLibraryConstants(global, {{"VK_NUMLOCK", VK_NUMLOCK}, {"VK_SCROLL", VK_SCROLL}});
}

void AddTypes(TscScript& global) {
  // Registered as integers, not enums, to go with the bs constants that AddConstants defines.
  global.AddType(QStringLiteral("TFormBorderStyle"), tcInteger);
  global.AddType(QStringLiteral("TBorderStyle"), tcInteger);
  // The order of the names must follow the host's sets, because event adapters pass a shift state
  // as its integer form. Read as bits from the left, ssShift is 1 and ssCtrl is 4, so Shift with
  // Ctrl arrives as 5.
  const std::pair<const char*, const char*> sets[] = {
      {"TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble"},
      {"TAnchors", "akLeft, akTop, akRight, akBottom"},
      {"TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp"},
  };
  for (const auto& [name, members] : sets) global.AddEnumSet(QString::fromLatin1(name), QString::fromLatin1(members));
  // The position of a name is its value, counted from 0, and must agree with the host's enum. A
  // close handler that picks caFree sends back 2, which the adapter casts to TCloseAction; a mouse
  // handler gets 2 for mbMiddle.
  const std::pair<const char*, const char*> enums[] = {
      {"TAlignment", "taLeftJustify, taRightJustify, taCenter"},
      {"TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient"},
      {"TMouseButton", "mbLeft, mbRight, mbMiddle"},
      {"TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace"},
      {"TTextLayout", "tlTop, tlCenter, tlBottom"},
      {"TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase"},
      {"TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth"},
      {"TComboBoxStyle", "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable"},
      {"TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed"},
      {"TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable"},
      {"TWindowState", "wsNormal, wsMinimized, wsMaximized"},
      {"TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop"},
      {"TPosition", "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter"},
      {"TCloseAction", "caNone, caHide, caFree, caMinimize"},
  };
  for (const auto& [name, members] : enums) global.AddEnum(QString::fromLatin1(name), QString::fromLatin1(members));
}

// Ancestors are registered before the classes derived from them, such as TControl before
// TWinControl and TCustomListBox before TListBox. Keep that order when adding a class. Members go
// on the class that declares them in the host, and many derived classes add only a constructor.
void AddControlClasses() {
  if (TscClassVariable* control = AddLibraryClass(ClassInfoOf<TControl>())) {
    AddComponentConstructor(control);
    control->AddMethod(QStringLiteral("procedure Hide"), [](TObject* self, TscArgs&) {
      Self<TControl>(self)->Hide();
      return NoResult();
    });
    control->AddMethod(QStringLiteral("procedure Show"), [](TObject* self, TscArgs&) {
      Self<TControl>(self)->Show();
      return NoResult();
    });
    control->AddMethod(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"),
                       [](TObject* self, TscArgs& a) {
                         // Arguments are read by position, in the order of the signature string
                         // above: a[0] is ALeft and a[3] is AHeight. Changing the one means
                         // changing the other.
                         Self<TControl>(self)->SetBounds(a[0].AsInteger(), a[1].AsInteger(), a[2].AsInteger(),
                                                         a[3].AsInteger());
                         return NoResult();
                       });
    // The template argument picks the adapter whose Fire takes this event's arguments; a mismatch
    // does not compile. The binding does nothing for an instance that is not a TControl, and
    // assigning no procedure clears the host's event.
    control->AddEvent(QStringLiteral("OnClick"), ScriptEventBinding<TscNotifyEvent>(&TControl::OnClick));
    control->AddEvent(QStringLiteral("OnDblClick"), ScriptEventBinding<TscNotifyEvent>(&TControl::OnDblClick));
    control->AddEvent(QStringLiteral("OnResize"), ScriptEventBinding<TscNotifyEvent>(&TControl::OnResize));
    // A script procedure receives Sender, Button, Shift, X and Y in this order, with button and
    // shift as integers.
    control->AddEvent(QStringLiteral("OnMouseDown"), ScriptEventBinding<TscMouseEvent>(&TControl::OnMouseDown));
    control->AddEvent(QStringLiteral("OnMouseUp"), ScriptEventBinding<TscMouseEvent>(&TControl::OnMouseUp));
    control->AddEvent(QStringLiteral("OnMouseMove"), ScriptEventBinding<TscMouseMoveEvent>(&TControl::OnMouseMove));
  }
  if (TscClassVariable* win = AddLibraryClass(ClassInfoOf<TWinControl>())) {
    AddComponentConstructor(win);
    win->AddMethod(QStringLiteral("procedure SetFocus"), [](TObject* self, TscArgs&) {
      Self<TWinControl>(self)->SetFocus();
      return NoResult();
    });
    win->AddEvent(QStringLiteral("OnEnter"), ScriptEventBinding<TscNotifyEvent>(&TWinControl::OnEnter));
    win->AddEvent(QStringLiteral("OnExit"), ScriptEventBinding<TscNotifyEvent>(&TWinControl::OnExit));
    // The key goes by reference through the adapter, so a procedure can replace it by changing its
    // second parameter.
    win->AddEvent(QStringLiteral("OnKeyDown"), ScriptEventBinding<TscKeyEvent>(&TWinControl::OnKeyDown));
    win->AddEvent(QStringLiteral("OnKeyUp"), ScriptEventBinding<TscKeyEvent>(&TWinControl::OnKeyUp));
    // Needs its own adapter, because the key is a character here and travels to the script as a
    // string, not as a number.
    win->AddEvent(QStringLiteral("OnKeyPress"), ScriptEventBinding<TscKeyPressEvent>(&TWinControl::OnKeyPress));
  }
  // These classes need nothing beyond registration and a constructor, so another control of that
  // kind can simply join the list.
  for (const TClassInfo* info : {ClassInfoOf<TCustomControl>(), ClassInfoOf<TGraphicControl>(), ClassInfoOf<TGroupBox>(),
                                 ClassInfoOf<TLabel>(), ClassInfoOf<TEdit>(), ClassInfoOf<TMemo>(), ClassInfoOf<TButton>(),
                                 ClassInfoOf<TCheckBox>(), ClassInfoOf<TRadioButton>()})
    AddComponentConstructor(AddLibraryClass(info));
  // The events sit on the custom class, whose members they are; TComboBox below adds only its
  // constructor.
  if (TscClassVariable* combo = AddLibraryClass(ClassInfoOf<TCustomComboBox>())) {
    AddComponentConstructor(combo);
    combo->AddEvent(QStringLiteral("OnChange"), ScriptEventBinding<TscNotifyEvent>(&TCustomComboBox::OnChange));
    combo->AddEvent(QStringLiteral("OnDropDown"), ScriptEventBinding<TscNotifyEvent>(&TCustomComboBox::OnDropDown));
    combo->AddEvent(QStringLiteral("OnCloseUp"), ScriptEventBinding<TscNotifyEvent>(&TCustomComboBox::OnCloseUp));
  }
  AddComponentConstructor(AddLibraryClass(ClassInfoOf<TComboBox>()));
  if (TscClassVariable* list = AddLibraryClass(ClassInfoOf<TCustomListBox>())) {
    AddComponentConstructor(list);
    // Only a getter is given, so a script reads the count and changes it through Selected.
    list->AddProperty(QStringLiteral("SelCount"), QStringLiteral("Integer"),
                      [](TObject* self) { return Variant(Self<TCustomListBox>(self)->SelCount()); });
    // The reader gets the index in a[0]; the writer gets the index first and the new value after
    // it. Selected[3] := True therefore calls SetSelected(3, true). The index goes to the list box
    // as it is, with no range check here.
    list->AddIndexProperty(
        QStringLiteral("Selected"), QStringLiteral("Integer"), QStringLiteral("Boolean"),
        [](TObject* self, TscArgs& a) { return Variant(Self<TCustomListBox>(self)->Selected(a[0].AsInteger())); },
        [](TObject* self, TscArgs& a) {
          Self<TCustomListBox>(self)->SetSelected(a[0].AsInteger(), a[1].AsBoolean());
          return NoResult();
        });
  }
  // Registered without a component constructor, unlike its neighbours, and ahead of the scrolling
  // controls.
  AddLibraryClass(ClassInfoOf<TControlScrollBar>());
  for (const TClassInfo* info :
       {ClassInfoOf<TListBox>(), ClassInfoOf<TScrollingWinControl>(), ClassInfoOf<TScrollBox>()})
    AddComponentConstructor(AddLibraryClass(info));
}

// Registers the form classes, the data module and the application class. Form members go on
// TCustomForm, and TForm and TDataModule add only constructors.
void AddFormClasses() {
  if (TscClassVariable* form = AddLibraryClass(ClassInfoOf<TCustomForm>())) {
    AddComponentConstructor(form);
    form->AddMethod(QStringLiteral("procedure Close"), [](TObject* self, TscArgs&) {
      Self<TCustomForm>(self)->Close();
      return NoResult();
    });
    // Hide and Show are registered again although TControl has them, so that the call is made
    // through TCustomForm.
    form->AddMethod(QStringLiteral("procedure Hide"), [](TObject* self, TscArgs&) {
      Self<TCustomForm>(self)->Hide();
      return NoResult();
    });
    form->AddMethod(QStringLiteral("procedure Show"), [](TObject* self, TscArgs&) {
      Self<TCustomForm>(self)->Show();
      return NoResult();
    });
    // Hands the modal result to the script as a number, to be compared with the mr constants, for
    // example 1 for mrOk.
    form->AddMethod(QStringLiteral("function ShowModal: Integer"),
                    [](TObject* self, TscArgs&) { return Variant(Self<TCustomForm>(self)->ShowModal()); });
    form->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), [](TObject* self) {
      // The upcast hands Variant a TObject pointer, the general form for objects, instead of a
      // pointer to the canvas class.
      return Variant(static_cast<TObject*>(Self<TCustomForm>(self)->Canvas()));
    });
    // These events share one type, so a table of member pointers and one adapter serve them. Each
    // binding copies its member pointer, so the table need not outlive this function. An event
    // with other arguments cannot go in here.
    const std::pair<const char*, TNotifyEvent TCustomForm::*> notifications[] = {
        {"OnActivate", &TCustomForm::OnActivate}, {"OnCreate", &TCustomForm::OnCreate},
        {"OnDestroy", &TCustomForm::OnDestroy},   {"OnDeactivate", &TCustomForm::OnDeactivate},
        {"OnHide", &TCustomForm::OnHide},         {"OnPaint", &TCustomForm::OnPaint},
        {"OnShow", &TCustomForm::OnShow},
    };
    for (const auto& [name, member] : notifications)
      form->AddEvent(QString::fromLatin1(name), ScriptEventBinding<TscNotifyEvent>(member));
    // Close events have their own adapters because the procedure answers through its second
    // parameter: the action for OnClose, the Boolean for OnCloseQuery. If the procedure has no
    // second parameter, the host's value stays.
    form->AddEvent(QStringLiteral("OnClose"), ScriptEventBinding<TscCloseEvent>(&TCustomForm::OnClose));
    form->AddEvent(QStringLiteral("OnCloseQuery"), ScriptEventBinding<TscCloseQueryEvent>(&TCustomForm::OnCloseQuery));
  }
  AddComponentConstructor(AddLibraryClass(ClassInfoOf<TForm>()));
  AddComponentConstructor(AddLibraryClass(ClassInfoOf<TDataModule>()));
  // No constructor is added: scripts work with the one instance that the library constructor
  // publishes as Application.
  if (TscClassVariable* application = AddLibraryClass(ClassInfoOf<TApplication>())) {
    application->AddMethod(QStringLiteral("procedure Minimize"), [](TObject* self, TscArgs&) {
      Self<TApplication>(self)->Minimize();
      return NoResult();
    });
    // Host events can fire in here while the calling script procedure is still running. An event
    // bound to that same procedure is then skipped by its adapter, while other procedures run
    // nested.
    application->AddMethod(QStringLiteral("procedure ProcessMessages"), [](TObject* self, TscArgs&) {
      Self<TApplication>(self)->ProcessMessages();
      return NoResult();
    });
    application->AddMethod(QStringLiteral("procedure Restore"), [](TObject* self, TscArgs&) {
      Self<TApplication>(self)->Restore();
      return NoResult();
    });
    application->AddProperty(QStringLiteral("ExeName"), QStringLiteral("String"),
                             [](TObject* self) { return Variant(Self<TApplication>(self)->ExeName()); });
  }
}

}  // namespace

TscFormsLibrary::TscFormsLibrary() {
  TscScript& global = *GlobalScript();
  // Has to be alive during all the adds below, AddObject included, since the destructor removes
  // items by the owner recorded here.
  TscAddedByScope addedBy(global, this);
  AddConstants(global);
  AddTypes(global);
  AddControlClasses();
  AddFormClasses();
  // Comes after AddFormClasses, which registers the class of this object. The pointer is taken at
  // this moment, so the host's application must exist before the library is constructed.
  global.AddObject(QStringLiteral("Application"), Application);
}

// Passes the same pointer that the constructor gave to the marker, which limits the removal to
// this library's own items.
TscFormsLibrary::~TscFormsLibrary() { RemoveLibraryItems(this); }
