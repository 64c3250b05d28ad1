// The lock file holds the pid of its owner for the message; the kernel's flock says whether
// that owner still runs, so a lock never outlives its process.
#include "book/book_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace tallimo {

std::string LockFilePath(const std::string& bookPath) {
  const std::size_t slash = bookPath.find_last_of('/');
  if (slash == std::string::npos) return "." + bookPath + ".lock";
  return bookPath.substr(0, slash + 1) + "." + bookPath.substr(slash + 1) + ".lock";
}

namespace {

long PidIn(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  return std::strtol(text, nullptr, 10);
}

}  // namespace

BookLock::~BookLock() { Release(); }

BookLock::BookLock(BookLock&& other) noexcept { *this = std::move(other); }

BookLock& BookLock::operator=(BookLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    bookPath_ = std::move(other.bookPath_);
    lockPath_ = std::move(other.lockPath_);
    holderPid_ = other.holderPid_;
  }
  return *this;
}

BookLock::State BookLock::Acquire(const std::string& bookPath) {
  Release();
  holderPid_ = 0;
  const std::string lockPath = LockFilePath(bookPath);
  // A few tries: the file we opened may be removed by its owner before we lock it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return State::Unlocked;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      holderPid_ = PidIn(fd);
      ::close(fd);
      return error == EWOULDBLOCK ? State::Elsewhere : State::Unlocked;
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || ::stat(lockPath.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);  // we locked a file its owner has just removed; try the new one
      continue;
    }
    // Locked: whatever pid the file named before has gone.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    bookPath_ = bookPath;
    lockPath_ = lockPath;
    return State::Held;
  }
  return State::Unlocked;
}

void BookLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so nobody locks a file that is about to go.
  ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  bookPath_.clear();
  lockPath_.clear();
}

}  // namespace tallimo
