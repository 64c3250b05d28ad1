#include "core/text_arena.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tallimo {

char* TextArena::Reserve(std::size_t n) {
  if (n > left_) {
    std::size_t size = std::max(nextBlockBytes_, n);
    nextBlockBytes_ = std::min(kHugePageBytes, nextBlockBytes_ * 2);
    if (size >= kHugePageBytes) size = (size + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    blocks_.emplace_back(AllocateLarge(size));
    next_ = static_cast<char*>(blocks_.back().get());
    left_ = size;
  }
  return next_;
}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
  if (this == &other) return *this;
  blocks_ = std::move(other.blocks_);
  other.blocks_.clear();
  nextBlockBytes_ = other.nextBlockBytes_;
  next_ = std::exchange(other.next_, nullptr);
  left_ = std::exchange(other.left_, 0);
  held_ = std::exchange(other.held_, 0);
  return *this;
}

void TextArena::Adopt(TextArena&& other) {
  // The current block stays the one being filled; other's go in front of it.
  blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  held_ += other.held_;
  other = TextArena();
}

TextArena TextArena::Share() const {
  TextArena shared;
  shared.blocks_ = blocks_;
  shared.nextBlockBytes_ = nextBlockBytes_;
  shared.held_ = held_;
  return shared;  // with no room left, its first text opens a block of its own
}

}  // namespace tallimo
