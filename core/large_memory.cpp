/*
 * Hands out memory for large arrays. Requests under half a huge page come from malloc. Larger ones
 * are rounded up to whole 2 MiB pages, aligned to them and advised to use huge pages. Both paths
 * are freed with std::free through LargeMemoryFree.
 */
#include "core/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace tallimo {

void LargeMemoryFree::operator()(void* memory) const { std::free(memory); }

LargeMemory AllocateLarge(std::size_t bytes) {
  // From half a huge page up, one whole huge page costs less than hundreds of small ones.
  if (bytes < kHugePageBytes / 2) {
    // A zero request still asks for one byte, so a null return can only mean failure.
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return LargeMemory(memory);
  }
  // Rounds up to a multiple of the power-of-two page size: 3 MiB becomes 4 MiB.
  const std::size_t size = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  void* memory = std::aligned_alloc(kHugePageBytes, size);
  if (memory == nullptr) throw std::bad_alloc();
  AdviseHugePages(memory, size);
  return LargeMemory(memory);
}

void AdviseHugePages(void* start, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  // first rounds the start up and last rounds the end down, so only whole pages inside the range
  // are advised. A range under one page may advise nothing.
  const std::uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePageBytes - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tallimo
