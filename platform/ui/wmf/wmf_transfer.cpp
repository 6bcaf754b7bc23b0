/*
 * Packs a drawn picture into plain bytes and unpacks it again, low byte first whatever the host's
 * own order. Encoding checks nothing; decoding tests the length, the sides and the pixel count
 * before it reserves memory or reads a pixel.
 */
#include "platform/ui/wmf/wmf_transfer.h"

#include <cstddef>

namespace {

constexpr std::size_t kHeaderWords = 4;

void PutWord(std::vector<unsigned char>& bytes, std::uint32_t word) {
  // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(word >> shift));
}

std::uint32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t index) {
  std::uint32_t word = 0;
  // The index counts words, not bytes, and is not checked here; the caller must know that the word
  // is there.
  for (int i = 3; i >= 0; --i) word = (word << 8) | bytes[index * 4 + static_cast<std::size_t>(i)];
  return word;
}

bool WithinLimit(std::uint32_t side) { return side > 0 && side <= kWmfMaxSide; }

}  // namespace

std::vector<unsigned char> EncodeWmfRaster(const TWmfRaster& raster) {
  std::vector<unsigned char> bytes;
  bytes.reserve((kHeaderWords + raster.Pixels.size()) * 4);
  for (std::uint32_t word : {raster.Width, raster.Height, raster.RasterWidth, raster.RasterHeight}) PutWord(bytes, word);
  for (std::uint32_t pixel : raster.Pixels) PutWord(bytes, pixel);
  return bytes;
}

std::optional<TWmfRaster> DecodeWmfRaster(const std::vector<unsigned char>& answer) {
  if (answer.size() < kHeaderWords * 4) return std::nullopt;
  TWmfRaster raster{WordAt(answer, 0), WordAt(answer, 1), WordAt(answer, 2), WordAt(answer, 3), {}};
  if (!WithinLimit(raster.Width) || !WithinLimit(raster.Height) || !WithinLimit(raster.RasterWidth) ||
      !WithinLimit(raster.RasterHeight))
    return std::nullopt;
  // Sides within the limit can still give 4096 * 4096 = 16777216 pixels, far above
  // kWmfMaxRasterPixels, so the product has a test of its own.
  const std::size_t pixels = std::size_t{raster.RasterWidth} * raster.RasterHeight;
  if (pixels > kWmfMaxRasterPixels) return std::nullopt;
  // The length must match exactly: a 2 by 3 raster takes (4 + 6) * 4 = 40 bytes. The loop below
  // relies on it.
  if (answer.size() != (kHeaderWords + pixels) * 4) return std::nullopt;
  raster.Pixels.reserve(pixels);
  for (std::size_t i = 0; i < pixels; ++i) raster.Pixels.push_back(WordAt(answer, kHeaderWords + i));
  return raster;
}
