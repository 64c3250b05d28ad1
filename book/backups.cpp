// Backup names are local times to the millisecond, fixed width, so name order is age order.
#include "book/backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/outcome.h"

namespace tallimo {
namespace fs = std::filesystem;
namespace {

// Builds a name in local time of the form YYYYMMDD-HHMMSS-mmm; every part is zero-padded, so names
// of equal length sort in the order of their times.
std::string Timestamp(std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

// Copies the file at from into a new file at to, with mode 0600, and returns 0 or the errno that
// stopped it. O_EXCL makes an existing target fail with EEXIST, which KeepBackup takes to mean the
// name is taken.
int CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    // Interrupted reads and writes are retried, and a read that returns 0 ends the copy.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = errno;
        break;
      }
      done += put;
    }
    if (error != 0) break;
  }
  ::close(in);
  // A write error can first show up at close, so a failed close counts unless an earlier error is
  // already kept.
  if (::close(out) != 0 && error == 0) error = errno;
  // A failed copy leaves no partial backup behind.
  if (error != 0) ::unlink(to.c_str());
  return error;
}

// Errors are ignored here: a folder that cannot be listed, or a file that cannot be removed, only
// leaves more backups.
void DropOldBackups(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".tlmo") backups.push_back(entry.path());
  }
  if (backups.size() <= static_cast<std::size_t>(kBackupsKept)) return;
  std::sort(backups.begin(), backups.end());
  // Removes the oldest names until kBackupsKept remain. With 12 backups and 10 kept, i takes 0 and
  // 1, so the two oldest go.
  for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i) fs::remove(backups[i], error);
}

}  // namespace

std::string UserDataDirectory() {
  // Only an absolute XDG_DATA_HOME counts. Without HOME, the path starts at the root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::string(xdg) + "/Tallimo";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/Tallimo";
}

std::string BackupFolderFor(const std::string& bookPath, const std::string& dataDirectory) {
  return dataDirectory + "/backups/" + fs::path(bookPath).stem().string();
}

int KeepBackup(const std::string& bookPath, const std::string& dataDirectory) {
  std::error_code error;
  // canonical fails when the book file is missing, and that error is returned. Linking the
  // resolved path links the file itself rather than a symlink to it.
  const fs::path source = fs::canonical(bookPath, error);
  if (error) return error.value();
  const fs::path folder = BackupFolderFor(bookPath, dataDirectory);
  fs::create_directories(folder, error);
  if (error) return error.value();
  // Two saves in the same millisecond get the next free name.
  auto when = std::chrono::system_clock::now();
  // On EEXIST the name moves on by one millisecond, for up to 50 names; if every one is taken,
  // EEXIST is returned.
  for (int attempt = 0; attempt < 50; ++attempt, when += std::chrono::milliseconds(1)) {
    const std::string target = (folder / (Timestamp(when) + ".tlmo")).string();
    int result = ::link(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    // A hard link fails across file systems, or where links are not allowed or not supported;
    // those cases fall back to a full copy.
    if (result == EXDEV || result == EPERM || result == EMLINK || result == ENOTSUP) result = CopyFile(source, target);
    if (result == EEXIST) continue;
    // Old backups are trimmed only once a new one is in place.
    if (result == 0) DropOldBackups(folder);
    return result;
  }
  return EEXIST;
}

std::string BackupFailureReason(const std::string& bookPath, const std::string& dataDirectory, int error) {
  return "「" + BackupFolderFor(bookPath, dataDirectory) + "」（" + ErrorText(error) + "）";
}

}  // namespace tallimo
