// TLabel: text drawn with DrawText, sized to fit unless AutoSize is off.
#include "platform/ui/controls/label.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"

namespace {

// Registers the label's properties during static initialisation, then sizes and paints the text.
// The caption, wrapping and accelerator setters call AdjustBounds before Invalidate, while
// alignment, layout and transparency just repaint. AdjustBounds measures through CanAutoSize,
// which takes its flags from DrawTextFlags as Paint does, so the fitted size agrees with what is
// drawn. The focus control is held by a plain pointer and relies on the free notification to clear
// it.
const bool label_registered = [] {
  RegisterClassInfo<TCustomLabel, TGraphicControl>(QStringLiteral("TCustomLabel"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, taLeftJustify)
      .Property(QStringLiteral("AutoSize"), &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize)
      .Property(QStringLiteral("Caption"), &TCustomLabel::Caption, &TCustomLabel::SetCaption)
      .Property(QStringLiteral("FocusControl"), &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl)
      .Property(QStringLiteral("Layout"), TextLayoutType(), &TCustomLabel::Layout, &TCustomLabel::SetLayout, tlTop)
      .Property(QStringLiteral("ShowAccelChar"), &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true)
      .Property(QStringLiteral("Transparent"), &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false)
      .Property(QStringLiteral("WordWrap"), &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false);
  RegisterClassInfo<TLabel, TCustomLabel>(QStringLiteral("TLabel"));
  return true;
}();

}  // namespace

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
  SetBounds(Left(), Top(), 65, 17);
  // The qualified call passes by this class's own SetAutoSize, so no text is measured while the
  // object is still being built.
  TControl::SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // csOpaque must stay the opposite of transparent_, because Paint fills the background only when
  // the label is not transparent.
  SetControlStyle(value ? ControlStyle() & ~TControlStyle(csOpaque) : ControlStyle() | csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (value == showAccelChar_) return;
  showAccelChar_ = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  if (value == focusControl_) return;
  // The old control's notification is given up before the new one is requested; null is allowed on
  // either side.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = value;
  if (focusControl_) focusControl_->FreeNotification(this);
}

void TCustomLabel::SetAutoSize(bool value) {
  TGraphicControl::SetAutoSize(value);
  AdjustBounds();
}

void TCustomLabel::SetText(const QString& value) {
  if (value == Text()) return;
  // Stored first, because AdjustBounds measures the caption.
  TGraphicControl::SetText(value);
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::Dispatch(TMessage& message) {
  // If the focus control cannot take the focus, the message is not answered here and goes on to
  // the base class.
  if (message.Msg == CM_DIALOGCHAR && focusControl_ && Enabled() && showAccelChar_ &&
      IsAccel(QChar(static_cast<char16_t>(message.WParam)), Caption()) && focusControl_->CanFocus()) {
    focusControl_->SetFocus();
    message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(message);
}

unsigned TCustomLabel::DrawTextFlags() const {
  // Indexed by alignment_, so the order has to follow TAlignment.
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  unsigned flags = DT_EXPANDTABS | kAlign[alignment_];
  if (wordWrap_) flags |= DT_WORDBREAK;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  return flags;
}

namespace {

// An empty caption still takes one line.
QString MeasuredText(const QString& caption, bool showAccelChar) {
  // With accelerators on, a lone '&' draws nothing, so it is measured like an empty caption.
  if (caption.isEmpty() || (showAccelChar && caption == QLatin1String("&"))) return caption + u' ';
  return caption;
}

}  // namespace

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  if (!transparent_) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
  }
  canvas->Brush()->SetStyle(bsClear);
  const unsigned flags = DrawTextFlags();
  const QString text = Caption();
  if (layout_ != tlTop) {
    // DT_CALCRECT writes into its rectangle, so a copy is measured. With a client height of 40 and
    // a text height of 16, spare is 24: tlBottom moves the text down by 24, tlCenter by 12.
    TRect calc = rect;
    canvas->DrawText(MeasuredText(text, showAccelChar_), calc, flags | DT_CALCRECT);
    const int spare = rect.Height() - calc.Height();
    OffsetRect(rect, 0, layout_ == tlBottom ? spare : spare / 2);
  }
  if (Enabled()) {
    canvas->DrawText(text, rect, flags);
    return;
  }
  // The embossed look of disabled text.
  OffsetRect(rect, 1, 1);
  // The highlight goes first, one pixel right and down, so that the shadow text covers it where
  // the two overlap.
  canvas->Font()->SetColor(clBtnHighlight);
  canvas->DrawText(text, rect, flags);
  OffsetRect(rect, -1, -1);
  canvas->Font()->SetColor(clBtnShadow);
  canvas->DrawText(text, rect, flags);
}

bool TCustomLabel::CanAutoSize(int& newWidth, int& newHeight) {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  // When wrapping, the incoming width is the limit for the lines and only the height is worked
  // out; otherwise the rectangle starts empty and grows to the longest line.
  TRect rect = Rect(0, 0, wordWrap_ ? newWidth : 0, 0);
  canvas->DrawText(MeasuredText(Caption(), showAccelChar_), rect, DrawTextFlags() | DT_CALCRECT);
  if (!wordWrap_) newWidth = rect.Width();
  newHeight = rect.Height();
  return true;
}

void TCustomLabel::CMFontChanged(TMessage& message) {
  TGraphicControl::CMFontChanged(message);
  AdjustBounds();
}

// Does nothing while loading or with AutoSize off. For a right-aligned label at Left 100 and Width
// 60 whose text needs 40, left becomes 120 and the right edge stays at 160.
void TCustomLabel::AdjustBounds() {
  if (IsLoading() || !AutoSize()) return;
  int width = Width();
  int height = Height();
  CanAutoSize(width, height);
  // A right-aligned label keeps its right edge.
  const int left = alignment_ == taRightJustify && !wordWrap_ ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

TLabel::TLabel(TComponent* owner) : TCustomLabel(owner) {}
