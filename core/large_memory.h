// Memory for large arrays that a pass fills once: aligned to huge pages and advised to use them,
// so that touching a few hundred megabytes costs hundreds of page faults, not tens of thousands.
#pragma once
#include <cstddef>
#include <memory>

namespace tallimo {

// The size of a huge page on x86-64 and of the blocks that ask for them.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct LargeMemoryFree {
  void operator()(void* memory) const;
};
using LargeMemory = std::unique_ptr<void, LargeMemoryFree>;

// Uninitialised room for bytes; throws std::bad_alloc when there is none.
LargeMemory AllocateLarge(std::size_t bytes);

// Asks for huge pages over the whole huge pages inside [start, start + bytes).
void AdviseHugePages(void* start, std::size_t bytes);

// An allocator for vectors that may grow large: their large blocks come from AllocateLarge.
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T)).release()); }
  void deallocate(T* p, std::size_t) noexcept { LargeMemoryFree()(p); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace tallimo
