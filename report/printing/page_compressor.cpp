/*
 * Holds the one installed compressor in a function-local static, built on first use and never
 * null. SetPageCompressor destroys the previous one, so references from PageCompressor must not
 * outlive it.
 */
#include "report/printing/page_compressor.h"

#include "platform/rtl/stream.h"

namespace {

std::unique_ptr<TbrCompressor>& Installed() {
  static std::unique_ptr<TbrCompressor> compressor = std::make_unique<TbrCompressor>();
  return compressor;
}

}  // namespace

void TbrCompressor::Compress(TStream&, TStream&) {}
void TbrCompressor::Decompress(TStream&, TStream&) {}

TbrCompressor& PageCompressor() { return *Installed(); }

void SetPageCompressor(std::unique_ptr<TbrCompressor> compressor) {
  Installed() = compressor ? std::move(compressor) : std::make_unique<TbrCompressor>();
}
