// The heap prepared at start: mid-sized blocks come from the grown heap
// without growing it further, and the heap is marked for huge pages where
// the kernel offers them.
#include "platform/rtl/process_heap.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// The address sanitizer brings its own allocator, which neither grows the
// heap nor reads the heap settings this test checks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocatorReplaced = true;
#elif defined(__has_feature)
constexpr bool kAllocatorReplaced = __has_feature(address_sanitizer);
#else
constexpr bool kAllocatorReplaced = false;
#endif

bool KernelOffersHugePages() {
  QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
  if (!mode.open(QIODevice::ReadOnly)) return false;
  return !mode.readAll().contains("[never]");
}

// True when a [heap] mapping of this process carries the huge-page advice.
bool HeapAdvisedForHugePages() {
  QFile maps(QStringLiteral("/proc/self/smaps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  bool inHeap = false;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (line.endsWith("[heap]")) inHeap = true;
    else if (line.startsWith("VmFlags:") && inHeap && line.split(' ').contains("hg")) return true;
    else if (!line.isEmpty() && QByteArray("0123456789abcdef").contains(line[0])) inHeap = false;
  }
  return false;
}

TEST(ProcessHeap, MidSizedBlocksComeFromTheGrownHeap) {
  if (kAllocatorReplaced) GTEST_SKIP() << "the address sanitizer replaces the allocator whose heap this checks";
  PrepareProcessHeap();
  PrepareProcessHeap();  // a second call changes nothing
  char* const heapEnd = static_cast<char*>(sbrk(0));
  void* const block = std::malloc(std::size_t(1) << 20);  // would be a mapping of its own by default
  EXPECT_LT(static_cast<char*>(block), heapEnd);
  EXPECT_EQ(static_cast<char*>(sbrk(0)), heapEnd);
  std::free(block);
  if (KernelOffersHugePages()) {
    EXPECT_TRUE(HeapAdvisedForHugePages());
  }
}

}  // namespace
