// The navigator's hint table and glyphs. Each glyph is a few filled
// polygons on an 11 x 11 grid; the bottom-left pixel stays the
// transparent colour, as the speed button expects.
#include "platform/ui/db_controls/navigator_buttons.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Supplies the hint text and the picture of each navigator button. DrawNavigatorGlyph fills the
// bitmap with the transparent colour and then paints the black polygons that GlyphPolygons returns
// for the kind. Coordinates run from 0 to 10 with y growing downwards.
constexpr int kGlyphSize = 11;
// Must differ from the black of the shapes, or they would vanish with the background.
constexpr TColor kTransparent = clOlive;

using Polygon = std::vector<TPoint>;

Polygon Box(int left, int top, int right, int bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Three quarters of a ring, open at the top right, ending in an arrow head
// that points on round: the refresh arrow.
std::vector<Polygon> RefreshArrow() {
  constexpr double kCentre = 5.0;
  constexpr double kOuter = 5.0;
  constexpr double kInner = 3.0;
  constexpr double kStart = 90.0;
  constexpr double kSweep = 270.0;
  constexpr int kSteps = 12;
  const auto at = [](double degrees, double radius) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return TPoint{static_cast<int>(std::lround(kCentre + radius * std::cos(radians))),
                  static_cast<int>(std::lround(kCentre - radius * std::sin(radians)))};
  };
  Polygon ring;
  // Steps of 22.5 degrees along the outer edge and back along the inner one, 13 points each, form
  // a single closed outline.
  for (int i = 0; i <= kSteps; ++i) ring.push_back(at(kStart + kSweep * i / kSteps, kOuter));
  for (int i = kSteps; i >= 0; --i) ring.push_back(at(kStart + kSweep * i / kSteps, kInner));
  const double end = kStart + kSweep;
  // The base lies across the ring's end at 360 degrees; the tip, 55 degrees further at radius 4,
  // rounds to (7, 2).
  const Polygon head{at(end, kOuter + 2.0), at(end, kInner - 2.0), at(end + 55.0, (kOuter + kInner) / 2)};
  return {ring, head};
}

std::vector<Polygon> GlyphPolygons(TNavigateBtn button) {
  switch (button) {
    // nbLast is this shape mirrored, x becoming 10 - x; nbPrior and nbNext pair up likewise.
    case nbFirst: return {Box(2, 1, 3, 9), {{8, 1}, {8, 9}, {4, 5}}};
    case nbPrior: return {{{7, 1}, {7, 9}, {3, 5}}};
    case nbNext: return {{{3, 1}, {3, 9}, {7, 5}}};
    case nbLast: return {{{2, 1}, {2, 9}, {6, 5}}, Box(7, 1, 8, 9)};
    case nbInsert: return {Box(4, 1, 6, 9), Box(1, 4, 9, 6)};
    case nbDelete: return {Box(1, 4, 9, 6)};
    case nbEdit: return {{{1, 7}, {9, 7}, {5, 3}}};
    case nbPost: return {{{1, 5}, {3, 5}, {4, 6}, {8, 1}, {9, 3}, {4, 9}}};
    case nbCancel: return {{{1, 2}, {2, 1}, {9, 8}, {8, 9}}, {{8, 1}, {9, 2}, {2, 9}, {1, 8}}};
    case nbRefresh: return RefreshArrow();
  }
  // A value outside the ten kinds gives no polygons, so the glyph stays plain background.
  return {};
}

}  // namespace

QString NavigatorHint(TNavigateBtn button) {
  switch (button) {
    case nbFirst: return QStringLiteral("First record");
    case nbPrior: return QStringLiteral("Prior record");
    case nbNext: return QStringLiteral("Next record");
    case nbLast: return QStringLiteral("Last record");
    case nbInsert: return QStringLiteral("Insert record");
    case nbDelete: return QStringLiteral("Delete record");
    case nbEdit: return QStringLiteral("Edit record");
    case nbPost: return QStringLiteral("Post edit");
    case nbCancel: return QStringLiteral("Cancel edit");
    case nbRefresh: return QStringLiteral("Refresh data");
  }
  return QString();
}

void DrawNavigatorGlyph(TBitmap& glyph, TNavigateBtn button) {
  glyph.SetSize(kGlyphSize, kGlyphSize);
  TCanvas* canvas = glyph.Canvas();
  canvas->Brush()->SetColor(kTransparent);
  // SetSize leaves new pixels white, so the whole area is filled: TBitmap in automatic mode takes
  // its transparent colour from the bottom-left pixel.
  canvas->FillRect(TRect{0, 0, kGlyphSize, kGlyphSize});
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  for (const Polygon& polygon : GlyphPolygons(button)) canvas->Polygon(polygon);
}
