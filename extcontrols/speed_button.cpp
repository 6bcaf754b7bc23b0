// TExSpeedButton: the press, group and hover state machine, auto-repeat,
// the drop-down menu and the classic frame painting.
#include "extcontrols/speed_button.h"

#include "extcontrols/bitmap_helpers.h"
#include "extcontrols/utilities.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

namespace {

// How long a key pressed by code shows pressed.
constexpr int kCodePressMs = 20;

// Sides of a ring: top-left in one colour, bottom-right in the other; the
// rectangle shrinks by one pixel on each side.
void FrameRing(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight) {
  // The pen starts at the bottom-left corner and goes up, right and down. Right and Bottom lie one
  // past the last pixel, so a 25 x 25 rectangle gets its lines on pixels 0 and 24. The bottom line
  // runs on to Left - 1, so the bottom-left corner ends in bottomRight.
  canvas->Pen()->SetColor(topLeft);
  canvas->MoveTo(rect.Left, rect.Bottom - 1);
  canvas->LineTo(rect.Left, rect.Top);
  canvas->LineTo(rect.Right - 1, rect.Top);
  canvas->Pen()->SetColor(bottomRight);
  canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
  canvas->LineTo(rect.Left - 1, rect.Bottom - 1);
  InflateRect(rect, -1, -1);
}

// The button frame of the new (3-D) or old look, raised or sunken; rect
// becomes the inside.
void PaintButtonFrame(TCanvas* canvas, TRect& rect, bool down, TButtonStyle style, bool flat) {
  // bsAutoDetect counts as the new look. In both looks, raised or sunken, a flat frame has one
  // ring and the others two, so pressing a button does not change the size of its inside.
  const bool newLook = style != bsWin31;
  if (down) {
    if (newLook) {
      FrameRing(canvas, rect, clWindowFrame, clBtnHighlight);
      if (!flat) FrameRing(canvas, rect, clBtnShadow, clBtnFace);
    } else if (!flat) {
      FrameRing(canvas, rect, clWindowFrame, clWindowFrame);
      FrameRing(canvas, rect, clBtnShadow, clBtnFace);
    } else {
      FrameRing(canvas, rect, clWindowFrame, clBtnHighlight);
    }
  } else if (newLook) {
    if (flat) {
      FrameRing(canvas, rect, clBtnHighlight, clBtnShadow);
    } else {
      FrameRing(canvas, rect, clBtnHighlight, clWindowFrame);
      FrameRing(canvas, rect, clBtnFace, clBtnShadow);
    }
  } else {
    if (!flat) FrameRing(canvas, rect, clWindowFrame, clWindowFrame);
    FrameRing(canvas, rect, clBtnHighlight, flat ? clWindowFrame : clBtnShadow);
  }
  // One spare pixel inside the rings: a 25 x 25 button keeps 21 x 21 for its face when flat and 19
  // x 19 otherwise.
  InflateRect(rect, -1, -1);
}

// The clBtnFace / clBtnHighlight checker of a latched button.
void FillDither(TCanvas* canvas, const TRect& rect) {
  // The system colours are resolved once, before the loop. Pixels whose x + y is odd take the face
  // colour, the others the highlight.
  const TColor face = ColorToRGB(clBtnFace);
  const TColor light = ColorToRGB(clBtnHighlight);
  for (int y = rect.Top; y < rect.Bottom; ++y)
    for (int x = rect.Left; x < rect.Right; ++x) canvas->SetPixels(x, y, (x + y) % 2 ? face : light);
}

}  // namespace

TExSpeedButton::TExSpeedButton(TComponent* owner)
    : TGraphicControl(owner),
      glyph_(std::make_unique<TExButtonGlyph>()),
      faceBitmap_(std::make_unique<TBitmap>()) {
  RegisterExtCursors();
  SetControlStyle(TControlStyle(csCaptureMouse | csOpaque | csDoubleClicks | csReplicatable));
  SetBounds(Left(), Top(), 25, 25);
  SetParentShowHint(false);
  SetShowHint(true);
  // Changes inside the glyph reach the screen through this callback; SetGlyph and SetNumGlyphs do
  // not invalidate by themselves.
  glyph_->OnChange = [this] { Invalidate(); };
}

TExSpeedButton::~TExSpeedButton() {
  // glyph_ is destroyed after this body has run, so the callback is cut first and cannot call
  // Invalidate on a button that is being torn down.
  glyph_->OnChange = nullptr;
}

TAlignment TExSpeedButton::Alignment() const { return glyph_->Alignment(); }

void TExSpeedButton::SetAlignment(TAlignment value) {
  if (value == glyph_->Alignment()) return;
  glyph_->SetAlignment(value);
  Invalidate();
}

bool TExSpeedButton::WordWrap() const { return glyph_->WordWrap(); }

void TExSpeedButton::SetWordWrap(bool value) {
  if (value == glyph_->WordWrap()) return;
  glyph_->SetWordWrap(value);
  Invalidate();
}

TBitmap* TExSpeedButton::Glyph() const { return glyph_->Glyph(); }

void TExSpeedButton::SetGlyph(TBitmap* value) {
  glyph_->SetGlyph(value);
}

int TExSpeedButton::NumGlyphs() const { return glyph_->NumGlyphs(); }

void TExSpeedButton::SetNumGlyphs(int value) {
  glyph_->SetNumGlyphs(value);
}

void TExSpeedButton::SetAllowAllUp(bool value) {
  if (value == allowAllUp_) return;
  allowAllUp_ = value;
  // The others in the group take the new value over in CMGroupPressed, so one button's setting
  // becomes that of the whole group.
  NotifyGroup();
}

void TExSpeedButton::SetAllowTimer(bool value) {
  allowTimer_ = value;
  // Dropping the timer also ends a repeat in progress. Turning the option on creates nothing;
  // MouseDown makes the timer when it first needs it.
  if (!value) autoRepeatTimer_.reset();
}

void TExSpeedButton::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  groupIndex_ = value;
  // A button that is down when it joins a group releases the one that was down there.
  NotifyGroup();
}

void TExSpeedButton::SetDown(bool value) {
  // Without a group a button cannot latch, so any request becomes false. A button that is down
  // ignores every call unless allowAllUp_ is set; otherwise it comes up only when another button
  // of the group goes down, through CMGroupPressed.
  if (groupIndex_ == 0) value = false;
  if (value == down_ || (down_ && !allowAllUp_)) return;
  down_ = value;
  SetPressState(value ? sbsExclusive : sbsUp);
  if (value) NotifyGroup();
}

void TExSpeedButton::SetDropDownMenu(TPopupMenu* value) {
  if (value == dropDownMenu_) return;
  // The free notification lets Notification clear the pointer when the menu is destroyed first.
  // The old menu's registration is withdrawn before the pointer moves on.
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = value;
  if (value) value->FreeNotification(this);
  if (markDropDown_) Invalidate();
}

void TExSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Invalidate();
}

void TExSpeedButton::SetGrayedInactive(bool value) {
  if (value == grayedInactive_) return;
  grayedInactive_ = value;
  Invalidate();
}

void TExSpeedButton::SetLayout(TButtonLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TExSpeedButton::SetMargin(int value) {
  if (value == margin_ || value < -1) return;
  margin_ = value;
  Invalidate();
}

void TExSpeedButton::SetMarkDropDown(bool value) {
  if (value == markDropDown_) return;
  markDropDown_ = value;
  Invalidate();
}

void TExSpeedButton::SetSpacing(int value) {
  if (value == spacing_) return;
  spacing_ = value;
  Invalidate();
}

void TExSpeedButton::SetStyle(TButtonStyle value) {
  if (value == style_) return;
  style_ = value;
  Invalidate();
}

void TExSpeedButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TExSpeedButton::SetPressState(SpeedButtonState state) {
  if (state == pressState_) return;
  pressState_ = state;
  Invalidate();
}

void TExSpeedButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TExSpeedButton::BuildStartImage() {
  // Disabled wins over flat. An enabled flat button starts with the inactive image, the one it
  // shows while the mouse is elsewhere.
  if (!Enabled()) glyph_->GlyphIndexForState(sbsDisabled);
  else if (flat_) glyph_->GlyphIndexForState(sbsInactive);
  else glyph_->GlyphIndexForState(sbsUp);
}

void TExSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Runs after the stored properties are in, because the choice depends on Enabled and Flat.
  BuildStartImage();
}

void TExSpeedButton::Click() {
  // The result is set before OnClick runs, so a handler can still change or clear it.
  if (modalResult_ != 0)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TGraphicControl::Click();
}

// --- Painting ---

void TExSpeedButton::Paint() {
  // Brings pressState_ into line with Enabled before anything is drawn. The field is written
  // directly, since SetPressState would ask for another repaint from within this one. A button
  // enabled again returns to the latched look if it is still down in a group.
  if (!Enabled()) {
    pressState_ = sbsDisabled;
    pressing_ = false;
  } else if (pressState_ == sbsDisabled) {
    pressState_ = down_ && groupIndex_ != 0 ? sbsExclusive : sbsUp;
  }
  // A flat button away from the mouse is drawn as inactive, except in the designer, where its
  // frame stays visible.
  const SpeedButtonState paintState =
      flat_ && !hovered_ && !IsDesigning() && pressState_ != sbsDisabled ? sbsInactive : pressState_;
  faceBitmap_->SetSize(Width(), Height());
  TCanvas* face = faceBitmap_->Canvas();
  face->SetFont(Font());
  TRect rect = ClientRect();
  face->Brush()->SetColor(clBtnFace);
  face->Brush()->SetStyle(bsSolid);
  face->FillRect(rect);
  if (transparent_) PaintParentBackground(this, face);
  const bool sunken = pressState_ == sbsDown || pressState_ == sbsExclusive;
  // A latched flat button keeps its sunken frame without the mouse. With no frame the rectangle
  // shrinks by 2, as much as a flat frame takes, so the face stays put when the frame appears.
  if (paintState != sbsInactive || pressState_ == sbsExclusive)
    PaintButtonFrame(face, rect, sunken, style_, flat_);
  else
    InflateRect(rect, -2, -2);
  // The checker reaches one pixel further out than the face, to fill the spare pixel inside the
  // frame. A latched flat button loses it while the mouse is over it.
  if (pressState_ == sbsExclusive && !transparent_ && (!flat_ || paintState == sbsInactive)) {
    TRect dither = rect;
    InflateRect(dither, 1, 1);
    FillDither(face, dither);
  }
  if (sunken) OffsetRect(rect, 1, 1);
  // Without grayedInactive_ the glyph keeps the colours of its press state even where the frame is
  // left out.
  const SpeedButtonState drawn = grayedInactive_ && pressState_ != sbsDisabled ? paintState : pressState_;
  PaintFace(face, rect, markDropDown_ && dropDownMenu_, drawn);
  // Everything was drawn into the bitmap first, so the screen gets the finished face in one step,
  // without flicker.
  Canvas()->Draw(0, 0, faceBitmap_.get());
}

void TExSpeedButton::PaintFace(TCanvas* canvas, const TRect& rect, bool drawMark, SpeedButtonState state) {
  glyph_->PaintButton(canvas, rect, Caption(), layout_, margin_, spacing_, drawMark, state);
}

// --- Mouse ---

bool TExSpeedButton::Inside(int x, int y) const {
  return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

void TExSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (inMenu_) return;
  if (swallowNextPress_) {
    swallowNextPress_ = false;
    return;
  }
  // CMMouseEnter ignores the mouse while the program is in the background, so the press that
  // activates the window may be the first sign of it.
  if (Enabled() && !hovered_) {
    hovered_ = true;
    Invalidate();
  }
  if (button != mbLeft || !Enabled()) return;
  if (!down_) SetPressState(sbsDown);
  pressing_ = true;
  // While the menu opens, inMenu_ makes MouseDown, DblClick and PressByCode return early and keeps
  // FinishPress from clicking. The catch block resets it, or the button would stay dead after an
  // exception.
  inMenu_ = true;
  try {
    // (-1, -1) lies outside the button, so the press ends without a click or a toggle once the
    // menu has opened.
    if (OpenDropDownMenu(MenuOrigin(), false)) FinishPress(-1, -1);
  } catch (...) {
    inMenu_ = false;
    throw;
  }
  inMenu_ = false;
  if (allowTimer_) {
    if (!autoRepeatTimer_) {
      autoRepeatTimer_ = std::make_unique<TTimer>();
      autoRepeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
    }
    // Switching off and on restarts the count. With the default values the first repeat comes
    // after 500 ms and the next ones every 100 ms, as RepeatTick changes the interval.
    autoRepeatTimer_->SetEnabled(false);
    autoRepeatTimer_->SetInterval(initPause_);
    autoRepeatTimer_->SetEnabled(true);
  }
}

void TExSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!pressing_) return;
  // Dragging off an unlatched button lifts it and dragging back presses it again; a latched one
  // stays down.
  SetPressState(down_ ? sbsExclusive : Inside(x, y) ? sbsDown : sbsUp);
}

void TExSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && pressing_) FinishPress(x, y);
  if (autoRepeatTimer_) autoRepeatTimer_->SetEnabled(false);
}

void TExSpeedButton::WMCancelMode(TMessage& message) {
  TGraphicControl::WMCancelMode(message);
  if (autoRepeatTimer_) autoRepeatTimer_->SetEnabled(false);
  if (pressing_) FinishPress(-1, -1);
}

void TExSpeedButton::FinishPress(int x, int y) {
  // Cleared before Click, so a handler that raises a box and causes a WMCancelMode finds no press
  // left to finish.
  pressing_ = false;
  const bool inside = Inside(x, y);
  if (groupIndex_ == 0) {
    pressState_ = sbsUp;
    hovered_ = false;
    Invalidate();
  } else if (inside) {
    // The toggle comes before Click, so an OnClick handler reads the new Down. With allowAllUp_
    // off, a button already down stays down but still clicks.
    SetDown(!down_);
  } else {
    if (down_) pressState_ = sbsExclusive;
    Invalidate();
  }
  if (inside && !inMenu_) Click();
  RefreshHover();
}

void TExSpeedButton::RepeatTick() {
  autoRepeatTimer_->SetInterval(repeatInterval_);
  // Dragged off the button, the timer keeps running without clicks and they resume when the mouse
  // returns. A latched button does not repeat.
  if (pressState_ != sbsDown || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Stops the repeat, or a handler that fails would raise its error again at each tick.
    autoRepeatTimer_->SetEnabled(false);
    throw;
  }
}

void TExSpeedButton::DblClick() {
  if (inMenu_) return;
  if (down_) TGraphicControl::DblClick();
}

TPoint TExSpeedButton::MenuOrigin() const {
  // For a 25 x 25 button, dmpBottom gives (-1, 25), (26, 25) or (12, 25) for left, right and
  // centred menus. dmpRight gives (25, -1) or (-1, -1); a centred menu opens below there too.
  const TPopupAlignment alignment = dropDownMenu_ ? dropDownMenu_->Alignment() : paLeft;
  if (menuPosition_ == dmpBottom) {
    const int x = alignment == paLeft ? -1 : alignment == paRight ? Width() + 1 : Width() / 2;
    return {x, Height()};
  }
  if (alignment == paLeft) return {Width(), -1};
  if (alignment == paRight) return {-1, -1};
  return {Width() / 2, Height()};
}

bool TExSpeedButton::OpenDropDownMenu(const TPoint& point, bool forced) {
  if (IsDesigning() || !dropDownMenu_ || (!forced && !dropDownMenu_->AutoPopup())) return false;
  SendCancelMode(nullptr);
  dropDownMenu_->SetPopupComponent(this);
  QMenu* menu = dropDownMenu_->PopupWidget();
  // The click on the button that closes the menu must not open it again.
  if (!menuWatch_) menuWatch_ = std::make_unique<QObject>();
  QObject* watch = menuWatch_.get();
  // The connection serves one closing, so repeated openings do not pile up handlers, and it ends
  // with watch if the button goes first.
  QObject::connect(menu, &QMenu::aboutToHide, watch, [this, watch] {
    if (!Parent()) return;
    const TPoint p = ScreenToClient(TPoint::FromQPoint(QCursor::pos()));
    if (!PtInRect(ClientRect(), p)) return;
    swallowNextPress_ = true;
    // The flag lives until the event loop comes round again, so a later, separate click opens the
    // menu as usual.
    QTimer::singleShot(0, watch, [this] { swallowNextPress_ = false; });
  }, Qt::SingleShotConnection);
  const TPoint screen = ClientToScreen(point);
  dropDownMenu_->Popup(screen.X, screen.Y);
  return true;
}

void TExSpeedButton::PressByCode() {
  if (inMenu_ || !Enabled() || (dropDownMenu_ && dropDownMenu_->AutoPopup())) return;
  if (groupIndex_ != 0) {
    SetDown(!down_);
    Click();
    return;
  }
  // The key shows pressed for a moment after the click; a timer lifts it, so
  // typing never waits on the user-interface thread.
  if (!down_) SetPressState(sbsDown);
  if (!codePressTimer_) {
    codePressTimer_ = std::make_unique<TTimer>();
    codePressTimer_->SetInterval(kCodePressMs);
    codePressTimer_->OnTimer = [this](TObject*) {
      codePressTimer_->SetEnabled(false);
      // A mouse press begun in the meantime keeps its pressed look.
      if (!pressing_) SetPressState(sbsUp);
    };
  }
  // Restarted for each key, so fast typing extends the pressed look. The timer is armed before
  // Click, so the key comes up again even if the handler throws.
  codePressTimer_->SetEnabled(false);
  codePressTimer_->SetEnabled(true);
  Click();
}

// --- Groups, hover and the other messages ---

void TExSpeedButton::NotifyGroup() {
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage message{CM_RXGROUPPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(message);
}

void TExSpeedButton::CMGroupPressed(TMessage& message) {
  // The cast is unchecked: whoever sends this message must pass a TExSpeedButton in LParam.
  auto* sender = reinterpret_cast<TExSpeedButton*>(message.LParam);
  if (static_cast<int>(message.WParam) != groupIndex_ || sender == this || !Parent()) return;
  if (sender->Down() && down_) {
    // Written directly, because SetDown would refuse to lift a button while allowAllUp_ is off. If
    // A is down and B of the same group goes down, B's broadcast lifts A here.
    down_ = false;
    SetPressState(sbsUp);
  }
  allowAllUp_ = sender->AllowAllUp();
}

void TExSpeedButton::CMDialogChar(TMessage& message) {
  const QChar key(static_cast<char16_t>(message.WParam));
  if (!IsAccel(key, Caption()) || !Enabled() || !Visible()) return;
  Click();
  // Marks the key as handled.
  message.Result = 1;
}

void TExSpeedButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_RXGROUPPRESSED: CMGroupPressed(message); break;
    case CM_DIALOGCHAR: CMDialogChar(message); break;
    case CM_SYSCOLORCHANGE:
      // The cached images were made with the old system colours.
      glyph_->ReleaseCache();
      Invalidate();
      break;
    default: TGraphicControl::Dispatch(message); break;
  }
}

void TExSpeedButton::RefreshHover() {
  bool over = false;
  // Asks where the pointer really is, for the cases where no enter or leave message tells: after a
  // press, or when the button is enabled or shown. A sibling lying over the button counts as not
  // hovered.
  if (Enabled() && Parent() && Parent()->HandleAllocated() && IsAppForeground()) {
    const TPoint p = Parent()->ScreenToClient(TPoint::FromQPoint(QCursor::pos()));
    over = Parent()->ControlAtPos(p, false) == this;
  }
  if (over == hovered_) return;
  hovered_ = over;
  if (flat_) Invalidate();
  if (over) DoMouseEnter();
  else DoMouseLeave();
}

void TExSpeedButton::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TExSpeedButton::DoMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TExSpeedButton::CMMouseEnter(TMessage& message) {
  TGraphicControl::CMMouseEnter(message);
  if (!Enabled() || hovered_ || !IsAppForeground()) return;
  hovered_ = true;
  if (flat_) Invalidate();
  DoMouseEnter();
}

void TExSpeedButton::CMMouseLeave(TMessage& message) {
  TGraphicControl::CMMouseLeave(message);
  // During a press the hover state is held; FinishPress settles it through RefreshHover.
  if (!Enabled() || pressing_ || !hovered_) return;
  hovered_ = false;
  if (flat_) Invalidate();
  DoMouseLeave();
}

void TExSpeedButton::CMEnabledChanged(TMessage& message) {
  TGraphicControl::CMEnabledChanged(message);
  BuildStartImage();
  // Disabling a hovered button counts as the mouse leaving, so OnMouseLeave fires here.
  RefreshHover();
  Invalidate();
}

void TExSpeedButton::CMVisibleChanged(TMessage& message) {
  TGraphicControl::CMVisibleChanged(message);
  if (Visible()) RefreshHover();
}

void TExSpeedButton::CMFontChanged(TMessage& message) {
  TGraphicControl::CMFontChanged(message);
  Invalidate();
}

void TExSpeedButton::CMTextChanged(TMessage& message) {
  TGraphicControl::CMTextChanged(message);
  Invalidate();
}
