// Recovery copies of a book with unsaved changes, so a crash, a kill or a logout loses at most
// a few minutes: <data dir>/recovery/<pid>.tlmo beside <pid>.path, which names the book's file.
#pragma once
#include <string>
#include <vector>

#include "core/book.h"

namespace tallimo {

struct RecoveryCopy {
  std::string copyPath;  // the recovery copy, a book file
  std::string bookPath;  // the file the book came from or was last saved to; empty for a new book
  long pid = 0;          // the process that wrote it
};

class RecoveryStore {
 public:
  explicit RecoveryStore(std::string dataDirectory);

  // Writes (replaces) this process's copy of the book; false when it could not be written, and
  // then reason, when given, says why (for the user). The book's path is kept absolute, so the
  // copy finds its book again from any folder.
  bool Write(const Book& book, const std::string& bookPath, std::string* reason = nullptr) const;
  // Removes this process's copy: after a normal save or exit.
  void RemoveOwn() const;
  bool HasOwn() const;

  // Copies whose process no longer runs, newest first.
  std::vector<RecoveryCopy> Leftovers() const;
  static void Discard(const RecoveryCopy& copy);

 private:
  std::string CopyPathFor(long pid) const;
  std::string folder_;
};

}  // namespace tallimo
