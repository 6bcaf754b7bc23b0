// Walks the directory of a compound file by its sector chain: the header
// (512 bytes) gives the sector size, the first directory sector and the
// sectors of the allocation table, in the header itself (109) and then in a
// chain of sectors of their own; sector n starts at (n + 1) * sector size.
#include "platform/spreadsheet/program/compound_directory.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::array<unsigned char, 8> kCompoundSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFF9;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderTableSectors = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint16_t kNameFieldBytes = 64;

std::uint32_t Little32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

class CompoundFile {
public:
  CompoundFile(int descriptor, const unsigned char* header, std::int64_t size)
      : descriptor_(descriptor), header_(header), size_(size),
        sectorSize_(std::int64_t{1} << (header[30] | header[31] << 8)) {}

  std::int64_t SectorSize() const { return sectorSize_; }
  // Sectors that fit in the file: no chain is longer.
  std::int64_t SectorCount() const { return size_ / sectorSize_; }

  // The whole of sector n, when it lies within the file.
  bool ReadSector(std::uint32_t sector, unsigned char* into) const {
    return sector <= kLastRegularSector && ReadAt((std::int64_t{sector} + 1) * sectorSize_, into, sectorSize_);
  }

  // The sector after sector in its chain.
  std::optional<std::uint32_t> Next(std::uint32_t sector) const {
    const std::int64_t perSector = sectorSize_ / 4;
    const std::optional<std::uint32_t> tableSector = TableSector(sector / perSector);
    if (!tableSector || *tableSector > kLastRegularSector) return std::nullopt;
    return Read32((std::int64_t{*tableSector} + 1) * sectorSize_ + sector % perSector * 4);
  }

private:
  // The index-th sector of the allocation table.
  std::optional<std::uint32_t> TableSector(std::int64_t index) const {
    if (index < kHeaderTableSectors) return Little32(header_ + 76 + index * 4);
    index -= kHeaderTableSectors;
    const std::int64_t perSector = sectorSize_ / 4 - 1;  // the last one names the next sector
    std::uint32_t sector = Little32(header_ + 68);
    for (std::int64_t step = 0; step < index / perSector; ++step) {
      if (step > SectorCount() || sector > kLastRegularSector) return std::nullopt;
      const std::optional<std::uint32_t> next = Read32((std::int64_t{sector} + 1) * sectorSize_ + perSector * 4);
      if (!next) return std::nullopt;
      sector = *next;
    }
    if (sector > kLastRegularSector) return std::nullopt;
    return Read32((std::int64_t{sector} + 1) * sectorSize_ + index % perSector * 4);
  }

  std::optional<std::uint32_t> Read32(std::int64_t offset) const {
    unsigned char bytes[4];
    if (!ReadAt(offset, bytes, sizeof bytes)) return std::nullopt;
    return Little32(bytes);
  }

  bool ReadAt(std::int64_t offset, unsigned char* into, std::int64_t count) const {
    if (offset < 0 || offset + count > size_) return false;
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t read = ::pread(descriptor_, into + done, static_cast<std::size_t>(count - done), offset + done);
      if (read <= 0) return false;
      done += read;
    }
    return true;
  }

  int descriptor_;
  const unsigned char* header_;
  std::int64_t size_;
  std::int64_t sectorSize_;
};

}  // namespace

bool CompoundDirectoryNamesFit(int descriptor) {
  struct stat info {};
  unsigned char header[kHeaderSize];
  if (::fstat(descriptor, &info) != 0 || info.st_size < static_cast<off_t>(kHeaderSize) ||
      ::pread(descriptor, header, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize) ||
      std::memcmp(header, kCompoundSignature.data(), kCompoundSignature.size()) != 0)
    return true;
  const int sectorShift = header[30] | header[31] << 8;
  if (sectorShift != 9 && sectorShift != 12) return false;
  const CompoundFile file(descriptor, header, info.st_size);
  std::array<unsigned char, 4096> sector{};
  std::uint32_t at = Little32(header + 48);
  for (std::int64_t walked = 0; at != kEndOfChain; ++walked) {
    if (walked > file.SectorCount() || !file.ReadSector(at, sector.data())) return false;
    for (std::int64_t entry = 0; entry < file.SectorSize(); entry += kEntrySize) {
      const unsigned char* length = sector.data() + entry + kNameFieldBytes;
      if ((length[0] | length[1] << 8) > kNameFieldBytes) return false;
    }
    const std::optional<std::uint32_t> next = file.Next(at);
    if (!next) return false;
    at = *next;
  }
  return true;
}
