// velmora-wmf-reader: draws one placeable metafile picture (WMF) through
// libwmf, in a process of its own, so that a damaged or hostile picture
// cannot harm the program that shows it.
//
//   velmora-wmf-reader <pid of the program that started it> < picture
//
// Reads the picture from its standard input (the caller hands it over in
// memory, so no copy is left on disk when either side dies). Writes the answer of wmf_transfer.h to standard output and exits 0; any
// other exit, or a signal, means the picture could not be read. It ends with
// the program that started it and within its own processor time.
#include "platform/ui/wmf/wmf_transfer.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kScreenDpi = 96;
// The picture is drawn at twice its size for print, within the raster limit.
constexpr double kDetail = 2;

// Killed when the program that started it ends, also when that happened
// before this process could ask (it then has another parent already); and no
// longer at work than that program would wait for it.
bool TieToParent(const char* parentArgument) {
  char* end = nullptr;
  const long parent = std::strtol(parentArgument, &end, 10);
  if (end == parentArgument || *end != '\0' || parent <= 1) return false;
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != static_cast<pid_t>(parent)) return false;
  const rlimit cpu{kWmfReaderSeconds, kWmfReaderSeconds};
  return ::setrlimit(RLIMIT_CPU, &cpu) == 0;
}

// The raster's size for a frame: twice as detailed, less where the frame is
// too large for the raster limits.
void RasterSize(unsigned width, unsigned height, unsigned& rasterWidth, unsigned& rasterHeight) {
  const double scale = std::min({kDetail, double(kWmfMaxSide) / std::max(width, height),
                                 std::sqrt(double(kWmfMaxRasterPixels) / (double(width) * height))});
  const auto side = [scale](unsigned frame) { return std::max(1u, static_cast<unsigned>(std::floor(frame * scale))); };
  rasterWidth = side(width);
  rasterHeight = side(height);
  // The rounding of the square root must not carry the raster past its limit.
  while (std::uint64_t(rasterWidth) * std::uint64_t(rasterHeight) > kWmfMaxRasterPixels)
    --(rasterWidth > rasterHeight ? rasterWidth : rasterHeight);
}

// The frame of the placeable header in the drawing's units (points from the
// window's origin, taken as the frame's corner), so that a drawing is shown
// where it lies in its frame, not stretched over the part it covers.
bool FrameBox(const std::vector<unsigned char>& bytes, wmfD_Rect& box) {
  if (bytes.size() < 16) return false;
  const auto word = [&bytes](std::size_t at) { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); };
  const int width = std::int16_t(word(10)) - std::int16_t(word(6));
  const int height = std::int16_t(word(12)) - std::int16_t(word(8));
  const int unitsPerInch = word(14);
  if (unitsPerInch == 0 || width <= 0 || height <= 0) return false;
  const double points = 72.0 / unitsPerInch;
  box.TL = {0, 0};
  box.BR = {static_cast<float>(width * points), static_cast<float>(height * points)};
  return true;
}

// The picture on standard input; empty when there is none or it is larger
// than a picture may be.
std::vector<unsigned char> ReadInput() {
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {};
    if (got == 0) return bytes;
    if (bytes.size() + std::size_t(got) > std::size_t(kWmfMaxFileBytes)) return {};
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

// gd's colour: 7 bits of transparency above red, green and blue.
std::uint32_t ToArgb(int pixel) {
  const auto value = static_cast<std::uint32_t>(pixel);
  const std::uint32_t transparency = (value >> 24) & 0x7F;
  const std::uint32_t alpha = 255 - (transparency * 255 + 63) / 127;
  return (alpha << 24) | (value & 0xFFFFFF);
}

bool Draw(std::vector<unsigned char>& bytes, TWmfRaster& raster) {
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  // Its complaints stay unsaid: the caller reports a picture it cannot read.
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return false;
  }
  struct Closer {
    wmfAPI* api;
    ~Closer() { wmf_api_destroy(api); }
  } closer{api};
  wmfD_Rect box{};
  unsigned width = 0, height = 0;
  if (wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) != wmf_E_None ||
      wmf_scan(api, 0, &box) != wmf_E_None || wmf_display_size(api, &width, &height, kScreenDpi, kScreenDpi) != wmf_E_None)
    return false;
  if (width == 0 || height == 0 || width > kWmfMaxSide || height > kWmfMaxSide) return false;
  FrameBox(bytes, box);  // the drawn part stands for a frame the header does not give
  wmf_gd_t* device = WMF_GD_GetData(api);
  device->type = wmf_gd_image;
  device->bbox = box;
  RasterSize(width, height, device->width, device->height);
  if (wmf_play(api, 0, &box) != wmf_E_None || !device->gd_image) return false;
  const int* pixels = wmf_gd_image_pixels(device->gd_image);
  if (!pixels) return false;
  raster = {width, height, device->width, device->height, {}};
  const std::size_t count = std::size_t{device->width} * device->height;
  raster.Pixels.reserve(count);
  std::transform(pixels, pixels + count, std::back_inserter(raster.Pixels), ToArgb);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (!TieToParent(argv[1])) return 4;
  std::vector<unsigned char> bytes = ReadInput();
  TWmfRaster raster;
  if (bytes.empty() || !Draw(bytes, raster)) return 3;
  const std::vector<unsigned char> answer = EncodeWmfRaster(raster);
  return std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
