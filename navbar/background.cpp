// Gradient rendering, background painting and the pixel passes (alpha blend,
// grey) over the side bar's 32-bit back buffer.
//
// Qt keeps 0xFF in the padding byte of a 32-bit pixel where the bar's rules
// expect 0: every pass masks it when reading and writes opaque pixels.
#include "navbar/background.h"

#include "platform/rtl/format.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QImage>
#include <algorithm>
#include <cmath>

namespace {

// Cuts towards zero. The shape geometry in Render takes its whole-pixel positions from it.
int TruncInt(double value) { return static_cast<int>(std::trunc(value)); }

// Shift 0 gives red, 8 green and 16 blue, as a TColor is 0x00BBGGRR. System colours are resolved
// first, so their raw values never reach the arithmetic.
int Channel(TColor color, int shift) { return (ColorToRGB(color) >> shift) & 0xFF; }

// bcSrcCopy leaves the switch and shares the final return with a value outside the enumeration, so
// the result is always a valid copy mode.
TCopyMode CopyModeOf(TnbBitmapCopy copy) {
  switch (copy) {
    case bcMergeCopy: return cmMergeCopy;
    case bcMergePaint: return cmMergePaint;
    case bcSrcErase: return cmSrcErase;
    case bcSrcPaint: return cmSrcPaint;
    case bcSrcCopy: break;
  }
  return cmSrcCopy;
}

}  // namespace

// A pixel holds red in bits 16 to 23 and a TColor holds it in the low byte, so red and blue trade
// places: pixel 0xFFFF8000 gives 0x000080FF.
TColor PixelToColor(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::uint32_t ColorToPixel(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(rgb)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(rgb)) << 8) | static_cast<std::uint32_t>(GetBValue(rgb));
}

// Expects weight in 0 to 255. With weight 100, colour channel 200 and pixel channel 50, the result
// is (200 * 100 + 50 * 155) >> 8 = 108.
void BlendRect(TBitmap* bitmap, const TRect& rect, int weight, TColor color) {
  if (!bitmap || bitmap->Empty()) return;
  // A rect wholly off the left or top needs no test here: its clipped right or bottom is then 0 or
  // less and the loops make no pass.
  if (rect.Left >= bitmap->Width() || rect.Top >= bitmap->Height()) return;
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, bitmap->Width());
  const int bottom = std::min(rect.Bottom, bitmap->Height());
  // The padding byte is cut from the key and from each pixel, so only the colours are compared.
  // Matching pixels must be skipped: the weights add up to 255 but the shift divides by 256, so
  // blending a colour with itself would lower each non-zero channel by one, such as 128 to 127.
  const std::uint32_t key = ColorToPixel(color) & 0xFFFFFFu;
  const int cr = GetRValue(ColorToRGB(color));
  const int cg = GetGValue(ColorToRGB(color));
  const int cb = GetBValue(ColorToRGB(color));
  const int rest = 255 - weight;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* line = bitmap->ScanLine(y);
    for (int x = left; x < right; ++x) {
      const std::uint32_t p = line[x] & 0xFFFFFFu;
      if (p == key) continue;
      // With a weight in range the sum is at most 255 * 255 = 65025, which shifts to 254, so a
      // channel can't spill into its neighbour.
      const int r = (cr * weight + static_cast<int>((p >> 16) & 0xFF) * rest) >> 8;
      const int g = (cg * weight + static_cast<int>((p >> 8) & 0xFF) * rest) >> 8;
      const int b = (cb * weight + static_cast<int>(p & 0xFF) * rest) >> 8;
      line[x] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
                (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
    }
  }
}

// --- TnbGradient ---

TnbGradient::TnbGradient() : beginColor_(clBtnFace), cache_(std::make_unique<TBitmap>()) {
  // Render reads the table without building it, so it has to be filled before the first Draw.
  BuildTable();
}

TnbGradient::~TnbGradient() = default;

// The fields are written directly, not through the setters, so that one Changed covers all three.
// The table is then rebuilt with this object's own direction.
void TnbGradient::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbGradient*>(source);
  if (!other) return TnbLookObject::Assign(source);
  beginColor_ = other->beginColor_;
  endColor_ = other->endColor_;
  drawStyle_ = other->drawStyle_;
  Changed();
}

// Resetting the remembered rect makes the next Draw of a real size render again. The old image
// stays in the cache until then.
void TnbGradient::Invalidate() {
  cachedRect_ = TRect();
  BuildTable();
}

// The order matters: a handler that repaints at once must already find the new table and no
// remembered size.
void TnbGradient::Changed() {
  Invalidate();
  TnbLookObject::Changed();
}

// Plain styles run once from first towards second over entries 1 to 255. The two centre styles run
// there over entries 1 to 127 and back over 128 to 255. With a channel going from 0 to 255, a
// centre style has 126 at entry 64, 255 at entry 128 and 0 again at entry 255; a plain style has
// 127 at entry 128.
void TnbGradient::BuildTable() {
  const TColor first = direction_ == gdNormal ? beginColor_ : endColor_;
  const TColor second = direction_ == gdNormal ? endColor_ : beginColor_;
  // One channel of the entry at step steps of count along from `from` by delta.
  auto mix = [](TColor from, int shift, int delta, int steps, int count) {
    // steps never exceeds count, so the result stays between the two end values and within a byte.
    return Channel(from, shift) + static_cast<int>(Round(static_cast<double>(steps) * delta / count));
  };
  // The difference is always second minus first, so the way back from second passes sign -1.
  auto entry = [&](TColor from, int sign, int steps, int count) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const int shift = 8 * c;
      const int delta = sign * (Channel(second, shift) - Channel(first, shift));
      rgb[c] = mix(from, shift, delta, steps, count);
    }
    return RGB(rgb[0], rgb[1], rgb[2]);
  };
  // Both loops start at 1 with zero steps, so entries 0 and 1 hold the same colour.
  table_[0] = ColorToRGB(first);
  if (drawStyle_ == gtVerticalToCenter || drawStyle_ == gtHorizontalToCenter) {
    for (int i = 1; i <= 127; ++i) table_[static_cast<std::size_t>(i)] = entry(first, 1, i - 1, 127);
    for (int j = 128; j <= 255; ++j)
      table_[static_cast<std::size_t>(j)] = entry(second, -1, j - 128, 127);
  } else {
    for (int i = 1; i <= 255; ++i) table_[static_cast<std::size_t>(i)] = entry(first, 1, i - 1, 255);
  }
}

// Only the size is compared, so one rendering serves every position. Without a canvas the cache is
// still brought up to date.
void TnbGradient::Draw(TCanvas* canvas, const TRect& rect) {
  const int w = rect.Width();
  const int h = rect.Height();
  if (w != cachedRect_.Width() || h != cachedRect_.Height()) {
    Render(w, h);
    cachedRect_ = rect;
  }
  if (!canvas || cache_->Empty()) return;
  // The piece is one column and one row smaller than the cache. Keyed pixels become 0, fully
  // transparent in ARGB32, so what was painted before shows around the oval.
  if (drawStyle_ == gtEllipse) {
    // Silver is the key of the ellipse rendering: those pixels stay unpainted.
    QImage piece = cache_->ToImage().copy(0, 0, w - 1, h - 1).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(0xC0, 0xC0, 0xC0);
    for (int y = 0; y < piece.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
      for (int x = 0; x < piece.width(); ++x)
        if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu)) line[x] = 0;
    }
    canvas->SetCopyMode(cmSrcCopy);
    canvas->StretchDrawImage(Bounds(rect.Left, rect.Top, piece.width(), piece.height()), piece);
  } else {
    canvas->SetCopyMode(cmSrcCopy);
    canvas->StretchDrawImage(Bounds(rect.Left, rect.Top, w, h), cache_->ToImage());
  }
}

// Shapes are filled with a clear pen, so no outline shows. Negative sizes count as 0 and leave an
// empty cache, which ends the rendering; past that point W and H are at least 1, so the divisions
// below are sound.
void TnbGradient::Render(int width, int height) {
  cache_->SetSize(std::max(width, 0), std::max(height, 0));
  if (cache_->Empty()) return;
  const int W = width;
  const int H = height;
  TCanvas* c = cache_->Canvas();
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetStyle(bsSolid);
  // The clamp keeps a computed index inside the table, even if floating-point rounding pushes it
  // past an end.
  auto color = [&](int index) { return table_[static_cast<std::size_t>(std::clamp(index, 0, 255))]; };
  auto band = [&](int index, std::initializer_list<TPoint> points) {
    c->Brush()->SetColor(color(index));
    c->Polygon(std::span<const TPoint>(points.begin(), points.size()));
  };
  auto fill = [&](int index, const TRect& r) {
    c->Brush()->SetColor(color(index));
    c->FillRect(r);
  };

  switch (drawStyle_) {
    case gtCornerTopLeft:
    case gtCornerTopRight:
    case gtCornerBottomRight:
    case gtCornerBottomLeft:
    case gtVerticalToCenter:
    case gtTopToBottom:
    case gtHorizontalToCenter:
    case gtLeftToRight: {
      // One band per table entry. The thickness is the step plus one, cut down, so neighbours
      // touch or overlap and later bands cover earlier ones. With H = 600 the step is 2.35 and the
      // thickness 3: tops fall at 0, 0, 2, 4, 7, and the last band starts at 597 and ends at 600.
      const double ry = H / 255.0;
      const double rx = W / 255.0;
      const int bh = TruncInt(ry + 1);
      const int bw = TruncInt(rx + 1);
      for (int i = 0; i <= 255; ++i) {
        switch (drawStyle_) {
          // In the four corner styles the six points trace an L. Entry 0 is the longest, along the
          // two sides opposite the named corner, and the L shrinks until entry 255 sits in that
          // corner.
          case gtCornerTopLeft: {
            const int X = TruncInt(rx * (255 - i));
            const int Y = TruncInt(ry * (255 - i));
            band(i, {{0, Y}, {X, Y}, {X, 0}, {X + bw, 0}, {X + bw, Y + bh}, {0, Y + bh}});
            break;
          }
          case gtCornerTopRight: {
            const int X = TruncInt(rx * i);
            const int Y = TruncInt(ry * (255 - i));
            band(i, {{X + bw, 0}, {X + bw, Y}, {W, Y}, {W, Y + bh}, {X, Y + bh}, {X, 0}});
            break;
          }
          case gtCornerBottomRight: {
            const int X = TruncInt(rx * i);
            const int Y = TruncInt(ry * i);
            band(i, {{W, Y + bh}, {X + bw, Y + bh}, {X + bw, H}, {X, H}, {X, Y}, {W, Y}});
            break;
          }
          case gtCornerBottomLeft: {
            const int X = TruncInt(rx * (255 - i));
            const int Y = TruncInt(ry * i);
            band(i, {{X, H}, {X, Y + bh}, {0, Y + bh}, {0, Y}, {X + bw, Y}, {X + bw, H}});
            break;
          }
          case gtVerticalToCenter:
          case gtTopToBottom: {
            // Band 0 is pinned to the top, since i - 1 would put it above the image. Both vertical
            // styles share this geometry; only the table tells them apart.
            const int top = i == 0 ? 0 : TruncInt((i - 1) * ry);
            fill(i, Rect(0, top, W, top + bh));
            break;
          }
          default: {
            const int left = i == 0 ? 0 : TruncInt((i - 1) * rx);
            fill(i, Rect(left, 0, left + bw, H));
            break;
          }
        }
      }
      break;
    }
    case gtDiagonalFalling:
    case gtDiagonalRising: {
      // Each half of the image gets 128 slanted stripes: k up to 127 runs from a corner to the
      // diagonal, and k from 128 goes on to the opposite corner, with i starting again at 0, so k
      // = 200 gives i = 72. Falling starts at the top left, rising at the bottom left, for which Z
      // mirrors Y.
      const double ry = H / 127.0;
      const double rx = W / 127.0;
      const int bh = TruncInt(ry + 1);
      const int bw = TruncInt(rx + 1);
      for (int k = 0; k <= 255; ++k) {
        const int i = k % 128;
        const int X = TruncInt(i * rx);
        const int Y = TruncInt(i * ry);
        const int Z = TruncInt((127 - i) * ry);
        if (drawStyle_ == gtDiagonalFalling) {
          if (k < 128)
            band(k, {{X, 0}, {X + bw, 0}, {0, Y + bh}, {0, Y}});
          else
            band(k, {{W, Y}, {W, Y + bh}, {X + bw, H}, {X, H}});
        } else {
          if (k < 128)
            band(k, {{X, H}, {X + bw, H}, {0, Z}, {0, Z + bh}});
          else
            band(k, {{W, Z + bh}, {W, Z}, {X + bw, 0}, {X, 0}});
        }
      }
      break;
    }
    case gtEllipse: {
      c->Brush()->SetColor(clSilver);
      c->FillRect(Rect(0, 0, W, H));
      // Ellipses are painted from the outside in, each covering the middle of the last. With W =
      // 100 and H = 50, n is 48: k = 2 has inset 1, 1 and entry 10, and k = 47 has inset 46, 23
      // and entry 249. Below a width of 10 the loop makes no pass and the image stays silver.
      const int n = W / 2 - 2;
      for (int k = 2; k <= n - 1; ++k) {
        const int x = k == 2 ? 1 : k - 1;
        const int y = k == 2 ? 1 : TruncInt(static_cast<double>(k - 1) * H / W);
        c->Brush()->SetColor(color(TruncInt(k * 255.0 / n)));
        c->Ellipse(x, y, W - x, H - y);
      }
      break;
    }
    case gtPyramid: {
      const TPoint centre{W / 2, H / 2};
      // Lines join every edge point to the centre, and the index grows from the top left corner to
      // the bottom right one along both routes. With W = 100 and H = 50 the step is 1.7, so the
      // top right corner gets entry 170 and the bottom left one 85. The pen has to be solid here,
      // as these are lines and not fills.
      const double step = 255.0 / (W + H);
      c->Pen()->SetStyle(psSolid);
      c->Pen()->SetWidth(1);
      auto line = [&](int index, TPoint from, TPoint to) {
        c->Pen()->SetColor(color(index));
        c->MoveTo(from.X, from.Y);
        c->LineTo(to.X, to.Y);
      };
      for (int i = 0; i <= W; ++i) {
        line(TruncInt(i * step), {i, 0}, centre);
        line(TruncInt((H + i) * step), centre, {i, H});
      }
      for (int i = 0; i <= H; ++i) {
        line(TruncInt((W + i) * step), {W, i}, centre);
        line(TruncInt(i * step), centre, {-1, i});
      }
      break;
    }
  }
  c->Pen()->SetStyle(psSolid);
}

// --- TnbCustomBackground ---

TnbCustomBackground::TnbCustomBackground()
    : bitmap_(std::make_unique<TBitmap>()), gradient_(std::make_unique<TnbGradient>()) {}

TnbCustomBackground::~TnbCustomBackground() = default;

// The gradient's Assign can call the handler before grayscale_ is copied; the Changed at the end
// reports the complete state.
void TnbCustomBackground::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbCustomBackground*>(source);
  if (!other) return TnbLookObject::Assign(source);
  alphaBlend_ = other->alphaBlend_;
  bitmap_->Assign(other->bitmap_.get());
  style_ = other->style_;
  bitmapCopy_ = other->bitmapCopy_;
  color_ = other->color_;
  gradient_->Assign(other->gradient_.get());
  grayscale_ = other->grayscale_;
  Changed();
}

// The gradient gets the same handler, so its changes reach the owner without passing through this
// object.
void TnbCustomBackground::SetOnChangeParameter(const TNotifyEvent& handler) {
  TnbLookObject::SetOnChangeParameter(handler);
  gradient_->SetOnChangeParameter(handler);
}

// Null empties the bitmap, and the bitmap styles then show only the plain colour.
void TnbCustomBackground::SetBitmap(TBitmap* value) {
  if (value)
    bitmap_->Assign(value);
  else
    bitmap_->SetSize(0, 0);
  Changed();
}

// Needs no Changed of its own: the gradient's Assign reports through the shared handler. Null is
// ignored.
void TnbCustomBackground::SetGradient(TnbGradient* value) {
  if (value) gradient_->Assign(value);
}

void TnbCustomBackground::Draw(TBitmap* bitmap, const TRect& rect) {
  // drawing_ turns away a nested call made while this one is still painting.
  if (drawing_ || rect.Width() <= 0 || !bitmap || bitmap->Empty()) return;
  drawing_ = true;
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  switch (style_) {
    case btBitmap:
      FillBackground(canvas, rect);
      DrawBitmap(canvas, rect, false);
      break;
    case btGradient:
      FillBackground(canvas, rect);
      gradient_->Draw(canvas, rect);
      break;
    case btSolid: FillBackground(canvas, rect); break;
    case btTileBitmap:
      FillBackground(canvas, rect);
      DrawBitmap(canvas, rect, true);
      break;
    case btTransparent: break;
  }
  // Blending and grey work on whatever the buffer now holds, so they also affect a transparent
  // background. Grey comes last, so that the blended colour turns grey too.
  ApplyAlphaBlend(bitmap, rect);
  ApplyGrayscale(bitmap, rect);
  drawing_ = false;
}

void TnbCustomBackground::FillBackground(TCanvas* canvas, const TRect& rect) {
  canvas->Brush()->SetColor(color_);
  canvas->FillRect(rect);
}

void TnbCustomBackground::DrawBitmap(TCanvas* canvas, const TRect& rect, bool tile) {
  // An empty bitmap must stop here, as a step of 0 would keep the tiling loops from ending.
  if (bitmap_->Empty()) return;
  const QImage image = bitmap_->ToImage();
  const int w = bitmap_->Width();
  const int h = bitmap_->Height();
  // Clipping cuts the tiles that overrun: a 40-pixel image in a 100-pixel rect starts at 0, 40 and
  // 80, and the third loses its last 20 columns.
  canvas->IntersectClipRect(rect);
  canvas->SetCopyMode(CopyModeOf(bitmapCopy_));
  for (int y = rect.Top; y < rect.Bottom; y += h) {
    for (int x = rect.Left; x < rect.Right; x += w) {
      canvas->StretchDrawImage(Bounds(x, y, w, h), image);
      if (!tile) break;
    }
    if (!tile) break;
  }
  canvas->SetCopyMode(cmSrcCopy);
  // Removes all clipping from the canvas, not just the rect added above.
  canvas->SelectClipRgn(nullptr);
}

// At 255 the pixels are left untouched; even a weight of 0 would darken them slightly through the
// shift. An alpha of 155 blends with weight 100.
void TnbCustomBackground::ApplyAlphaBlend(TBitmap* bitmap, const TRect& rect) {
  if (alphaBlend_ != 255) BlendRect(bitmap, rect, 255 - alphaBlend_, color_);
}

// Relies on Draw having turned away a null bitmap.
void TnbCustomBackground::ApplyGrayscale(TBitmap* bitmap, const TRect& rect) {
  if (!grayscale_) return;
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, bitmap->Width());
  const int bottom = std::min(rect.Bottom, bitmap->Height());
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* line = bitmap->ScanLine(y);
    for (int x = left; x < right; ++x) {
      // The padding byte counts as the 0 it would be in the source pixel.
      const std::uint32_t p = line[x] & 0xFFFFFFu;
      // The channel sum is divided by four, not three, so the grey comes out darker than the
      // average: white becomes 765 >> 2 = 191.
      const std::uint32_t v = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) >> 2;
      line[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
  }
}
