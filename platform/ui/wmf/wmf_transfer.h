// The answer of the placeable metafile reader program to the program that
// shows the picture: its size on screen and its drawing, as little-endian
// 32-bit words (display width and height at 96 dots per inch, raster width
// and height, then the raster's ARGB pixels row by row).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

constexpr unsigned kWmfMaxSide = 4096;
constexpr long kWmfMaxFileBytes = 32L * 1024 * 1024;
// The drawing's pixels at most: a picture with a larger frame is drawn
// smaller and scaled when shown, so that its time and memory follow what it
// draws rather than the size its header claims.
constexpr unsigned long kWmfMaxRasterPixels = 2048UL * 1024;
// The caller's deadline for one picture; the reader holds itself to as much
// processor time, so that it ends even when no one is left to end it.
constexpr int kWmfReaderSeconds = 20;

struct TWmfRaster {
  unsigned Width = 0, Height = 0;            // on screen
  unsigned RasterWidth = 0, RasterHeight = 0;  // as drawn
  std::vector<std::uint32_t> Pixels;
};

std::vector<unsigned char> EncodeWmfRaster(const TWmfRaster& raster);
// Nothing for an answer of another length or sizes past the limits.
std::optional<TWmfRaster> DecodeWmfRaster(const std::vector<unsigned char>& answer);
