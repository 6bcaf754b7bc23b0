// TdcBitmap: the picture over a QImage in BGR888 (the same byte order and
// row padding as the stored layout), its drawing modes and its effects.
#include "controls/grid/dc_bitmap.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Holds a 24-bit picture that can be drawn through a canvas or changed byte by byte. The image and
// the canvas are a pair: the canvas is attached only while an image exists and is detached before
// that image is freed or moved away. New pictures come in through SetDimensions or SetImage, which
// end in Changed and so reach the listeners. Draw picks plain, masked or smooth output from the
// size and the settings. The effects write straight into the memory PixelBits returns and do not
// call Changed.
std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Bytes lie in memory as blue, green, red, and the value is 0xRRGGBB: bytes 10, 20, 30 (hex) give
// 0x302010.
int PixelValueAt(const std::uint8_t* p) { return (p[2] << 16) | (p[1] << 8) | p[0]; }

void SetPixelValue(std::uint8_t* p, int value) {
  p[0] = static_cast<std::uint8_t>(value & 0xFF);
  p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
}

// The pixel value of a platform colour (system colours resolved).
int PixelValueOfColor(TColor color) {
  // A TColor keeps red in its lowest byte, the reverse of a pixel value, so the parts are
  // regrouped: clRed, 0x0000FF, becomes 0xFF0000. Comparing a TColor with a pixel directly would
  // swap red and blue.
  const TColor rgb = ColorToRGB(color);
  return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

// The constant exists for its initialiser, which registers the class during static initialisation,
// before main runs.
const bool dc_bitmap_registered = [] {
  RegisterClassInfo<TdcBitmap, TGraphic>(QStringLiteral("TdcBitmap"));
  return true;
}();

}  // namespace

TdcBitmap::TdcBitmap() : canvas_(std::make_unique<TCanvas>()) {}

// Lets the canvas go of the image while both still exist, whatever order the members are destroyed
// in.
TdcBitmap::~TdcBitmap() { canvas_->Detach(); }

// --- Picture ---

bool TdcBitmap::Empty() const { return !image_; }
int TdcBitmap::Width() const { return image_ ? image_->width() : 0; }
int TdcBitmap::Height() const { return image_ ? image_->height() : 0; }
// On an empty picture the other dimension reads 0, so neither this nor SetHeight alone can create
// an image; SetSize with both values does.
void TdcBitmap::SetWidth(int value) { SetSize(value, Height()); }
void TdcBitmap::SetHeight(int value) { SetSize(Width(), value); }

// An unchanged size keeps the pixels and notifies nobody. Any other size starts a new white
// picture; ResizeImage is the one that keeps the content.
void TdcBitmap::SetSize(int width, int height) {
  if (width != Width() || height != Height()) SetDimensions(width, height);
}

void TdcBitmap::SetDimensions(int width, int height) {
  FreeImage();
  // A zero or negative dimension leaves the bitmap empty, with the canvas detached.
  if (width > 0 && height > 0) {
    image_ = std::make_unique<QImage>(width, height, QImage::Format_BGR888);
    image_->fill(Qt::white);
    canvas_->AttachDevice(image_.get());
  }
  Changed();
}

void TdcBitmap::FreeImage() {
  // Must come first: the canvas still refers to the image that the next line destroys.
  canvas_->Detach();
  image_.reset();
}

// The argument must not refer to the bitmap's own stored image, because FreeImage destroys that
// before the argument is read. A null image empties the bitmap and still notifies.
void TdcBitmap::SetImage(const QImage& image) {
  FreeImage();
  if (!image.isNull()) {
    image_ = std::make_unique<QImage>(image.convertToFormat(QImage::Format_BGR888));
    canvas_->AttachDevice(image_.get());
  }
  Changed();
}

// SetDimensions discards the pixels, so a copy is taken first and drawn scaled into the new white
// image. The copy carries the smoothing and transparency settings; with transparency on,
// key-coloured pixels are not drawn and come out white.
void TdcBitmap::ResizeImage(int width, int height) {
  if (width == Width() && height == Height()) return;
  TdcBitmap copy;
  copy.Assign(this);
  SetDimensions(width, height);
  if (!Empty()) copy.Draw(Canvas(), Rect(0, 0, width, height));
}

// Gives the first byte of the top row, or null when empty. The pointer holds only until the image
// is replaced, and rows must be reached through RowStride because they may end in padding.
std::uint8_t* TdcBitmap::PixelBits() {
  if (!image_) return nullptr;
  canvas_->Detach();  // drawing and direct writes must not interleave
  canvas_->AttachDevice(image_.get());
  return image_->bits();
}

TCanvas* TdcBitmap::Canvas() { return canvas_.get(); }

// With clNone, MaskedImage uses the top-left pixel as the key, whereas EffectTint then protects no
// colour at all.
void TdcBitmap::SetKeyColor(TColor value) { keyColor_ = value; }

// --- Drawing ---

QImage TdcBitmap::MaskedImage() const {
  // Reads the image unchecked, so callers must rule out an empty bitmap first.
  QImage masked = image_->convertToFormat(QImage::Format_ARGB32);
  const auto* first = image_->constBits();
  const int key = keyColor_ == clNone ? PixelValueAt(first) : PixelValueOfColor(keyColor_);
  const QRgb keyRgb = qRgb((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    // The conversion gives each pixel full alpha, so only the lower 24 bits are compared. A match
    // becomes 0, which is fully transparent; the match is exact, and near shades stay visible.
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF)) line[x] = 0;
  }
  return masked;
}

void TdcBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty()) return;
  // Only the size is compared, not the position: at the natural size no scaling is needed and the
  // smoothing setting plays no part.
  if (rect.Width() == Width() && rect.Height() == Height()) {
    if (Transparent())
      MaskedDraw(canvas, rect);
    else
      canvas->StretchDrawImage(rect, *image_);
  } else if (smoothScaling_) {
    SmoothStretchDraw(canvas, rect);
  } else {
    PlainStretchDraw(canvas, rect);
  }
}

// Masks whether or not Transparent is set; the caller decides.
void TdcBitmap::MaskedDraw(TCanvas* canvas, const TRect& rect) {
  if (Empty()) return;
  canvas->StretchDrawImage(rect, MaskedImage());
}

void TdcBitmap::PlainStretchDraw(TCanvas* canvas, const TRect& rect) {
  if (Empty()) return;
  if (Transparent()) {
    // Scaling after masking, with Qt's default fast mode, repeats or drops whole pixels, so the
    // key colour is not mixed into the edges.
    canvas->StretchDrawImage(rect, MaskedImage().scaled(rect.Width(), rect.Height()));
    return;
  }
  canvas->StretchDrawImage(rect, *image_);
}

// Bilinear in 15-bit fixed point, so that the same picture gives the same
// pixels wherever it is drawn.
void TdcBitmap::SmoothStretchDraw(TCanvas* canvas, const TRect& rect) {
  const int targetWidth = rect.Width();
  const int targetHeight = rect.Height();
  if (Empty() || targetWidth <= 0 || targetHeight <= 0) return;
  TdcBitmap target;
  target.SetSize(targetWidth, targetHeight);
  target.SetTransparent(Transparent());
  // With clNone the target falls back to its own top-left pixel. That is an exact copy of the
  // source's, since both accumulators start at 0, so the key stays the same.
  target.SetKeyColor(keyColor_);
  // Source distance per target pixel, where 32768 is one pixel. Going from 4 to 8 pixels wide
  // gives 3 * 32768 / 8 = 12288; the last target pixel, 7, lands at 86016, which is source pixel 2
  // plus 20480 / 32768.
  const int stepX = ((Width() - 1) * 32768) / targetWidth;
  const int stepY = ((Height() - 1) * 32768) / targetHeight;
  std::uint8_t* out = target.PixelBits();
  int yAcc = 0;
  for (int ty = 0; ty < targetHeight; ++ty, yAcc += stepY) {
    const int sy = yAcc / 32768;
    const std::uint8_t* row0 = image_->constScanLine(sy);
    // The limit matters for a picture one row high, where the step is 0 and there is no next row;
    // sx1 does the same for one column.
    const std::uint8_t* row1 = image_->constScanLine(std::min(sy + 1, Height() - 1));
    const int wy1 = yAcc % 32768;
    const int wy0 = 32768 - wy1;
    std::uint8_t* dst = out + ty * target.RowStride();
    int xAcc = 0;
    for (int tx = 0; tx < targetWidth; ++tx, xAcc += stepX) {
      const int sx = xAcc / 32768;
      const int sx1 = std::min(sx + 1, Width() - 1);
      const int fx = xAcc % 32768;
      // a and b are the right-hand pixels' shares of the upper and lower row weights. With fx =
      // 16384, wy0 = 24576 and wy1 = 8192 they are 12288 and 4096, so the four weights are 12288,
      // 12288, 4096 and 4096. They add up to 32768, which keeps a flat area at its exact colour.
      const int a = static_cast<int>(static_cast<long long>(fx) * wy0 / 32768);
      const int b = static_cast<int>(static_cast<long long>(fx) * wy1 / 32768);
      for (int c = 0; c < 3; ++c) {
        const long long p00 = row0[sx * 3 + c];
        const long long p01 = row0[sx1 * 3 + c];
        const long long p10 = row1[sx * 3 + c];
        const long long p11 = row1[sx1 * 3 + c];
        dst[tx * 3 + c] = ClampByte(static_cast<int>((p00 * (wy0 - a) + p01 * a + p10 * (wy1 - b) + p11 * b) / 32768));
      }
    }
  }
  // Masking follows the blending, so only pixels that still equal the key vanish; edge pixels
  // mixed with it are drawn.
  if (Transparent())
    target.MaskedDraw(canvas, rect);
  else
    canvas->StretchDrawImage(rect, *target.image_);
}

void TdcBitmap::TileDraw(TCanvas* canvas, const TRect& rect) {
  // Also keeps the loops finite, because their steps are the width and height, both 0 when empty.
  if (Empty()) return;
  for (int y = 0; y < rect.Bottom; y += Height())
    for (int x = 0; x < rect.Right; x += Width())
      Draw(canvas, Rect(x - rect.Left, y - rect.Top, x - rect.Left + Width(), y - rect.Top + Height()));
}

// --- Copying ---

void TdcBitmap::Assign(TPersistent* source) {
  // A bitmap of the same class also hands over its key colour and smoothing.
  if (auto* other = dynamic_cast<TdcBitmap*>(source)) {
    other->AssignTo(this);
    return;
  }
  const std::optional<QImage> image = AssignableImage(source);
  if (!image) {
    TGraphic::Assign(source);
    return;
  }
  // Of the settings only the transparency is taken from a TBitmap; the key colour and smoothing
  // stay as they were.
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) SetTransparent(bitmap->Transparent());
  SetImage(*image);
}

void TdcBitmap::AssignTo(TPersistent* dest) {
  if (auto* other = dynamic_cast<TdcBitmap*>(dest)) {
    other->keyColor_ = keyColor_;
    other->smoothScaling_ = smoothScaling_;
    other->SetTransparent(Transparent());
    // Comes after the settings, so listeners told by SetImage already see them. The conditional
    // makes a separate QImage, which also keeps assigning a bitmap to itself working.
    other->SetImage(image_ ? *image_ : QImage());
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    bitmap->SetImage(ToImage());
    bitmap->SetTransparent(Transparent());
    // Without a key colour the target's own transparent colour is left alone.
    if (keyColor_ != clNone) bitmap->SetTransparentColor(keyColor_);
    return;
  }
  TGraphic::AssignTo(dest);
}

void TdcBitmap::LoadFromStream(TStream& stream) {
  // TBitmap does the parsing, and Assign then converts whatever pixel format was read to BGR888.
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  Assign(&bitmap);
}

void TdcBitmap::SaveToStream(TStream& stream) {
  TBitmap bitmap;
  bitmap.Assign(this);
  // Fixes the written format at three bytes per pixel, as the picture is held here.
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SaveToStream(stream);
}

QImage TdcBitmap::ToImage() const {
  return image_ ? image_->convertToFormat(QImage::Format_RGB32) : QImage();
}

std::unique_ptr<TGraphic> TdcBitmap::Clone() const {
  auto copy = std::make_unique<TdcBitmap>();
  // AssignTo is not const but only reads this object when the target is a TdcBitmap, so the cast
  // changes nothing. Listeners and a saved image are not copied.
  const_cast<TdcBitmap*>(this)->AssignTo(copy.get());
  return copy;
}

// Moves the picture out instead of copying it: the bitmap is empty until RestoreImage or a new
// picture, and Changed is not called. A second call while empty keeps the saved picture, but one
// made after a new picture was set replaces it.
void TdcBitmap::SaveImage() {
  if (!image_) return;
  canvas_->Detach();
  savedImage_ = std::move(image_);
}

void TdcBitmap::RestoreImage() {
  if (!savedImage_) return;
  // A QImage copy shares its pixels, so this is cheap and keeps them alive when the holder is
  // reset. A saved picture can be restored once.
  const QImage image = *savedImage_;
  savedImage_.reset();
  SetImage(image);
}

// --- Changes ---

void TdcBitmap::AddChangeListener(TChangeListener* listener) { listeners_.push_back(listener); }

// Removes each entry of the listener, so one call undoes repeated additions.
void TdcBitmap::RemoveChangeListener(TChangeListener* listener) { std::erase(listeners_, listener); }

void TdcBitmap::Changed() {
  TGraphic::Changed();
  // Walks the live list, so a listener must not add or remove listeners from within BitmapChanged.
  for (TChangeListener* listener : listeners_) listener->BitmapChanged(this);
}

// --- Effects ---
// Each walks the rows from the top, left to right; effects reading their
// neighbours read the partly processed picture.

namespace {

// Restarts from the stride on each row to skip padding: 5 pixels take 15 bytes, but the next row
// begins at byte 16. On an empty bitmap f is never called.
template <class F>
void ForEachPixel(TdcBitmap& bitmap, F f) {
  std::uint8_t* bits = bitmap.PixelBits();
  if (!bits) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* p = bits + y * bitmap.RowStride();
    for (int x = 0; x < bitmap.Width(); ++x, p += 3) f(p);
  }
}

// f works in int and may leave 0 to 255; the result is clamped before it is stored.
template <class F>
void ForEachChannel(TdcBitmap& bitmap, F f) {
  ForEachPixel(bitmap, [&](std::uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] = ClampByte(f(static_cast<int>(p[c])));
  });
}

// The pixel at (x, y) with the coordinates clamped to the picture.
std::uint8_t* ClampedPixel(TdcBitmap& bitmap, std::uint8_t* bits, int x, int y) {
  return bits + std::clamp(y, 0, bitmap.Height() - 1) * bitmap.RowStride() + std::clamp(x, 0, bitmap.Width() - 1) * 3;
}

}  // namespace

// Moves a channel by amount / 256 of its distance to white or black: 100 becomes 177 with 128 and
// 50 with -128.
void TdcBitmap::EffectLightness(int amount) {
  ForEachChannel(*this, [amount](int v) {
    return amount > 0 ? v + amount * (255 - v) / 256 : v - v * std::abs(amount) / 256;
  });
}

// Pushes channels away from the middle: with 128, a value of 100 drops to 86 and 200 rises to 236.
// A negative amount pulls them towards it.
void TdcBitmap::EffectContrast(int amount) {
  ForEachChannel(*this, [amount](int v) {
    return v < 127 ? v - std::abs(128 - v) * amount / 256 : v + std::abs(128 - v) * amount / 256;
  });
}

// An amount of 256 keeps the colour and 0 leaves grey. With 128, channels 200, 100 and 30 have
// grey 66 + 33 + 10 = 109 and become 155, 105 and 70.
void TdcBitmap::EffectSaturation(int amount) {
  ForEachPixel(*this, [amount](std::uint8_t* p) {
    const int grey = p[0] / 3 + p[1] / 3 + p[2] / 3;
    for (int c = 0; c < 3; ++c) p[c] = ClampByte(grey + amount * p[c] / 256 - amount * grey / 256);
  });
}

void TdcBitmap::EffectGrayscale() {
  ForEachPixel(*this, [](std::uint8_t* p) {
    // Each third is rounded down, so the sum cannot pass 255, but a grey of 200 darkens to 198.
    const std::uint8_t grey = static_cast<std::uint8_t>(p[0] / 3 + p[1] / 3 + p[2] / 3);
    p[0] = p[1] = p[2] = grey;
  });
}

void TdcBitmap::EffectInvert() {
  ForEachChannel(*this, [](int v) { return 255 - v; });
}

void TdcBitmap::EffectAddRGB(int red, int green, int blue) {
  ForEachPixel(*this, [=](std::uint8_t* p) {
    p[0] = ClampByte(p[0] + blue);
    p[1] = ClampByte(p[1] + green);
    p[2] = ClampByte(p[2] + red);
  });
}

void TdcBitmap::EffectTint(int red, int green, int blue) {
  const bool keep = keyColor_ != clNone;
  const int key = keep ? PixelValueOfColor(keyColor_) : 0;
  ForEachPixel(*this, [=](std::uint8_t* p) {
    // Key-coloured pixels stay exact, so later masking still finds them.
    if (keep && PixelValueAt(p) == key) return;
    // The shift is half the tint less 128: a blue of 100 turns 200 into 122. Even 255 darkens by
    // 1.
    p[0] = ClampByte(p[0] + blue / 2 - 128);
    p[1] = ClampByte(p[1] + green / 2 - 128);
    p[2] = ClampByte(p[2] + red / 2 - 128);
  });
}

// Makes a two-colour mask, black where the pixel equals the 0xRRGGBB value and white elsewhere.
void TdcBitmap::EffectMaskColor(int pixelValue) {
  ForEachPixel(*this, [=](std::uint8_t* p) { SetPixelValue(p, PixelValueAt(p) == pixelValue ? 0 : 0xFFFFFF); });
}

void TdcBitmap::EffectReplaceColor(int newPixelValue, int oldPixelValue) {
  ForEachPixel(*this, [=](std::uint8_t* p) {
    if (PixelValueAt(p) == oldPixelValue) SetPixelValue(p, newPixelValue);
  });
}

void TdcBitmap::EffectFlip(bool horizontal) {
  std::uint8_t* bits = PixelBits();
  if (!bits) return;
  const int w = Width();
  const int h = Height();
  const int stride = RowStride();
  if (horizontal) {
    // Stopping at half the width prevents swapping pairs back; with 5 columns, 0 and 4 then 1 and
    // 3 change places and 2 stays.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x)
        std::swap_ranges(bits + y * stride + x * 3, bits + y * stride + x * 3 + 3, bits + y * stride + (w - 1 - x) * 3);
  } else {
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(bits + y * stride, bits + y * stride + 3 * w, bits + (h - 1 - y) * stride);
  }
}

// Replaces each pixel with the mean of the four pixels diagonally radius away; its own value does
// not count. Four bytes sum to at most 1020, so the mean needs no clamping.
void TdcBitmap::EffectBlur(int radius) {
  std::uint8_t* bits = PixelBits();
  if (!bits) return;
  const int w = Width();
  const int h = Height();
  const auto at = [&](int x, int y) { return ClampedPixel(*this, bits, x, y); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = at(x, y);
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>((at(x + radius, y + radius)[c] + at(x + radius, y - radius)[c] +
                                          at(x - radius, y + radius)[c] + at(x - radius, y - radius)[c]) /
                                         4);
    }
}

// Blurs with shrinking distance: a count of 3 runs radius 3, 2 and 1, and 0 does nothing.
void TdcBitmap::EffectSoften(int count) {
  for (int radius = count; radius >= 1; --radius) EffectBlur(radius);
}

void TdcBitmap::EffectSharpen(int radius) {
  std::uint8_t* bits = PixelBits();
  if (!bits) return;
  const int w = Width();
  const int h = Height();
  const auto at = [&](int x, int y) { return ClampedPixel(*this, bits, x, y); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -radius; dy <= radius; dy += radius)
          for (int dx = -radius; dx <= radius; dx += radius)
            if (dx != 0 || dy != 0) sum += at(x + dx, y + dy)[c];
        std::uint8_t* p = at(x, y);
        // Twice the pixel less the mean of its eight neighbours. A flat area stays as it is, while
        // 100 among neighbours of 80 becomes (25600 - 10240) / 128 = 120.
        p[c] = ClampByte((256 * p[c] - 16 * sum) / 128);
      }
}

void TdcBitmap::EffectEmboss() {
  std::uint8_t* bits = PixelBits();
  if (!bits) return;
  const int w = Width();
  const int h = Height();
  const int stride = RowStride();
  // Copied beforehand because the loop overwrites the bottom row in place.
  const std::vector<std::uint8_t> bottom(bits + (h - 1) * stride, bits + (h - 1) * stride + 3 * w);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = bits + y * stride + x * 3;
      const std::uint8_t* q = y < h - 2 ? bits + (y + 1) * stride + std::min(x + 1, w - 1) * 3
                                        : bottom.data() + std::min(1, w - 1) * 3;
      // Equal pixels give 127, a middle grey; only differences show as lighter or darker.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] + 255 - q[c]) / 2);
    }
}

void TdcBitmap::EffectScatter(int amount) {
  std::uint8_t* bits = PixelBits();
  if (!bits || amount <= 0) return;
  const int w = Width();
  const int h = Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = std::rand() % amount;
      // With r = 3 the offset runs from -2 to 3. The test for r > 0 avoids a remainder by zero,
      // and the clamp keeps the source inside the picture.
      const int sx = std::clamp(x + r - (r > 0 ? std::rand() % (2 * r) : 0), 0, w - 1);
      const int sy = std::clamp(y + r - (r > 0 ? std::rand() % (2 * r) : 0), 0, h - 1);
      std::copy_n(bits + sy * RowStride() + sx * 3, 3, bits + y * RowStride() + x * 3);
    }
}

void TdcBitmap::EffectRotate(const TPoint& centre, double angle) {
  std::uint8_t* bits = PixelBits();
  if (!bits) return;
  const int w = Width();
  const int h = Height();
  // A negative coordinate selects the middle of the picture on that axis.
  const int cx = centre.X < 0 ? w / 2 : centre.X;
  const int cy = centre.Y < 0 ? h / 2 : centre.Y;
  // Pixels are read from this copy, since the loop overwrites the image while still needing its
  // old content.
  const QImage source = image_->copy();
  // Works backwards, turning each target position by the opposite angle to find its source, so no
  // target pixel is left unfilled. Angles are degrees, and positive ones turn the picture
  // clockwise.
  const double e = -angle * std::numbers::pi / 180.0;
  const double cosE = std::cos(e);
  const double sinE = std::sin(e);
  const int fill = PixelValueAt(source.constBits());
  // Rounds down, unlike plain division: -1 gives -1, not 0. Otherwise positions on both sides of
  // the centre would fall on the same pixel.
  const auto floorDiv2 = [](long v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distances are doubled so that pixel centres, half a pixel off the grid, are whole odd
      // numbers. At angle 0, x = cx gives 1, then 1 - 1 = 0, and so sx = cx.
      const double dx = 2 * x - 2 * cx + 1;
      const double dy = 2 * y - 2 * cy + 1;
      const int sx = cx + floorDiv2(std::lround(dx * cosE - dy * sinE) - 1);
      const int sy = cy + floorDiv2(std::lround(dx * sinE + dy * cosE) - 1);
      std::uint8_t* p = bits + y * RowStride() + x * 3;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h)
        std::copy_n(source.constScanLine(sy) + sx * 3, 3, p);
      else
        SetPixelValue(p, fill);
    }
}

void TdcBitmap::EffectWave(bool wrap, int amplitude, int rowWavelength, int columnWavelength) {
  std::uint8_t* bits = PixelBits();
  // Both wavelengths are divisors below, so 0 leaves the picture as it is.
  if (!bits || rowWavelength == 0 || columnWavelength == 0) return;
  const int w = Width();
  const int h = Height();
  const QImage source = image_->copy();
  // The remainder of a negative number is negative in C++, so n is added: -3 with n = 10 gives 7.
  const auto wrapped = [](int v, int n) { return ((v % n) + n) % n; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each row is shifted sideways by a sine of its row number, and the next line shifts columns
      // likewise. The quotient is in radians, so a rowWavelength of 10 repeats after about 63
      // rows.
      int sx = x - static_cast<int>(std::lround(amplitude * std::sin(static_cast<double>(y) / rowWavelength)));
      int sy = y - static_cast<int>(std::lround(amplitude * std::sin(static_cast<double>(x) / columnWavelength)));
      std::uint8_t* p = bits + y * RowStride() + x * 3;
      if (wrap) {
        sx = wrapped(sx, w);
        sy = wrapped(sy, h);
      } else if (sx < 0 || sx >= w || sy < 0 || sy >= h) {
        // Without wrapping, places whose source lies outside the picture turn white.
        SetPixelValue(p, 0xFFFFFF);
        continue;
      }
      std::copy_n(source.constScanLine(sy) + sx * 3, 3, p);
    }
}
