// The date/time picker's button and painting: the button host at the right
// edge, the glyph rule of the button, the text rectangle, and the picker's
// own painting of its text while it is not being edited.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"
#include "controls/edit/combo_button.h"
#include "controls/edit/drop_down_button.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <optional>

// --- Button ---

void TdcDBCustomDateTimePicker::CreateButton() {
  // The drawing callback goes through DrawButton, which hands the call back to DrawFace with
  // focused_ added; a false result there leaves the button to paint itself. LayoutButton must
  // follow the assignment, because it returns at once while button_ is null.
  button_ = std::make_unique<TdcDropDownButton>(
      this, cbsDownArrow, [this](TCanvas* canvas, const TRect& rect) { return DrawButton(canvas, rect); },
      [this] { ButtonClicked(); });
  LayoutButton();
}

TBitmap* TdcDBCustomDateTimePicker::ButtonGlyph() const { return button_->Button()->Glyph(); }

void TdcDBCustomDateTimePicker::SetButtonGlyph(TBitmap* value) {
  button_->Button()->SetGlyph(value);
  button_->Invalidate();
}

TdcComboButtonStyle TdcDBCustomDateTimePicker::ButtonStyle() const { return button_->Style(); }
void TdcDBCustomDateTimePicker::SetButtonStyle(TdcComboButtonStyle value) { button_->SetStyle(value); }
TdcButtonEffects* TdcDBCustomDateTimePicker::ButtonEffects() const { return button_->Effects(); }
TdcComboButton* TdcDBCustomDateTimePicker::Button() const { return button_->Button(); }
TWinControl* TdcDBCustomDateTimePicker::ButtonHost() const { return button_->Host(); }

bool TdcDBCustomDateTimePicker::DrawButton(TCanvas* canvas, const TRect& rect) {
  return button_->DrawFace(canvas, rect, focused_);
}

// --- Layout ---

int TdcDBCustomDateTimePicker::DefaultButtonWidth() const {
  return std::max(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 15);
}

// Zero or a negative width is stored as given and makes ButtonHostBounds fall back to
// DefaultButtonWidth.
void TdcDBCustomDateTimePicker::SetButtonWidth(int value) {
  buttonWidth_ = value;
  LayoutButton();
}

bool TdcDBCustomDateTimePicker::ButtonShowing() const { return showButton_ && !IsTimeOnly(); }

void TdcDBCustomDateTimePicker::SetShowButton(bool value) {
  showButton_ = value;
  LayoutButton();
  Invalidate();
}

// The line edit draws its border inside the widget; the host sits inside it.
int TdcDBCustomDateTimePicker::BorderWidth() const {
  // An active frame counts as one pixel, whatever the border style says.
  if (Frame()->IsActive()) return 1;
  return BorderStyle() == bsNone ? 0 : 2;
}

TRect TdcDBCustomDateTimePicker::ButtonHostBounds() const {
  const int width = buttonWidth_ > 0 ? buttonWidth_ : DefaultButtonWidth();
  const int border = BorderWidth();
  // A picker 120 wide and 21 high, with border 2 and button width 17, puts the host at left 101,
  // top 2, 17 wide and 17 high. The max keeps the height from going negative in a picker lower
  // than its two borders.
  return Bounds(Width() - border - width, border, width, std::max(0, Height() - 2 * border));
}

void TdcDBCustomDateTimePicker::LayoutButton() {
  // The setters and WMSize can run while there is no button yet. Further down, the host is placed
  // before SetEditRect, which takes the text margin from the host's width.
  if (!button_) return;
  button_->Place(ButtonHostBounds());
  ButtonHost()->SetVisible(ButtonShowing());
  SetEditRect();
}

void TdcDBCustomDateTimePicker::SetEditRect() {
  TdcCustomMaskEdit::SetEditRect();
  auto* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
  if (!line || !button_) return;
  // Placed like the text the picker paints while unfocused.
  line->setAlignment(Qt::AlignLeft | VerticalTextAlignment());
  QMargins margins = line->textMargins();
  // The extra pixel matches buttonLeft in PaintText, so both ways of showing the text keep one
  // pixel free before the host: a host 17 wide gives a margin of 18.
  margins.setRight(ButtonShowing() ? ButtonHost()->Width() + 1 : 0);
  line->setTextMargins(margins);
}

void TdcDBCustomDateTimePicker::WMSize(TMessage& message) {
  TdcCustomMaskEdit::WMSize(message);
  LayoutButton();
}

void TdcDBCustomDateTimePicker::Invalidate() {
  TdcCustomMaskEdit::Invalidate();
  if (button_) button_->Invalidate();
}

void TdcDBCustomDateTimePicker::SetEnabled(bool value) {
  TdcCustomMaskEdit::SetEnabled(value);
  if (button_) button_->SetEnabled(value);
}

// --- Painting ---

void TdcDBCustomDateTimePicker::WMPaint(TMessage& message) {
  // A new border, frame or kind moves or hides the button.
  if (button_ && (ButtonHost()->Visible() != ButtonShowing() || ButtonHost()->BoundsRect() != ButtonHostBounds()))
    LayoutButton();
  auto* given = reinterpret_cast<QPainter*>(message.WParam);
  // While focused, the line edit shows the text and just the frame edges are added on top of it. A
  // paint copy takes the picker's own painting even with the focus, as it shows the field's value
  // and not the text being edited.
  const bool ownText = !focused_ || (ControlState() & csPaintCopy);
  if (!ownText) {
    TdcCustomMaskEdit::WMPaint(message);
    if (!Frame()->IsActive()) return;
    QPainter painter(Handle());
    TCanvas canvas;
    canvas.Attach(&painter);
    DrawEditFrameEdges(this, Frame(), &canvas, true);
    canvas.Detach();
    return;
  }
  // A painter on the widget is opened only if the message brought none. The optional lives to the
  // end of the method, so the painter outlasts the canvas attached to it.
  std::optional<QPainter> own;
  QPainter* painter = given ? given : &own.emplace(Handle());
  TCanvas canvas;
  canvas.Attach(painter);
  canvas.SetFont(Font());
  PaintText(&canvas);
  canvas.Detach();
}

QString TdcDBCustomDateTimePicker::PaintedText() const {
  const TField* field = Field();
  // A paint copy shows the field's present value, ignoring value_ and Modified. Otherwise value_
  // counts when there is no field or the user has changed it; an unmodified picker follows the
  // field, with 0 standing for null.
  if ((ControlState() & csPaintCopy) && field) return DisplayText(field->AsDateTime());
  if (!field || Modified()) return DisplayText(value_);
  if (field->IsNull() || value_ != 0) return DisplayText(field->IsNull() ? 0 : field->AsDateTime());
  return FormatValue(0);
}

void TdcDBCustomDateTimePicker::PaintText(TCanvas* canvas) {
  TdcEditFrame* frame = Frame();
  const bool copyInGrid = (ControlState() & csPaintCopy) && ParentIsGrid(this);
  const bool transparent = IsEditTransparent(this);
  const bool framed = frame->IsActive();
  TRect client = ClientRect();
  TFont* font = canvas->Font();
  TBrush* brush = canvas->Brush();

  // Grey text on a clGrayText background would vanish, so that case keeps its colour or, in a
  // grid, takes the grid's font colour.
  if (!Enabled() && Color() != clGrayText)
    font->SetColor(clGrayText);
  else if (ParentIsGrid(this))
    font->SetColor(Parent()->Font()->Color());

  if (BorderStyle() != bsNone && !framed) {
    const int width = DrawLineEditFrame(Handle(), canvas, client);
    InflateRect(client, -width, -width);
  }
  FillEditBackground(this, frame, canvas, client, focused_, transparent || copyInGrid);

  int top = ParentIsGrid(this) && IsRowLinesFamilyGrid(Parent()) ? 2 : 1;
  int left = ParentIsGrid(this) ? 2 : top;
  if (!ParentIsGrid(this) && framed) frame->GetTextOffsets(left, top, focused_);
  const QString text = PaintedText();
  const int textWidth = canvas->TextWidth(text);
  // One pixel is kept free before the button; with the button hidden the text may run to the
  // client edge.
  const int buttonLeft = ButtonShowing() ? ButtonHost()->Left() - 1 : client.Right;
  // The alignment is worked out here as a left offset, which is why DrawCellText is later told
  // taLeftJustify. With buttonLeft 100, a text 60 wide, top 1 and no frame, right alignment gives
  // 39. Centred in a client from 2 to 118 with a 17 pixel button, the same text gets (2 + 118 - 17
  // - 60) / 2 = 21.
  if (fieldAlignment_ == taRightJustify)
    left = buttonLeft - textWidth - top - (framed ? frame->NonFocusTextOffsetX() : 0);
  else if (fieldAlignment_ == taCenter)
    left = (client.Left + client.Right - (ButtonShowing() ? ButtonHost()->Width() : 0) - textWidth) / 2;

  if (!focused_ && Enabled()) {  // a disabled field keeps its grey text
    if (transparent && frame->NonFocusTransparentFontColor() != clNone)
      font->SetColor(frame->NonFocusTransparentFontColor());
    else if (frame->Enabled() && frame->NonFocusFontColor() != clNone)
      font->SetColor(frame->NonFocusFontColor());
  }
  TRect textRect = client;
  textRect.Right = std::min(textRect.Right, buttonLeft);
  InflateRect(textRect, -1, -1);
  // ctfNoFill keeps the background already drawn by FillEditBackground or showing through; without
  // it the cell drawing would cover it with the brush colour.
  const unsigned flags = copyInGrid || (transparent && !focused_) ? unsigned(ctfNoFill) : 0u;
  brush->SetColor(EditFillColor(this));
  DrawCellText(canvas, textRect, left - 1, PaintedTextY(canvas, textRect, text, top - 1), text, taLeftJustify, flags);
  // The edges come last, so the text cell cannot paint over them.
  if (framed) DrawEditFrameEdges(this, frame, canvas, focused_ || hoverFrame_);
}

// --- Hover ---

void TdcDBCustomDateTimePicker::Hover(bool inside) {
  try {
    const TNotifyEvent& event = inside ? OnMouseEnter : OnMouseLeave;
    if (event) event(this);
  } catch (...) {
    return;  // a failing handler ends the reaction
  }
  TdcEditFrame* frame = Frame();
  // The frame reacts to the mouse only if it is active, the picker is unfocused and the frame is
  // set to look the same under the mouse as with the focus.
  if (!frame->IsActive() || focused_ || !frame->MouseEnterSameAsFocus()) return;
  hoverFrame_ = inside;
  Invalidate();
}

void TdcDBCustomDateTimePicker::CMMouseEnter(TMessage& message) {
  if (message.LParam != 0) return TdcCustomMaskEdit::CMMouseEnter(message);
  Hover(true);
}

void TdcDBCustomDateTimePicker::CMMouseLeave(TMessage& message) {
  if (message.LParam != 0) return TdcCustomMaskEdit::CMMouseLeave(message);
  // Moving onto the button is no leaving.
  if (HandleAllocated() && Handle()->rect().contains(Handle()->mapFromGlobal(QCursor::pos()))) return;
  Hover(false);
}
