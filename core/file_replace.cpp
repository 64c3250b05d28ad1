#include "core/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>
#include <utility>

namespace tallimo {
namespace {

// Written in pieces, each sent on its way to the disk as soon as it is in the page cache, so
// the disk works while the rest is copied and the closing fsync waits for less.
constexpr std::size_t kWritePiece = std::size_t{16} << 20;

// At end, which moves on past what was written.
bool WriteAll(int fd, std::string_view data, off_t& end) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t piece = std::min(kWritePiece, data.size() - done);
    const ssize_t written = ::pwrite(fd, data.data() + done, piece, end);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Only a hint: the fsync that follows is what makes the file durable.
    ::sync_file_range(fd, end, written, SYNC_FILE_RANGE_WRITE);
    end += written;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The folder and the file name of a path; "." for a bare name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::optional<long> LeadingNumber(std::string_view text) {
  long value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 9) {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// The pid a temporary file name of `base` carries, for both the current and the older naming.
std::optional<long> TemporaryFileOwner(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() || name.substr(0, base.size()) != base) return std::nullopt;
  name.remove_prefix(base.size());
  for (std::string_view marker : {std::string_view(".saving-"), std::string_view(".tmp")}) {
    if (name.substr(0, marker.size()) != marker) continue;
    name.remove_prefix(marker.size());
    const std::optional<long> pid = LeadingNumber(name);
    if (!pid) return std::nullopt;
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !LeadingNumber(name.substr(dash + 1))) return std::nullopt;
    return pid;
  }
  return std::nullopt;
}

bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Writes the pieces it is handed in order, the large ones on a thread of its own and, where the
// file system allows, past the page cache (O_DIRECT): filling the cache with hundreds of megabytes
// took as long as making them, and the closing fsync then waited for all of it. Now the disk
// writes while the next pieces are made. A few buffers go round, so memory stays a few pieces
// whatever the file's size.
class PieceQueue {
 public:
  // fd is the file at path, opened for writing. The queue opens it a second time with O_DIRECT
  // for the large pieces, where the file system allows that.
  PieceQueue(int fd, const std::string& path)
      : fd_(fd), directFd_(::open(path.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC)), direct_(directFd_) {}
  ~PieceQueue() {
    Drain();
    if (directFd_ >= 0) ::close(directFd_);
  }
  PieceQueue(const PieceQueue&) = delete;
  PieceQueue& operator=(const PieceQueue&) = delete;

  // False once a piece could not be written.
  bool Put(std::string_view piece) {
    if (!thread_.joinable() && piece.size() < kQueuedPiece) return WriteNow(piece);
    std::unique_lock lock(mutex_);
    if (error_ != 0) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        lock.unlock();
        return WriteNow(piece);  // no thread to be had: written here
      }
    }
    changed_.wait(lock, [&] { return !spare_.empty() || buffers_ < kBuffers || error_ != 0; });
    if (error_ != 0) return false;
    std::string buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    } else {
      ++buffers_;
    }
    lock.unlock();
    buffer.assign(piece);  // outside the lock: the writer goes on meanwhile
    lock.lock();
    queued_.push_back(std::move(buffer));
    changed_.notify_all();
    return error_ == 0;
  }

  // Waits until every piece handed over is written; the errno of the first that was not, or 0.
  int Drain() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        closing_ = true;
        changed_.notify_all();
      }
      thread_.join();
      for (std::thread& flush : flushes_) flush.join();
      flushes_.clear();
      if (error_ == 0 && flushError_ != 0) error_ = flushError_;
      if (error_ == 0 && staged_ > 0 && !WriteAll(fd_, std::string_view(stage_.get(), staged_), end_))
        error_ = errno != 0 ? errno : EIO;
      staged_ = 0;
    }
    return error_;
  }

 private:
  static constexpr std::size_t kQueuedPiece = std::size_t{1} << 20;
  static constexpr int kBuffers = 3;
  static constexpr std::size_t kBlock = 4096;  // what O_DIRECT asks of offsets, lengths and memory
  static constexpr std::size_t kStage = std::size_t{8} << 20;

  bool WriteNow(std::string_view piece) {
    if (error_ != 0) return false;
    if (!WriteAll(fd_, piece, end_)) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
  }

  // On the writing thread: piece after what is staged; whole blocks go to the disk directly,
  // the rest waits for the next piece (or Drain). False with errno set when a write failed.
  bool WriteLarge(std::string_view piece) {
    if (direct_ >= 0 && !stage_) {
      if (void* memory = std::aligned_alloc(kBlock, kStage)) {
        stage_.reset(static_cast<char*>(memory));
        // Through the page cache up to a block's edge, from where direct writes may start.
        const std::size_t lead = std::min(piece.size(), (kBlock - static_cast<std::size_t>(end_) % kBlock) % kBlock);
        if (!WriteAll(fd_, piece.substr(0, lead), end_)) return false;
        piece.remove_prefix(lead);
      } else {
        direct_ = -1;
      }
    }
    while (direct_ >= 0 && !piece.empty()) {
      const std::size_t taken = std::min(piece.size(), kStage - staged_);
      std::memcpy(stage_.get() + staged_, piece.data(), taken);
      staged_ += taken;
      piece.remove_prefix(taken);
      if (!WriteWholeBlocks()) return false;
    }
    return piece.empty() || WriteAll(fd_, piece, end_);
  }

  // The staged whole blocks, straight to the disk; what is left of a block stays staged.
  bool WriteWholeBlocks() {
    const std::size_t whole = staged_ / kBlock * kBlock;
    if (whole == 0) return true;
    ssize_t written;
    do {
      written = ::pwrite(direct_, stage_.get(), whole, end_);
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(whole)) {
      end_ += written;
      if (end_ >= nextFlush_) FlushSoFar();
      std::memmove(stage_.get(), stage_.get() + whole, staged_ - whole);
      staged_ -= whole;
      return true;
    }
    // Refused (a file system that takes no direct writes after all, or a disk filling up) or
    // short: the rest through the page cache, which writes it or says what the trouble is.
    const std::size_t done = written > 0 ? static_cast<std::size_t>(written) : 0;
    end_ += static_cast<off_t>(done);
    direct_ = -1;
    const bool ok = WriteAll(fd_, std::string_view(stage_.get() + done, staged_ - done), end_);
    staged_ = 0;
    return ok;
  }

  // Asks the disk, on a thread of its own, to make what is written so far durable, while the rest
  // is written: the closing fsync then waits for the last stretch only, where it waited some
  // 200 ms for a large book's whole. A flush that fails fails the save, as the fsync would.
  void FlushSoFar() {
    nextFlush_ = end_ + kFlushEvery;
    const int flushFd = direct_;
    try {
      flushes_.emplace_back([this, flushFd] {
        if (::fdatasync(flushFd) != 0 && errno != EINVAL && errno != EROFS) flushError_ = errno;
      });
    } catch (const std::exception&) {
      // no thread (or room for one) to be had: the closing fsync does it all
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !queued_.empty() || closing_; });
      if (queued_.empty()) return;
      std::string piece = std::move(queued_.front());
      queued_.pop_front();
      if (error_ == 0) {
        lock.unlock();
        int error = 0;
        if (!WriteLarge(piece)) error = errno != 0 ? errno : EIO;
        lock.lock();
        if (error != 0) error_ = error;
      }
      spare_.push_back(std::move(piece));
      changed_.notify_all();
    }
  }

  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  const int fd_;
  const int directFd_;
  int direct_;  // directFd_ until direct writes fail, then -1
  off_t end_ = 0;  // only the thread that writes moves it
  std::unique_ptr<char, Free> stage_;
  std::size_t staged_ = 0;
  std::thread thread_;
  static constexpr off_t kFlushEvery = off_t{96} << 20;
  off_t nextFlush_ = kFlushEvery;
  std::vector<std::thread> flushes_;  // joined by Drain
  std::atomic<int> flushError_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::vector<std::string> spare_;
  int buffers_ = 0;
  int error_ = 0;
  bool closing_ = false;
};

}  // namespace

std::string TemporaryFileName(const std::string& path, long pid, unsigned n) {
  return path + ".saving-" + std::to_string(pid) + "-" + std::to_string(n);
}

int RemoveLeftoverTemporaryFiles(const std::string& path) {
  const auto [dir, base] = SplitPath(path);
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return 0;
  int removed = 0;
  const long self = ::getpid();
  while (const dirent* entry = ::readdir(folder)) {
    const std::optional<long> owner = TemporaryFileOwner(entry->d_name, base);
    if (!owner || *owner == self || ProcessRuns(*owner)) continue;
    if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(folder);
  return removed;
}

int ReplaceFileContents(const std::string& path, std::string_view data) {
  return ReplaceFileContentsFrom(path, [data](const PieceWriter& write) { return write(data); });
}

int ReplaceFileContentsFrom(const std::string& requestedPath,
                            const std::function<bool(const PieceWriter& write)>& produce, const ReplaceSteps& steps) {
  std::string path = requestedPath;
  struct stat linkInfo {};
  if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      path = resolved;
      std::free(resolved);
    }
  }

  static std::atomic<unsigned> counter{0};
  int fd = -1;
  std::string tempPath;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = TemporaryFileName(path, ::getpid(), ++counter);
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;

  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  int writeError = 0;
  bool produced = false;
  {
    PieceQueue queue(fd, tempPath);
    const PieceWriter write = [&queue](std::string_view piece) { return queue.Put(piece); };
    try {
      produced = produce(write);
      writeError = queue.Drain();
      if (produced && writeError == 0 && steps.lastly) {
        const auto [at, bytes] = steps.lastly();
        off_t end = static_cast<off_t>(at);
        if (!bytes.empty() && !WriteAll(fd, bytes, end)) writeError = errno != 0 ? errno : EIO;
      }
      if (produced && writeError == 0 && steps.beforeReplace) steps.beforeReplace();
    } catch (...) {
      queue.Drain();  // before fd closes
      ::close(fd);
      ::unlink(tempPath.c_str());
      throw;
    }
  }
  if (!produced || writeError != 0) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return writeError != 0 ? writeError : ECANCELED;
  }
  const bool written = ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) error = errno;
  if (!written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
    if (written) error = errno;
    ::unlink(tempPath.c_str());
    return error != 0 ? error : EIO;
  }

  // The rename is made durable by flushing the directory; a failure here no longer
  // endangers either file, so it is not reported.
  const std::string dir = SplitPath(path).first;
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

}  // namespace tallimo
