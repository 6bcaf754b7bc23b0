// TCanvas over QPainter. Each drawing call sets the painter's pen, brush,
// font and raster mode from the canvas's objects afresh, so code that drew
// with the painter directly in between cannot leave stale state behind.
// Coordinates follow the callers' rules: shapes exclude their right and
// bottom edge, and a one-pixel line leaves its end pixel unset.
#include "platform/ui/graphics/canvas.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/placed_text.h"
#include "platform/ui/graphics/region.h"
#include "platform/ui/graphics/text_layout.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <tuple>
#include <vector>

namespace {

QPainter::CompositionMode PenModeComposition(TPenMode mode) {
  switch (mode) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmCopy: return QPainter::CompositionMode_SourceOver;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
  }
  return QPainter::CompositionMode_SourceOver;
}

// Styled one-pixel pens, in pixels.
QList<qreal> DashPattern(TPenStyle style) {
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

QPen MakePen(const TPen& pen) {
  if (pen.Style() == psClear) return QPen(Qt::NoPen);
  QPen result(ColorToQColor(pen.Color()));
  result.setWidth(pen.Width());
  // Wider pens were always solid, with round ends; thin ones skip their last pixel.
  if (pen.Width() == 1) {
    const QList<qreal> dashes = DashPattern(pen.Style());
    if (!dashes.isEmpty()) result.setDashPattern(dashes);
    result.setCapStyle(Qt::FlatCap);
  } else {
    result.setCapStyle(Qt::RoundCap);
  }
  result.setJoinStyle(Qt::MiterJoin);
  return result;
}

Qt::BrushStyle HatchStyle(TBrushStyle style) {
  switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

QBrush MakeBrush(const TBrush& brush) {
  if (brush.Bitmap() && !brush.Bitmap()->Empty()) return QBrush(brush.Bitmap()->ToImage());
  return QBrush(ColorToQColor(brush.Color()), HatchStyle(brush.Style()));
}

TRect Normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The outline of a shape of bounds r: a path through the centres of its
// border pixels, drawn inside when the pen is an inside frame.
QRectF OutlineRect(const TRect& r, const TPen& pen) {
  const qreal inset = pen.Style() == psInsideFrame ? (pen.Width() - 1) / 2.0 : 0.0;
  return QRectF(r.Left + 0.5 + inset, r.Top + 0.5 + inset, r.Width() - 1 - 2 * inset,
                r.Height() - 1 - 2 * inset);
}

QPolygon ToPolygon(std::span<const TPoint> points) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const TPoint& p : points) polygon.append(p.ToQPoint());
  return polygon;
}

TRect PolygonBounds(const QPolygon& polygon) {
  return TRect::FromQRect(polygon.boundingRect());
}

QImage* ImageOf(QPaintDevice* device) {
  return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// Degrees of the ray from the centre of box to (x, y), counter-clockwise from 3 o'clock.
double RayAngle(const QRectF& box, int x, int y) {
  const QPointF c = box.center();
  return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / std::numbers::pi;
}

// How CopyRect turns the source into what it paints, and how it meets the destination.
enum class CopySource { Source, NotSource, SourceAndBrush, NotSourceOrBrush, Brush, Black, White };
struct CopyRule {
  TCopyMode mode;
  CopySource source;
  QPainter::CompositionMode composition;
};
constexpr CopyRule kCopyRules[] = {
    {cmSrcCopy, CopySource::Source, QPainter::CompositionMode_Source},
    {cmNotSrcCopy, CopySource::NotSource, QPainter::CompositionMode_Source},
    {cmSrcAnd, CopySource::Source, QPainter::RasterOp_SourceAndDestination},
    {cmSrcPaint, CopySource::Source, QPainter::RasterOp_SourceOrDestination},
    {cmSrcInvert, CopySource::Source, QPainter::RasterOp_SourceXorDestination},
    {cmSrcErase, CopySource::Source, QPainter::RasterOp_SourceAndNotDestination},
    {cmNotSrcErase, CopySource::Source, QPainter::RasterOp_NotSourceAndNotDestination},
    {cmMergeCopy, CopySource::SourceAndBrush, QPainter::CompositionMode_Source},
    {cmMergePaint, CopySource::Source, QPainter::RasterOp_NotSourceOrDestination},
    {cmPatCopy, CopySource::Brush, QPainter::CompositionMode_Source},
    {cmPatInvert, CopySource::Brush, QPainter::RasterOp_SourceXorDestination},
    {cmPatPaint, CopySource::NotSourceOrBrush, QPainter::RasterOp_SourceOrDestination},
    {cmDstInvert, CopySource::White, QPainter::RasterOp_NotDestination},
    {cmBlackness, CopySource::Black, QPainter::CompositionMode_Source},
    {cmWhiteness, CopySource::White, QPainter::CompositionMode_Source},
};

const CopyRule& RuleFor(TCopyMode mode) {
  for (const CopyRule& rule : kCopyRules)
    if (rule.mode == mode) return rule;
  return kCopyRules[0];
}

// Every pixel of image combined with colour by op (RGB bits only).
template <class Op>
void CombinePixels(QImage& image, QRgb colour, Op op) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = 0xFF000000u | (op(row[x], colour) & 0xFFFFFFu);
  }
}

const bool canvas_registered = [] {
  RegisterClassInfo<TCanvas, TPersistent>(QStringLiteral("TCanvas"))
      .Property(QStringLiteral("Brush"), &TCanvas::Brush, &TCanvas::SetBrush)
      .Property(QStringLiteral("CopyMode"), &TCanvas::CopyMode, &TCanvas::SetCopyMode, cmSrcCopy)
      .Property(QStringLiteral("Font"), &TCanvas::Font, &TCanvas::SetFont)
      .Property(QStringLiteral("Pen"), &TCanvas::Pen, &TCanvas::SetPen);
  return true;
}();

}  // namespace

struct TCanvas::Private {
  TFont font;
  TPen pen;
  TBrush brush;
  TPoint penPos;
  TCopyMode copyMode = cmSrcCopy;
  // A background mode set directly, and the brush it was set under: any
  // later brush change hands the mode back to the brush.
  std::optional<int> bkOverride;
  std::tuple<TColor, TBrushStyle, TBitmap*> bkOverrideBrush;
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  QPaintDevice* device = nullptr;
  std::optional<QRegion> baseClip;  // an attached painter's own clip, device coordinates
  int lockCount = 0;
  int drawingDepth = 0;
  // The Qt fonts and cells of the last few fonts the canvas drew with (text
  // of mixed styles switches between them). The font's OnChange stays free
  // for the canvas's users, so the cache checks the attributes themselves.
  using FontKey = std::tuple<QString, int, int, TFontStyles, TFontPitch, bool>;
  struct CachedFont {
    FontKey key;
    QFont qfont;
    TFontCell cell;
    // CharWidth's answers on the current device; forgotten with the device.
    QHash<char16_t, int> charWidths;
  };
  static constexpr std::size_t kCachedFonts = 8;
  std::vector<CachedFont> fonts;
  std::size_t currentFont = 0;

  const CachedFont& CurrentFont() {
    FontKey key = std::make_tuple(font.Name(), font.Height(), font.PixelsPerInch(), font.Style(), font.Pitch(),
                                  font.ForDocuments());
    if (currentFont < fonts.size() && fonts[currentFont].key == key) return fonts[currentFont];
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i].key == key) return fonts[currentFont = i];
    if (fonts.size() == kCachedFonts) fonts.erase(fonts.begin());
    fonts.push_back({std::move(key), font.ToQFont(), font.Cell(), {}});
    currentFont = fonts.size() - 1;
    return fonts.back();
  }
  // The text last measured, in which font, shaped once: a report's memo
  // measures each line to place it and then draws it, and shaping the line
  // is most of what measuring and drawing it cost. A new device forgets it.
  struct MeasuredText {
    FontKey font;
    QString text;
    int width = 0;
    std::unique_ptr<QTextLayout> shaped;  // null where drawing shapes the text itself
  };
  std::optional<MeasuredText> measured;
  const MeasuredText& Measured(const QString& text) {
    const CachedFont& current = CurrentFont();
    if (measured && measured->font == current.key && measured->text == text) return *measured;
    std::unique_ptr<QTextLayout> shaped = ShapesAsOneRun(text) ? ShapedLine(text, current.qfont) : nullptr;
    const int width = shaped ? qRound(shaped->lineAt(0).horizontalAdvance()) : Metrics().horizontalAdvance(text);
    measured = MeasuredText{current.key, text, width, std::move(shaped)};
    return *measured;
  }
  // Text a one-line layout shapes and places as drawText does: no tabs,
  // breaks or soft hyphens (a layout expands, breaks or hides them), no
  // right-to-left characters, more than one character (one is measured from
  // its glyph alone).
  static bool ShapesAsOneRun(const QString& text) {
    if (text.size() < 2) return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
      switch (c.direction()) {
        case QChar::DirL: case QChar::DirEN: case QChar::DirES: case QChar::DirET:
        case QChar::DirCS: case QChar::DirNSM: case QChar::DirWS: case QChar::DirON:
          return c.unicode() < 0x20 || c == QChar::LineSeparator;
        default:
          return true;  // right-to-left, embeddings, isolates, soft hyphens, breaks, tabs
      }
    });
  }
  std::unique_ptr<QTextLayout> ShapedLine(const QString& text, const QFont& qfont) {
    auto layout = std::make_unique<QTextLayout>(text, qfont, device);
    layout->setCacheEnabled(true);  // keeps the glyphs for drawing
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
  }
  const QFont& QtFont() { return CurrentFont().qfont; }
  const TFontCell& Cell() { return CurrentFont().cell; }
  QFontMetrics Metrics() {
    return device ? QFontMetrics(QtFont(), device) : QFontMetrics(QtFont());
  }
  QColor BackgroundColor() const {
    // Hatched brushes leave their gaps in the inverse colour.
    const TColor rgb = ColorToRGB(brush.Color()) & 0xFFFFFF;
    return ColorToQColor(brush.Style() == bsSolid ? rgb : ~rgb & 0xFFFFFF);
  }
  // The device's area in the painter's coordinates.
  QRegion LogicalDeviceRegion() const {
    // A picture being recorded has no size yet: it reaches as far as one can draw.
    const bool unbounded = device->devType() == QInternal::Picture && device->width() <= 0;
    const QRect area = unbounded ? QRect(0, 0, 0x7FFF, 0x7FFF)
                                 : QRect(0, 0, device->width(), device->height());
    return painter->transform().inverted().map(QRegion(area));
  }
  void ApplyAttributes() {
    painter->setPen(MakePen(pen));
    painter->setBrush(MakeBrush(brush));
    painter->setFont(QtFont());
    painter->setCompositionMode(PenModeComposition(pen.Mode()));
    painter->setBackgroundMode(BkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter->setBackground(BackgroundColor());
    painter->setRenderHint(QPainter::Antialiasing, false);
  }
  int BkMode() {
    const auto current = std::make_tuple(brush.Color(), brush.Style(), brush.Bitmap());
    if (bkOverride && current == bkOverrideBrush) return *bkOverride;
    bkOverride.reset();
    return brush.Style() == bsSolid ? OPAQUE : TRANSPARENT;
  }
  // Text at (x, y) as the top-left of its cell, over the background colour
  // when opaque.
  int PaintText(int x, int y, const QString& text, bool opaque) {
    const MeasuredText& shape = Measured(text);
    const int width = shape.width;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setBackgroundMode(Qt::TransparentMode);
    if (opaque) painter->fillRect(QRect(x, y, width, Cell().Height()), BackgroundColor());
    painter->setPen(ColorToQColor(font.Color()));
    if (shape.shaped) {
      const QTextLine line = shape.shaped->lineAt(0);
      shape.shaped->draw(painter, QPointF(x, y + Cell().ascent - line.ascent()));
    } else {
      painter->drawText(QPoint(x, y + Cell().ascent), text);
    }
    return width;
  }
};

TCanvas::TCanvas() : d_(std::make_unique<Private>()) {}

TCanvas::~TCanvas() { Detach(); }

// --- Where it draws ---

void TCanvas::Attach(QPainter* painter) {
  Detach();
  d_->painter = painter;
  if (!painter) return;
  d_->device = painter->device();
  if (painter->hasClipping()) d_->baseClip = painter->transform().map(painter->clipRegion());
}

void TCanvas::AttachDevice(QPaintDevice* device) {
  Detach();
  d_->device = device;
}

void TCanvas::Detach() {
  if (d_->ownPainter && d_->ownPainter->isActive()) d_->ownPainter->end();
  d_->ownPainter.reset();
  d_->painter = nullptr;
  d_->device = nullptr;
  d_->baseClip.reset();
  d_->measured.reset();
  for (Private::CachedFont& font : d_->fonts) font.charWidths.clear();
}

bool TCanvas::HandleAllocated() const { return d_->painter != nullptr; }

QPainter* TCanvas::Painter() {
  if (!d_->painter) CreateHandle();
  if (!d_->painter && d_->device) {
    auto painter = std::make_unique<QPainter>();
    const QImage* image = ImageOf(d_->device);
    if (!(image && image->isNull()) && painter->begin(d_->device)) {
      d_->ownPainter = std::move(painter);
      d_->painter = d_->ownPainter.get();
    }
  }
  if (!d_->painter) throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
  return d_->painter;
}

QPainter* TCanvas::Handle() {
  QPainter* painter = Painter();
  d_->ApplyAttributes();
  return painter;
}

QPaintDevice* TCanvas::Device() const { return d_->device; }

int TCanvas::PixelsPerInch() const {
  return d_->device ? d_->device->logicalDpiY() : ScreenPixelsPerInch;
}

void TCanvas::CreateHandle() {}

// --- Drawing attributes ---

TFont* TCanvas::Font() const { return &d_->font; }
void TCanvas::SetFont(TFont* value) { d_->font.Assign(value); }
TPen* TCanvas::Pen() const { return &d_->pen; }
void TCanvas::SetPen(TPen* value) { d_->pen.Assign(value); }
TBrush* TCanvas::Brush() const { return &d_->brush; }
void TCanvas::SetBrush(TBrush* value) { d_->brush.Assign(value); }
TPoint TCanvas::PenPos() const { return d_->penPos; }
void TCanvas::SetPenPos(const TPoint& value) { d_->penPos = value; }
TCopyMode TCanvas::CopyMode() const { return d_->copyMode; }
void TCanvas::SetCopyMode(TCopyMode value) { d_->copyMode = value; }
int TCanvas::BkMode() const { return d_->BkMode(); }

void TCanvas::SetBkMode(int mode) {
  d_->bkOverride = mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
  d_->bkOverrideBrush = std::make_tuple(d_->brush.Color(), d_->brush.Style(), d_->brush.Bitmap());
}

// Calls nest (StretchDraw lets the graphic draw through the canvas); only
// the outermost one is recorded and signalled.
QPainter* TCanvas::BeginDrawing() {
  QPainter* painter = Handle();
  if (d_->drawingDepth++ == 0) Changing();
  return painter;
}

void TCanvas::FinishDrawing(const TCanvasOperation& operation) {
  if (--d_->drawingDepth > 0) return;
  RecordOperation(operation);
  Changed();
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::RecordOperation(const TCanvasOperation&) {}

// --- Lines and shapes ---

void TCanvas::MoveTo(int x, int y) { d_->penPos = {x, y}; }

namespace {

// Whether Qt draws the line as it is: wide or capped pens, and thin lines
// running forward.
bool DrawnAsItIs(const QPainter* p, const QPoint& from, const QPoint& to) {
  const QPoint delta = to - from;
  const bool major = std::abs(delta.x()) >= std::abs(delta.y());
  const int step = major ? delta.x() : delta.y();
  return p->pen().widthF() > 1 || p->pen().capStyle() != Qt::FlatCap || step >= 0;
}

// A line that leaves its end pixel unset, whichever way it runs. Qt's thin
// lines drop the pixel at their larger coordinate, so a line running back
// is drawn with both ends up to the pixel before its end.
void DrawSegment(QPainter* p, const QPoint& from, const QPoint& to) {
  const QPoint delta = to - from;
  if (DrawnAsItIs(p, from, to)) {
    p->drawLine(from, to);
    return;
  }
  const int length = std::max(std::abs(delta.x()), std::abs(delta.y()));
  if (length == 1) {
    p->drawPoint(from);
    return;
  }
  const QPoint before(to.x() - static_cast<int>(std::lround(static_cast<double>(delta.x()) / length)),
                      to.y() - static_cast<int>(std::lround(static_cast<double>(delta.y()) / length)));
  QPen pen = p->pen();
  pen.setCapStyle(Qt::SquareCap);
  p->setPen(pen);
  p->drawLine(from, before);
  pen.setCapStyle(Qt::FlatCap);
  p->setPen(pen);
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
  QPainter* p = BeginDrawing();
  const TPoint from = d_->penPos;
  DrawSegment(p, from.ToQPoint(), QPoint(x, y));
  d_->penPos = {x, y};
  FinishDrawing({coLine, Normalized(from.X, from.Y, x + 1, y + 1), {}});
}

void TCanvas::Lines(std::span<const TPoint> ends) {
  if (ends.size() < 2) return;
  QPainter* p = BeginDrawing();
  QList<QLine> lines;
  TRect bounds = Normalized(ends[0].X, ends[0].Y, ends[1].X + 1, ends[1].Y + 1);
  bool asTheyAre = true;
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    const TPoint from = ends[i], to = ends[i + 1];
    lines.append(QLine(from.ToQPoint(), to.ToQPoint()));
    asTheyAre = asTheyAre && DrawnAsItIs(p, lines.back().p1(), lines.back().p2());
    const TRect line = Normalized(from.X, from.Y, to.X + 1, to.Y + 1);
    bounds = {std::min(bounds.Left, line.Left), std::min(bounds.Top, line.Top), std::max(bounds.Right, line.Right),
              std::max(bounds.Bottom, line.Bottom)};
  }
  if (asTheyAre)
    p->drawLines(lines);
  else
    for (const QLine& line : lines) DrawSegment(p, line.p1(), line.p2());
  d_->penPos = TPoint{lines.back().x2(), lines.back().y2()};
  FinishDrawing({coLine, bounds, {}});
}

// Joined segments: each leaves its end for the next to start on, so every
// pixel is drawn once and only the very last point stays unset. A wide pen
// strokes the path whole: its joins are drawn once too, and a printed path
// is one stroke instead of one per segment.
void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  QPainter* p = BeginDrawing();
  const QPolygon polygon = ToPolygon(points);
  if (p->pen().widthF() > 1)
    p->drawPolyline(polygon);
  else
    for (int i = 1; i < polygon.size(); ++i) DrawSegment(p, polygon[i - 1], polygon[i]);
  FinishDrawing({coLine, PolygonBounds(polygon), {}});
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  QPainter* p = BeginDrawing();
  const QPolygon polygon = ToPolygon(points);
  p->drawPolygon(polygon, Qt::OddEvenFill);
  FinishDrawing({coShape, PolygonBounds(polygon), {}});
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  if (!IsRectEmpty(r)) {
    const bool outlined = d_->pen.Style() != psClear;
    // The brush fills only the inside so that pen and brush raster modes
    // each touch a pixel once.
    p->fillRect(outlined ? r.ToQRect().adjusted(1, 1, -1, -1) : r.ToQRect(), p->brush());
    if (outlined) {
      p->setBrush(Qt::NoBrush);
      p->drawRect(OutlineRect(r, d_->pen));
    }
  }
  FinishDrawing({coShape, r, {}});
}

void TCanvas::Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  p->drawRoundedRect(OutlineRect(r, d_->pen), cornerWidth / 2.0, cornerHeight / 2.0);
  FinishDrawing({coShape, r, {}});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  p->drawEllipse(OutlineRect(r, d_->pen));
  FinishDrawing({coShape, r, {}});
}

void TCanvas::Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }

namespace {

enum class ArcKind { Arc, Pie, Chord };

void PaintArc(QPainter* p, const QRectF& box, const QRectF& bounds, int x3, int y3, int x4, int y4,
              ArcKind kind) {
  const double start = RayAngle(bounds, x3, y3);
  double span = RayAngle(bounds, x4, y4) - start;
  while (span <= 0) span += 360.0;
  const int a = static_cast<int>(std::lround(start * 16));
  const int alen = static_cast<int>(std::lround(span * 16));
  switch (kind) {
    case ArcKind::Arc: p->drawArc(box, a, alen); break;
    case ArcKind::Pie: p->drawPie(box, a, alen); break;
    case ArcKind::Chord: p->drawChord(box, a, alen); break;
  }
}

}  // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  PaintArc(p, OutlineRect(r, d_->pen), QRectF(r.ToQRect()), x3, y3, x4, y4, ArcKind::Arc);
  FinishDrawing({coLine, r, {}});
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  PaintArc(p, OutlineRect(r, d_->pen), QRectF(r.ToQRect()), x3, y3, x4, y4, ArcKind::Pie);
  FinishDrawing({coShape, r, {}});
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  QPainter* p = BeginDrawing();
  const TRect r = Normalized(x1, y1, x2, y2);
  PaintArc(p, OutlineRect(r, d_->pen), QRectF(r.ToQRect()), x3, y3, x4, y4, ArcKind::Chord);
  FinishDrawing({coShape, r, {}});
}

void TCanvas::FillRect(const TRect& rect) {
  QPainter* p = BeginDrawing();
  // Fills copy the brush whatever the pen's raster mode.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(rect.ToQRect(), p->brush());
  FinishDrawing({coFill, rect, {}});
}

void TCanvas::FrameRect(const TRect& rect) {
  QPainter* p = BeginDrawing();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QBrush brush = p->brush();
  const int w = rect.Width();
  const int h = rect.Height();
  if (w > 0 && h > 0) {
    p->fillRect(QRect(rect.Left, rect.Top, w, 1), brush);
    if (h > 1) p->fillRect(QRect(rect.Left, rect.Bottom - 1, w, 1), brush);
    if (h > 2) {
      p->fillRect(QRect(rect.Left, rect.Top + 1, 1, h - 2), brush);
      if (w > 1) p->fillRect(QRect(rect.Right - 1, rect.Top + 1, 1, h - 2), brush);
    }
  }
  FinishDrawing({coFill, rect, {}});
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  QPainter* p = BeginDrawing();
  const QBrush dots(Qt::white, Qt::Dense4Pattern);
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setBackgroundMode(Qt::TransparentMode);
  const int w = rect.Width();
  const int h = rect.Height();
  // Four strips that never overlap, so each pixel flips once.
  if (w > 0 && h > 0) {
    p->fillRect(QRect(rect.Left, rect.Top, w, 1), dots);
    if (h > 1) p->fillRect(QRect(rect.Left, rect.Bottom - 1, w, 1), dots);
    if (h > 2) {
      p->fillRect(QRect(rect.Left, rect.Top + 1, 1, h - 2), dots);
      if (w > 1) p->fillRect(QRect(rect.Right - 1, rect.Top + 1, 1, h - 2), dots);
    }
  }
  FinishDrawing({coFill, rect, {}});
}

// --- Text ---

void TCanvas::TextOut(int x, int y, const QString& text) {
  QPainter* p = BeginDrawing();
  const bool opaque = d_->BkMode() == OPAQUE;
  int width = 0;
  if (d_->font.Orientation() != 0) {
    p->save();
    p->translate(x, y);
    p->rotate(-d_->font.Orientation() / 10.0);
    width = d_->PaintText(0, 0, text, opaque);
    p->restore();
  } else {
    width = d_->PaintText(x, y, text, opaque);
  }
  d_->penPos = {x + width, y};
  FinishDrawing({coText, Bounds(x, y, width, d_->Cell().Height()), text});
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text) {
  QPainter* p = BeginDrawing();
  p->save();
  p->setClipRect(rect.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (d_->brush.Style() != bsClear) {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(rect.ToQRect(), d_->BackgroundColor());
  }
  // The rectangle's fill is the background. Turned fonts turn about (x, y),
  // inside the clip of the unturned rectangle, as TextOut does.
  TRect bounds = rect;
  if (d_->font.Orientation() != 0) {
    p->translate(x, y);
    p->rotate(-d_->font.Orientation() / 10.0);
    d_->PaintText(0, 0, text, false);
  } else {
    const int width = d_->PaintText(x, y, text, false);
    IntersectRect(bounds, rect, Bounds(x, y, width, d_->Cell().Height()));
  }
  p->restore();
  // Searches show where the characters stand, not the whole clip.
  FinishDrawing({coText, bounds, text});
}

void TCanvas::TextOutAdvances(const TRect& rect, int x, int y, const QString& text, std::span<const int> advances) {
  QPainter* p = BeginDrawing();
  p->save();
  // Text whose ink lies a pixel inside rect looks the same unclipped, and a
  // page then holds no clip for it.
  QRectF ink;
  const bool inside = d_->font.Orientation() == 0 &&
                      PlacedTextInk(p->font(), x, y + d_->Cell().ascent, text, advances, ink) &&
                      QRectF(rect.Left + 1, rect.Top + 1, rect.Width() - 2, rect.Height() - 2).contains(ink);
  if (!inside) p->setClipRect(rect.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p->translate(x, y);
  if (d_->font.Orientation() != 0) p->rotate(-d_->font.Orientation() / 10.0);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setBackgroundMode(Qt::TransparentMode);
  p->setPen(ColorToQColor(d_->font.Color()));
  const int offset = DrawPlacedText(*p, p->font(), 0, d_->Cell().ascent, text, advances);
  p->restore();
  TRect bounds = rect;
  if (d_->font.Orientation() == 0) IntersectRect(bounds, rect, Bounds(x, y, offset, d_->Cell().Height()));
  FinishDrawing({coText, bounds, text});
}

int TCanvas::TextWidth(const QString& text) { return d_->Measured(text).width; }

int TCanvas::CharWidth(QChar c) {
  d_->CurrentFont();
  Private::CachedFont& font = d_->fonts[d_->currentFont];
  if (const auto known = font.charWidths.constFind(c.unicode()); known != font.charWidths.constEnd()) return *known;
  const QFontMetricsF metrics = d_->device ? QFontMetricsF(font.qfont, d_->device) : QFontMetricsF(font.qfont);
  return *font.charWidths.insert(c.unicode(), static_cast<int>(std::ceil(metrics.horizontalAdvance(c))));
}

int TCanvas::TextHeight(const QString&) { return d_->Cell().Height(); }

TSize TCanvas::TextExtent(const QString& text) { return {TextWidth(text), TextHeight(text)}; }

int TCanvas::DrawText(const QString& text, TRect& rect, unsigned flags) {
  const QFontMetrics metrics = d_->Metrics();
  const std::vector<TTextLine> lines = LayoutTextLines(text, rect.Width(), flags, metrics);
  const int lineHeight = d_->Cell().Height();
  const int total = lineHeight * static_cast<int>(lines.size());
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const TTextLine& line : lines) widest = std::max(widest, line.width);
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + total;
    return total;
  }

  QPainter* p = BeginDrawing();
  const bool single = flags & DT_SINGLELINE;
  int top = rect.Top;
  if (single && (flags & DT_VCENTER))
    top = (rect.Top + rect.Bottom - total) / 2;
  else if (single && (flags & DT_BOTTOM))
    top = rect.Bottom - total;

  const bool opaque = d_->BkMode() == OPAQUE;
  p->save();
  if (!(flags & DT_NOCLIP))
    p->setClipRect(rect.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  const QFontMetrics drawn = p->fontMetrics();
  TRect bounds;
  int y = top;
  for (const TTextLine& line : lines) {
    int x = rect.Left;
    if (flags & DT_CENTER)
      x = (rect.Left + rect.Right - line.width) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - line.width;
    for (const TTextSegment& segment : TextLineSegments(line.text, flags, drawn))
      d_->PaintText(x + segment.x, y, segment.text, opaque);
    for (int index : line.underlined) {
      const int ux = x + TextLineOffset(line.text, index, flags, drawn);
      const int uw = drawn.horizontalAdvance(line.text.at(index));
      p->fillRect(QRect(ux, y + d_->Cell().ascent + drawn.underlinePos(), uw,
                        std::max(1, drawn.lineWidth())),
                  ColorToQColor(d_->font.Color()));
    }
    UnionRect(bounds, bounds, Bounds(x, y, line.width, lineHeight));
    y += lineHeight;
  }
  p->restore();
  FinishDrawing({coText, bounds, text});
  return single && (flags & (DT_VCENTER | DT_BOTTOM)) ? top - rect.Top + total : total;
}

// --- Pictures ---

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  BeginDrawing();
  try {
    graphic->Draw(this, rect);
  } catch (...) {
    --d_->drawingDepth;
    throw;
  }
  FinishDrawing({coImage, rect, {}});
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (!source) return;
  QPainter* sourcePainter = source->Painter();
  const QRect from = sourcePainter->transform().mapRect(
      Normalized(sourceRect.Left, sourceRect.Top, sourceRect.Right, sourceRect.Bottom).ToQRect());
  QImage piece;
  if (QImage* image = ImageOf(source->Device()))
    piece = image->copy(from);
  else if (source->Device() && source->Device()->devType() == QInternal::Pixmap)
    piece = static_cast<QPixmap*>(source->Device())->copy(from).toImage();
  else
    throw EInvalidOperation(QStringLiteral("Cannot copy from a canvas that is not an image"));
  // Opposite signs of the two widths (or heights) mirror the copy.
  piece = piece.mirrored((dest.Width() < 0) != (sourceRect.Width() < 0),
                         (dest.Height() < 0) != (sourceRect.Height() < 0));
  StretchDrawImage(Normalized(dest.Left, dest.Top, dest.Right, dest.Bottom), piece);
}

void TCanvas::StretchDrawImage(const TRect& dest, const QImage& image) {
  QPainter* p = BeginDrawing();
  const CopyRule& rule = RuleFor(d_->copyMode);
  const bool blend = rule.mode == cmSrcCopy && image.hasAlphaChannel();
  QImage piece = blend ? image : image.convertToFormat(QImage::Format_RGB32);
  const QRgb brushRgb = ColorToQColor(d_->brush.Color()).rgb();
  switch (rule.source) {
    case CopySource::Source: break;
    case CopySource::NotSource: piece.invertPixels(); break;
    case CopySource::SourceAndBrush:
      CombinePixels(piece, brushRgb, [](QRgb s, QRgb b) { return s & b; });
      break;
    case CopySource::NotSourceOrBrush:
      CombinePixels(piece, brushRgb, [](QRgb s, QRgb b) { return ~s | b; });
      break;
    case CopySource::Brush: piece.fill(brushRgb); break;
    case CopySource::Black: piece.fill(Qt::black); break;
    case CopySource::White: piece.fill(Qt::white); break;
  }
  p->setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : rule.composition);
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (rule.source == CopySource::Brush && p->brush().style() != Qt::SolidPattern)
    p->fillRect(dest.ToQRect(), p->brush());
  else
    p->drawImage(dest.ToQRect(), piece);
  FinishDrawing({coImage, dest, {}});
}

TColor TCanvas::Pixels(int x, int y) {
  QPainter* p = Painter();
  QImage* image = ImageOf(d_->device);
  const QPoint at = p->transform().map(QPoint(x, y));
  if (!image || !image->valid(at)) return -1;
  return QColorToColor(QColor(image->pixel(at)));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  QPainter* p = BeginDrawing();
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
  FinishDrawing({coPixel, Bounds(x, y, 1, 1), {}});
}

// --- Clipping ---

TRect TCanvas::ClipRect() {
  QPainter* p = Painter();
  QRegion area = d_->LogicalDeviceRegion();
  if (p->hasClipping()) area &= p->clipRegion();
  return TRect::FromQRect(area.boundingRect());
}

void TCanvas::IntersectClipRect(const TRect& rect) {
  QPainter* p = Painter();
  p->setClipRect(rect.ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
  QPainter* p = Painter();
  const QRegion current = p->hasClipping() ? p->clipRegion() : d_->LogicalDeviceRegion();
  p->setClipRegion(current.subtracted(QRegion(rect.ToQRect())));
}

void TCanvas::SelectClipRgn(const TRegion* region) {
  QPainter* p = Painter();
  const QTransform toLogical = p->transform().inverted();
  if (!region && !d_->baseClip) {
    p->setClipping(false);
    return;
  }
  QRegion clip = region ? region->ToQRegion() : *d_->baseClip;
  if (region && d_->baseClip) clip &= *d_->baseClip;
  p->setClipRegion(toLogical.map(clip));
}

void TCanvas::MoveWindowOrg(int dx, int dy) { Painter()->translate(dx, dy); }

// --- Locking ---

void TCanvas::Lock() { ++d_->lockCount; }

void TCanvas::Unlock() {
  if (d_->lockCount > 0) --d_->lockCount;
}

bool TCanvas::TryLock() {
  Lock();  // one thread: the lock is always free to its owner
  return true;
}

int TCanvas::LockCount() const { return d_->lockCount; }
