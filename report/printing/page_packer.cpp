// Prepared pages packed in memory through one zlib state each way, reset
// between pages instead of made anew.
#include "report/printing/page_packer.h"

#include "report/stream/template_error.h"

#include <zlib.h>

#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kSizeBytes = 4;

// The fastest level: page forming packs every page once.
constexpr int kLevel = 1;

class TDeflater {
public:
  TDeflater() {
    if (deflateInit(&stream_, kLevel) != Z_OK) throw std::bad_alloc();
  }
  ~TDeflater() { deflateEnd(&stream_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Deflates into a scratch buffer kept for the next page, then copies the
  // result into a string of its exact size.
  QByteArray Pack(const QByteArray& bytes) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    scratch_.resize(kSizeBytes + deflateBound(&stream_, size));
    for (std::size_t i = 0; i < kSizeBytes; ++i) scratch_[i] = static_cast<Bytef>(size >> (24 - 8 * i));
    deflateReset(&stream_);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream_.avail_in = size;
    stream_.next_out = scratch_.data() + kSizeBytes;
    stream_.avail_out = static_cast<uInt>(scratch_.size() - kSizeBytes);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();  // the bound always holds it
    return QByteArray(reinterpret_cast<const char*>(scratch_.data()),
                      static_cast<qsizetype>(kSizeBytes + stream_.total_out));
  }

private:
  z_stream stream_{};
  std::vector<Bytef> scratch_;
};

class TInflater {
public:
  TInflater() {
    if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
  }
  ~TInflater() { inflateEnd(&stream_); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  QByteArray Unpack(const QByteArray& packed) {
    if (static_cast<std::size_t>(packed.size()) < kSizeBytes) Fail();
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < kSizeBytes; ++i) size = size << 8 | static_cast<std::uint8_t>(packed[qsizetype(i)]);
    if (size > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) Fail();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    inflateReset(&stream_);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData() + kSizeBytes));
    stream_.avail_in = static_cast<uInt>(static_cast<std::size_t>(packed.size()) - kSizeBytes);
    stream_.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream_.avail_out = size;
    if (inflate(&stream_, Z_FINISH) != Z_STREAM_END || stream_.total_out != size) Fail();
    return bytes;
  }

private:
  [[noreturn]] static void Fail() {
    throw EbrTemplateError(QStringLiteral("A prepared page's packed objects are damaged"));
  }

  z_stream stream_{};
};

}  // namespace

namespace TbrPagePacker {

// The program runs on one thread: one state each way serves every page.
QByteArray Pack(const QByteArray& bytes) {
  static TDeflater deflater;
  return deflater.Pack(bytes);
}

QByteArray Unpack(const QByteArray& packed) {
  static TInflater inflater;
  return inflater.Unpack(packed);
}

}  // namespace TbrPagePacker
