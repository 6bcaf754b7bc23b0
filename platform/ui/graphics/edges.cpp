// Classic edges and frame controls, drawn pixel by pixel in the classic
// palette. Every border is a pair of L-shaped lines: left and top in the
// light colour, right and bottom (with both far corners) in the dark one,
// which is how the classic desktop shaded its raised and sunken parts.
#include "platform/ui/graphics/edges.h"

#include "platform/ui/graphics/canvas.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <algorithm>

namespace {

// Leaves the canvas's brush and background mode as they were.
class BrushScope {
public:
  // The brush is copied by value into saved_, so drawing code may change the canvas's own brush
  // freely until the scope ends. Scopes nest: DrawFrameControl opens one and the DrawEdge calls
  // below it open their own.
  explicit BrushScope(TCanvas* canvas) : canvas_(canvas), bkMode_(canvas->BkMode()) {
    saved_.Assign(canvas->Brush());
  }
  ~BrushScope() {
    canvas_->Brush()->Assign(&saved_);
    canvas_->SetBkMode(bkMode_);
  }
  BrushScope(const BrushScope&) = delete;
  BrushScope& operator=(const BrushScope&) = delete;

private:
  TCanvas* canvas_;
  TBrush saved_;
  int bkMode_;
};

void FillSolid(TCanvas* canvas, const TRect& rect, TColor color) {
  // DrawBorder relies on this test: on a one-pixel-wide or one-pixel-high rectangle some of its
  // strips come out empty and have to be skipped.
  if (IsRectEmpty(rect)) return;
  // The canvas's own brush is changed here and not put back, so a BrushScope must be alive further
  // up the call chain.
  TBrush* brush = canvas->Brush();
  brush->SetBitmap(nullptr);
  brush->SetColor(color);
  brush->SetStyle(bsSolid);
  canvas->FillRect(rect);
}

// One border line on the chosen sides of r, then r shrinks past it.
void DrawBorder(TCanvas* canvas, TRect& r, TColor topLeft, TColor bottomRight, unsigned sides) {
  if (IsRectEmpty(r)) return;
  // The top strip stops one column short and the left strip one row short, leaving those corners
  // to the dark lines. For {0,0,10,10} the top covers x 0 to 8, while the bottom covers x 0 to 9
  // and the right y 0 to 9. A 1 by 1 rectangle gets only bottomRight.
  if (sides & BF_TOP) FillSolid(canvas, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
  if (sides & BF_LEFT) FillSolid(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
  if (sides & BF_BOTTOM) FillSolid(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
  if (sides & BF_RIGHT) FillSolid(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
  // Only drawn sides move in, and only after all four fills have read r. The next call with the
  // same r therefore draws its ring directly inside this one.
  if (sides & BF_LEFT) ++r.Left;
  if (sides & BF_TOP) ++r.Top;
  if (sides & BF_RIGHT) --r.Right;
  if (sides & BF_BOTTOM) --r.Bottom;
}

struct BorderColors {
  TColor topLeft;
  TColor bottomRight;
};

BorderColors OuterColors(unsigned edge, unsigned flags) {
  // BF_MONO wins over BF_FLAT, and both win over the edge kind. BF_SOFT swaps the top-left colours
  // of the two rings: a raised edge normally has cl3DLight outside and clBtnHighlight inside, and
  // a soft one has them the other way round.
  if (flags & BF_MONO) return {clWindowFrame, clWindowFrame};
  if (flags & BF_FLAT) return {clBtnShadow, clBtnShadow};
  if (edge & BDR_RAISEDOUTER) return {(flags & BF_SOFT) ? clBtnHighlight : cl3DLight, cl3DDkShadow};
  return {(flags & BF_SOFT) ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
}

BorderColors InnerColors(unsigned edge, unsigned flags) {
  // In the mono and flat styles the inner ring takes the face colour, so just the outer ring shows
  // as a line, yet the edge still takes up its full width.
  if (flags & (BF_MONO | BF_FLAT)) return {clBtnFace, clBtnFace};
  if (edge & BDR_RAISEDINNER) return {(flags & BF_SOFT) ? cl3DLight : clBtnHighlight, clBtnShadow};
  return {(flags & BF_SOFT) ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

// A small picture drawn from a character map: each letter is a colour.
struct PixelArt {
  // The rows carry no count of their own, so height must match the array; each row ends at its
  // terminating zero.
  const char* const* rows;
  int height;
};

constexpr const char* kRadioRows[] = {
    "....SSSS....", "..SSDDDDSS..", ".SDDWWWWDDH.", ".SDWWWWWWLH.",
    "SDWWWWWWWWLH", "SDWWWWWWWWLH", "SDWWWWWWWWLH", "SDWWWWWWWWLH",
    ".SDWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
};
constexpr const char* kRadioDotRows[] = {
    "............", "............", "............", "............",
    ".....XX.....", "....XXXX....", "....XXXX....", ".....XX.....",
    "............", "............", "............", "............",
};
constexpr const char* kCheckRows[] = {
    "......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X....",
};

// Each call paints one letter, so a picture needs one pass per colour, and characters that no pass
// asks for leave the canvas untouched.
void DrawPixelArt(TCanvas* canvas, int x, int y, const PixelArt& art, char letter, TColor color) {
  for (int row = 0; row < art.height; ++row) {
    const char* line = art.rows[row];
    for (int col = 0; line[col]; ++col) {
      if (line[col] != letter) continue;
      // A run of equal letters becomes a single fill. In "SDWWWWWWWWLH" the letter W starts at col
      // 2 and end reaches 9, which fills x+2 up to but not including x+10; the scan then resumes
      // at col 10. The terminating zero stops a run at the end of the row.
      int end = col;
      while (line[end + 1] == letter) ++end;
      FillSolid(canvas, {x + col, y + row, x + end + 1, y + row + 1}, color);
      col = end;
    }
  }
}

// The face of a push button; rect becomes the area inside its edge.
void DrawButtonFace(TCanvas* canvas, TRect& rect, unsigned state) {
  const unsigned flat = (state & DFCS_FLAT) ? BF_FLAT : 0;
  const unsigned mono = (state & DFCS_MONO) ? BF_MONO : 0;
  if (state & DFCS_PUSHED) {
    // A pressed classic button: a dark frame around a flat shadow line.
    DrawEdge(canvas, rect, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN,
             BF_RECT | BF_MIDDLE | BF_ADJUST | flat | mono | (flat ? 0 : BF_SOFT));
  } else {
    // A flat button at rest asks for the inner ring alone, which InnerColors paints in the face
    // colour, so no line shows. Pressing it switches to the outer ring, which is visible. Both are
    // one pixel wide, so the area inside stays the same size.
    DrawEdge(canvas, rect, flat ? BDR_RAISEDINNER : EDGE_RAISED,
             BF_RECT | BF_MIDDLE | BF_ADJUST | flat | mono);
  }
}

void DrawCheckBox(TCanvas* canvas, const TRect& rect, unsigned state) {
  constexpr int kSize = 13;
  // The box sits at the left edge and is centred vertically: in a height of 20 it starts (20 - 13)
  // / 2 = 3 pixels down. A rectangle lower than 13 pixels is overdrawn, because nothing here clips
  // the box.
  TRect box = Bounds(rect.Left, rect.Top + (rect.Height() - kSize) / 2, kSize, kSize);
  // A three-state check shows its mark in grey on the face colour.
  const bool threeState = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  // Pressing greys the field just as disabling does, but the mark's colour below tests
  // DFCS_INACTIVE alone, so a pressed, enabled box keeps its normal mark.
  const bool inactive = state & (DFCS_INACTIVE | DFCS_PUSHED);
  // Both branches leave box as the area inside the border: 11 pixels square after the single flat
  // line, 9 after the two sunken rings.
  if (state & (DFCS_FLAT | DFCS_MONO))
    DrawBorder(canvas, box, clBtnShadow, clBtnShadow, BF_RECT);
  else
    DrawEdge(canvas, box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillSolid(canvas, box, inactive || threeState ? clBtnFace : clWindow);
  if (state & DFCS_CHECKED) {
    DrawPixelArt(canvas, box.Left + 2, box.Top + 2, {kCheckRows, 7}, 'X',
                 (state & DFCS_INACTIVE) || threeState ? clGrayText : clWindowText);
  }
}

void DrawRadio(TCanvas* canvas, const TRect& rect, unsigned state) {
  constexpr int kSize = 12;
  const int x = rect.Left;
  const int y = rect.Top + (rect.Height() - kSize) / 2;
  const PixelArt art{kRadioRows, kSize};
  const bool flat = state & (DFCS_FLAT | DFCS_MONO);
  // S and H form the outer ring, D and L the inner one, and W the field. The flat style gives S
  // and H the same colour, which turns the shaded outer ring into a plain circle.
  DrawPixelArt(canvas, x, y, art, 'S', clBtnShadow);
  DrawPixelArt(canvas, x, y, art, 'H', flat ? clBtnShadow : clBtnHighlight);
  DrawPixelArt(canvas, x, y, art, 'D', flat ? clWindow : cl3DDkShadow);
  DrawPixelArt(canvas, x, y, art, 'L', flat ? clWindow : cl3DLight);
  const bool inactive = state & (DFCS_INACTIVE | DFCS_PUSHED);
  DrawPixelArt(canvas, x, y, art, 'W', inactive ? clBtnFace : clWindow);
  if (state & DFCS_CHECKED) {
    // The dot's map has the same 12 by 12 grid as the circle, so drawing it at the same x and y
    // centres it.
    DrawPixelArt(canvas, x, y, {kRadioDotRows, kSize}, 'X',
                 (state & DFCS_INACTIVE) ? clGrayText : clWindowText);
  }
}

enum class ArrowDirection { Up, Down, Left, Right };

// A solid triangle of size rows centred in rect, pointing one way.
void DrawArrow(TCanvas* canvas, const TRect& rect, ArrowDirection direction, TColor color) {
  // A 16-pixel button shows the classic arrow of four rows, seven pixels wide.
  const int size = std::max(2, (std::min(rect.Width(), rect.Height()) + 1) / 4);
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  const int cx = (rect.Left + rect.Right) / 2;
  const int cy = (rect.Top + rect.Bottom) / 2;
  // Rows run from base to tip. In a 16 by 16 rectangle at the origin, size is 4 and cx and cy are
  // 8: pointing down, row 0 fills x 5 to 11 at y 6, and row 3 fills the single pixel x 8 at y 9.
  for (int i = 0; i < size; ++i) {
    // Row i from the arrow's base, which is 2*size-1 pixels long.
    const int half = size - 1 - i;
    const int along = (direction == ArrowDirection::Down || direction == ArrowDirection::Right)
                          ? i - size / 2
                          : size / 2 - i;
    if (vertical)
      FillSolid(canvas, {cx - half, cy + along, cx + half + 1, cy + along + 1}, color);
    else
      FillSolid(canvas, {cx + along, cy - half, cx + along + 1, cy + half + 1}, color);
  }
}

// Glyphs of the inactive state are embossed: white one pixel down-right, grey on top.
template <class Paint>
void DrawGlyph(unsigned state, Paint paint) {
  if (state & DFCS_INACTIVE) {
    // The highlight has to come first, so that the shadow copy covers it where the two overlap.
    paint(1, clBtnHighlight);
    paint(0, clBtnShadow);
  } else {
    paint(0, clBtnText);
  }
}

void DrawScrollButton(TCanvas* canvas, TRect rect, unsigned state) {
  // Drawing the face shrinks rect, while the arrow is sized and centred on the full button, so the
  // original is kept.
  const TRect whole = rect;
  if ((state & DFCS_PUSHED) && !(state & DFCS_FLAT)) {
    // A pressed arrow button keeps a plain shadow frame, as scroll bars showed it.
    DrawEdge(canvas, rect, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
  } else {
    DrawButtonFace(canvas, rect, state);
  }
  ArrowDirection direction = ArrowDirection::Down;
  // The low four bits name the part. DFCS_SCROLLDOWN and DFCS_SCROLLCOMBOBOX have no case of their
  // own and keep the down arrow set above.
  switch (state & 0xF) {
    case DFCS_SCROLLUP: direction = ArrowDirection::Up; break;
    case DFCS_SCROLLLEFT: direction = ArrowDirection::Left; break;
    case DFCS_SCROLLRIGHT: direction = ArrowDirection::Right; break;
    default: break;
  }
  const int shift = (state & DFCS_PUSHED) && !(state & DFCS_FLAT) ? 1 : 0;
  DrawGlyph(state, [&](int offset, TColor color) {
    TRect at = whole;
    OffsetRect(at, shift + offset, shift + offset);
    DrawArrow(canvas, at, direction, color);
  });
}

void DrawCaptionButton(TCanvas* canvas, TRect rect, unsigned state) {
  DrawButtonFace(canvas, rect, state);
  const int shift = (state & DFCS_PUSHED) ? 1 : 0;
  // A 16 by 14 caption button carries an 8-pixel glyph.
  const int size = std::max(4, std::min(rect.Width(), rect.Height()) - 2) & ~1;
  const int left = rect.Left + (rect.Width() - size) / 2 + shift;
  const int top = rect.Top + (rect.Height() - size) / 2 + shift;
  DrawGlyph(state, [&](int o, TColor color) {
    const int x = left + o;
    const int y = top + o;
    switch (state & 0xF) {
      case DFCS_CAPTIONMIN:
        FillSolid(canvas, {x + 1, y + size - 2, x + size * 3 / 4 + 1, y + size}, color);
        break;
      case DFCS_CAPTIONMAX: {
        // DrawBorder shrinks the rectangle it is given, so it gets a local one; the two-row fill
        // makes the title bar thicker than the other sides.
        TRect box{x, y, x + size, y + size};
        FillSolid(canvas, {x, y, x + size, y + 2}, color);
        DrawBorder(canvas, box, color, color, BF_RECT);
        break;
      }
      case DFCS_CAPTIONRESTORE: {
        // With size 8, small is 5: the back window covers x+3 to x+7 at the top and the front one
        // x to x+4 at the bottom.
        const int small = size * 2 / 3;
        TRect back{x + size - small, y, x + size, y + small};
        FillSolid(canvas, {back.Left, back.Top, back.Right, back.Top + 2}, color);
        DrawBorder(canvas, back, color, color, BF_RECT);
        TRect front{x, y + size - small, x + small, y + size};
        // Filling the front window with the face colour hides the part of the back window's
        // outline that lies behind it.
        FillSolid(canvas, front, clBtnFace);
        FillSolid(canvas, {front.Left, front.Top, front.Right, front.Top + 2}, color);
        DrawBorder(canvas, front, color, color, BF_RECT);
        break;
      }
      default:  // close: a cross two pixels thick
        // Each row adds two runs of two pixels that approach and then cross. With size 8, row 0
        // covers columns 0-1 and 6-7, and in row 3 both cover 3-4.
        for (int i = 0; i < size; ++i) {
          FillSolid(canvas, {x + i, y + i, x + i + 2, y + i + 1}, color);
          FillSolid(canvas, {x + size - i - 2, y + i, x + size - i, y + i + 1}, color);
        }
        break;
    }
  });
}

}  // namespace

bool DrawEdge(TCanvas* canvas, TRect& rect, unsigned edge, unsigned flags) {
  if (!canvas) return false;
  BrushScope scope(canvas);
  // The rings are drawn on a copy, so the caller's rect changes only with BF_ADJUST. EDGE_RAISED
  // on all sides of {0,0,16,14} leaves {2,2,14,12}.
  TRect inside = rect;
  const unsigned sides = flags & BF_RECT;
  if (edge & BDR_OUTER) {
    const BorderColors c = OuterColors(edge, flags);
    DrawBorder(canvas, inside, c.topLeft, c.bottomRight, sides);
  }
  if (edge & BDR_INNER) {
    const BorderColors c = InnerColors(edge, flags);
    DrawBorder(canvas, inside, c.topLeft, c.bottomRight, sides);
  }
  if (flags & BF_MIDDLE) FillSolid(canvas, inside, (flags & BF_MONO) ? clWindow : clBtnFace);
  if (flags & BF_ADJUST) rect = inside;
  return true;
}

bool DrawFrameControl(TCanvas* canvas, TRect& rect, unsigned kind, unsigned state) {
  if (!canvas) return false;
  BrushScope scope(canvas);
  switch (kind) {
    case DFC_BUTTON:
      // The push bit is tested before the radio bit, and whatever has neither, DFCS_BUTTON3STATE
      // included, is drawn as a check box.
      if (state & DFCS_BUTTONPUSH) {
        TRect face = rect;
        DrawButtonFace(canvas, face, state);
        if (state & DFCS_ADJUSTRECT) rect = face;
      } else if (state & DFCS_BUTTONRADIO) {
        DrawRadio(canvas, rect, state);
      } else {
        DrawCheckBox(canvas, rect, state);
      }
      return true;
    case DFC_SCROLL: DrawScrollButton(canvas, rect, state); return true;
    case DFC_CAPTION: DrawCaptionButton(canvas, rect, state); return true;
    default: return false;
  }
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  if (!canvas) return;
  BrushScope scope(canvas);
  // Each pass draws inside the previous one. Once rect is empty DrawBorder returns early and the
  // shrinking stops: {0,0,3,3} with width 5 ends as {2,2,1,1} after two passes.
  for (int i = 0; i < width; ++i) DrawBorder(canvas, rect, topColor, bottomColor, BF_RECT);
}

void GradientFillRect(TCanvas* canvas, const TRect& rect, TColor startColor, TColor endColor,
                      TGradientDirection direction) {
  if (!canvas || IsRectEmpty(rect)) return;
  const QRect area = rect.ToQRect();
  // QRect's corners are inclusive, so the blend ends at the last column or row: for Left 0 and
  // Right 100 the end colour is reached at x 99.
  QLinearGradient gradient(area.topLeft(), direction == gdHorizontal ? area.topRight() : area.bottomLeft());
  gradient.setColorAt(0, ColorToQColor(startColor));
  gradient.setColorAt(1, ColorToQColor(endColor));
  QPainter* p = canvas->Handle();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(area, gradient);
}
