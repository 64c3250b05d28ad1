// Where the journal keeps its texts: large blocks filled in turn, shared by copies.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "core/large_memory.h"

namespace tallimo {

// Text that stays where it is put until the arena goes: blocks filled in turn, each twice the
// last up to two megabytes. A million rows' texts then cost a few dozen allocations instead of
// millions, and the large blocks are backed by huge pages where the system offers them.
// Text once committed never changes, so copies share the blocks that hold it.
class TextArena {
 public:
  TextArena() = default;
  // Copies go through Share. A moved-from arena is empty: were it to keep its room, text put
  // there later would land in a block that now belongs to the arena it moved to.
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  TextArena(TextArena&& other) noexcept { *this = std::move(other); }
  TextArena& operator=(TextArena&& other) noexcept;

  // Room for up to n bytes at the end of the current block; Commit says how many were used.
  char* Reserve(std::size_t n);
  void Commit(std::size_t used) {
    next_ += used;
    left_ -= used;
    held_ += used;
  }
  // Expects about this much text, so that a large book starts with large blocks.
  void Expect(std::size_t bytes) {
    if (bytes >= kHugePageBytes) nextBlockBytes_ = kHugePageBytes;
  }
  // Takes other's blocks; texts already in them stay valid.
  void Adopt(TextArena&& other);
  // An arena holding this one's texts, without copying them. It puts new text in blocks of
  // its own, so either may go on filling while the other reads (on another thread too).
  TextArena Share() const;
  std::size_t BytesHeld() const { return held_; }

 private:
  std::vector<std::shared_ptr<void>> blocks_;
  std::size_t nextBlockBytes_ = std::size_t{64} << 10;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t held_ = 0;
};

}  // namespace tallimo
