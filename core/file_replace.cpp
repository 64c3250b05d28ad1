#include "core/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace tallimo {
namespace {

// Written in pieces, each sent on its way to the disk as soon as it is in the page cache, so
// the disk works while the rest is copied and the closing fsync waits for less.
constexpr std::size_t kWritePiece = std::size_t{16} << 20;

// At the file's end, which moves on past what was written.
bool WriteAll(int fd, std::string_view data, off_t& end) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t piece = std::min(kWritePiece, data.size() - done);
    const ssize_t written = ::write(fd, data.data() + done, piece);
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
                            const std::function<bool(const PieceWriter& write)>& produce) {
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

  off_t end = 0;
  int writeError = 0;
  const PieceWriter write = [&](std::string_view piece) {
    if (writeError != 0) return false;
    if (!WriteAll(fd, piece, end)) {
      writeError = errno != 0 ? errno : EIO;
      return false;
    }
    return true;
  };
  bool produced = false;
  try {
    produced = produce(write);
  } catch (...) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    throw;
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
