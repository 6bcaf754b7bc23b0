// TScreen: cursors, forms and the active form and control, screen metrics,
// installed fonts and the hint font. The object itself is defined with the
// application (application.cpp) so that it outlives it.
#include "platform/ui/core/screen.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// Keeps the application-wide state that forms and controls share: the cursor, the list of forms,
// which form and control are active, and fonts created on first use. A cursor change passes
// through ApplyCursor, which mirrors it onto Qt's override cursor stack. Forms enter through
// AddForm and leave through RemoveForm, while SetActiveForm keeps the list in order of activation
// and raises the change event. Screen sizes are read from Qt's primary screen at each call.
Qt::CursorShape StandardShape(TCursor id) {
  switch (id) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

struct TScreen::Private {
  TCursor cursor = crDefault;
  // Set only while one entry pushed by ApplyCursor is in place, so that pushes and restores stay
  // paired.
  bool overriding = false;  // our override cursor is on Qt's stack
  std::map<TCursor, QCursor> cursors;
  // Plain pointers that the screen does not own; a form has to be removed before it is destroyed.
  std::vector<TCustomForm*> forms;  // most recently active first
  TCustomForm* activeForm = nullptr;
  TCustomForm* focusedForm = nullptr;
  TWinControl* activeControl = nullptr;
  std::unique_ptr<TStringList> fonts;
  std::unique_ptr<TFont> hintFont;
  std::unique_ptr<TFont> menuFont;
  std::unique_ptr<TFont> iconFont;
};

TScreen::TScreen(TComponent* owner) : TComponent(owner), d_(std::make_unique<Private>()) {}

TScreen::~TScreen() = default;

TCursor TScreen::Cursor() const { return d_->cursor; }

void TScreen::SetCursor(TCursor value) {
  if (value == d_->cursor) return;
  d_->cursor = value;
  ApplyCursor();
}

void TScreen::ApplyCursor() {
  // Without a GUI application there is no cursor stack to change. The requested value stays
  // stored, but nothing applies it later until the cursor changes again.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (d_->cursor == crDefault) {
    if (d_->overriding) QGuiApplication::restoreOverrideCursor();
    d_->overriding = false;
  } else if (d_->overriding) {
    // Replaces the entry already pushed. Pushing a second one would leave it behind, since
    // returning to crDefault restores just once.
    QGuiApplication::changeOverrideCursor(Cursors(d_->cursor));
  } else {
    QGuiApplication::setOverrideCursor(Cursors(d_->cursor));
    d_->overriding = true;
  }
}

QCursor TScreen::Cursors(TCursor id) const {
  const auto it = d_->cursors.find(id);
  // A cursor registered through SetCursors takes precedence over the standard shape of the same
  // id.
  return it != d_->cursors.end() ? it->second : QCursor(StandardShape(id));
}

void TScreen::SetCursors(TCursor id, const QCursor& cursor) {
  d_->cursors[id] = cursor;
  // Replacing the image of the cursor in use must show at once; SetCursor would return early
  // because the id is unchanged.
  if (id == d_->cursor) ApplyCursor();
}

int TScreen::FormCount() const { return static_cast<int>(d_->forms.size()); }

TCustomForm* TScreen::Forms(int index) const {
  // The upper bound is the last valid index, which is -1 for an empty list.
  CheckListIndex(index, FormCount() - 1);
  return d_->forms[static_cast<size_t>(index)];
}

TCustomForm* TScreen::ActiveForm() const { return d_->activeForm; }
TWinControl* TScreen::ActiveControl() const { return d_->activeControl; }
TCustomForm* TScreen::FocusedForm() const { return d_->focusedForm; }

// A new form joins at the back and moves to the front when it is activated.
void TScreen::AddForm(TCustomForm* form) { d_->forms.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  // The form leaves the list first, so an OnActiveFormChange handler run by the next line no
  // longer finds it there.
  d_->forms.erase(std::remove(d_->forms.begin(), d_->forms.end(), form), d_->forms.end());
  if (d_->activeForm == form) SetActiveForm(nullptr);
  if (d_->focusedForm == form) d_->focusedForm = nullptr;
  // GetParentForm walks from the active control, so that control must still exist here. It is
  // cleared directly, without raising OnActiveControlChange.
  if (d_->activeControl && GetParentForm(d_->activeControl) == form) d_->activeControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (form) {
    auto& forms = d_->forms;
    const auto it = std::find(forms.begin(), forms.end(), form);
    // Moves the form to the front and keeps the others in order: activating C in A, B, C gives C,
    // A, B.
    if (it != forms.end()) std::rotate(forms.begin(), it, it + 1);
    // A null form skips this block, so FocusedForm still names the last form activated while
    // ActiveForm is null.
    d_->focusedForm = form;
  }
  // Checked after the reordering, so activating the current form again still refreshes its place
  // but raises no event.
  if (form == d_->activeForm) return;
  d_->activeForm = form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control) {
  if (control == d_->activeControl) return;
  d_->activeControl = control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

int TScreen::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Sizes are 0 when Qt reports no primary screen.
  return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? TRect::FromQRect(screen->availableGeometry()) : TRect{};
}

int TScreen::WorkAreaWidth() const { return WorkAreaRect().Width(); }
int TScreen::WorkAreaHeight() const { return WorkAreaRect().Height(); }

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch; }

TStrings* TScreen::Fonts() const {
  // Filled once and then kept, so names offered later do not appear. The screen owns the list, and
  // callers must not delete it.
  if (!d_->fonts) {
    d_->fonts = std::make_unique<TStringList>();
    for (const QString& name : OfferedFontNames()) d_->fonts->Add(name);
  }
  return d_->fonts.get();
}

TFont* TScreen::HintFont() const {
  if (!d_->hintFont) {
    d_->hintFont = std::make_unique<TFont>();
    // The colour is set only at creation, so later changes a caller makes to this shared font
    // persist.
    d_->hintFont->SetColor(clInfoText);
  }
  return d_->hintFont.get();
}

TFont* TScreen::MenuFont() const {
  if (!d_->menuFont) d_->menuFont = std::make_unique<TFont>();
  return d_->menuFont.get();
}

TFont* TScreen::IconFont() const {
  if (!d_->iconFont) d_->iconFont = std::make_unique<TFont>();
  return d_->iconFont.get();
}

TComponent* FindTopLevelComponent(const QString& name) {
  // Global components take precedence over a form of the same name. Among forms, the comparison
  // ignores case and the most recently activated match wins.
  if (TComponent* component = FindGlobalComponent(name)) return component;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return Screen->Forms(i);
  return nullptr;
}
