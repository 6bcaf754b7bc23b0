// TCustomPanel painting with the graphics layer's classic edges.
#include "platform/ui/controls/panel.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <utility>

namespace {

// Registers the panel's properties, then implements a container framed by nested rings. Setters
// that alter the frame end in FrameChanged, which realigns the children and repaints. FrameWidth
// adds up the same rings that Paint draws, so a change to one needs the same change in the other,
// or aligned children would overlap the frame or leave a gap.
const bool panel_registered = [] {
  RegisterClassInfo<TCustomPanel, TCustomControl>(QStringLiteral("TCustomPanel"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, taCenter)
      .Property(QStringLiteral("BevelInner"), BevelCutType(), &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, bvNone)
      .Property(QStringLiteral("BevelOuter"), BevelCutType(), &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvRaised)
      .Property(QStringLiteral("BevelWidth"), &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
      .Property(QStringLiteral("BorderStyle"), BorderStyleType(), &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle, bsNone)
      .Property(QStringLiteral("BorderWidth"), &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
      .Property(QStringLiteral("Caption"), &TCustomPanel::Caption, &TCustomPanel::SetCaption);
  RegisterClassInfo<TPanel, TCustomPanel>(QStringLiteral("TPanel"));
  return true;
}();

}  // namespace

namespace {

constexpr int kSingleBorder = 2;  // a sunken client edge

// Takes rect by reference because Frame3D shrinks it by the ring just drawn, leaving the next ring
// to start inside. bvLowered swaps light and shadow; bvSpace draws in the face colour but still
// takes up its width.
void DrawBevel(TCanvas* canvas, TRect& rect, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  TColor top = clBtnHighlight;
  TColor bottom = clBtnShadow;
  if (cut == bvLowered) std::swap(top, bottom);
  if (cut == bvSpace) top = bottom = clBtnFace;
  Frame3D(canvas, rect, top, bottom, width);
}

}  // namespace

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(TControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks |
                                csOpaque | csReplicatable));
  SetBounds(Left(), Top(), 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (value == bevelInner_) return;
  bevelInner_ = value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (value == bevelOuter_) return;
  bevelOuter_ = value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int value) {
  // A width below 1 is ignored, not clamped; bvNone is the way to drop a bevel.
  if (value == bevelWidth_ || value < 1) return;
  bevelWidth_ = value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (value == borderWidth_ || value < 0) return;
  borderWidth_ = value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  FrameChanged();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  // Only the caption moves, so the children need no realignment.
  Invalidate();
}

// With bsSingle, BorderWidth 3 and both bevels at BevelWidth 1, the result is 3 + 2 + 1 + 1 = 7
// pixels a side.
int TCustomPanel::FrameWidth() const {
  int width = borderWidth_;
  if (borderStyle_ == bsSingle) width += kSingleBorder;
  if (bevelOuter_ != bvNone) width += bevelWidth_;
  if (bevelInner_ != bvNone) width += bevelWidth_;
  return width;
}

void TCustomPanel::FrameChanged() {
  Realign();
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  const int frame = FrameWidth();
  InflateRect(rect, -frame, -frame);
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  // The rings go from the outside in, and BF_ADJUST shrinks rect past the edge for the bevel that
  // follows.
  if (borderStyle_ == bsSingle) DrawEdge(canvas, rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  DrawBevel(canvas, rect, bevelOuter_, bevelWidth_);
  Frame3D(canvas, rect, Color(), Color(), borderWidth_);
  DrawBevel(canvas, rect, bevelInner_, bevelWidth_);
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(rect);
  const QString caption = Caption();
  if (caption.isEmpty()) return;
  // A solid brush would fill a box behind the text.
  canvas->Brush()->SetStyle(bsClear);
  // Indexed by alignment_, so the entries must keep the order of TAlignment's values.
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  canvas->DrawText(caption, rect, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | kAlign[alignment_]);
}

void TCustomPanel::CMTextChanged(TMessage& message) {
  TCustomControl::CMTextChanged(message);
  // The caption is part of the painted surface, so new text needs a repaint.
  Invalidate();
}

TPanel::TPanel(TComponent* owner) : TCustomPanel(owner) {}
