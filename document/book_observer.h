// What a view of the book hears when the book changes: one journal row in or out, or the whole
// book at once. Each change is announced before and after, as item views need it.
#pragma once
#include <cstddef>

namespace tallimo {

class BookObserver {
 public:
  virtual ~BookObserver() = default;
  // One row goes in at, or leaves from, a 0-based journal index.
  virtual void RowInserting(std::size_t /*index*/) {}
  virtual void RowInserted(std::size_t /*index*/) {}
  virtual void RowRemoving(std::size_t /*index*/) {}
  virtual void RowRemoved(std::size_t /*index*/) {}
  // Anything larger: a book opened or begun, an import, a chart commit.
  virtual void BookResetting() {}
  virtual void BookReset() {}
  // The chart of accounts or the company details changed.
  virtual void AccountsChanged() {}
  virtual void DetailsChanged() {}
  // The 取引先 master changed.
  virtual void CounterpartiesChanged() {}
  // Whether the book has unsaved changes may have changed.
  virtual void SavedStateChanged() {}
};

}  // namespace tallimo
