#include "script/stack_guard.h"

#include <pthread.h>

#include <cstddef>

namespace {

constexpr std::size_t kStackReserve = 256 * 1024;

// The lowest address a frame may reach before the reserve; the stack
// grows down. Found once per thread.
const char* StackFloor() {
  thread_local const char* floor = [] {
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstack(&attributes, &base, &size);
      pthread_attr_destroy(&attributes);
    }
    return static_cast<const char*>(base) + kStackReserve;
  }();
  return floor;
}

}  // namespace

bool StackHasRoom() { return static_cast<const char*>(__builtin_frame_address(0)) > StackFloor(); }
