// TdcGridKeyboardHook (see grid_keyboard_hook.h). For a key typed into a
// control inside a grid (not the grid itself):
//  1. Tab, and Enter with dgEnterToTab, go to the grid.
//  2. A ditto shortcut runs on the grid (also when the grid has the focus).
//  3. Ctrl with a navigation key or Delete goes to the grid unless the
//     control has a drop-down open.
//  4. A navigation key or Insert goes to the grid when the control sits
//     directly in a grid (arrows) and, in an edit, when the caret is at the
//     end the key points past.
//  5. Ctrl+Left in the child of an open expand button closes it.
// Keys in an expand button's child never go to the button's grid.
#include "controls/grid/grid_keyboard_hook.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/grid/custom_db_grid.h"
#include "controls/grid/expand_button.h"
#include "controls/grid/grid_ditto.h"
#include "controls/richedit/custom_rich_edit.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/control_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

QPointer<TdcGridKeyboardHook> installedHook;

TdcCustomDBGrid* EnclosingGrid(TWinControl* control) {
  for (TWinControl* at = control; at; at = at->Parent())
    if (auto* grid = dynamic_cast<TdcCustomDBGrid*>(at)) return grid;
  return nullptr;
}

// The grid owns the key only when no other grid sits between it and the
// control, and no child of its expand buttons holds the focus.
bool Qualifies(TWinControl* control, const TdcCustomDBGrid* grid) {
  const TdcExpandButton* open = OpenExpandButtonHolding(control);
  if (open && open->Parent() == grid) return false;
  for (TWinControl* at = control; at; at = at->Parent())
    if (auto* platformGrid = dynamic_cast<TCustomGrid*>(at)) return platformGrid == grid;
  return false;
}

// A drop-down shows as a child outside the control or, for the family's
// edits, as a window of its own; its keys are the control's.
bool HasDropDownOpen(const TWinControl* control) {
  if (HasChildOutsideClient(control)) return true;
  const auto* edit = dynamic_cast<const TdcDBCustomEdit*>(control);
  return edit && edit->IsDroppedDown();
}

bool IsNavigationKey(Word key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// The caret rule of text controls; the rich edit counts as one of them.
bool CaretAllows(int length, int start, int selLength, Word key) {
  const int end = start + selLength;
  const bool whole = selLength == length;
  switch (key) {
    case VK_HOME:
    case VK_LEFT: return start == 0 && (end == 0 || end == length);
    case VK_UP:
    case VK_DOWN: return length == 0 || whole;
    case VK_RIGHT: return (selLength == 0 || whole) && end == length;
    default: return true;
  }
}

}  // namespace

void TdcGridKeyboardHook::Install() {
  if (installedHook) return;
  installedHook = new TdcGridKeyboardHook;
  installedHook->setParent(qApp);
  qApp->installEventFilter(installedHook);
}

void TdcGridKeyboardHook::Remove(const TdcCustomDBGrid* leaving) {
  if (!installedHook) return;
  const QWidget* focus = QApplication::focusWidget();
  const TdcCustomDBGrid* holder = focus ? EnclosingGrid(ControlOfWidget(focus)) : nullptr;
  if (holder && holder != leaving) return;
  delete installedHook;
}

bool TdcGridKeyboardHook::Installed() { return installedHook; }

void TdcGridKeyboardHook::Post(TdcCustomDBGrid* grid, Word key, TShiftState shift) {
  QPointer<QWidget> guard = grid->Handle();
  QMetaObject::invokeMethod(
      guard,
      [grid, guard, key, shift] {
        if (!guard) return;
        Word pressed = key;
        try {
          grid->KeyDown(pressed, shift);
        } catch (...) {
          Application->HandleException(grid);
        }
      },
      Qt::QueuedConnection);
}

bool TdcGridKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || watched != focus) return false;
  TWinControl* control = ControlOfWidget(focus);
  TdcCustomDBGrid* grid = EnclosingGrid(control);
  if (!grid) return false;
  const auto* keyEvent = static_cast<const QKeyEvent*>(event);
  const Word key = VirtualKeyFromQtKey(keyEvent->key(), keyEvent->modifiers() & Qt::KeypadModifier);
  const TShiftState shift = ShiftStateFromQtModifiers(keyEvent->modifiers());
  return HandleKey(control, grid, key, shift, event->type() == QEvent::KeyPress);
}

bool TdcGridKeyboardHook::HandleKey(TWinControl* control, TdcCustomDBGrid* grid, Word key, TShiftState shift,
                                    bool press) {
  const bool ctrl = shift & ssCtrl;
  const bool alt = shift & ssAlt;
  const bool isGrid = control == grid;
  if (key == VK_LEFT && shift == TShiftState(ssCtrl)) {
    TdcExpandButton* open = OpenExpandButtonHolding(control);
    if (open && press) open->SetExpanded(false);
    if (open) return press;
  }
  if ((key == VK_TAB || key == VK_RETURN) && !ctrl && !alt) {
    if (!press || isGrid || !Qualifies(control, grid)) return false;
    if (key == VK_RETURN && !(grid->KeyOptions() & dgEnterToTab)) return false;
    Post(grid, key, shift);
    return true;
  }
  const TShortCut shortCut = ShortCut(key, shift);
  const TdcDittoAttributes* ditto = grid->DittoAttributes();
  if (shortCut != 0 && (shortCut == ditto->ShortCutDittoField() || shortCut == ditto->ShortCutDittoRecord())) {
    if (press) grid->DittoKey(key, shift);
    return press;
  }
  if (!press || isGrid || HasDropDownOpen(control) || !Qualifies(control, grid)) return false;
  if (ctrl) {
    if (!IsNavigationKey(key) && key != VK_DELETE) return false;
    Post(grid, key, shift);
    return true;
  }
  if (alt || !(IsNavigationKey(key) || key == VK_INSERT)) return false;
  const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
  if (arrow && !dynamic_cast<TCustomGrid*>(control->Parent())) return false;
  if (const auto* edit = dynamic_cast<const TCustomEdit*>(control);
      edit && !CaretAllows(static_cast<int>(edit->Text().size()), edit->SelStart(), edit->SelLength(), key))
    return false;
  if (const auto* rich = dynamic_cast<const TdcCustomRichEdit*>(control);
      rich && !CaretAllows(rich->Document()->characterCount() - 1, rich->SelStart(), rich->SelLength(), key))
    return false;
  Post(grid, key, shift);
  return true;
}
