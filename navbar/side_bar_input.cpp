// The side bar's reactions to the user: the slide animation of a header
// switch, the five window timers, hot and pressed tracking of the mouse,
// clicks, the wheel, keys and accelerators, hints, context menus and focus.
#include "navbar/side_bar_private.h"

#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/screen.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

// Shifts only the header's own rectangle, working on a copy that is stored back; the body
// rectangle stays put, so the slide sets bodies separately.
void MoveRect(TnbHeader* header, int dy) {
  TRect r = header->HeaderRect();
  OffsetRect(r, 0, dy);
  header->SetHeaderRect(r);
}

}  // namespace

// --- Slide animation ---

void TnbSideBar::AnimateHeaderSwitch(TnbHeader* oldHeader, TnbHeader* newHeader) {
  // Slides between two headers by rewriting their rectangles and repainting after each frame. It
  // blocks until the slide ends, and it does nothing while the bar has no window or is not
  // showing.
  Private& d = *d_;
  if (!HandleAllocated() || !Showing()) return;
  const int v = d.headerScrollValue;
  const bool wasUpdating = d.updating;
  // Nothing is painted while an update bracket is open, so the flag is cleared for the slide and
  // its old value is put back at the end.
  d.updating = false;
  d.animating = false;
  // repaint() paints at once, where update() would only queue the work and the single frames would
  // be lost.
  auto paintNow = [this] { Handle()->repaint(); };
  paintNow();
  newHeader->SetVisualState(nbsFocused);
  paintNow();

  const int oldIndex = oldHeader->HeaderIndex();
  const int newIndex = newHeader->HeaderIndex();
  // Painting also lays out the bar, so the rectangles are read only after the repaints above. This
  // copy stays unchanged as the reference for the frame count and the end test.
  const TRect oldBodyStart = oldHeader->BodyRect();
  // Upper bound on frames; the + 1 covers the remainder of the division. A body 200 high with v =
  // 30 gives 200 / 30 + 1 = 7 frames, enough for 210 pixels. The setter stores 0 as 1, so the
  // divisor is not zero.
  const int frames = oldBodyStart.Height() / v + 1;
  const bool toolBoxBoxes = d.scrollView == ssToolBox && d.viewStyle == vsOutlook;
  d.switchingIndex = newIndex;
  // Visible headers strictly between the two, in index order whichever way the switch goes.
  // Switching from 4 to 1 collects 2 and 3.
  std::vector<TnbHeader*> between;
  for (int i = std::min(oldIndex, newIndex) + 1; i < std::max(oldIndex, newIndex); ++i)
    if (HeaderByIndex(i)->Visible()) between.push_back(HeaderByIndex(i));

  TRect oldBody = oldBodyStart;
  TRect newBody;
  const TRect newButton = newHeader->HeaderRect();
  // The new body starts with no height at the lower edge of its header. It grows downward when the
  // new header comes before the old one, and upward otherwise.
  if (newIndex < oldIndex)
    newBody = Rect(newButton.Left, newButton.Bottom, oldBody.Right, newButton.Bottom);
  else
    newBody = Rect(newButton.Left, newButton.Bottom - 1, oldBody.Right, newButton.Bottom - 1);

  int step = 1;
  for (int frame = 0; frame < frames; ++frame) {
    // With stAccelerated, step rises by one each frame, so v = 30 moves 30, 60, then 90 pixels,
    // 180 in all after three frames. Otherwise each frame moves v pixels.
    const int dy = step * v;
    // Going to an earlier header, the old header and those between slide down and uncover the new
    // body beneath the new header.
    if (newIndex < oldIndex) {
      for (TnbHeader* h : between) MoveRect(h, dy);
      MoveRect(oldHeader, dy);
      oldBody.Top += dy;
      newBody.Bottom += dy;
      if (toolBoxBoxes) OffsetRect(d.upRect, 0, dy);
    } else {
      // Going to a later header, the new header and those between slide up, eating into the old
      // body from below.
      for (TnbHeader* h : between) MoveRect(h, -dy);
      MoveRect(newHeader, -dy);
      newBody.Top -= dy;
      oldBody.Bottom -= dy;
      if (toolBoxBoxes) OffsetRect(d.downRect, 0, -dy);
    }
    oldHeader->SetBodyRect(oldBody);
    newHeader->SetBodyRect(newBody);
    // Scroll boxes that do not travel with the headers get empty rectangles, so they cannot be hit
    // while the slide runs.
    if (!toolBoxBoxes) d.upRect = d.downRect = TRect();
    // Pending input is handled between frames only for small steps, below 10 pixels, and never at
    // design time. Event handlers can therefore run in the middle of this loop.
    if (v < 10 && !IsDesigning()) {
      QCoreApplication::processEvents();
      // Input handled meanwhile may have freed a header: stop sliding.
      const auto gone = [this](TnbHeader* h) { return d_->headers->IndexOf(h) < 0; };
      if (gone(oldHeader) || gone(newHeader) || std::any_of(between.begin(), between.end(), gone)) break;
    }
    paintNow();
    if (d.headerScrollType == stAccelerated) ++step;
    // Ends the slide early, which matters most when it accelerates. Going to an earlier header,
    // the old header must have passed the old body's bottom; going to a later one, the topmost
    // moving header must have come within a pixel of the old header's lower edge.
    const bool done = newIndex < oldIndex
                          ? oldHeader->HeaderRect().Top > oldBodyStart.Bottom
                          : (between.empty() ? newHeader : between.front())->HeaderRect().Top <=
                                oldHeader->HeaderRect().Bottom + 1;
    if (done) break;
  }
  // The early exits above use break rather than return, so this state is restored after a cut-off
  // slide too.
  d.switchingIndex = -1;
  d.animating = true;
  d.updating = wasUpdating;
}

// --- Timers ---

void TnbSideBar::WMTimer(TMessage& message) {
  TCustomControl::WMTimer(message);
  RunTimer(static_cast<int>(message.WParam));
}

void TnbSideBar::RunTimer(int id) {
  Private& d = *d_;
  switch (id) {
    case nbTimerClose:
      // A one-shot timer, started by ReleaseElement. It is killed before DoClose so that it cannot
      // fire again while the close is handled.
      KillTimer(nbTimerClose);
      DoClose();
      break;
    case nbTimerStripScroll:
      Application->CancelHint();
      // Repeats for as long as a strip is pressed. Nothing else has to stop the timer: once
      // neither strip is pressed, the next tick kills it.
      if (d.downState == nbsPressed && d.CloseUpView())
        ScrollDown();
      else if (d.upState == nbsPressed && d.CloseUpView())
        ScrollUp();
      else
        KillTimer(nbTimerStripScroll);
      break;
    case nbTimerAutoChange:
      Application->CancelHint();
      KillTimer(nbTimerAutoChange);
      // Runs once for the header held as drop target. Under CloseUpView only a closed header is
      // activated, because activating an open one can toggle it shut.
      if (TnbHeader* header = d.dropHeader) {
        if (!d.CloseUpView())
          SetActiveHeader(header);
        else if (!header->Opened())
          SetActiveHeader(header);
      }
      break;
    case nbTimerBoxScroll:
      Application->CancelHint();
      // Same self-ending pattern as the strip timer, but it scrolls the buttons of the active
      // header; without an active header the timer ends.
      if (d.active && d.downState == nbsPressed) {
        d.active->ScrollButtonsDown();
        InvalidateBar();
      } else if (d.active && d.upState == nbsPressed) {
        d.active->ScrollButtonsUp();
        InvalidateBar();
      } else {
        KillTimer(nbTimerBoxScroll);
      }
      break;
    case nbTimerAlert:
      if (!d.alerted) {
        KillTimer(nbTimerAlert);
        break;
      }
      // Each tick flips the blink phase. The phase stands still during the drag loop, and the
      // repaint is also left out while a drag is armed or running.
      if (!d.dragLoop) d.alerted->SetAlert(true, !d.alerted->BlinkOn());
      if (!d.dragArmed && !d.dragging) InvalidateBar();
      break;
    default: break;
  }
}

// Presses a scroll area by hovering alone, without a click. Leaving the area sets its state back
// to normal, and the running timer then stops itself on its next tick.
void TnbSideBar::StartScrollTimers(const TPoint& pt) {
  Private& d = *d_;
  const bool closeUp = d.CloseUpView();
  auto track = [&](const TRect& r, int& state) {
    const bool inside = PtInRect(r, pt);
    // True only on the move that enters the area. Later moves inside it find the state already
    // pressed and do not set the timer again, which would keep putting off its tick. A disabled
    // area keeps its state and reports no entry.
    const bool entered = inside && state != nbsPressed;
    if (state != nbsDisabled) state = inside ? nbsPressed : nbsNormal;
    return entered && state == nbsPressed;
  };
  // Both areas are tracked before the test below, since a direct || would skip the second one and
  // leave its state stale.
  const bool enteredUp = track(d.upRect, d.upState);
  const bool enteredDown = track(d.downRect, d.downState);
  if (enteredUp || enteredDown) {
    if (closeUp)
      SetTimer(nbTimerStripScroll, static_cast<int>(d.autoScrollDelay));
    else
      SetTimer(nbTimerBoxScroll, static_cast<int>(d.autoButtonScrollDelay));
  }
}

// --- Mouse ---

// Repaints the area of the bar that shows one element.
void TnbSideBar::InvalidateRect(const TRect& rect) {
  if (IsDestroying() || IsLoading() || !HandleAllocated()) return;
  // update() only queues the area, so several calls within one handler merge into one paint.
  Handle()->update(rect.ToQRect());
}

void TnbSideBar::MouseMove(TShiftState shift, int x, int y) {
  const TPoint pt = Point(x, y);
  if (d_->dragArmed && shift.testFlag(ssLeft)) CheckDragThreshold(pt);
  TCustomControl::MouseMove(shift, x, y);
  // Keeps a move that arrives while another is being handled from tracking again. Reset clears the
  // flag on every way out of the function.
  if (d_->inMouseMove || d_->inplaceEditor->Editing()) return;
  d_->inMouseMove = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{d_->inMouseMove};
  TrackPointer(pt);
}

// Finds what lies under the pointer and moves the hot state there. MouseDown also calls it, so
// that a press works with current hot pointers.
void TnbSideBar::TrackPointer(const TPoint& pt) {
  Private& d = *d_;
  // Set when the pointer is on the close box or when a box changed state. Headers and buttons are
  // then not searched, and the null results clear the hot header and hot button below.
  bool skip = false;
  TnbCloseButton* close = d.closeButton.get();
  if (!IsRectEmpty(d.closeBox)) {
    const bool inside = PtInRect(d.closeBox, pt);
    const int before = close->VisualState();
    if (inside && before != nbsPressed) close->SetVisualState(nbsHot);
    if (!inside && before == nbsHot) close->SetVisualState(nbsNormal);
    if (inside || before != close->VisualState()) {
      InvalidateRect(d.closeBox);
      skip = true;
    }
  }
  for (auto [rect, state] : {std::pair<TRect*, int*>{&d.upRect, &d.upState}, {&d.downRect, &d.downState}}) {
    const bool inside = PtInRect(*rect, pt);
    const int before = *state;
    // A disabled box takes no part in tracking. A pressed one stays pressed even when the pointer
    // leaves, since only the hot state falls back to normal.
    if (before == nbsDisabled) continue;
    if (inside && before != nbsPressed) *state = nbsHot;
    if (!inside && before == nbsHot) *state = nbsNormal;
    if (before != *state) {
      InvalidateRect(*rect);
      skip = true;
    }
  }
  TCursor cursor = Cursor();
  TnbHeader* hotHeader = nullptr;
  TnbButton* hotButton = nullptr;
  if (!skip) {
    TnbHeader* under = nullptr;
    for (int i = 0; i < GetHeaderCount(); ++i) {
      TnbHeader* header = HeaderByIndex(i);
      if (!header->Visible()) continue;
      // Headers and bodies are searched independently, and the first visible match wins in each
      // case.
      if (!hotHeader && PtInRect(header->HeaderRect(), pt)) hotHeader = header;
      if (!under && PtInRect(header->BodyRect(), pt)) under = header;
    }
    d.pointerHeader = under;
    if (under) {
      for (int i = 0; i < under->ButtonCount(); ++i) {
        TnbButton* button = under->GetButton(i);
        if (!hotButton && button->Visible() && PtInRect(button->ButtonRect(), pt)) {
          hotButton = button;
          cursor = button->Cursor();
        } else if (button != d.hotButton) {
          button->SetVisualState(nbsNormal);
        }
      }
    }
  }
  if (!IsDesigning() && HandleAllocated()) {
    // The cursor starts as the bar's own and a hot button replaces it. For crDefault the window's
    // cursor is unset, so it falls back to that of its parent.
    if (cursor == crDefault)
      Handle()->unsetCursor();
    else
      Handle()->setCursor(Screen->Cursors(cursor));
  }
  ChangeHotButton(hotButton);
  ChangeHotHeader(hotHeader);
}

void TnbSideBar::ChangeHotButton(TnbButton* button) {
  Private& d = *d_;
  // Moves within one button stop here, so a pressed button keeps its pressed look. Leaving it
  // resets the state, and a release elsewhere then does not click it.
  if (button == d.hotButton) return;
  auto invalidate = [this](const TnbButton* b) {
    TRect r = b->ButtonRect();
    // One pixel more on each side, so that anything drawn on the button's edge is repainted as
    // well.
    InflateRect(r, 1, 1);
    InvalidateRect(r);
  };
  if (TnbButton* old = d.hotButton) {
    old->SetHeld(false);
    old->SetVisualState(nbsNormal);
    invalidate(old);
  }
  d.hotButton = button;
  if (button) {
    button->SetVisualState(nbsHot);
    invalidate(button);
  }
  if (d.closeButton->VisualState() != nbsNormal) {
    d.closeButton->SetVisualState(nbsNormal);
    InvalidateRect(d.closeBox);
  }
}

void TnbSideBar::ChangeHotHeader(TnbHeader* header) {
  Private& d = *d_;
  // As with buttons, moves within the same header must not overwrite a pressed state that
  // ReleaseElement still looks for.
  if (header == d.hotHeader) return;
  if (TnbHeader* old = d.hotHeader) {
    old->SetVisualState(nbsNormal);
    InvalidateRect(old->HeaderRect());
  }
  d.hotHeader = header;
  if (header) {
    header->SetVisualState(nbsFocused);
    InvalidateRect(header->HeaderRect());
  }
  if (d.closeButton->VisualState() != nbsNormal) {
    d.closeButton->SetVisualState(nbsNormal);
    InvalidateRect(d.closeBox);
  }
}

void TnbSideBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || d_->inplaceEditor->Editing()) return;
  const TPoint pt = Point(x, y);
  // Must come before the press is handled, since PressElement and DoDesignClick both go by the hot
  // header and hot button.
  TrackPointer(pt);
  if (IsDesigning()) {
    DoDesignClick(pt);
    return;
  }
  ArmDrag(pt, shift);
  PressElement(pt);
}

// Marks just one element as pressed, the first that matches. The action itself follows in
// ReleaseElement, except that strips under CloseUpView also start a timer that scrolls while they
// are held.
void TnbSideBar::PressElement(const TPoint& pt) {
  Private& d = *d_;
  if (PtInRect(d.closeBox, pt)) {
    d.closeButton->SetVisualState(nbsPressed);
  } else if (d.CloseUpView() && PtInRect(d.upRect, pt) && d.upState != nbsDisabled) {
    d.upState = nbsPressed;
    SetTimer(nbTimerStripScroll, static_cast<int>(d.autoScrollDelay));
  } else if (d.CloseUpView() && PtInRect(d.downRect, pt) && d.downState != nbsDisabled) {
    d.downState = nbsPressed;
    SetTimer(nbTimerStripScroll, static_cast<int>(d.autoScrollDelay));
  } else if (PtInRect(d.upRect, pt) && d.upState != nbsDisabled) {
    d.upState = nbsPressed;
  } else if (PtInRect(d.downRect, pt) && d.downState != nbsDisabled) {
    d.downState = nbsPressed;
  } else if (d.hotHeader && PtInRect(d.hotHeader->HeaderRect(), pt)) {
    d.hotHeader->SetVisualState(nbsPressed);
  } else if (d.hotButton && d.hotButton->Enabled()) {
    d.hotButton->SetVisualState(nbsPressed);
    d.hotButton->SetHeld(true);
  } else {
    return;
  }
  InvalidateBar();
}

void TnbSideBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  // The timer and the armed drag end before the check for editing and design mode, so neither
  // outlives the button press.
  KillTimer(nbTimerStripScroll);
  d_->dragArmed = false;
  if (d_->inplaceEditor->Editing() || IsDesigning()) return;
  ReleaseElement();
}

// Goes by the recorded pressed state rather than the pointer's position, and handles one element
// at most.
void TnbSideBar::ReleaseElement() {
  Private& d = *d_;
  if (d.closeButton->VisualState() == nbsPressed) {
    d.closeButton->SetVisualState(nbsNormal);
    // The close is put off by 200 ms, so DoClose runs from the timer after this mouse handler has
    // returned.
    SetTimer(nbTimerClose, 200);
  } else if (d.CloseUpView() && d.upState == nbsPressed) {
    d.upState = nbsNormal;
    ScrollUp();
  } else if (d.CloseUpView() && d.downState == nbsPressed) {
    d.downState = nbsNormal;
    ScrollDown();
  } else if (d.upState == nbsPressed) {
    d.upState = nbsNormal;
    if (d.active) d.active->ScrollButtonsUp();
  } else if (d.downState == nbsPressed) {
    d.downState = nbsNormal;
    if (d.active) d.active->ScrollButtonsDown();
  } else if (d.hotHeader && d.hotHeader->VisualState() == nbsPressed) {
    SetActiveHeader(d.hotHeader);
  } else if (TnbButton* button = d.hotButton; button && button->VisualState() == nbsPressed) {
    button->SetHeld(false);
    // A radio button is checked through its header, which can see the other buttons of the group.
    if (button->ButtonKind() == bkRadioButton) {
      if (TnbHeader* header = button->GetOwnerHeader()) header->CheckRadioButton(button);
    } else {
      CycleCheckState(button);
    }
    button->SetVisualState(nbsNormal);
    if (TnbHeader* header = button->GetOwnerHeader()) header->SetSelectedIndex(button->ButtonIndex());
    InvalidateBar();
    // Comes last: check state, selection and repaint request are done before the handler runs, and
    // the button is not touched after it.
    button->Click();
    return;
  } else {
    return;
  }
  InvalidateBar();
}

void TnbSideBar::CycleCheckState(TnbButton* button) {
  const TCheckBoxState state = button->CheckState();
  if (button->AllowGrayed())
    button->SetCheckState(state == cbGrayed ? cbChecked : cbGrayed);
  else
    button->SetCheckState(state == cbChecked ? cbUnchecked : cbChecked);
}

// At design time the press acts at once, with no pressed state and no matching release. Headers
// are tried before the scroll areas, and buttons are not clicked.
void TnbSideBar::DoDesignClick(const TPoint& pt) {
  Private& d = *d_;
  if (d.hotHeader && PtInRect(d.hotHeader->HeaderRect(), pt)) {
    SetActiveHeader(d.hotHeader);
  } else if (d.CloseUpView() && PtInRect(d.upRect, pt)) {
    ScrollUp();
  } else if (d.CloseUpView() && PtInRect(d.downRect, pt)) {
    ScrollDown();
  } else if (d.active && PtInRect(d.upRect, pt)) {
    d.active->ScrollButtonsUp();
  } else if (d.active && PtInRect(d.downRect, pt)) {
    d.active->ScrollButtonsDown();
  }
  InvalidateBar();
}

// Drops all hot state without hit testing. With the hot pointers null, a later release finds no
// header or button to act on.
void TnbSideBar::ResetHot() {
  Private& d = *d_;
  if (d.hotHeader) d.hotHeader->SetVisualState(nbsNormal);
  if (d.pointerHeader) d.pointerHeader->SetVisualState(nbsNormal);
  if (d.hotButton) {
    d.hotButton->SetHeld(false);
    d.hotButton->SetVisualState(nbsNormal);
  }
  d.hotHeader = nullptr;
  d.pointerHeader = nullptr;
  d.hotButton = nullptr;
  d.closeButton->SetVisualState(nbsNormal);
  InvalidateBar();
}

void TnbSideBar::CMMouseEnter(TMessage& message) {
  TCustomControl::CMMouseEnter(message);
  ResetHot();
  if (!IsDesigning() && !d_->inplaceEditor->Editing() && d_->options.testFlag(boFocusOnMouseEnter) &&
      !Focused() && CanFocus())
    SetFocus();
}

void TnbSideBar::CMMouseLeave(TMessage& message) {
  TCustomControl::CMMouseLeave(message);
  ResetHot();
  if (!IsDesigning() && HandleAllocated()) Handle()->unsetCursor();
}

// --- Wheel ---

bool TnbSideBar::DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Wheel turns with Shift held are reported as unhandled and do not touch the stored remainder.
  if (shift.testFlag(ssShift)) return false;
  Private& d = *d_;
  // Small deltas (fine wheels, touch pads) add up to whole notches, and the
  // direction follows the sign.
  d.wheelRemainder += wheelDelta;
  // Three deltas of 50 add up to 150, which gives one step and leaves 30 for the next call.
  // Division rounds toward zero, so -150 gives -1 and leaves -30.
  const int steps = d.wheelRemainder / 120;
  d.wheelRemainder %= 120;
  // A part of a notch still counts as handled, although nothing scrolls yet.
  if (steps == 0) return true;
  if (!d.CloseUpView()) {
    if (d.active)
      for (int i = 0; i < std::abs(steps); ++i) {
        // Stops as soon as the active header has no more buttons in that direction, however many
        // notches remain.
        if (steps > 0 ? !d.active->CanScrollUp() : !d.active->CanScrollDown()) break;
        if (steps > 0)
          d.active->ScrollButtonsUp();
        else
          d.active->ScrollButtonsDown();
      }
  } else if (steps > 0 && d.scrollOffset > 0) {
    // The offset cannot go below zero: at 30, two steps of 20 would give -10, which becomes 0.
    d.scrollOffset = std::max(d.scrollOffset - steps * d.scrollChange, 0);
  } else if (steps < 0 && d.moreBelow) {
    d.scrollOffset += -steps * d.scrollChange;
  }
  InvalidateBar();
  return true;
}

// --- Keys ---

void TnbSideBar::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const int count = GetHeaderCount();
  const int active = GetActiveIndex();
  auto walk = [this](int from, int dir, int limit) {
    int i = from;
    // Without this check a walk that starts at its limit would step past it, for example from 0 to
    // -1, where HeaderByIndex returns null.
    if (i == limit) return i;
    do {
      i += dir;
    } while (i != limit && !HeaderByIndex(i)->Visible());
    return i;
  };
  switch (key) {
    case VK_PRIOR:
      SetActiveHeader(active < 0 ? nullptr : HeaderByIndex(walk(active, -1, 0)));
      break;
    case VK_NEXT:
      SetActiveHeader(active < 0 ? nullptr : HeaderByIndex(walk(active, 1, count - 1)));
      break;
    case VK_END:
      // Takes the last header if it is visible, otherwise walks back from it to the nearest
      // visible one.
      if (count > 0)
        SetActiveHeader(HeaderByIndex(HeaderByIndex(count - 1)->Visible() ? count - 1 : walk(count - 1, -1, 0)));
      break;
    case VK_HOME:
      if (count > 0) SetActiveHeader(HeaderByIndex(0));
      break;
    default: break;
  }
}

void TnbSideBar::CMDialogChar(TMessage& message) {
  const QChar key(static_cast<char16_t>(message.WParam));
  if (d_->settings->KeySupport() && CanFocus() && HandleAccelerator(key)) {
    message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(message);
}

// The first match wins, in header order. With header 1 active, the captions are tried as header 0,
// header 1, the buttons of header 1, then header 2.
bool TnbSideBar::HandleAccelerator(QChar key) {
  for (int i = 0; i < GetHeaderCount(); ++i) {
    TnbHeader* header = HeaderByIndex(i);
    // Skips the header's buttons as well as its caption.
    if (!header->Settings()->KeySupport()) continue;
    if (IsAccel(key, header->Caption())) {
      SetActiveHeader(header);
      return true;
    }
    if (header != d_->active) continue;
    for (int j = 0; j < header->ButtonCount(); ++j) {
      TnbButton* button = header->GetButton(j);
      if (!IsAccel(key, button->Caption())) continue;
      if (button->Enabled()) {
        const TnbButtonKind kind = button->ButtonKind();
        if (kind == bkCheckBox || kind == bkPushButton) {
          // Goes from unchecked to checked, then to grayed if AllowGrayed is set, and back to
          // unchecked.
          const TCheckBoxState state = button->CheckState();
          if (state == cbUnchecked)
            button->SetCheckState(cbChecked);
          else if (state == cbChecked)
            button->SetCheckState(button->AllowGrayed() ? cbGrayed : cbUnchecked);
          else
            button->SetCheckState(cbUnchecked);
        } else if (kind == bkRadioButton) {
          header->CheckRadioButton(button);
        }
      }
      button->Click();
      return true;
    }
  }
  return false;
}

// --- Hints, context menus, focus ---

void TnbSideBar::CMHintShow(TMessage& message) {
  auto* info = reinterpret_cast<THintInfo*>(message.LParam);
  TnbButton* button = d_->hotButton;
  if (!info || !button || button->Hint().isEmpty()) {
    TCustomControl::CMHintShow(message);
    return;
  }
  // The hint sits below and right of the pointer's image at the button.
  constexpr int kCursorSize = 32;
  info->HintStr = button->Hint();
  info->CursorRect = button->ButtonRect();
  // The button's rectangle is in client coordinates but the hint position is on the screen. A
  // corner at screen position 100, 50 puts the hint at 132, 82.
  const TPoint corner = ClientToScreen(button->ButtonRect().TopLeft());
  info->HintPos = Point(corner.X + kCursorSize, corner.Y + kCursorSize);
  info->HintMaxWidth = ClientWidth();
  message.Result = 0;
}

void TnbSideBar::DoContextPopup(const TPoint& mousePos, bool& handled) {
  if (IsDesigning() || handled) return;
  Private& d = *d_;
  const TPoint screen = ClientToScreen(mousePos);
  // Gives the event the first say and opens the menu only if the event left the request unhandled.
  // A true result ends the search; otherwise the next candidate gets its turn.
  auto offer = [&](TObject* sender, TPopupMenu* menu) {
    if (OnContextPopup) OnContextPopup(sender, mousePos, handled);
    if (!handled && menu && menu->AutoPopup()) {
      PopupMenuAt(menu, screen);
      handled = true;
    }
    return handled;
  };
  // Candidates go from the innermost outward: button, header, then the bar through the base class.
  // The hot pointers are tested against mousePos again, because it need not be where the pointer
  // was last tracked.
  if (d.hotButton && PtInRect(d.hotButton->ButtonRect(), mousePos) && offer(d.hotButton, d.hotButton->PopupMenu()))
    return;
  TnbHeader* header = d.hotHeader && PtInRect(d.hotHeader->HeaderRect(), mousePos) ? d.hotHeader : nullptr;
  // Runs only when no header caption was hit, and then accepts a header whose body contains the
  // point.
  for (int i = 0; !header && i < GetHeaderCount(); ++i)
    if (PtInRect(HeaderByIndex(i)->BodyRect(), mousePos)) header = HeaderByIndex(i);
  if (header && offer(header, header->PopupMenu())) return;
  TCustomControl::DoContextPopup(mousePos, handled);
}

void TnbSideBar::PopupMenuAt(TPopupMenu* menu, const TPoint& screenPos) {
  // Set before the menu opens, so that its handlers can already tell which control it belongs to.
  menu->SetPopupComponent(this);
  menu->Popup(screenPos.X, screenPos.Y);
}

void TnbSideBar::WMSetFocus(TMessage& message) {
  TCustomControl::WMSetFocus(message);
  InvalidateBar();
}

void TnbSideBar::WMKillFocus(TMessage& message) {
  TCustomControl::WMKillFocus(message);
  InvalidateBar();
}
