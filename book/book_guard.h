// Saving a book without losing anyone's work: a save that would replace a file changed by
// someone else since we read it, or a file the user may not write, stops and says why; the
// file it replaces is kept as a backup; temporary files of killed saves are swept away.
#pragma once
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_file.h"

namespace tallimo {

// What a book file looked like when we last read or wrote it. Size and modification time tell
// most changes; the hash decides when they match but the file was touched since (its inode or
// status-change time moved: a same-size rewrite with its time put back, a copy over it).
struct DiskStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t inode = 0;
  std::int64_t statusChangedNs = 0;
  // The hash of the file's bytes. A large book's is made on a thread of its own after an open or
  // a save, for it is rarely wanted; Hash() then waits for it. It is nullopt when the file was
  // touched before it was made, so nothing can then be taken for unchanged.
  std::shared_future<std::optional<std::uint64_t>> hash;
  std::optional<std::uint64_t> Hash() const { return hash.valid() ? hash.get() : std::nullopt; }
  friend bool operator==(const DiskStamp& a, const DiskStamp& b) {
    return a.size == b.size && a.modifiedNs == b.modifiedNs && a.inode == b.inode &&
           a.statusChangedNs == b.statusChangedNs && a.Hash() == b.Hash();
  }
};

std::uint64_t ContentHash(std::string_view bytes);

// The same hash of bytes given in pieces of any size.
class ContentHasher {
 public:
  void Add(std::string_view bytes);
  std::uint64_t Finish() const;

 private:
  void AddBlock(const char* block);  // 32 bytes
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  std::uint64_t total_ = 0;
  char carry_[32] = {};
  std::size_t carried_ = 0;
};
// The file's stamp; nullopt when it cannot be read (missing, not a regular file).
std::optional<DiskStamp> ReadDiskStamp(const std::string& path);
// True when the file at path still holds what expected describes; false also when it is gone.
bool FileUnchanged(const std::string& path, const DiskStamp& expected);

// path made absolute (and tidied: no "." or ".." parts), as the program keeps a book's path, so
// that it names the same file from any folder; path itself when that cannot be done.
std::string AbsoluteBookPath(const std::string& path);

// True when a file is at path and this user may not replace it: the file or its folder is not
// writable.
bool IsReadOnlyFile(const std::string& path);

// Opens as ReadBookFile does (facts too, when given); on success also stamps the file and removes
// temporary files that dead processes left beside it.
OpenOutcome OpenBookFile(const std::string& path, Book& out, std::optional<DiskStamp>& stamp,
                         BookFileFacts* facts = nullptr);

struct GuardedSave {
  // The stamp of path as opened or last saved; with it, a file that changed since is not
  // replaced unless overwriteChanged. Without it (a new name) nothing is compared.
  std::optional<DiskStamp> expected;
  bool overwriteChanged = false;
  // The program's data folder for backups; empty keeps none (tests, the command-line tool).
  std::string dataDirectory;
};

// Saves like WriteBookFile after the checks above. On success stamp holds the new file's stamp.
SaveOutcome SaveBookFile(const Book& book, const std::string& path, const GuardedSave& guard,
                         std::optional<DiskStamp>& stamp);

}  // namespace tallimo
