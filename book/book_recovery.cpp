// A copy belongs to its process until that process is gone; only then is it offered back.
#include "book/book_recovery.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "book/book_file.h"
#include "book/book_guard.h"
#include "core/file_replace.h"
#include "core/outcome.h"

namespace tallimo {
namespace fs = std::filesystem;
namespace {

// Signal 0 only checks that the process exists. EPERM means it exists under another user, so it
// still counts as running. Zero and negative pids are refused because kill would address process
// groups for them.
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A file that cannot be opened reads as empty. A missing .path therefore gives an empty book path,
// as for a new book.
std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

RecoveryStore::RecoveryStore(std::string dataDirectory) : folder_(std::move(dataDirectory) + "/recovery") {}

// For example, folder /d/recovery and pid 1234 give /d/recovery/1234.tlmo.
std::string RecoveryStore::CopyPathFor(long pid) const { return folder_ + "/" + std::to_string(pid) + ".tlmo"; }

bool RecoveryStore::Write(const Book& book, const std::string& bookPath, std::string* reason) const {
  const auto fail = [&](std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
  };
  std::string bytes;
  if (const SaveOutcome encoded = WriteBookBytes(book, bytes); encoded.result != SaveResult::Saved)
    return fail(encoded.reason);
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return fail("「" + folder_ + "」（" + ErrorText(error.value()) + "）");
  const std::string absolute = AbsoluteBookPath(bookPath);
  const std::string copy = CopyPathFor(::getpid());
  // The name first: a copy is never found without the book it belongs to.
  int written = ReplaceFileContents(copy.substr(0, copy.size() - 5) + ".path", absolute);
  // The copy is written only after the name was. A non-zero result is an error number.
  if (written == 0) written = ReplaceFileContents(copy, bytes);
  if (written != 0) return fail("「" + folder_ + "」（" + ErrorText(written) + "）");
  return true;
}

// Discard reads only copyPath, so the book path is left empty.
void RecoveryStore::RemoveOwn() const { Discard({CopyPathFor(::getpid()), {}, ::getpid()}); }

bool RecoveryStore::HasOwn() const { return ::access(CopyPathFor(::getpid()).c_str(), F_OK) == 0; }

std::vector<RecoveryCopy> RecoveryStore::Leftovers() const {
  std::vector<std::pair<fs::file_time_type, RecoveryCopy>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".tlmo") continue;
    const std::string stem = path.stem().string();
    // At most 9 digits keeps stol within a 32-bit long (999999999 is below 2^31). Any other name
    // is skipped.
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 9) continue;
    const long pid = std::stol(stem);
    // This process's own copy and any copy of a live process are left alone.
    if (pid == ::getpid() || ProcessRuns(pid)) continue;
    fs::path namePath = path;
    namePath.replace_extension(".path");
    found.push_back({entry.last_write_time(error), {path.string(), WholeFile(namePath.string()), pid}});
  }
  // A later write time sorts first, giving newest first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<RecoveryCopy> copies;
  for (auto& [time, copy] : found) copies.push_back(std::move(copy));
  return copies;
}

void RecoveryStore::Discard(const RecoveryCopy& copy) {
  ::unlink(copy.copyPath.c_str());
  // The length check keeps substr from running past a path shorter than the extension.
  if (copy.copyPath.size() > 5) ::unlink((copy.copyPath.substr(0, copy.copyPath.size() - 5) + ".path").c_str());
}

}  // namespace tallimo
