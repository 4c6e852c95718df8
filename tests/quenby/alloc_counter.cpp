// Replacement global allocation operators that count live blocks and inject one failure.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// live counts blocks handed out and not yet released. countdown is armed when it is 0 or more.
std::atomic<int64_t> live{0};
std::atomic<int64_t> countdown{-1};
std::atomic<bool> triggered{false};

void* Allocate(std::size_t size) {
  // The first check keeps a disarmed counter at -1. When armed at n, n allocations succeed while
  // it counts down, and the one that sees 0 fails, which leaves the counter at -1 again. For
  // example, FailAllocation(2) lets two allocations through and fails the third.
  if (countdown.load() >= 0 && countdown.fetch_sub(1) == 0) {
    triggered = true;
    return nullptr;
  }
  // A zero-size request asks for 1 byte. A successful zero-size new thus gets a real block instead
  // of a null that would read as failure.
  void* block = std::malloc(size ? size : 1);
  if (block) ++live;
  return block;
}

void Release(void* block) {
  // delete on a null pointer must not lower the live count.
  if (!block) return;
  --live;
  std::free(block);
}

}  // namespace

namespace alloc_counter {

int64_t Live() { return live.load(); }

void FailAllocation(int64_t n) {
  // triggered is cleared before arming, so FailureTriggered only reports this arming. Passing -1
  // also clears it.
  triggered = false;
  countdown = n;
}

bool FailureTriggered() { return triggered.load(); }

}  // namespace alloc_counter

void* operator new(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
