// The checks around a save cost one more read of the old file from the cache and a hash of
// old and new bytes: a few per cent of writing a large book.
#include "book/book_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "book/backups.h"
#include "core/file_replace.h"

namespace tallimo {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
  state ^= word * 0xC2B2AE3D27D4EB4FULL;
  state = (state << 31) | (state >> 33);
  return state * kMultiplier;
}

// Folds more bytes into four running lanes; whole 32-byte blocks only, the rest stays for the end.
class Hasher {
 public:
  void Add(std::string_view bytes) {
    total_ += bytes.size();
    while (bytes.size() >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, bytes.data(), 32);
      for (int i = 0; i < 4; ++i) lanes_[i] = Mix(lanes_[i], words[i]);
      bytes.remove_prefix(32);
    }
    tail_.assign(bytes);  // only the last call may leave a tail; callers feed whole blocks
  }
  std::uint64_t Finish() const {
    std::uint64_t h = total_ * kMultiplier;
    for (std::uint64_t lane : lanes_) h = Mix(h, lane);
    std::string_view rest = tail_;
    while (!rest.empty()) {
      std::uint64_t word = 0;
      const std::size_t n = std::min<std::size_t>(8, rest.size());
      std::memcpy(&word, rest.data(), n);
      h = Mix(h, word);
      rest.remove_prefix(n);
    }
    return h ^ (h >> 29);
  }

 private:
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  std::uint64_t total_ = 0;
  std::string tail_;
};

std::int64_t ModifiedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

SaveOutcome Refused(SaveProblem problem, std::string reason) {
  SaveOutcome outcome;
  outcome.result = SaveResult::Failed;
  outcome.problem = problem;
  outcome.reason = std::move(reason);
  return outcome;
}

bool SameFile(const std::optional<DiskStamp>& now, const DiskStamp& expected) {
  return now && *now == expected;
}

}  // namespace

std::uint64_t ContentHash(std::string_view bytes) {
  Hasher hasher;
  hasher.Add(bytes);
  return hasher.Finish();
}

std::optional<DiskStamp> ReadDiskStamp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Hasher hasher;
  std::string buffer(1 << 20, '\0');  // a multiple of the hash's block
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    // A short read is topped up so that only the file's last piece leaves a tail.
    std::size_t have = static_cast<std::size_t>(got);
    while (have < buffer.size()) {
      const ssize_t more = ::read(fd, buffer.data() + have, buffer.size() - have);
      if (more < 0 && errno == EINTR) continue;
      if (more <= 0) break;
      have += static_cast<std::size_t>(more);
    }
    hasher.Add(std::string_view(buffer.data(), have));
    if (have < buffer.size()) break;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return DiskStamp{static_cast<std::uint64_t>(info.st_size), ModifiedNs(info), hasher.Finish()};
}

bool IsReadOnlyFile(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return false;
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

OpenOutcome OpenBookFile(const std::string& path, Book& out, std::optional<DiskStamp>& stamp) {
  const std::optional<DiskStamp> before = ReadDiskStamp(path);
  OpenOutcome outcome = ReadBookFile(path, out);
  if (outcome.ok) {
    stamp = before;
    RemoveLeftoverTemporaryFiles(path);
  }
  return outcome;
}

SaveOutcome SaveBookFile(const Book& book, const std::string& path, const GuardedSave& guard,
                         std::optional<DiskStamp>& stamp) {
  try {
    std::string bytes;
    SaveOutcome outcome = WriteBookBytes(book, bytes);
    if (outcome.result != SaveResult::Saved) return outcome;

    if (IsReadOnlyFile(path))
      return Refused(SaveProblem::ReadOnly, "「" + path + "」は読み取り専用のため上書きできません。");
    if (guard.expected && !guard.overwriteChanged) {
      struct stat info {};
      const bool present = ::stat(path.c_str(), &info) == 0;
      // Size and time settle most cases; the hash catches a same-size rewrite within the clock's step.
      const bool unchanged = present && static_cast<std::uint64_t>(info.st_size) == guard.expected->size &&
                             ModifiedNs(info) == guard.expected->modifiedNs &&
                             SameFile(ReadDiskStamp(path), *guard.expected);
      if (present && !unchanged) {
        return Refused(SaveProblem::ChangedOnDisk,
                       "「" + path + "」は読み込んだ後にほかのプログラムで変更されています。");
      }
    }
    RemoveLeftoverTemporaryFiles(path);
    // A backup that cannot be made does not stop the save: the book itself is still replaced safely.
    if (!guard.dataDirectory.empty() && ::access(path.c_str(), F_OK) == 0) KeepBackup(path, guard.dataDirectory);
    if (const int error = ReplaceFileContents(path, bytes); error != 0)
      return Refused(SaveProblem::Other, SaveErrorReason(path, error));

    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
      stamp = DiskStamp{static_cast<std::uint64_t>(bytes.size()), ModifiedNs(info), ContentHash(bytes)};
    else
      stamp.reset();
    return outcome;
  } catch (const std::exception&) {
    return Refused(SaveProblem::Other, "ファイルを保存できませんでした（メモリが足りません）。");
  }
}

}  // namespace tallimo
