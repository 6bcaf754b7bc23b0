// TStatusBar painting: each panel a sunken (or raised, or flat) box with
// its text, separated by two pixels, the status bar forms are laid out for.
#include "platform/ui/controls/status_bar.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <algorithm>

namespace {

// Keeps an owned list of panels and paints them as a row of bevelled boxes, or shows one simple
// text in their place. A change to a panel travels through the list to the bar, which repaints
// unless BeginUpdate is holding repaints back. Painting takes each box from PanelRect, draws its
// bevel and hands the rectangle to the text routine or the owner-draw event. The size grip
// reserves space at the right end and is drawn last.
const bool status_bar_registered = [] {
  RegisterClassInfo<TStatusBar, TCustomControl>(QStringLiteral("TStatusBar"))
      .Property(QStringLiteral("SimplePanel"), &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, false)
      .Property(QStringLiteral("SimpleText"), &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
      .Property(QStringLiteral("SizeGrip"), &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip, true);
  return true;
}();

}  // namespace

namespace {

// Also the strip left free above the panels.
constexpr int kPanelGap = 2;
constexpr int kGripWidth = 14;

}  // namespace

// --- TStatusPanel ---

void TStatusPanel::SetText(const QString& value) {
  if (value == text_) return;
  text_ = value;
  Changed();
}

void TStatusPanel::SetWidth(int value) {
  if (value == width_) return;
  width_ = value;
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  if (value == bevel_) return;
  bevel_ = value;
  Changed();
}

// Searched on demand, so inserting and deleting need no renumbering; -1 when the list does not
// hold this panel.
int TStatusPanel::Index() const {
  const auto& panels = bar_->Panels()->panels_;
  for (size_t i = 0; i < panels.size(); ++i)
    if (panels[i].get() == this) return static_cast<int>(i);
  return -1;
}

void TStatusPanel::Assign(TPersistent* source) {
  auto* panel = dynamic_cast<TStatusPanel*>(source);
  if (!panel) {
    TPersistent::Assign(source);
    return;
  }
  // The fields are written directly, not through the setters, so the copy reports one change. bar_
  // is left alone: the panel stays with its own bar.
  text_ = panel->text_;
  width_ = panel->width_;
  alignment_ = panel->alignment_;
  style_ = panel->style_;
  bevel_ = panel->bevel_;
  Changed();
}

void TStatusPanel::Changed() {
  // Goes through the list rather than straight to the bar, so that its update count can hold back
  // the repaint.
  bar_->Panels()->Changed();
}

// --- TStatusPanels ---

TStatusPanels::TStatusPanels(TStatusBar* bar) : bar_(bar) {}

TStatusPanels::~TStatusPanels() = default;

TStatusPanel* TStatusPanels::Items(int index) const {
  CheckListIndex(index, Count() - 1);
  return panels_[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add() {
  return Insert(Count());
}

TStatusPanel* TStatusPanels::Insert(int index) {
  // Out-of-range positions are pulled in: -1 inserts at the front, 9 in a list of three appends.
  index = std::clamp(index, 0, Count());
  // The constructor is private, so std::make_unique could not call it. The list owns the panel;
  // the returned pointer lasts until the panel is deleted or the list cleared.
  auto panel = std::unique_ptr<TStatusPanel>(new TStatusPanel(bar_));
  TStatusPanel* result = panel.get();
  panels_.insert(panels_.begin() + index, std::move(panel));
  Changed();
  return result;
}

void TStatusPanels::Delete(int index) {
  // Called for its range check, which raises before erase can touch the vector.
  Items(index);
  panels_.erase(panels_.begin() + index);
  Changed();
}

void TStatusPanels::Clear() {
  panels_.clear();
  Changed();
}

void TStatusPanels::BeginUpdate() {
  ++updateCount_;
}

void TStatusPanels::EndUpdate() {
  // Calls nest and only the outermost one repaints. A surplus EndUpdate is ignored, so the count
  // never goes negative.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TStatusPanels::Assign(TPersistent* source) {
  auto* panels = dynamic_cast<TStatusPanels*>(source);
  if (!panels) {
    TPersistent::Assign(source);
    return;
  }
  // Clear, Add and the panel's Assign each report a change; the update count merges them into one
  // repaint.
  BeginUpdate();
  Clear();
  for (const auto& panel : panels->panels_) Add()->Assign(panel.get());
  EndUpdate();
}

void TStatusPanels::Changed() {
  if (updateCount_ == 0) bar_->Invalidate();
}

// --- TStatusBar ---

TStatusBar::TStatusBar(TComponent* owner)
    : TCustomControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
  SetControlStyle(TControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque |
                                csAcceptsControls));
  SetBounds(Left(), Top(), 200, 19);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetPanels(TStatusPanels* value) {
  panels_->Assign(value);
}

void TStatusBar::SetSimplePanel(bool value) {
  if (value == simplePanel_) return;
  simplePanel_ = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const QString& value) {
  if (value == simpleText_) return;
  simpleText_ = value;
  // Outside simple mode the text is stored but not visible, so nothing needs repainting.
  if (simplePanel_) Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
  if (value == sizeGrip_) return;
  sizeGrip_ = value;
  Invalidate();
}

// An index out of range raises first. With a client width of 300 and the grip, right is 286;
// panels of 50, 80 and 60 then span 0 to 50, 52 to 132 and 134 to 286. The last ignores its own
// width, and shrinks to zero if the earlier ones have used up the bar.
TRect TStatusBar::PanelRect(int index) const {
  panels_->Items(index);
  const int right = ClientWidth() - (sizeGrip_ ? kGripWidth : 0);
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_->Items(i)->Width() + kPanelGap;
  const bool last = index == panels_->Count() - 1;
  const int width = last ? std::max(right - left, 0) : panels_->Items(index)->Width();
  return Rect(left, kPanelGap, left + width, ClientHeight());
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
  if (OnDrawPanel) OnDrawPanel(this, panel, rect);
}

void DrawStatusPanelText(TCanvas* canvas, TRect rect, const QString& text, TAlignment alignment) {
  // Indexed by TAlignment, so the order must follow that enumeration.
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  InflateRect(rect, -2, 0);
  // A clear brush keeps the text from painting a background over what is already there.
  // DT_NOPREFIX below shows an ampersand as it is instead of underlining the next letter.
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(text, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | kAlign[alignment]);
}

void TStatusBar::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  if (simplePanel_ || panels_->Count() == 0) {
    TRect rect = Rect(0, kPanelGap, client.Right - (sizeGrip_ ? kGripWidth : 0), client.Bottom);
    // BF_ADJUST shrinks rect to the inside of the bevel, so the text stays clear of the edge. A
    // bar with no panels outside simple mode shows just this empty box.
    DrawEdge(canvas, rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (simplePanel_) DrawStatusPanelText(canvas, rect, simpleText_, taLeftJustify);
  } else {
    for (int i = 0; i < panels_->Count(); ++i) {
      TStatusPanel* panel = panels_->Items(i);
      TRect rect = PanelRect(i);
      if (panel->Bevel() != pbNone)
        DrawEdge(canvas, rect, panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                 BF_RECT | BF_ADJUST);
      if (panel->Style() == psOwnerDraw) DrawPanel(panel, rect);
      else DrawStatusPanelText(canvas, rect, panel->Text(), panel->Alignment());
    }
  }
  if (!sizeGrip_) return;
  // Three diagonal grooves in the bottom-right corner.
  for (int offset = 3; offset <= 11; offset += 4) {
    // The offsets are 3, 7 and 11. The shadow line lies one pixel nearer the corner than its
    // highlight, and the pair reads as a groove.
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(client.Right - offset - 1, client.Bottom - 1);
    canvas->LineTo(client.Right - 1, client.Bottom - offset - 1);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(client.Right - offset, client.Bottom - 1);
    canvas->LineTo(client.Right - 1, client.Bottom - offset);
  }
}
