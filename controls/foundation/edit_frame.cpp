// The edit frame and button effects. Transparency needs no window styles
// here: a family control that is transparent does not fill its background,
// and Qt paints the parent under it; repainting the control's place in the
// parent is all that transparency takes.
#include "controls/foundation/edit_frame.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/transparent_panel.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QWidget>

namespace {

// Computes and draws the border that a control shows in place of its window border, and passes a
// flat or transparent look on to a button by property name. A frame holds one set of edges and one
// style for the focused state and another for the unfocused one. Painting picks a pair,
// EdgeOfStyle turns the style into DrawEdge flags and DrawEdges draws. Text offsets and margins
// come from the same settings, so a change to a style's thickness concerns them too. Several
// setters also request a repaint, which for a transparent control has to start in the parent.
bool IsSingleLineStyle(TdcEditFocusStyle style) {
  return style == efsFrameBox || style == efsFrameSingle;
}

// DrawEdge's edge and extra flags for a style.
void EdgeOfStyle(TdcEditFocusStyle style, unsigned& edge, unsigned& flags) {
  // Cleared first because only the two flat styles set a flag. There is no default case, so a
  // value outside the enum leaves edge as the caller initialised it.
  flags = 0;
  switch (style) {
    case efsFrameBox: edge = EDGE_SUNKEN; flags = BF_MONO; break;
    case efsFrameSunken: edge = EDGE_SUNKEN; break;
    case efsFrameRaised: edge = EDGE_RAISED; break;
    case efsFrameEtched: edge = EDGE_ETCHED; break;
    case efsFrameBump: edge = EDGE_BUMP; break;
    case efsFrameSingle: edge = BDR_SUNKENOUTER; flags = BF_MONO; break;
  }
}

void DrawEdges(TdcEditFrame* frame, TCanvas* canvas, TRect rect, bool focused) {
  const TdcEditFrameEnabledSet borders = focused ? frame->FocusBorders() : frame->NonFocusBorders();
  unsigned edge = 0;
  unsigned flags = 0;
  EdgeOfStyle(focused ? frame->FocusStyle() : frame->NonFocusStyle(), edge, flags);
  // The border enum uses the same bits as DrawEdge's side flags, so the set is ORed in unchanged.
  // All four edges give 0x1 + 0x2 + 0x4 + 0x8 = 0xF, joined by BF_MONO for the flat styles.
  DrawEdge(canvas, rect, edge, flags | static_cast<unsigned>(borders.toInt()));
}

// Edits are asked directly; other controls are read through their published BorderStyle. The
// property must also exist, so a control without one counts as having no border whatever the read
// returned.
bool ControlHasBorder(const TControl* control) {
  if (const auto* edit = dynamic_cast<const TCustomEdit*>(control)) return edit->BorderStyle() != bsNone;
  const qint64 style = GetOrdPropByName(control, QStringLiteral("BorderStyle"));
  return FindPublishedProp(control, QStringLiteral("BorderStyle"), TdcPropKind::Ordinal) && style != bsNone;
}

}  // namespace

TdcEditFrame::TdcEditFrame(TComponent* owner) : control_(dynamic_cast<TWinControl*>(owner)) {}

TWinControl* TdcEditFrame::EditControl() const {
  return dynamic_cast<TCustomEdit*>(control_) ? control_ : nullptr;
}

// The flag is stored for whatever control the frame has, but the border, height and repaint steps
// apply to edits only. The border is removed before AdjustHeight because AutoHeight looks at it:
// without a border the extra height is 6, with one it is 8.
void TdcEditFrame::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  auto* edit = dynamic_cast<TCustomEdit*>(EditControl());
  if (!edit) return;
  if (value) edit->SetBorderStyle(bsNone);
  if (GetAutoSizeProp(edit)) AdjustHeight();
  edit->Invalidate();
}

// Only the first block depends on the value having changed. A rich edit with an allocated window
// has that window recreated on each call, even when the value is the same, so AssignFrame triggers
// it as well.
void TdcEditFrame::SetTransparent(bool value) {
  if (value != transparent_) {
    transparent_ = value;
    useTransparentWindowStyle_ = value;
    ApplyTransparency();
  }
  // The rich edit takes its transparency when its window is made.
  if (control_ && control_->HandleAllocated() &&
      InheritsFromName(control_, QStringLiteral("TdcCustomRichEdit")))
    control_->RecreateWnd();
}

void TdcEditFrame::SetFocusBorders(TdcEditFrameEnabledSet value) {
  focusBorders_ = value;
  if (EditControl()) control_->Invalidate();
}

// Goes through InvalidateFrameArea rather than a plain Invalidate, so that under a transparent
// frame the parent's area is repainted and an edge that was dropped does not stay visible.
void TdcEditFrame::SetNonFocusBorders(TdcEditFrameEnabledSet value) {
  nonFocusBorders_ = value;
  if (EditControl()) InvalidateFrameArea();
}

void TdcEditFrame::SetNonFocusStyle(TdcEditFocusStyle value) {
  if (value == nonFocusStyle_) return;
  nonFocusStyle_ = value;
  if (EditControl()) control_->Invalidate();
}

// The null test on control_ must come before Parent() is read. Callers such as ApplyTransparency
// and PaintWindowFrame rely on a true result to use control_ without a test of their own.
bool TdcEditFrame::IsActive() const {
  return enabled_ && control_ && !InheritsFromName(control_->Parent(), QStringLiteral("TCustomGrid"));
}

// A 3D edge takes one pixel more than a flat one. With all borders, efsFrameSunken gives left 3
// and top 3, while efsFrameBox gives 2 and 2. With only the bottom border the result is left 1 and
// top 2. The two configured offsets are then added, whichever state was asked for.
void TdcEditFrame::GetTextOffsets(int& left, int& top, bool focused) const {
  const TdcEditFrameEnabledSet borders = focused ? focusBorders_ : nonFocusBorders_;
  const TdcEditFocusStyle style = focused ? focusStyle_ : nonFocusStyle_;
  left = 1;
  if (borders & efLeftBorder) left = IsSingleLineStyle(style) ? 2 : 3;
  top = (borders & efTopBorder) && !IsSingleLineStyle(style) ? 3 : 2;
  left += nonFocusTextOffsetX_;
  top += nonFocusTextOffsetY_;
}

// Left and Top are overwritten but Right is reduced from what the caller passed, so rect must
// arrive holding the full width and must not be passed through twice. Bottom is left alone. With
// all borders and Right = 100, efsFrameBox gives 2, 2, 99 and efsFrameSunken gives 3, 3, 98 for
// left, top and right.
void TdcEditFrame::GetEditMargins(TRect& rect) const {
  const bool leftBorder = focusBorders_ & efLeftBorder;
  if (IsSingleLineStyle(focusStyle_)) {
    rect.Left = 2;
    rect.Top = 2;
    if (focusStyle_ == efsFrameBox && (focusBorders_ & efRightBorder)) rect.Right -= 1;
    return;
  }
  rect.Top = 3;
  if (!leftBorder)
    rect.Left = 1;
  else
    rect.Left = focusStyle_ == efsFrameSunken || focusStyle_ == efsFrameBump ? 3 : 2;
  rect.Right -= 2;
}

int TdcEditFrame::AutoHeight() const {
  if (!control_) return 0;
  // One-pixel system borders: 8 of them with a 3D border, 6 without a border.
  int extra = ControlHasBorder(control_) ? 8 : 6;
  // For a font 13 pixels high, a bordered control with the frame off gets 13 + 8 = 21. With the
  // frame on, no border and an adjustment of 2, it gets 13 + 6 + 2 = 21.
  if (enabled_) extra += autoSizeHeightAdjust_;
  return extra + QFontMetrics(control_->Font()->ToQFont()).height();
}

void TdcEditFrame::AdjustHeight() {
  if (control_) control_->SetHeight(AutoHeight());
}

// A transparent control shows its parent's pixels, so the repaint is requested from the parent; an
// opaque one only needs to repaint itself.
void TdcEditFrame::InvalidateFrameArea() {
  if (!control_) return;
  if (enabled_ && transparent_)
    InvalidateUnderControl(control_, false);
  else
    control_->Invalidate();
}

void TdcEditFrame::ApplyTransparency() {
  // IsActive comes before HandleAllocated because it is also the null check for control_. Without
  // a window there is nothing on screen to refresh.
  if (transparent_ && IsActive() && control_->HandleAllocated()) InvalidateUnderControl(control_, true);
}

void TdcEditFrame::EraseTransparentBackground(bool whole, bool focusedLook) {
  if (!control_) return;
  // Under a transparent panel the pixels come from further up, so the request has to climb through
  // the parents; otherwise repainting the control alone is enough.
  if (ParentIsTransparent(control_)) {
    RefreshTransparentControl(control_);
    return;
  }
  // Qt paints the parent under a control that does not fill its background;
  // the text area (or all of it) only needs painting again.
  (void)whole;
  (void)focusedLook;
  control_->Invalidate();
}

// Enabled is copied first because the test after it looks at this frame's new state: without
// force, a disabled source passes on only Enabled and Transparent. Values with a repainting setter
// go through it, the others are written straight to the fields. The source must not be null.
void TdcEditFrame::AssignFrame(TdcEditFrame* source, bool force) {
  SetEnabled(source->Enabled());
  SetTransparent(source->Transparent());
  if (!force && !enabled_) return;
  mouseEnterSameAsFocus_ = source->mouseEnterSameAsFocus_;
  autoSizeHeightAdjust_ = source->autoSizeHeightAdjust_;
  SetFocusBorders(source->FocusBorders());
  SetNonFocusBorders(source->NonFocusBorders());
  focusStyle_ = source->focusStyle_;
  SetNonFocusStyle(source->NonFocusStyle());
  nonFocusTextOffsetX_ = source->nonFocusTextOffsetX_;
  nonFocusTextOffsetY_ = source->nonFocusTextOffsetY_;
  nonFocusTransparentFontColor_ = source->nonFocusTransparentFontColor_;
  nonFocusColor_ = source->nonFocusColor_;
  nonFocusFontColor_ = source->nonFocusFontColor_;
}

// A source that is not a frame, null included, is handed to the base class.
void TdcEditFrame::Assign(TPersistent* source) {
  if (auto* frame = dynamic_cast<TdcEditFrame*>(source))
    AssignFrame(frame, false);
  else
    TPersistent::Assign(source);
}

int TdcEditFrame::PaintWindowFrame(bool focused, bool noRing, TCanvas* canvas) {
  if (!IsActive()) return 1;
  const bool edgesOnly = InheritsFromName(control_, QStringLiteral("TdcCheckBox")) ||
                         InheritsFromName(control_, QStringLiteral("TdcRadioButton"));
  // An opaque control gets the ring in its own colour regardless of noRing. A transparent one gets
  // it only while focused and with noRing false, since otherwise it would cover the parent showing
  // through. Check boxes and radio buttons get the edges alone.
  if (!edgesOnly && (!transparent_ || (focused && !noRing))) {
    canvas->Brush()->SetColor(control_->Color());
    canvas->FrameRect(Rect(0, 0, control_->Width(), control_->Height()));
    // Two nested one-pixel rectangles make a ring two pixels wide. The edges are drawn afterwards
    // because they lie on the same pixels.
    canvas->FrameRect(Rect(1, 1, control_->Width() - 1, control_->Height() - 1));
  }
  DrawWindowFrameEdges(control_, this, canvas, focused);
  return 0;
}

TdcButtonEffects::TdcButtonEffects(TComponent* owner, TControl* button)
    : owner_(owner), button_(button) {}

// Either setting makes the button flat. If flat_ is true and transparent_ goes from true to false,
// both button properties are still written as true, because each takes the OR of the two. SetFlat
// passes false here, so the button's Transparent property is then not touched.
void TdcButtonEffects::ApplyToButton(bool transparentToo) {
  if (!button_) return;
  if (transparentToo) SetOrdPropByName(button_, QStringLiteral("Transparent"), flat_ || transparent_);
  SetOrdPropByName(button_, QStringLiteral("Flat"), flat_ || transparent_);
}

void TdcButtonEffects::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  ApplyToButton(true);
  // The button already has its new properties when Changed runs, so an override sees the final
  // state; the repaint follows and picks up whatever the override altered.
  Changed();
  if (button_) button_->Invalidate();
}

void TdcButtonEffects::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  ApplyToButton(false);
  Changed();
  if (button_) button_->Invalidate();
}

void TdcButtonEffects::Assign(TPersistent* source) {
  const auto* effects = dynamic_cast<const TdcButtonEffects*>(source);
  if (!effects) return TPersistent::Assign(source);
  // Using the setters keeps the button in step and calls Changed once for each value that differs,
  // so an override can run between the two assignments.
  SetFlat(effects->Flat());
  SetTransparent(effects->Transparent());
}

void DrawEditFrameEdges(TControl* control, TdcEditFrame* frame, TCanvas* canvas, bool focused) {
  TRect rect = control->ClientRect();
  // A transparent frame whose focused look has no right edge is drawn two pixels narrower.
  // FocusBorders is consulted for the unfocused look too, so the width is the same in both states.
  if (!(frame->FocusBorders() & efRightBorder) && frame->Transparent()) rect.Right -= 2;
  DrawEdges(frame, canvas, rect, focused);
}

void DrawWindowFrameEdges(TControl* control, TdcEditFrame* frame, TCanvas* canvas, bool focused) {
  const TdcEditFrameEnabledSet borders = focused ? frame->FocusBorders() : frame->NonFocusBorders();
  // With no side chosen there is nothing to draw, so DrawEdge is not called with an empty set of
  // sides.
  if (!borders) return;
  DrawEdges(frame, canvas, Rect(0, 0, control->Width(), control->Height()), focused);
}

bool IsEditTransparent(const TControl* control) {
  const TdcEditFrame* frame = GetControlEditFrame(control);
  return frame && frame->Transparent() && frame->IsActive() && !IsDesigning(control);
}

bool ParentIsTransparent(const TControl* control) {
  const auto* panel = control ? dynamic_cast<const TdcCustomTransparentPanel*>(control->Parent()) : nullptr;
  return panel && panel->IsTransparentActive();
}

void InvalidateUnderControl(TControl* control, bool erase) {
  (void)erase;  // Qt always paints the parent's background under a repainted area
  // Each pass updates the level's rectangle in its parent's coordinates and goes on only if that
  // parent is transparent. For an edit on a transparent panel on a form, the first pass updates
  // the edit's place in the panel, the second the whole panel's place in the form, and then the
  // loop stops. QWidget::update only schedules the painting.
  for (TControl* level = control; level && level->Parent(); level = level->Parent()) {
    TWinControl* parent = level->Parent();
    if (parent->HandleAllocated()) parent->Handle()->update(level->BoundsRect().ToQRect());
    if (!ParentIsTransparent(level)) break;
  }
}

void RefreshTransparentControl(TControl* control) {
  InvalidateUnderControl(control, false);
}

TdcEditFrame* GetControlEditFrame(const TControl* control) {
  // The cast matters: a control may publish a "Frame" of another class, and the search then moves
  // on to "EditFrame". The result is null when neither holds a TdcEditFrame.
  if (auto* frame = dynamic_cast<TdcEditFrame*>(GetObjectPropByName(control, QStringLiteral("Frame"))))
    return frame;
  return dynamic_cast<TdcEditFrame*>(GetObjectPropByName(control, QStringLiteral("EditFrame")));
}

TdcButtonEffects* GetControlButtonEffects(const TControl* control) {
  return dynamic_cast<TdcButtonEffects*>(GetObjectPropByName(control, QStringLiteral("ButtonEffects")));
}

bool GetAutoSizeProp(const TControl* control) {
  return GetBoolPropByName(control, QStringLiteral("AutoSize"), false);
}

namespace {

// Runs during static initialisation. The enum and set types come first because the property
// definitions below take their type pointers. The border names are listed in bit order:
// efRightBorder has index 2, and 1 << 2 is its value 0x4. The defaults given here repeat the field
// initialisers in the class, so change both together.
const bool edit_frame_registered = [] {
  const TTypeInfo* edge = RegisterEnumType(
      QStringLiteral("TdcEditFrameEnabledItem"),
      {"efLeftBorder", "efTopBorder", "efRightBorder", "efBottomBorder"});
  const TTypeInfo* edges = RegisterSetType(QStringLiteral("TdcEditFrameEnabledSet"), edge);
  const TTypeInfo* style = RegisterEnumType(
      QStringLiteral("TdcEditFocusStyle"),
      {"efsFrameBox", "efsFrameSunken", "efsFrameRaised", "efsFrameEtched", "efsFrameBump", "efsFrameSingle"});
  // The order of static initialisation across source files is not fixed, so TColor may or may not
  // be registered by now. An existing entry is reused and an alias made only when there is none.
  const TTypeInfo* color = TypeInfoByName(QStringLiteral("TColor"));
  if (!color) color = RegisterAliasType(QStringLiteral("TColor"), tkInteger);
  using F = TdcEditFrame;
  RegisterClassInfo<F, TPersistent>(QStringLiteral("TdcEditFrame"))
      .Property(QStringLiteral("AutoSizeHeightAdjust"), &F::AutoSizeHeightAdjust, &F::SetAutoSizeHeightAdjust, 0)
      .Property(QStringLiteral("Enabled"), &F::Enabled, &F::SetEnabled, false)
      .Property(QStringLiteral("FocusBorders"), edges, &F::FocusBorders, &F::SetFocusBorders,
                TdcEditFrameEnabledSet(efLeftBorder | efTopBorder | efRightBorder | efBottomBorder))
      .Property(QStringLiteral("FocusStyle"), style, &F::FocusStyle, &F::SetFocusStyle, efsFrameBox)
      .Property(QStringLiteral("MouseEnterSameAsFocus"), &F::MouseEnterSameAsFocus,
                &F::SetMouseEnterSameAsFocus, false)
      .Property(QStringLiteral("NonFocusBorders"), edges, &F::NonFocusBorders, &F::SetNonFocusBorders,
                TdcEditFrameEnabledSet(efBottomBorder))
      .Property(QStringLiteral("NonFocusStyle"), style, &F::NonFocusStyle, &F::SetNonFocusStyle, efsFrameBox)
      .Property(QStringLiteral("NonFocusTextOffsetX"), &F::NonFocusTextOffsetX, &F::SetNonFocusTextOffsetX, 0)
      .Property(QStringLiteral("NonFocusTextOffsetY"), &F::NonFocusTextOffsetY, &F::SetNonFocusTextOffsetY, 0)
      .Property(QStringLiteral("Transparent"), &F::Transparent, &F::SetTransparent, false)
      .Property(QStringLiteral("NonFocusTransparentFontColor"), color, &F::NonFocusTransparentFontColor,
                &F::SetNonFocusTransparentFontColor, clNone)
      .Property(QStringLiteral("NonFocusColor"), color, &F::NonFocusColor, &F::SetNonFocusColor, clNone)
      .Property(QStringLiteral("NonFocusFontColor"), color, &F::NonFocusFontColor, &F::SetNonFocusFontColor,
                clNone);
  RegisterClassInfo<TdcButtonEffects, TPersistent>(QStringLiteral("TdcButtonEffects"))
      .Property(QStringLiteral("Transparent"), &TdcButtonEffects::Transparent, &TdcButtonEffects::SetTransparent,
                false)
      .Property(QStringLiteral("Flat"), &TdcButtonEffects::Flat, &TdcButtonEffects::SetFlat, false);
  return true;
}();

}  // namespace

TColor EditFillColor(TControl* control) {
  if (control->Enabled()) return control->Color();
  // The disabled colour is looked up with the control's widget when its window exists. A null
  // widget is passed for a control that has no window, or none yet.
  auto* windowed = dynamic_cast<TWinControl*>(control);
  const QWidget* widget = windowed && windowed->HandleAllocated() ? windowed->Handle() : nullptr;
  return QColorToColor(DisabledEditBackground(widget, control->Color()));
}

void FillEditBackground(TControl* control, TdcEditFrame* frame, TCanvas* canvas, const TRect& rect, bool focused,
                        bool noFill) {
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  // NonFocusColor wins even when noFill is set; noFill only suppresses the ordinary fill. A
  // disabled control skips this branch and gets the disabled background from EditFillColor, unless
  // noFill is set.
  if (control->Enabled() && frame->Enabled() && !focused && frame->NonFocusColor() != clNone)
    brush->SetColor(frame->NonFocusColor());
  else if (!noFill)
    brush->SetColor(EditFillColor(control));
  else
    return;
  canvas->FillRect(rect);
}
