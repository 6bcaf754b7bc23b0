// Heap tuning through glibc's malloc options and madvise. Allocations below
// the mmap threshold come from the brk heap; the heap is grown once by a
// reservation that is freed again but, below the trim threshold, kept, so the
// pages later allocations touch lie in one region marked for huge pages.
#include "platform/rtl/process_heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kHugePage = 2 * kMiB;
// Enough for the start-up and the first windows.
constexpr std::size_t kReservation = 16 * kMiB;

#if defined(__GLIBC__)
char* HeapEnd() { return static_cast<char*>(sbrk(0)); }

void MarkForHugePages(char* begin, char* end) {
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(end) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#endif

}  // namespace

void PrepareProcessHeap() {
#if defined(__GLIBC__)
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  // Window buffers and font tables (100-400 KiB) would otherwise each get a
  // fresh mapping, faulted in page by page and returned on free.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kReservation));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReservation));
  mallopt(M_TOP_PAD, static_cast<int>(2 * kHugePage));
  char* const begin = HeapEnd();
  // volatile: the compiler may otherwise drop an allocation nobody uses.
  void* volatile reservation = std::malloc(kReservation);
  std::free(reservation);
  MarkForHugePages(begin, HeapEnd());
#endif
}
