// Keystroke, drawing and window helpers of the control family.
#include "controls/foundation/key_helpers.h"

#include "platform/ui/core/beep.h"
#include "controls/foundation/picture_validator.h"
#include "controls/foundation/published_access.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

// Builds the text as it would be after the key, with the key in place of the selection, and lets
// the validator judge that. The edit is written only when the result is complete or incomplete.
bool ApplyPictureMaskToKey(TCustomEdit* edit, const QString& mask, bool autoFill, QChar& key) {
  const QString text = edit->Text();
  const int selStart = edit->SelStart();
  const int selLength = edit->SelLength();
  // A caret or selection that ends before the end of the text leaves the key to the edit. With
  // "12/3", the caret at 1 and nothing selected, 1 + 0 < 4 and the mask is not applied.
  if (key.unicode() < 32 || key.unicode() == 255 || selStart + selLength < text.size()) return false;
  TdcPictureValidator validator(mask, autoFill);
  QString newText = text.left(selStart) + key + text.mid(selStart + selLength);
  const TdcPictureResult result = validator.Picture(newText, autoFill);
  // Also true for an empty edit, where 0 == 0 holds twice; the caret then goes to the end of the
  // new text.
  const bool allSelected = selStart == 0 && selLength == text.size();
  // Taken after Picture has run, so characters it adds to newText count too. If "12" becomes
  // "123/", growth is 2 and the caret moves from 2 to 4.
  const int growth = static_cast<int>(newText.size() - text.size());
  switch (result) {
    case picComplete:
      edit->SetText(newText);
      // Replacing a selection can shorten the text, so growth is no use as a caret step then.
      // Typing x over "cd" in "abcd" gives "abx": growth is -1 and the caret goes to 2 + 1 = 3.
      edit->SetSelStart(allSelected ? static_cast<int>(newText.size())
                                    : growth > 0 ? selStart + growth : selStart + 1);
      edit->SetSelLength(0);
      break;
    case picIncomplete:
      edit->SetText(newText);
      edit->SetSelStart(allSelected ? static_cast<int>(newText.size())
                                    : selLength > 0 ? selStart + 1 : selStart + growth);
      break;
    case picError:
      MessageBeep();
      break;
    default:
      break;
  }
  // Consumed for every result. After SetText the key is already in the text and would otherwise be
  // inserted a second time; after an error it must not get in at all.
  key = QChar();
  return true;
}

void DrawEllipsisButton(TCanvas* canvas, const TRect& rect, int state, bool noEdge, bool noFill,
                        TControlState controlState, bool enabled) {
  const bool pressed = state == dcButtonDown;
  if (!noEdge) {
    unsigned flags = BF_RECT;
    if (pressed && !HasPaintCopyState(controlState)) flags |= BF_FLAT;
    if (!noFill) flags |= BF_MIDDLE;
    TRect edge = rect;
    DrawEdge(canvas, edge, EDGE_RAISED, flags);
  }
  // Moves the dots one pixel right and down while pressed. For a 17 by 17 rectangle at the origin,
  // unpressed, x is 7, y is 8 and w is 2, so the dots start at 3, 7 and 11. The lower limit of 1
  // for w keeps them visible on very narrow buttons.
  const int d = pressed ? 1 : 0;
  const int x = (rect.Right - rect.Left) / 2 - 1 + d;
  const int y = (rect.Bottom + 1 - rect.Top) / 2 - 1 + d;
  const int w = std::max((rect.Right + 1 - rect.Left) / 8, 1);
  // The canvas belongs to the caller, so the brush's color and style are saved here and put back
  // after the dots.
  const TColor brushColor = canvas->Brush()->Color();
  const TBrushStyle brushStyle = canvas->Brush()->Style();
  canvas->Brush()->SetColor(enabled ? clBlack : clGrayText);
  canvas->Brush()->SetStyle(bsSolid);
  for (const int dx : {-2 * w, 0, 2 * w})
    canvas->FillRect(Bounds(rect.Left + x + dx, rect.Top + y, w, w));
  canvas->Brush()->SetColor(brushColor);
  canvas->Brush()->SetStyle(brushStyle);
}

void DrawComboArrowButton(TCanvas* canvas, const TRect& rect, bool down, bool enabled,
                          TControlState controlState) {
  unsigned state = DFCS_SCROLLCOMBOBOX;
  if (!enabled) state |= DFCS_INACTIVE;
  if (down && !HasPaintCopyState(controlState)) state |= DFCS_PUSHED | DFCS_FLAT;
  TRect face = rect;
  DrawFrameControl(canvas, face, DFC_SCROLL, state);
}

bool HasPaintCopyState(TControlState controlState) {
  return controlState & csPaintCopy;
}

namespace {

// Any other code gives no modifier, so PostKeyWithModifier then posts the plain key.
Qt::KeyboardModifier ModifierOfKey(Word modifierKey) {
  switch (modifierKey) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
  }
}

// The event reports a release at the widget's top left corner with no buttons left down. Being
// posted, it is handled later by the event loop, which also deletes it.
void PostLeftButtonUp(TWinControl* control) {
  QWidget* widget = control->Handle();
  const QPointF origin(0, 0);
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, origin,
                                                      widget->mapToGlobal(origin), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

}  // namespace

// The modifier travels only as a flag in both events; no press of the modifier key itself is
// posted. The events carry no text either, so a receiver has to act on the key code.
void PostKeyWithModifier(TWinControl* window, Word key, Word modifierKey) {
  const int qtKey = QtKeyFromVirtualKey(key);
  const Qt::KeyboardModifiers modifiers = ModifierOfKey(modifierKey);
  QWidget* widget = window->Handle();
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, qtKey, modifiers));
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers));
}

void ReleaseMouseOnActiveForm() {
  TCustomForm* form = Screen->ActiveForm();
  if (!form) return;
  if (form->ControlState() & csLButtonDown) {
    PostLeftButtonUp(form);
    return;
  }
  // Looks at the form's direct children only and stops at the first match. Controls without a
  // window are passed over, because the release needs a widget to go to.
  for (int i = 0; i < form->ControlCount(); ++i) {
    TControl* child = form->Controls(i);
    auto* windowed = dynamic_cast<TWinControl*>(child);
    if (windowed && (child->ControlState() & csLButtonDown)) {
      PostLeftButtonUp(windowed);
      return;
    }
  }
}

// Navigation keys such as the arrows and Home lie below 0x30, and F1 starts at 0x70, just past the
// range, so these answer false.
bool IsTextEditingKey(Word key) {
  return key == VK_BACK || key == VK_SPACE || key == VK_DELETE || (key >= 0x30 && key <= 0x6F) ||
         key > VK_SCROLL;
}

int ScaleByScreenDPI(int value, int pixelsPerInch) {
  // Relative to 96 dots per inch, with the fraction cut off: 5 at 120 gives 600 / 96 = 6.
  return value * pixelsPerInch / 96;
}

void GetDesktopWorkArea(TRect& rect) {
  rect = Screen->WorkAreaRect();
}

int MaxOfInts(int a, int b) {
  return b > a ? b : a;
}

int MinOfInts(int a, int b) {
  return b < a ? b : a;
}

TCustomForm* GetOwnerFormOfDialog(TComponent* component) {
  // Stops at a form or at a component without an owner. The cast afterwards tells the two apart
  // and gives null for the second, as it does for a null argument.
  while (component && !dynamic_cast<TCustomForm*>(component) && component->Owner())
    component = component->Owner();
  return dynamic_cast<TCustomForm*>(component);
}

TComponent* GetOwnerFormOrFrame(TComponent* component) {
  const auto isFormOrFrame = [](const TComponent* c) {
    // Frames are recognized by class name, not by a cast, so this code needs no frame type.
    return dynamic_cast<const TCustomForm*>(c) || InheritsFromName(c, QStringLiteral("TCustomFrame"));
  };
  while (component && !isFormOrFrame(component) && component->Owner()) component = component->Owner();
  return component && isFormOrFrame(component) ? component : nullptr;
}
