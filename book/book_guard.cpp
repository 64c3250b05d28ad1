// The checks around a save cost a stat of the old file and a hash of the new bytes; the old
// file is read again only when it was touched since.
#include "book/book_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "book/backups.h"
#include "core/file_replace.h"
#include "core/messages.h"

namespace tallimo {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
  state ^= word * 0xC2B2AE3D27D4EB4FULL;
  state = (state << 31) | (state >> 33);
  return state * kMultiplier;
}

std::int64_t ModifiedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

std::int64_t StatusChangedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

std::shared_future<std::optional<std::uint64_t>> Ready(std::optional<std::uint64_t> hash) {
  std::promise<std::optional<std::uint64_t>> made;
  made.set_value(hash);
  return made.get_future().share();
}

DiskStamp StampOf(const struct stat& info, std::shared_future<std::optional<std::uint64_t>> hash) {
  return DiskStamp{static_cast<std::uint64_t>(info.st_size), ModifiedNs(info), static_cast<std::uint64_t>(info.st_ino),
                   StatusChangedNs(info), std::move(hash)};
}

bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && ModifiedNs(a) == ModifiedNs(b) && a.st_ino == b.st_ino &&
         StatusChangedNs(a) == StatusChangedNs(b);
}

// The file's state and the hash of its bytes; nullopt when it cannot be read (missing, not a
// regular file).
std::optional<std::pair<struct stat, std::uint64_t>> HashFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  std::uint64_t hash = ContentHash({});
  if (size > 0) {
    // Mapped rather than read: a large book is hashed straight from the page cache.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
      ::close(fd);
      return std::nullopt;
    }
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    hash = ContentHash(std::string_view(static_cast<const char*>(mapped), size));
    ::munmap(mapped, size);
  }
  ::close(fd);
  return std::pair{info, hash};
}

// From this size a stamp's hash is made on a thread of its own: a tenth of a second or more.
constexpr off_t kHashedLater = off_t{32} << 20;

// The stamp of the file at path as info found it. A large file's hash is made later, and only
// counts when the file is still as info found it then.
std::optional<DiskStamp> StampAsFound(const std::string& path, const struct stat& info) {
  if (info.st_size >= kHashedLater) {
    try {
      return StampOf(info, std::async(std::launch::async, [path, info]() -> std::optional<std::uint64_t> {
                             const auto hashed = HashFile(path);
                             if (!hashed || !SameFileState(hashed->first, info)) return std::nullopt;
                             return hashed->second;
                           }).share());
    } catch (const std::system_error&) {
      // no thread to be had: hashed here
    }
  }
  const auto hashed = HashFile(path);
  if (!hashed) return std::nullopt;
  return StampOf(hashed->first, Ready(SameFileState(hashed->first, info) ? std::optional(hashed->second) : std::nullopt));
}

// Why a read-only book cannot be saved over: the file itself, or the folder it lies in.
std::string ReadOnlyReason(const std::string& path) {
  if (::access(path.c_str(), W_OK) != 0) return "「" + path + "」は読み取り専用のため上書きできません。";
  return "「" + path + "」のあるフォルダに書き込めないため上書きできません。";
}

SaveOutcome Refused(SaveProblem problem, std::string reason) {
  SaveOutcome outcome;
  outcome.result = SaveResult::Failed;
  outcome.problem = problem;
  outcome.reason = std::move(reason);
  return outcome;
}

}  // namespace

// Four independent lanes of 8-byte words keep the multiplier busy: several gigabytes a second.
void ContentHasher::Add(std::string_view bytes) {
  // An empty piece may have no data pointer at all, and memcpy must not be handed one.
  if (bytes.empty()) return;
  total_ += bytes.size();
  if (carried_ > 0) {
    const std::size_t taken = std::min(bytes.size(), sizeof carry_ - carried_);
    std::memcpy(carry_ + carried_, bytes.data(), taken);
    carried_ += taken;
    bytes.remove_prefix(taken);
    if (carried_ < sizeof carry_) return;
    AddBlock(carry_);
    carried_ = 0;
  }
  while (bytes.size() >= 32) {
    AddBlock(bytes.data());
    bytes.remove_prefix(32);
  }
  std::memcpy(carry_, bytes.data(), bytes.size());
  carried_ = bytes.size();
}

void ContentHasher::AddBlock(const char* block) {
  std::uint64_t words[4];
  std::memcpy(words, block, 32);
  for (int i = 0; i < 4; ++i) lanes_[i] = Mix(lanes_[i], words[i]);
}

std::uint64_t ContentHasher::Finish() const {
  std::uint64_t h = total_ * kMultiplier;
  for (std::uint64_t lane : lanes_) h = Mix(h, lane);
  std::string_view rest(carry_, carried_);
  while (!rest.empty()) {
    std::uint64_t word = 0;
    const std::size_t n = std::min<std::size_t>(8, rest.size());
    std::memcpy(&word, rest.data(), n);
    h = Mix(h, word);
    rest.remove_prefix(n);
  }
  return h ^ (h >> 29);
}

std::uint64_t ContentHash(std::string_view bytes) {
  ContentHasher hasher;
  hasher.Add(bytes);
  return hasher.Finish();
}

std::optional<DiskStamp> ReadDiskStamp(const std::string& path) {
  const auto hashed = HashFile(path);
  if (!hashed) return std::nullopt;
  return StampOf(hashed->first, Ready(hashed->second));
}

bool FileUnchanged(const std::string& path, const DiskStamp& expected) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (static_cast<std::uint64_t>(info.st_size) != expected.size || ModifiedNs(info) != expected.modifiedNs)
    return false;
  if (info.st_ino == expected.inode && StatusChangedNs(info) == expected.statusChangedNs) return true;
  const std::optional<std::uint64_t> hash = expected.Hash();
  if (!hash) return false;
  const auto now = HashFile(path);
  return now && now->second == *hash;
}

std::string AbsoluteBookPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

bool IsReadOnlyFile(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return false;
  const auto refused = [](const std::string& where) {
    return ::access(where.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  // A save replaces the file by a new one beside it, so the folder must take new files too.
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return refused(path) || refused(folder);
}

OpenOutcome OpenBookFile(const std::string& path, Book& out, std::optional<DiskStamp>& stamp, BookFileFacts* facts) {
  struct stat before {};
  const bool found = ::stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode);
  OpenOutcome outcome = ReadBookFile(path, out, facts);
  if (outcome.ok) {
    stamp = found ? StampAsFound(path, before) : std::nullopt;
    RemoveLeftoverTemporaryFiles(path);
  }
  return outcome;
}

SaveOutcome SaveBookFile(const Book& book, const std::string& path, const GuardedSave& guard,
                         std::optional<DiskStamp>& stamp) {
  try {
    // A text that cannot be saved is named before anything else, as it always was.
    if (IsReadOnlyFile(path)) {
      if (std::optional<SaveOutcome> unsavable = UnsavableText(book)) return *unsavable;
      return Refused(SaveProblem::ReadOnly, ReadOnlyReason(path));
    }
    if (guard.expected && !guard.overwriteChanged && ::access(path.c_str(), F_OK) == 0 &&
        !FileUnchanged(path, *guard.expected)) {
      if (std::optional<SaveOutcome> unsavable = UnsavableText(book)) return *unsavable;
      return Refused(SaveProblem::ChangedOnDisk,
                     "「" + path + "」は読み込んだ後にほかのプログラムで変更されています。");
    }
    RemoveLeftoverTemporaryFiles(path);

    WriteSteps steps;
    // The old file is still whole until the new one is renamed over it. A backup that cannot
    // be made does not stop the save: the book itself is still replaced safely.
    int backupError = 0;
    steps.beforeReplace = [&] {
      if (!guard.dataDirectory.empty() && ::access(path.c_str(), F_OK) == 0)
        backupError = KeepBackup(path, guard.dataDirectory);
    };
    SaveOutcome saved = WriteBookFile(book, path, steps);
    if (saved.result != SaveResult::Saved) return saved;
    if (backupError != 0) saved.backupProblem = BackupFailureReason(path, guard.dataDirectory, backupError);

    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
      stamp = StampAsFound(path, info);
    else
      stamp.reset();
    return saved;
  } catch (const std::exception&) {
    return Refused(SaveProblem::Other, msg::kSaveOutOfMemory);
  }
}

}  // namespace tallimo
