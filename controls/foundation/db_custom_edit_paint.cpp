// TdcDBCustomEdit's painting: while the platform's edit would show the wrong
// thing (unfocused with right or centred alignment or a frame, a text that
// cannot be typed into, a copy painted for a grid, the editor of a focused
// family grid) the edit paints itself; otherwise the line edit paints and
// the frame is drawn over it. Also the hover frame and transparency.
//
// No window border lies outside the client area here:
// the line edit draws its style's frame inside its widget, so custom painting
// draws the same frame and works in the area inside it.
#include "controls/foundation/db_custom_edit.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/published_access.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <optional>

namespace {

// Paints on the message's painter, or on the widget inside its paint event,
// and detaches the canvas whatever happens.
class PaintCanvas {
public:
  PaintCanvas(QPainter* given, QWidget* widget) {
    painter_ = given ? given : &own_.emplace(widget);
    canvas_.Attach(painter_);
  }
  ~PaintCanvas() { canvas_.Detach(); }
  TCanvas* Canvas() { return &canvas_; }
  QPainter* Painter() const { return painter_; }

private:
  std::optional<QPainter> own_;
  QPainter* painter_;
  TCanvas canvas_;
};

}  // namespace

struct TdcDBCustomEdit::PaintState {
  QPainter* painter;
  bool givenPainter;  // a grid paints a copy through its own painter
  int cellHeight;     // the grid's cell height; 0: the control's
};

void TdcDBCustomEdit::SetEditRect() {
  TdcCustomMaskEdit::SetEditRect();
  if (auto* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr)
    line->setAlignment((editAlignment_ == eaRightAlignEditing ? Qt::AlignRight : Qt::AlignLeft) |
                       VerticalTextAlignment());
}

bool TdcDBCustomEdit::ParentGridFocused() const {
  return Parent() && Parent()->Focused();
}

bool TdcDBCustomEdit::NeedsCustomPaint() const {
  if (MultiLine()) return false;  // the wrapping text widget paints itself
  const bool framed = Frame()->IsActive();
  return (!focused_ && (EffectiveAlignment() != taLeftJustify || framed)) || !IsTextEditable() ||
         (InheritsFromName(Parent(), QStringLiteral("TdcDBGrid")) && ParentGridFocused()) ||
         (ControlState() & csPaintCopy);
}

void TdcDBCustomEdit::WMPaint(TMessage& message) {
  auto* given = reinterpret_cast<QPainter*>(message.WParam);
  if (!NeedsCustomPaint()) {
    TdcCustomMaskEdit::WMPaint(message);
    if (!Frame()->IsActive() || MultiLine()) return;
    PaintCanvas paint(given, Handle());
    PaintFrame(paint.Canvas());
    return;
  }
  PaintCanvas paint(given, Handle());
  paint.Canvas()->SetFont(Font());
  PaintEdit(paint.Canvas(), PaintState{paint.Painter(), given != nullptr, static_cast<int>(message.LParam)});
}

void TdcDBCustomEdit::PaintEdit(TCanvas* canvas, const PaintState& state) {
  TdcEditFrame* frame = Frame();
  const bool copy = ControlState() & csPaintCopy;
  const bool inGrid = ParentIsGrid(this);
  const bool inFamilyGrid = InheritsFromName(Parent(), QStringLiteral("TdcDBGrid"));
  const bool inInspector = ParentIsDataInspector(this);
  const bool transparent = IsEditTransparent(this);
  const bool framed = frame->IsActive();
  const bool border = BorderStyle() != bsNone;
  const bool gridFocused = inFamilyGrid && ParentGridFocused();
  TRect client = Rect(0, 0, Width(), Height());
  TFont* font = canvas->Font();
  TBrush* brush = canvas->Brush();

  if (!Enabled() && Color() != clGrayText)
    font->SetColor(clGrayText);
  else if (copy && inGrid && state.givenPainter)
    font->SetColor(QColorToColor(state.painter->pen().color()));
  else if (inGrid)
    font->SetColor(Parent()->Font()->Color());

  if (border && inFamilyGrid && !copy) {
    brush->SetColor(clWindowFrame);
    canvas->FrameRect(client);
    InflateRect(client, -1, -1);
  } else if (border) {
    const int width = DrawLineEditFrame(Handle(), canvas, client);
    InflateRect(client, -width, -width);
  }
  FillEditBackground(this, frame, canvas, client, focused_, transparent || (copy && inGrid));

  TRect textRect = client;
  if (GetShowButton() && !(copy && inGrid)) GetEditRect(textRect);
  InflateRect(textRect, -1, -1);

  QString text;
  const TField* field = Field();
  if (copy && field) {
    QString mapped;
    if (GetMappedDisplayText(field->AsString(), mapped))
      text = mapped;
    else
      text = IsMemoField() ? field->AsString() : field->DisplayText();
  } else {
    text = IsMemoField() ? field->AsString() : Text();
  }
  if (!PasswordChar().isNull()) text = QString(text.size(), PasswordChar());

  const bool highlight = !copy && (gridFocused || (!IsTextEditable() && Focused() && !IsDroppedDown()));
  if (highlight) {
    brush->SetColor(clHighlight);
    font->SetColor(clHighlightText);
    if (gridFocused)
      if (const TCalcCellColorsEvent colors = GetOnCalcCellColors(Parent()))
        colors(Parent(), Field(), TGridDrawState(), true, font, brush);
  }

  // A data inspector is a grid too, but its rows keep the one-pixel offset.
  int top = 1;
  if (inGrid && !inInspector)
    top = IsRowLinesFamilyGrid(Parent()) ? 2 : 1;
  else if (!inInspector && (gridFocused || (focused_ && inFamilyGrid)))
    top = border ? 3 : 2;
  int left = top + 1;
  if (inGrid)
    left = 2;
  else if (framed)
    frame->GetTextOffsets(left, top, focused_ || hoverFrame_);

  const TAlignment alignment = EffectiveAlignment();
  const int textWidth = canvas->TextWidth(text);
  if (alignment == taRightJustify) {
    int right = textRect.Right;
    if (copy && inGrid)
      right = client.Right;
    else if (GetShowButton())
      right = GetTextRightEdge() - (frame->Transparent() ? 1 : 0);
    left = right - textWidth - top - 1 - (framed ? frame->NonFocusTextOffsetX() : 0);
  } else if (alignment == taCenter) {
    left = (textRect.Left + textRect.Right - textWidth) / 2;
  }
  int x = copy && !(inGrid && !inInspector) ? left - 1 : left;
  --x;
  int y = PaintedTextY(canvas, textRect, text, top - 1);

  unsigned flags = (WordWrap() ? unsigned(ctfWordWrap) : 0u) | NumberCellFlag(Field());
  if ((copy && inGrid) || (transparent && !focused_)) flags |= ctfNoFill;
  if (inGrid) textRect.Bottom = copy && state.cellHeight != 0 ? textRect.Top + state.cellHeight : client.Bottom;
  if (!focused_ && Enabled()) {  // a disabled field keeps its grey text
    if (transparent && frame->NonFocusTransparentFontColor() != clNone)
      font->SetColor(frame->NonFocusTransparentFontColor());
    else if (frame->Enabled() && frame->NonFocusFontColor() != clNone)
      font->SetColor(frame->NonFocusFontColor());
  }
  if (framed && focused_) {
    const bool oneLine = frame->FocusStyle() == efsFrameBox || frame->FocusStyle() == efsFrameSingle;
    InflateRect(textRect, oneLine ? -1 : -2, oneLine ? -1 : -2);
    x = 1;
    y = 0;
  }
  if (UseOwnerDrawText())
    PaintText(canvas, textRect, x, y, text);
  else
    DrawCellText(canvas, textRect, x, y, text, alignment, flags);

  if (framed) PaintFrame(canvas);
  if (highlight) {
    TRect focusRect;
    GetEditRect(focusRect);
    if (border) {
      ++focusRect.Top;
      --focusRect.Bottom;
      ++focusRect.Left;
    }
    if (!(framed && focused_)) {
      if (inGrid)
        GetEditRect(focusRect);
      else
        --focusRect.Right;
    }
    DrawHighlightFocusRect(canvas, focusRect);
  }
}

void TdcDBCustomEdit::PaintText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text) {
  canvas->TextRect(rect, rect.Left + x, rect.Top + y, text);
}

void TdcDBCustomEdit::PaintFrame(TCanvas* canvas) {
  DrawEditFrameEdges(this, Frame(), canvas, focused_ || hoverFrame_);
}

// --- Hover and transparency ---

void TdcDBCustomEdit::MouseEnter() {
  try {
    if (OnMouseEnter) OnMouseEnter(this);
  } catch (...) {
    return;  // a failing handler ends the step, as it always did
  }
  TdcEditFrame* frame = Frame();
  if (frame->IsActive() && !focused_ && frame->MouseEnterSameAsFocus()) {
    hoverFrame_ = true;
    Invalidate();
  }
}

void TdcDBCustomEdit::MouseLeave() {
  try {
    if (OnMouseLeave) OnMouseLeave(this);
  } catch (...) {
    return;
  }
  TdcEditFrame* frame = Frame();
  if (frame->IsActive() && !focused_ && frame->MouseEnterSameAsFocus()) {
    hoverFrame_ = false;
    if (frame->Transparent()) frame->SetUseTransparentWindowStyle(true);
    Invalidate();
  }
}

void TdcDBCustomEdit::CMMouseEnter(TMessage& message) {
  if (message.LParam != 0) return TdcCustomMaskEdit::CMMouseEnter(message);
  MouseEnter();
}

void TdcDBCustomEdit::CMMouseLeave(TMessage& message) {
  if (message.LParam != 0) return TdcCustomMaskEdit::CMMouseLeave(message);
  if (HandleAllocated() && Handle()->rect().contains(Handle()->mapFromGlobal(QCursor::pos()))) return;
  MouseLeave();
}

void TdcDBCustomEdit::CMTextChanged(TMessage& message) {
  if (IsEditTransparent(this) && !focused_) Frame()->EraseTransparentBackground(false, true);
  TdcCustomMaskEdit::CMTextChanged(message);
}

void TdcDBCustomEdit::WMSetFocus(TMessage& message) {
  // A text that cannot be typed into is painted by the edit itself, caret-less.
  TdcCustomMaskEdit::WMSetFocus(message);
  if (!IsTextEditable()) Invalidate();
}
