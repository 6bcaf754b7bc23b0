// The ruler and its markers: painting the scale, dragging a marker, and the
// conversions between marker places and paragraph indents.
#include "controls/richedit/ruler.h"

#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/measure_units.h"
#include "platform/rtl/format.h"
#include "platform/ui/graphics/bitmap_resources.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/printer.h"

#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCentimetresPerInch = 2.537;
// Pixels kept between the right marker and the other two.
constexpr int kMarkerGap = 48;

int TruncToInt(double value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

// --- TdcTrackIcon ---

TdcTrackIcon::TdcTrackIcon(TComponent* owner) : TGraphicControl(owner) {
  // Mouse capture keeps the moves and the release coming when the pointer leaves the small marker
  // in mid-drag.
  SetControlStyle(ControlStyle() | csCaptureMouse);
}

void TdcTrackIcon::SetBitmapName(const QString& value) {
  if (value == bitmapName_) return;
  bitmapName_ = value;
  if (!value.isEmpty()) {
    bitmap_ = LoadBitmapResource(value);
    SetBounds(Left(), Top(), bitmap_.width(), bitmap_.height());
  }
  Invalidate();
}

void TdcTrackIcon::Paint() {
  if (bitmap_.isNull()) return;
  QPixmap pixmap = QPixmap::fromImage(bitmap_);
  // The sampled row is bounded by the image height, so a control made taller than its bitmap still
  // reads a pixel inside the image.
  const QColor transparent = bitmap_.pixelColor(0, std::min(Height(), bitmap_.height()) - 1);
  pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
  Canvas()->Handle()->drawPixmap(0, 0, pixmap);
}

void TdcTrackIcon::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  pressX_ = x;
  pressY_ = y;
  dragging_ = true;
  moved_ = false;
}

void TdcTrackIcon::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  // Once set, this stays set until the next press, so a marker brought back to its starting point
  // still counts as dragged.
  if (x != pressX_ || y != pressY_) moved_ = true;
  if (!moved_) return;
  // x is relative to the marker, which itself moves, so adding Left() gives the place on the ruler
  // and taking pressX_ away keeps the grabbed point under the pointer. Pressed at 3 with Left 100,
  // a move to x = 10 gives Left 107.
  int left = x + Left() - pressX_;
  if (minValue_ != 0) left = std::max(left, minValue_);
  if (maxValue_ != 0) left = std::min(left, maxValue_);
  SetLeft(left);
}

void TdcTrackIcon::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !dragging_) return;
  dragging_ = false;
  // A plain click ends here without a call, so it neither snaps the marker nor rewrites the
  // paragraph's indents.
  if (moved_ && OnEndDrag) OnEndDrag(this);
}

// --- TdcRulerPanel ---

TdcRulerPanel::TdcRulerPanel(TComponent* owner, TdcCustomRichEdit* editor) : TPanel(owner), editor_(editor) {
  SetBevelOuter(bvNone);
  SetCaption(QString());
  leftMarker_ = MakeMarker(QStringLiteral("dcRulerUp"));
  rightMarker_ = MakeMarker(QStringLiteral("dcRulerUp"));
  firstLineMarker_ = MakeMarker(QStringLiteral("dcRulerDown"));
}

TdcTrackIcon* TdcRulerPanel::MakeMarker(const QString& bitmapName) {
  auto* marker = new TdcTrackIcon(this);
  marker->SetParent(this);
  // Loading the bitmap also sizes the marker, and ResetMarkers and SnapMarker work from that size.
  marker->SetBitmapName(bitmapName);
  marker->OnEndDrag = [this, marker](TObject*) { MarkerDropped(marker); };
  return marker;
}

TRect TdcRulerPanel::DrawRect() const { return TRect{6, 4, Width() - 6, Height() - 4}; }

double TdcRulerPanel::PixelsPerUnit() const {
  const double perInch = Screen->PixelsPerInch();
  return editor_->MeasurementUnits() == muCentimeters ? perInch / kCentimetresPerInch : perInch;
}

int TdcRulerPanel::Subdivisions() const { return editor_->MeasurementUnits() == muCentimeters ? 4 : 8; }

// Multiplying before dividing keeps the integer arithmetic from losing whole inches. A round trip
// can still lose part of a pixel: at 96 pixels per inch 100 twips become 6 pixels, and those
// become 90 twips.
int TdcRulerPanel::PixelsToTwips(int pixels) const { return pixels * 1440 / Screen->PixelsPerInch(); }
int TdcRulerPanel::TwipsToPixels(int twips) const { return twips * Screen->PixelsPerInch() / 1440; }

// Sets the limits so that a marker's centre, not its left edge, can reach both ends of the scale:
// a marker 9 wide has w = 4, so its least Left is 6 - 4 = 2. MarkerDropped later takes MinValue as
// the zero point of the indents, so this must run before a drop is converted.
void TdcRulerPanel::ResetMarkers() {
  const TRect rect = DrawRect();
  const int w = leftMarker_->Width() / 2;
  const int h = leftMarker_->Height();
  for (TdcTrackIcon* marker : {leftMarker_, rightMarker_, firstLineMarker_}) {
    marker->SetMinValue(rect.Left - w);
    marker->SetMaxValue(rect.Right - w);
  }
  leftMarker_->SetBounds(rect.Left - w, rect.Bottom - h + 4, leftMarker_->Width(), h);
  rightMarker_->SetBounds(rect.Right - w, rect.Bottom - h + 4, rightMarker_->Width(), h);
  firstLineMarker_->SetBounds(rect.Left - w + 10, rect.Top - 2, firstLineMarker_->Width(), h);
}

double TdcRulerPanel::PrinterTextInches() const {
  const TPrinter* printer = Printer();
  // A resolution of zero is raised to 1, so the division below stays defined.
  const int resolution = std::max(1, GetDeviceCaps(printer, LOGPIXELSX));
  const double pageInches = static_cast<double>(GetDeviceCaps(printer, PHYSICALWIDTH)) / resolution;
  TdcPrintMargins& margins = editor_->PrintMargins();
  double sides = margins.Left + margins.Right;
  // The margins are held in the editor's units while the page width is in inches. A page of 4960
  // dots at 600 per inch is 8.27 inches; two margins of 2.537 cm take off 2, leaving 6.27.
  if (editor_->MeasurementUnits() == muCentimeters) sides /= kCentimetresPerInch;
  return pageInches - sides;
}

double TdcRulerPanel::Extent() const {
  if (editor_->EditWidth() == rewPrinterSize) {
    const double inches = PrinterTextInches();
    return editor_->MeasurementUnits() == muCentimeters ? inches * kCentimetresPerInch : inches;
  }
  // The 12 pixels are the two side insets of DrawRect.
  return (editor_->Width() - 12) / PixelsPerUnit();
}

void TdcRulerPanel::SetRulerWidth() {
  // The added 12 pixels make up for DrawRect's insets, so the scale itself spans the text width:
  // 6.5 inches at 96 pixels per inch give 624 + 12 = 636.
  SetWidth(TruncToInt(Screen->PixelsPerInch() * PrinterTextInches()) + 12);
  const int w = rightMarker_->Width() / 2;
  // DrawRect follows the new width, so the right-hand limits must be set after it. The left-hand
  // limits do not depend on the width and stay as they are.
  for (TdcTrackIcon* marker : {leftMarker_, rightMarker_, firstLineMarker_}) marker->SetMaxValue(DrawRect().Right - w);
}

void TdcRulerPanel::Paint() {
  TPanel::Paint();
  TCanvas* canvas = Canvas();
  const TRect rect = DrawRect();
  const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(rect);
  const auto polyline = [canvas](TColor color, std::initializer_list<TPoint> points) {
    canvas->Pen()->SetColor(color);
    const TPoint* point = points.begin();
    canvas->MoveTo(point->X, point->Y);
    for (++point; point != points.end(); ++point) canvas->LineTo(point->X, point->Y);
  };
  // Nested lines, dark along the top and left and light along the bottom and right, make the scale
  // look sunken.
  polyline(clBtnShadow, {{L - 1, B}, {L - 1, T}, {R + 1, T}});
  polyline(clBlack, {{L, B}, {L, T + 1}, {R + 1, T + 1}});
  polyline(clBtnFace, {{L - 1, B}, {R + 1, B}, {R + 1, T}});
  polyline(clBtnHighlight, {{L - 1, B + 1}, {R + 2, B + 1}, {R + 2, T}});

  const double extent = Extent();
  const double perUnit = PixelsPerUnit();
  const int n = Subdivisions();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(clBlack);
  // A mark that would fall exactly on the extent is left out: 6 inches show the numbers 1 to 5,
  // while 6.27 inches show 1 to 6 and one or more ticks beyond. Zero gets its ticks but no number.
  for (int i = 0; i <= TruncToInt(extent) + 1 && i < extent; ++i) {
    if (i > 0) {
      const QString number = QString::number(i);
      canvas->TextOut(TruncToInt(i * perUnit + L - canvas->TextWidth(number) / 2), T + 3, number);
    }
    for (int j = 1; j < n && i + static_cast<double>(j) / n < extent; ++j) {
      // Each tick is worked out from the start of the scale rather than from the tick before it,
      // so cut fractions do not add up along the ruler.
      const int x = L + TruncToInt((i + static_cast<double>(j) / n) * perUnit);
      // The halfway tick, j = 4 of 8 or 2 of 4, is drawn longer than the others.
      const bool middle = j == n / 2;
      canvas->MoveTo(x, middle ? T + 7 : T + 8);
      canvas->LineTo(x, middle ? B - 5 : B - 7);
    }
  }
}

void TdcRulerPanel::PlaceMarkers() {
  const TdcParagraphFormat paragraph = editor_->GetParagraphFormat();
  const TRect rect = DrawRect();
  const int w = leftMarker_->Width() / 2;
  // The offset counts from the first-line indent, so the left marker stands at the sum of both. At
  // 96 pixels per inch a start indent of 720 and an offset of 360 twips put its centre 48 + 24 =
  // 72 pixels into the scale.
  leftMarker_->SetLeft(rect.Left + TwipsToPixels(paragraph.offset) + TwipsToPixels(paragraph.startIndent) - w);
  rightMarker_->SetLeft(Width() - TwipsToPixels(paragraph.rightIndent) - rightMarker_->Width());
  firstLineMarker_->SetLeft(rect.Left + TwipsToPixels(paragraph.startIndent) - w);
}

void TdcRulerPanel::SnapMarker(TdcTrackIcon* dropped) {
  const double perUnit = PixelsPerUnit();
  // The scale is handled in thousandths of a unit, which makes a step 125 for eighths and 250 for
  // quarters.
  const int step = 1000 / Subdivisions();
  const auto snapped = [perUnit, step](const TdcTrackIcon* marker) {
    const int centre = marker->Left() + marker->Width() / 2;
    int thousandths = TruncToInt(centre / perUnit * 1000);
    // Dropping the remainder picks the mark at or before the centre. With 96 pixels per unit and
    // eighths, a centre at 103 gives 1072 thousandths, cut to 1000, and the marker's new Left is
    // 97.
    thousandths -= thousandths % step;
    return std::min(TruncToInt(perUnit * thousandths / 1000 + 1), marker->MaxValue());
  };
  // All three places are snapped although only the dropped marker moves, so the gap is measured
  // between places on the scale.
  const int left = snapped(leftMarker_), first = snapped(firstLineMarker_), right = snapped(rightMarker_);
  if (dropped == leftMarker_) {
    leftMarker_->SetLeft(std::min(left, right - kMarkerGap));
  } else if (dropped == firstLineMarker_) {
    firstLineMarker_->SetLeft(std::min(first, right - kMarkerGap));
  } else if (dropped == rightMarker_) {
    const int larger = std::max(left, first);
    // Here the right marker gives way, not the other two: with left at 97 and first at 49, a right
    // place of 120 is too close and becomes 97 + 48 = 145.
    rightMarker_->SetLeft(larger > right - kMarkerGap ? larger + kMarkerGap : right);
  }
}

void TdcRulerPanel::MarkerDropped(TdcTrackIcon* marker) {
  SnapMarker(marker);
  const int left = PixelsToTwips(leftMarker_->Left() - leftMarker_->MinValue());
  const int first = PixelsToTwips(firstLineMarker_->Left() - firstLineMarker_->MinValue());
  if (marker == leftMarker_ || marker == firstLineMarker_) {
    // Both values are sent whichever marker moved, because the offset depends on both. When
    // neither is negative, the sum is left - first: 1440 and 720 give an offset of 720, which
    // PlaceMarkers adds back to the start indent.
    editor_->SetParagraphFormat(paOffset | paStartIndent, QString(), 0, 0, 0, 0, {}, 0, first, 0,
                                left + std::min(-first, left), false);
    return;
  }
  const int w = marker->Width() / 2;
  // At printer size the distance counts from the marker's right limit, otherwise from the editor's
  // width. In the second case a width of 600, gutter 20, Left 475 and w = 5 give 106 pixels, or
  // 1590 twips at 96 per inch.
  const int distance =
      editor_->EditWidth() == rewPrinterSize
          ? marker->MaxValue() - editor_->GutterWidth() - 4 - marker->Left() + 2 * w
          : editor_->Width() - editor_->GutterWidth() - 4 - marker->Left() + w;
  editor_->SetParagraphFormat(paRightIndent, QString(), 0, 0, 0, 0, {}, 0, 0, PixelsToTwips(distance), 0, false);
}
