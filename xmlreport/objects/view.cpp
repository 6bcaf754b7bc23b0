// Views: the frame, the drawing pipeline (setup, background, frame and
// shadow), data binding, bracket expansion of tag and hyperlink texts, and
// the shapes and lines drawn on it.
#include "xmlreport/objects/view.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/report_calc.h"
#include "xmlreport/xml/xml_document.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Compares with a tolerance, so that a rounding difference does not get written as a change: 1 and
// 1.00005 count as equal.
bool FloatsDiffer(double a, double b) { return std::fabs(a - b) > 0.0001; }


// A double frame also gets a solid pen, since PaintSide makes it out of separate solid strokes.
TPenStyle PenStyleOf(TxrFrameStyle style) {
  switch (style) {
    case fsDash: return psDash;
    case fsDot: return psDot;
    case fsDashDot: return psDashDot;
    case fsDashDotDot: return psDashDotDot;
    default: return psSolid;
  }
}

QString ExpandBrackets(TxrComponent* object, const QString& text) {
  // Text without a bracket never reaches ReportCalc, so plain tags and links work even when no
  // calculator is installed.
  if (!text.contains(u'[')) return text;
  return ExpandDelimited(text, QStringLiteral("["), QStringLiteral("]"),
                         [object](const QString& expression) { return ReportCalc(object, expression).AsString(); });
}

template <class V>
void RegisterViewProperties(TClassBuilder<V>& builder) {
  builder.Property(QStringLiteral("Align"), TxrAlignType(), Get(&V::Align), Set(&V::Align), baNone)
      .Property(QStringLiteral("Cursor"), Get(&V::Cursor), Set(&V::Cursor), 0)
      .Property(QStringLiteral("Printable"), Get(&V::Printable), Set(&V::Printable), true)
      .Property(QStringLiteral("ShiftMode"), TxrShiftModeType(), Get(&V::ShiftMode), Set(&V::ShiftMode), smAlways)
      .Property(QStringLiteral("TagStr"), Get(&V::TagStr), Set(&V::TagStr))
      .Property(QStringLiteral("URL"), Get(&V::URL), Set(&V::URL))
      .Property(QStringLiteral("Left"), &TxrComponent::Left, CheckedCoordinate<&TxrComponent::WriteLeft>(u"Left"))
      .Property(QStringLiteral("Top"), &TxrComponent::Top, CheckedCoordinate<&TxrComponent::WriteTop>(u"Top"))
      .Property(QStringLiteral("Width"), &TxrComponent::Width, CheckedCoordinate<&TxrComponent::WriteWidth>(u"Width"))
      .Property(QStringLiteral("Height"), &TxrComponent::Height,
                CheckedCoordinate<&TxrComponent::WriteHeight>(u"Height"))
      .Property(QStringLiteral("GroupIndex"), &TxrComponent::GroupIndex, &TxrComponent::SetGroupIndex, 0)
      .Property(QStringLiteral("Restrictions"), TxrRestrictionsType(), &TxrComponent::Restrictions,
                &TxrComponent::SetRestrictions, TxrRestrictions())
      .Property(QStringLiteral("Visible"), &TxrComponent::Visible, &TxrComponent::WriteVisible, true)
      .Property(QStringLiteral("OnAfterData"), Get(&V::OnAfterData), Set(&V::OnAfterData))
      .Property(QStringLiteral("OnAfterPrint"), Get(&V::OnAfterPrint), Set(&V::OnAfterPrint))
      .Property(QStringLiteral("OnBeforePrint"), Get(&V::OnBeforePrint), Set(&V::OnBeforePrint))
      .Property(QStringLiteral("OnPreviewClick"), Get(&V::OnPreviewClick), Set(&V::OnPreviewClick));
}

const bool view_registered = [] {
  using F = TxrFrame;
  // ShadowWidth and Width have a test in place of a default value: a shadow of 4 and a line of 1
  // are left out of the stored report.
  RegisterClassInfo<F, TPersistent>(QStringLiteral("TxrFrame"))
      .Property(QStringLiteral("Color"), TColorTypeInfo(), Get(&F::Color), Set(&F::Color), 0)
      .Property(QStringLiteral("DropShadow"), Get(&F::DropShadow), Set(&F::DropShadow), false)
      .Property(QStringLiteral("ShadowColor"), TColorTypeInfo(), Get(&F::ShadowColor), Set(&F::ShadowColor), 0)
      .Property(QStringLiteral("ShadowWidth"), Get(&F::ShadowWidth), Set(&F::ShadowWidth))
      .Stored([](const F* frame) { return frame->ShadowWidth != 4; })
      .Property(QStringLiteral("Style"), TxrFrameStyleType(), Get(&F::Style), Set(&F::Style), fsSolid)
      .Property(QStringLiteral("Typ"), TxrFrameTypesType(), Get(&F::Typ), Set(&F::Typ), TxrFrameTypes())
      .Property(QStringLiteral("Width"), Get(&F::Width), Set(&F::Width))
      .Stored([](const F* frame) { return frame->Width != 1; });
  // The builder is kept in a variable so that the helper can add the common properties to it.
  // Frame and Color are not among them; the classes below that offer them register them
  // themselves.
  auto view = RegisterClassInfo<TxrView, TxrReportComponent>(QStringLiteral("TxrView"));
  RegisterViewProperties(view);
  using St = TxrStretcheable;
  RegisterClassInfo<St, TxrView>(QStringLiteral("TxrStretcheable"))
      .Property(QStringLiteral("StretchMode"), TxrStretchModeType(), Get(&St::StretchMode), Set(&St::StretchMode),
                smDontStretch);
  using S = TxrShapeView;
  RegisterClassInfo<S, TxrView>(QStringLiteral("TxrShapeView"))
      .Property(QStringLiteral("BrushStyle"), TxrBrushStyleType(), Get(&S::BrushStyle), Set(&S::BrushStyle), bsSolid)
      .Property(QStringLiteral("Color"), TColorTypeInfo(), Get(&S::Color), Set(&S::Color), clNone)
      .Property(QStringLiteral("Frame"), &S::Frame, &S::SetFrame)
      .Property(QStringLiteral("Shape"),
                RegisterEnumType(QStringLiteral("TxrShapeKind"),
                                 {QStringLiteral("skRectangle"), QStringLiteral("skRoundRectangle"),
                                  QStringLiteral("skEllipse"), QStringLiteral("skTriangle"), QStringLiteral("skDiamond"),
                                  QStringLiteral("skDiagonal1"), QStringLiteral("skDiagonal2")}),
                Get(&S::Shape), Set(&S::Shape), skRectangle);
  using L = TxrCustomLineView;
  // Registered without properties of its own, but it has to be known as the base of TxrLineView,
  // which publishes the Frame and Diagonal members inherited from it.
  RegisterClassInfo<L, TxrStretcheable>(QStringLiteral("TxrCustomLineView"));
  RegisterClassInfo<TxrLineView, L>(QStringLiteral("TxrLineView"))
      .Property(QStringLiteral("Frame"), &L::Frame, &L::SetFrame)
      .Property(QStringLiteral("Diagonal"), Get(&L::Diagonal), Set(&L::Diagonal), false);
  return true;
}();

}  // namespace

// The names must follow the order of the enum's values. DifferenceText writes a style as its
// number, so reordering the enum would change the meaning of reports already saved.
const TTypeInfo* TxrFrameStyleType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrFrameStyle"), {QStringLiteral("fsSolid"), QStringLiteral("fsDash"), QStringLiteral("fsDot"),
                                        QStringLiteral("fsDashDot"), QStringLiteral("fsDashDotDot"),
                                        QStringLiteral("fsDouble")});
  return type;
}

// A set type needs the type of its elements, which is registered in the same expression.
// DifferenceText writes the set as one integer made of its flags.
const TTypeInfo* TxrFrameTypesType() {
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TxrFrameTypes"),
      RegisterEnumType(QStringLiteral("TxrFrameType"), {QStringLiteral("ftLeft"), QStringLiteral("ftRight"),
                                                        QStringLiteral("ftTop"), QStringLiteral("ftBottom")}));
  return type;
}

const TTypeInfo* TxrShiftModeType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrShiftMode"),
      {QStringLiteral("smDontShift"), QStringLiteral("smAlways"), QStringLiteral("smWhenOverlapped")});
  return type;
}

const TTypeInfo* TxrStretchModeType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TxrStretchMode"),
      {QStringLiteral("smDontStretch"), QStringLiteral("smActualHeight"), QStringLiteral("smMaxHeight")});
  return type;
}

const TTypeInfo* TxrBrushStyleType() {
  // The platform's own brush style type; registering the same names again finds it.
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TBrushStyle"),
      {QStringLiteral("bsSolid"), QStringLiteral("bsClear"), QStringLiteral("bsHorizontal"),
       QStringLiteral("bsVertical"), QStringLiteral("bsFDiagonal"), QStringLiteral("bsBDiagonal"),
       QStringLiteral("bsCross"), QStringLiteral("bsDiagCross")});
  return type;
}

// --- Frame ---

void TxrFrame::Assign(TPersistent* source) {
  // A null source or one of another class fails the cast and leaves the frame as it was.
  if (const auto* frame = dynamic_cast<const TxrFrame*>(source)) {
    Color = frame->Color;
    DropShadow = frame->DropShadow;
    ShadowColor = frame->ShadowColor;
    ShadowWidth = frame->ShadowWidth;
    Style = frame->Style;
    Typ = frame->Typ;
    Width = frame->Width;
  }
}

// Builds attributes only for members that differ from the reference, each under the prefix
// "Frame.". Equal frames give an empty text, and a frame that differs only in a width of 2 against
// 1 gives Frame.Width alone.
QString TxrFrame::DifferenceText(const TxrFrame& reference) const {
  QString text;
  if (Color != reference.Color) text += XMLAttribute(QStringLiteral("Frame.Color"), QString::number(Color));
  if (DropShadow != reference.DropShadow)
    text += XMLAttribute(QStringLiteral("Frame.DropShadow"), DropShadow ? "1" : "0");
  if (ShadowColor != reference.ShadowColor)
    text += XMLAttribute(QStringLiteral("Frame.ShadowColor"), QString::number(ShadowColor));
  if (FloatsDiffer(ShadowWidth, reference.ShadowWidth))
    text += XMLAttribute(QStringLiteral("Frame.ShadowWidth"), FloatToXML(ShadowWidth));
  if (Style != reference.Style) text += XMLAttribute(QStringLiteral("Frame.Style"), QString::number(Style));
  if (Typ != reference.Typ) text += XMLAttribute(QStringLiteral("Frame.Typ"), QString::number(Typ.toInt()));
  if (FloatsDiffer(Width, reference.Width)) text += XMLAttribute(QStringLiteral("Frame.Width"), FloatToXML(Width));
  return text;
}

// --- View ---

TxrView::TxrView(TComponent* owner) : TxrReportComponent(owner), frame_(std::make_unique<TxrFrame>()) {
  // Shapes and lines turn this off again in their own constructors, which run after this one.
  SetStoreAllAttributes(true);
}

TxrView::~TxrView() = default;

// Both halves are needed: a field name without a data set, or a data set without a field, does not
// count as bound.
bool TxrView::HasDataBinding() const { return DataSet() && !DataField.isEmpty(); }

void TxrView::Notification(TComponent* component, TOperation operation) {
  TxrReportComponent::Notification(component, operation);
  if (operation == opRemove) binding_.Forget(component);
}

// Has to run before any of the Paint methods, which take the canvas, the scales and the pixel
// rectangle from the members set here. With offset 5 and scale 2, a view at 10 with width 100
// spans FX 25 to FX1 225.
void TxrView::SetupDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  canvas_ = canvas;
  ScaleX = scaleX;
  ScaleY = scaleY;
  OffsetX = offsetX;
  OffsetY = offsetY;
  const double left = GetAbsLeft(), top = GetAbsTop();
  FX = RoundBounded(offsetX + scaleX * left);
  FY = RoundBounded(offsetY + scaleY * top);
  // The far edge is rounded from the sum, not from a rounded width, so a view that begins where
  // another ends gets the same pixel edge and no gap opens between them.
  FX1 = RoundBounded(offsetX + scaleX * (left + Width()));
  FY1 = RoundBounded(offsetY + scaleY * (top + Height()));
  if (frame_->DropShadow) {
    // The shadow lies inside the view's bounds, so the framed rectangle gives up the room: with a
    // shadow of 4 at scale 2, FX1 goes from 225 to 217. FDX and FDY are taken afterwards and so
    // exclude the shadow.
    FX1 -= RoundBounded(scaleX * frame_->ShadowWidth);
    FY1 -= RoundBounded(scaleY * frame_->ShadowWidth);
  }
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  // Only the horizontal scale is used, so the sides are equally thick whichever way they run. A
  // thin frame at a small scale can round to 0.
  FrameWidth = RoundBounded(scaleX * frame_->Width);
}

// Works in two layers: a solid fill in Color, then for other brush styles a pattern in the frame's
// colour over it.
void TxrView::PaintBackground() {
  if (Color != clNone) {
    canvas_->Brush()->SetStyle(bsSolid);
    canvas_->Brush()->SetColor(Color);
    canvas_->FillRect(Rect(FX, FY, FX1, FY1));
  }
  if (BrushStyle == bsSolid) return;
  canvas_->Brush()->SetStyle(BrushStyle);
  canvas_->Brush()->SetColor(frame_->Color);
  canvas_->Pen()->SetStyle(psSolid);
  canvas_->Pen()->SetWidth(1);
  // The pattern's outline takes the background colour so that it does not look like a frame;
  // without a background it is drawn white.
  canvas_->Pen()->SetColor(Color == clNone ? clWhite : Color);
  // The right and bottom edges of a rectangle are exclusive, hence the extra pixel.
  canvas_->Rectangle(FX, FY, FX1 + 1, FY1 + 1);
  canvas_->Brush()->SetStyle(bsSolid);
}

// Builds thickness from parallel lines set side by side, which also lets dashed pens of one pixel
// make a thick line. Lines that are wider than high are shifted vertically, the others, including
// an exact diagonal, horizontally.
void TxrView::PaintThickLine(int x, int y, int x1, int y1, int width) {
  // A width that was rounded down to 0 still draws one line, so thin frames do not vanish.
  const int w = width == 0 ? 1 : width;
  const bool horizontal = std::abs(y1 - y) < std::abs(x1 - x);
  // An odd width is centred and an even one leans to the left or top: width 3 uses shifts -1 to 1,
  // width 4 uses -2 to 1.
  for (int i = -(w / 2); i <= w / 2 - (w % 2 == 0 ? 1 : 0); ++i) {
    canvas_->MoveTo(horizontal ? x : x + i, horizontal ? y + i : y);
    canvas_->LineTo(horizontal ? x1 : x1 + i, horizontal ? y1 + i : y1);
  }
}

void TxrView::PaintFrame() {
  // The shadow does not depend on the sides below: it is painted even for a view whose frame has
  // no side, colour or width.
  if (frame_->DropShadow) {
    canvas_->Pen()->SetStyle(psSolid);
    canvas_->Pen()->SetColor(frame_->ShadowColor);
    const int d = RoundBounded(frame_->ShadowWidth * ScaleX);
    // Adding d / 2 makes up for the centring in PaintThickLine: with d = 4 the lines fall on FX1
    // to FX1 + 3, just the strip SetupDrawing kept free. The strip starts d below the top, and the
    // bottom one runs on past FX1 to fill the corner.
    PaintThickLine(FX1 + d / 2, FY + d, FX1 + d / 2, FY1, d);
    const int e = RoundBounded(frame_->ShadowWidth * ScaleY);
    PaintThickLine(FX + e, FY1 + e / 2, FX1 + e, FY1 + e / 2, e);
  }
  if (!frame_->Typ || frame_->Color == clNone || frame_->Width == 0) return;
  TPen* pen = canvas_->Pen();
  pen->SetColor(frame_->Color);
  const bool wide = frame_->Style == fsSolid || frame_->Style == fsDouble;
  pen->SetStyle(PenStyleOf(frame_->Style));
  // Dashed styles keep a pen of one pixel because PaintThickLine lays several lines beside each
  // other; solid and double frames draw each stroke at full width.
  pen->SetWidth(wide ? FrameWidth : 1);
  canvas_->Brush()->SetStyle(bsSolid);
  if (frame_->Style != fsSolid) {
    if (Color == clNone)
      canvas_->Brush()->SetStyle(bsClear);
    else
      canvas_->Brush()->SetColor(Color);
  }
  const TxrFrameTypes typ = frame_->Typ;
  const bool top = typ.testFlag(ftTop), bottom = typ.testFlag(ftBottom);
  const bool left = typ.testFlag(ftLeft), right = typ.testFlag(ftRight);
  // A line stops short of its end point, so with one-pixel sides the corner at FX1, FY1 would stay
  // open; the bottom side goes one pixel further to close it.
  const int bottomEnd = FrameWidth == 1 ? FX1 + 1 : FX1;
  if (frame_->Style == fsSolid) {
    // The sides in one stroke: a printed page gets one path per frame.
    std::vector<TPoint> ends;
    // Each side adds a pair of points, its start and its end, so sides that are switched off leave
    // no connecting line.
    if (left) ends.insert(ends.end(), {{FX, FY}, {FX, FY1}});
    if (right) ends.insert(ends.end(), {{FX1, FY}, {FX1, FY1}});
    if (top) ends.insert(ends.end(), {{FX, FY}, {FX1, FY}});
    if (bottom) ends.insert(ends.end(), {{FX, FY1}, {bottomEnd, FY1}});
    canvas_->Lines(ends);
    return;
  }
  // The last two flags tell PaintSide which neighbouring sides exist, first the one at the start
  // of the line and then the one at its end, so that double lines meet at the corners.
  if (left) PaintSide(FX, FY, FX, FY1, true, true, top, bottom);
  if (right) PaintSide(FX1, FY, FX1, FY1, true, false, top, bottom);
  if (top) PaintSide(FX, FY, FX1, FY, false, true, left, right);
  if (bottom) PaintSide(FX, FY1, bottomEnd, FY1, false, false, left, right);
}

void TxrView::PaintSide(int x, int y, int x1, int y1, bool vertical, bool leftOrTop, bool firstNeighbour,
                        bool secondNeighbour) {
  const int w = FrameWidth;
  switch (frame_->Style) {
    case fsDouble: {
      // The outer line grows and the inner one shrinks by w at each end that has a neighbour. For
      // a left side with w = 2, x = 10, y from 0 to 50 and both neighbours, the outer line at 8
      // runs from -2 to 52 and the inner one at 12 from 2 to 48. For right and bottom sides the
      // sign swaps the roles, as there the outer line is the one at + w.
      const int g1 = firstNeighbour ? w : 0, g2 = secondNeighbour ? w : 0;
      const int sign = leftOrTop ? -1 : 1;
      const int a = sign * g1, b = sign * g2, c = -sign * g1, d = -sign * g2;
      if (vertical) {
        canvas_->MoveTo(x - w, y + a);
        canvas_->LineTo(x1 - w, y1 - b);
      } else {
        canvas_->MoveTo(x + a, y - w);
        canvas_->LineTo(x1 - b, y1 - w);
      }
      // The space between the two lines is painted in the view's colour; without one, whatever
      // lies below shows through.
      if (Color != clNone) {
        canvas_->Pen()->SetColor(Color);
        canvas_->MoveTo(x, y);
        canvas_->LineTo(x1, y1);
      }
      // Needed for the second line and for the next side, since the middle stroke changed the
      // pen's colour.
      canvas_->Pen()->SetColor(frame_->Color);
      if (vertical) {
        canvas_->MoveTo(x + w, y + c);
        canvas_->LineTo(x1 + w, y1 - d);
      } else {
        canvas_->MoveTo(x + c, y + w);
        canvas_->LineTo(x1 - d, y1 + w);
      }
      return;
    }
    default:
      PaintThickLine(x, y, x1, y1, w);
  }
}

void TxrView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  PaintBackground();
  PaintFrame();
}

void TxrView::BeginOutput() {
  TxrReportComponent::BeginOutput();
  // LoadContents overwrites both texts with their expanded form, so the originals with their
  // brackets are kept here and EndOutput puts them back for the next output. There is one saved
  // copy, so each BeginOutput needs its EndOutput before the next begins.
  savedTagStr_ = TagStr;
  savedURL_ = URL;
}

void TxrView::EndOutput() {
  TxrReportComponent::EndOutput();
  TagStr = savedTagStr_;
  URL = savedURL_;
}

void TxrView::LoadContents() {
  // Evaluates in the context of this view. An expression raises when no calculator is installed,
  // and the text being expanded then stays unchanged.
  TagStr = ExpandBrackets(this, TagStr);
  URL = ExpandBrackets(this, URL);
}

// The reference must not be null; DifferenceText makes sure of that through its cast. TagStr and
// URL are free text and get escaped, while the other values are written as numbers or 0 and 1.
QString TxrView::ViewDifference(const TxrView* reference) const {
  QString text;
  if (BrushStyle != reference->BrushStyle)
    text += XMLAttribute(QStringLiteral("BrushStyle"), QString::number(BrushStyle));
  if (Align != reference->Align) text += XMLAttribute(QStringLiteral("Align"), QString::number(Align));
  if (Color != reference->Color) text += XMLAttribute(QStringLiteral("Color"), QString::number(Color));
  text += frame_->DifferenceText(*reference->frame_);
  if (Cursor != reference->Cursor) text += XMLAttribute(QStringLiteral("Cursor"), QString::number(Cursor));
  if (Printable != reference->Printable) text += XMLAttribute(QStringLiteral("Printable"), Printable ? "1" : "0");
  if (TagStr != reference->TagStr) text += XMLAttribute(QStringLiteral("TagStr"), XMLEscape(TagStr));
  if (URL != reference->URL) text += XMLAttribute(QStringLiteral("URL"), XMLEscape(URL));
  return text;
}

QString TxrView::DifferenceText(const TxrComponent* reference) const {
  QString text = CommonDifference(reference);
  // Against a reference that is not a view only the common differences are written.
  if (const auto* view = dynamic_cast<const TxrView*>(reference)) text += ViewDifference(view);
  return text;
}

// --- Shapes ---

TxrShapeView::TxrShapeView(TComponent* owner) : TxrView(owner) { SetStoreAllAttributes(false); }

TxrShapeView* TxrShapeView::CreateForDesigner(TComponent* owner, unsigned flags) {
  TxrShapeView* shape = TxrComponent::CreateForDesigner<TxrShapeView>(owner);
  // The designer passes the kind of shape as a number in flags, which must be one of the
  // TxrShapeKind values.
  shape->Shape = static_cast<TxrShapeKind>(flags);
  return shape;
}

QString TxrShapeView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obShape")); }

QString TxrShapeView::DifferenceText(const TxrComponent* reference) const {
  QString text = TxrView::DifferenceText(reference);
  const auto* shape = dynamic_cast<const TxrShapeView*>(reference);
  if (shape && shape->Shape != Shape) text += XMLAttribute(QStringLiteral("Shape"), QString::number(Shape));
  return text;
}

// Does not use the base's background and frame painting: the pen draws the shape's outline and the
// brush its inside, so the colour follows the shape and not its rectangle.
void TxrShapeView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  TPen* pen = canvas->Pen();
  pen->SetColor(Frame()->Color);
  pen->SetWidth(FrameWidth);
  pen->SetStyle(static_cast<TPenStyle>(Frame()->Style));
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  if (BrushStyle != bsSolid) {
    // A patterned shape with a colour is drawn twice, first filled solid and then with the pattern
    // in the frame's colour on top.
    if (Color != clNone) {
      brush->SetColor(Color);
      DrawShape();
    }
    brush->SetStyle(BrushStyle);
    brush->SetColor(Frame()->Color);
  } else if (Color == clNone) {
    // Without a colour the inside stays clear and only the outline appears.
    brush->SetStyle(bsClear);
  } else {
    brush->SetColor(Color);
  }
  DrawShape();
  // The canvas is shared, so the brush is left solid for the next object.
  brush->SetStyle(bsSolid);
}

void TxrShapeView::DrawShape() {
  TCanvas* canvas = Canvas();
  switch (Shape) {
    case skRectangle:
      canvas->Rectangle(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skRoundRectangle: {
      // The rounding follows the shorter side: a shape of 100 by 40 pixels gets corners of 10.
      const int corner = std::min(FDX, FDY) / 4;
      canvas->RoundRect(FX, FY, FX1 + 1, FY1 + 1, corner, corner);
      break;
    }
    case skEllipse:
      canvas->Ellipse(FX, FY, FX1 + 1, FY1 + 1);
      break;
    case skTriangle: {
      // The first point is repeated at the end to close the outline; the tip sits above the middle
      // of the base.
      const std::array<TPoint, 4> points{
          {{FX1, FY1}, {FX, FY1}, {FX + FDX / 2, FY}, {FX1, FY1}}};
      canvas->Polygon(points);
      break;
    }
    case skDiamond: {
      const std::array<TPoint, 4> points{
          {{FX + FDX / 2, FY}, {FX1, FY + FDY / 2}, {FX + FDX / 2, FY1}, {FX, FY + FDY / 2}}};
      canvas->Polygon(points);
      break;
    }
    case skDiagonal1:
      // Runs from the bottom left up to the top right; the other diagonal falls from the top left.
      // Neither has an inside to fill.
      PaintThickLine(FX, FY1, FX1, FY, FrameWidth);
      break;
    case skDiagonal2:
      PaintThickLine(FX, FY, FX1, FY1, FrameWidth);
      break;
  }
}

// --- Lines ---

TxrCustomLineView::TxrCustomLineView(TComponent* owner) : TxrStretcheable(owner) { SetStoreAllAttributes(false); }

QString TxrLineView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obLine")); }

void TxrCustomLineView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  if (!Diagonal) {
    // A straight line lies along the longer direction. The shorter size is written as 0 into the
    // object itself, not just for this drawing, and a single frame side then stands for the line:
    // 200 by 5 becomes height 0 with the top side. Equal sizes give a vertical line. All this must
    // come before SetupDrawing, which reads the sizes.
    if (Width() <= Height()) {
      WriteWidth(0);
      Frame()->Typ = ftLeft;
    } else {
      WriteHeight(0);
      Frame()->Typ = ftTop;
    }
  }
  SetupDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!Diagonal) return PaintFrame();
  // The diagonal does not pass through PaintFrame, so the test for an invisible frame is made
  // again here.
  if (Frame()->Color == clNone || Frame()->Width == 0) return;
  if (Color == clNone) {
    canvas->Brush()->SetStyle(bsClear);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color);
  }
  canvas->Pen()->SetColor(Frame()->Color);
  // One pixel is enough, because PaintThickLine repeats the line FrameWidth times.
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(PenStyleOf(Frame()->Style));
  PaintThickLine(FX, FY, FX1, FY1, FrameWidth);
}
