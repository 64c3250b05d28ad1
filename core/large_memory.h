// Memory for large arrays that a pass fills once: aligned to huge pages and advised to use them,
// so that touching a few hundred megabytes costs hundreds of page faults, not tens of thousands.
#pragma once
#include <cstddef>
#include <memory>

namespace tallimo {

struct LargeMemoryFree {
  void operator()(void* memory) const;
};
using LargeMemory = std::unique_ptr<void, LargeMemoryFree>;

// Uninitialised room for bytes; throws std::bad_alloc when there is none.
LargeMemory AllocateLarge(std::size_t bytes);

// Asks for huge pages over the whole huge pages inside [start, start + bytes).
void AdviseHugePages(void* start, std::size_t bytes);

}  // namespace tallimo
