/*
 * Turns system error numbers into the wording of the program's other messages, and works out after
 * the fact why a write may have failed. Outcome::Text joins a failure's message and reason for
 * display. ReadErrorText changes only the permission and memory wording and passes everything else
 * to ErrorText. WriteFailureReason runs its checks in a fixed order and returns the first that
 * fails: the target is a folder, a probe file cannot be made beside it, an existing file is not
 * writable, the file system is read-only or has no free blocks, or a file-size limit is set.
 */
#include "core/outcome.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/messages.h"

namespace tallimo {

// With no reason the message stands alone, with no trailing newline.
std::string Outcome::Text() const { return reason.empty() ? message : message + "\n" + reason; }

std::string ErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空き容量が足りません";
    case EACCES:
    case EPERM:
      return "書き込む権限がありません";
    case EROFS:
      return "読み取り専用の場所です";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case ENOENT:
    case ENOTDIR:
      return "フォルダーがありません";
    case EIO:
      return "ディスクの読み書きに失敗しました";
    case EFBIG:
      return "ファイルの大きさの上限を超えました";
    case EILSEQ:
      return "保存先で使えない文字がファイル名にあります";
    case EISDIR:
      return "同じ名前のフォルダーがあります";
    default:
      // Any other number falls back to the C library's own text for it.
      return std::strerror(error);
  }
}

std::string ReadErrorText(int error) {
  if (error == EACCES || error == EPERM) return "読み込む権限がありません";
  if (error == ENOMEM) return msg::kOutOfMemory;
  return ErrorText(error);
}

std::string WriteFailureReason(const std::string& path) {
  // An empty path gives an empty reason, so the caller shows the message alone.
  if (path.empty()) return {};
  const auto reason = [](int error) { return ErrorText(error) + "。"; };
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  // A bare file name has no parent, so the probe and the space check use the current folder.
  if (folder.empty()) folder = ".";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return reason(EISDIR);
  // A file made beside the target under a passing name like the ones the writers use, and
  // removed again.
  const std::string probe =
      (folder / ("." + target.filename().string() + ".tallimo-" + std::to_string(::getpid()) + "-probe")).string();
  // O_EXCL means the probe never opens or truncates an existing file. EEXIST says nothing about
  // the folder, so the later checks still run.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EEXIST) return reason(errno);
  } else {
    ::close(fd);
    ::unlink(probe.c_str());
  }
  // Write permission is checked only for a file that already exists. errno then comes from the
  // second access.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return reason(errno);
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) == 0) {
    if (space.f_flag & ST_RDONLY) return reason(EROFS);
    // f_bavail counts the blocks an unprivileged process may use. Only exactly zero is reported as
    // a full disk.
    if (space.f_bavail == 0) return reason(ENOSPC);
  }
  struct rlimit limit {};
  // Any finite limit is reported, without comparing it with the size of the file.
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return reason(EFBIG);
  return {};
}

}  // namespace tallimo
