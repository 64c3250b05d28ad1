// One writer per book: a lock file beside the book, held with an advisory lock for as long as
// the book is open. A lock whose process has gone (crash, kill) is free again and is taken over.
// A second holder that the user lets in anyway joins the lock; the file stays until the last
// holder lets go, so a third comer is still warned.
#pragma once
#include <string>

namespace tallimo {

// ".BOOK.tlmo.lock" beside the book.
std::string LockFilePath(const std::string& bookPath);

class BookLock {
 public:
  enum class State {
    Held,       // this program holds the book
    Elsewhere,  // another running program holds it
    Unlocked,   // no lock could be made (a folder we may not write); nobody is kept out
  };

  BookLock() = default;
  ~BookLock();
  BookLock(BookLock&& other) noexcept;
  BookLock& operator=(BookLock&& other) noexcept;
  BookLock(const BookLock&) = delete;
  BookLock& operator=(const BookLock&) = delete;

  // Tries to lock the book at path, giving up any book held before. A lock file left by a
  // process that no longer runs is taken over.
  State Acquire(const std::string& bookPath);
  // Holds the book beside the programs that hold it already (after Acquire answered Elsewhere
  // and the user chose to open it anyway). Held, or Unlocked when no lock could be made.
  State Join(const std::string& bookPath);
  // Gives the book up; the last holder removes the lock file.
  void Release();

  bool Held() const { return fd_ >= 0; }
  const std::string& BookPath() const { return bookPath_; }
  // The pid the lock file names after a refused Acquire (0 when unknown).
  long HolderPid() const { return holderPid_; }

 private:
  int fd_ = -1;
  std::string bookPath_;
  std::string lockPath_;
  long holderPid_ = 0;
};

}  // namespace tallimo
