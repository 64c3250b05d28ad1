// The lock file holds the pid of its first owner for the message; the kernel's flock says
// whether any holder still runs, so a lock never outlives its processes. Holders keep a shared
// lock: a comer who gets the exclusive one is alone, and so is a leaver who gets it.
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

namespace {

// Opens the lock file and locks it as operation asks (without waiting). The descriptor, or -1
// with error set: EWOULDBLOCK when others hold it.
int OpenLocked(const std::string& lockPath, int operation, int& error) {
  // A few tries: the file we opened may be removed by its last holder before we lock it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    if (::flock(fd, operation | LOCK_NB) != 0) {
      error = errno;
      return fd;  // the caller reads the holder's pid, then closes
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      error = 0;
      return fd;
    }
    ::close(fd);  // we locked a file its holder has just removed; try the new one
  }
  error = EAGAIN;
  return -1;
}

}  // namespace

BookLock::State BookLock::Acquire(const std::string& bookPath) {
  Release();
  holderPid_ = 0;
  const std::string lockPath = LockFilePath(bookPath);
  int error = 0;
  const int fd = OpenLocked(lockPath, LOCK_EX, error);
  if (fd < 0) return State::Unlocked;
  if (error != 0) {
    holderPid_ = PidIn(fd);
    ::close(fd);
    return error == EWOULDBLOCK ? State::Elsewhere : State::Unlocked;
  }
  // Alone: whatever pid the file named before has gone. The lock is then shared, so that a
  // holder let in later can join it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  (void)::flock(fd, LOCK_SH | LOCK_NB);
  fd_ = fd;
  bookPath_ = bookPath;
  lockPath_ = lockPath;
  return State::Held;
}

BookLock::State BookLock::Join(const std::string& bookPath) {
  Release();
  const std::string lockPath = LockFilePath(bookPath);
  int error = 0;
  const int fd = OpenLocked(lockPath, LOCK_SH, error);
  if (fd < 0) return State::Unlocked;
  if (error != 0) {
    ::close(fd);
    return State::Unlocked;
  }
  fd_ = fd;
  bookPath_ = bookPath;
  lockPath_ = lockPath;
  return State::Held;
}

void BookLock::Release() {
  if (fd_ < 0) return;
  // Only the last holder gets the lock to itself; it removes the file while still holding it,
  // so nobody locks a file that is about to go. Others just let go.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::unlink(lockPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  bookPath_.clear();
  lockPath_.clear();
}

}  // namespace tallimo
