// The settings file read and written the way the Windows profile-string functions do it,
// working on the code page 932 bytes line by line so that everything not written stays as it was.
#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "core/cp932.h"
#include "core/file_replace.h"

namespace tallimo {
namespace {

// What a profile-string read hands back at most: a 1024-byte buffer less its NUL.
constexpr std::size_t kValueLimit = 1023;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare as the profile functions compare them: ASCII letters without regard to case.
// Both sides are UTF-8 here, where no byte of a multibyte character is an ASCII letter.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Offset of the first character c in a line of code page 932 bytes, stepping over
// double-byte characters whose second byte happens to equal c.
std::size_t FindChar(std::string_view line, char c) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == c) return i;
    i += IsCp932LeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  }
  return std::string_view::npos;
}

std::size_t FindLastChar(std::string_view line, char c) {
  std::size_t found = std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == c) found = i;
    i += IsCp932LeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  }
  return found;
}

// One line of the file as the profile functions see it.
struct IniLine {
  enum class Kind { Other, Section, Entry };
  Kind kind = Kind::Other;
  std::string name;        // section or key name, UTF-8, trimmed
  std::string_view value;  // entry value, code page 932 bytes, trimmed
};

IniLine ParseLine(std::string_view raw) {
  IniLine line;
  const std::string_view text = Trim(raw);
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    const std::size_t close = FindLastChar(text, ']');
    if (close == std::string_view::npos || close == 0) return line;
    line.kind = IniLine::Kind::Section;
    line.name = Cp932ToUtf8Lossy(Trim(text.substr(1, close - 1)));
    return line;
  }
  const std::size_t equals = FindChar(text, '=');
  if (equals == std::string_view::npos) return line;
  line.kind = IniLine::Kind::Entry;
  line.name = Cp932ToUtf8Lossy(Trim(text.substr(0, equals)));
  line.value = Trim(text.substr(equals + 1));
  return line;
}

// A value in matching quotes comes back without them, as the profile functions return it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The file as lines; each keeps its own line break so untouched lines are written back byte for byte.
struct IniDocument {
  std::vector<std::string> lines;
  std::string newline = "\r\n";

  static IniDocument Parse(std::string_view bytes) {
    IniDocument doc;
    const std::size_t firstBreak = bytes.find('\n');
    if (firstBreak != std::string_view::npos && (firstBreak == 0 || bytes[firstBreak - 1] != '\r')) doc.newline = "\n";
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      end = end == std::string_view::npos ? bytes.size() : end + 1;
      doc.lines.emplace_back(bytes.substr(start, end - start));
      start = end;
    }
    return doc;
  }

  static std::string_view Content(const std::string& line) {
    std::string_view text = line;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
  }

  // Line index of the first entry for key in any section named section.
  std::optional<std::size_t> FindEntry(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const IniLine line = ParseLine(Content(lines[i]));
      if (line.kind == IniLine::Kind::Section) {
        inSection = SameName(line.name, section);
      } else if (inSection && line.kind == IniLine::Kind::Entry && SameName(line.name, key)) {
        return i;
      }
    }
    return std::nullopt;
  }

  // Where a new key of section goes: after the section's last entry (or its header), so
  // blank lines and comments before the next section stay where they are.
  std::optional<std::size_t> InsertionPoint(std::string_view section) const {
    std::optional<std::size_t> point;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const IniLine line = ParseLine(Content(lines[i]));
      if (line.kind == IniLine::Kind::Section) {
        if (point) return point;
        inSection = SameName(line.name, section);
        if (inSection) point = i + 1;
      } else if (inSection && line.kind == IniLine::Kind::Entry) {
        point = i + 1;
      }
    }
    return point;
  }

  void EndLastLine() {
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += newline;
  }

  void Set(std::string_view section, std::string_view key, std::string_view sectionBytes, std::string_view keyBytes,
           std::string_view valueBytes) {
    if (const auto found = FindEntry(section, key)) {
      // The key keeps its spelling and indentation; only the value changes.
      std::string& line = lines[*found];
      const std::string_view content = Content(line);
      std::string ending = line.substr(content.size());
      const std::size_t equals = FindChar(content, '=');
      line = std::string(content.substr(0, equals + 1)).append(valueBytes).append(ending);
      return;
    }
    std::string entry = std::string(keyBytes).append("=").append(valueBytes).append(newline);
    if (const auto point = InsertionPoint(section)) {
      if (*point == lines.size()) EndLastLine();
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*point), std::move(entry));
      return;
    }
    EndLastLine();
    lines.push_back("[" + std::string(sectionBytes) + "]" + newline);
    lines.push_back(std::move(entry));
  }

  std::string Join() const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    return bytes;
  }
};

// Only a regular file is read: a named pipe or a device in the settings file's place would
// block the open or the reads, so the open never waits and anything else reads as missing.
std::optional<std::string> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    bytes->reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        bytes.reset();
        break;
      }
      if (got == 0) break;
      bytes->append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return bytes;
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// The settings file is looked up dozens of times at start-up; it is read and parsed once and
// read again only when the file itself changed (another inode, size or modification time) or
// this program wrote it. File times are coarse (a clock tick, two seconds on some file
// systems), so a file changed within kSettledNs before it was read may change again unseen:
// such a snapshot is not kept, and the next lookup reads the file again.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct SnapshotCache {
  std::mutex lock;
  std::string path;
  FileIdentity identity;
  std::shared_ptr<const IniSnapshot> snapshot;
};

SnapshotCache& Cache() {
  static SnapshotCache cache;
  return cache;
}

void ForgetCachedSnapshot() {
  SnapshotCache& cache = Cache();
  const std::lock_guard<std::mutex> guard(cache.lock);
  cache.snapshot.reset();
}

std::shared_ptr<const IniSnapshot> CachedSnapshot(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return nullptr;
  SnapshotCache& cache = Cache();
  {
    const std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.snapshot && cache.path == path && cache.identity == *identity) return cache.snapshot;
  }
  const std::int64_t readStart = NowNs();
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return nullptr;
  auto snapshot = std::make_shared<const IniSnapshot>(IniSnapshot::Parse(*bytes));
  const std::optional<FileIdentity> after = IdentityOf(path);
  if (!after || *after != *identity || identity->modifiedNs + kSettledNs > readStart) return snapshot;
  const std::lock_guard<std::mutex> guard(cache.lock);
  cache.path = path;
  cache.identity = *identity;
  cache.snapshot = snapshot;
  return snapshot;
}

// Something other than a regular file stands at path.
bool IsOtherThanFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A value the file can hold as it is: code page 932, and on one line.
std::optional<std::string> EncodeValue(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return Utf8ToCp932(value);
}

// An interrupted write never leaves half a settings file.
bool ReplaceFile(const std::string& path, std::string_view data) { return ReplaceFileContents(path, data) == 0; }

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool MakeDirectories(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

namespace {

// Calls visit(content) for each line of bytes in [begin, end), without its line break;
// stops early when visit returns true.
template <typename Visit>
bool ForEachLine(std::string_view bytes, std::size_t begin, std::size_t end, Visit visit) {
  std::size_t start = begin;
  while (start < end) {
    std::size_t stop = bytes.find('\n', start);
    if (stop == std::string_view::npos || stop > end) stop = end;
    std::string_view content = bytes.substr(start, stop - start);
    start = stop + 1;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (visit(content, start)) return true;
  }
  return false;
}

}  // namespace

IniSnapshot IniSnapshot::Parse(std::string_view bytes) {
  IniSnapshot snapshot;
  snapshot.bytes_.assign(bytes);
  const std::string_view all = snapshot.bytes_;
  std::vector<std::pair<std::size_t, std::size_t>>* open = nullptr;
  ForEachLine(all, 0, all.size(), [&](std::string_view content, std::size_t next) {
    // Only a line starting with '[' after blanks can open a section; the rest wait for Value.
    const std::string_view text = Trim(content);
    if (text.empty() || text.front() != '[') return false;
    const IniLine line = ParseLine(content);
    if (line.kind != IniLine::Kind::Section) return false;
    const std::size_t at = static_cast<std::size_t>(content.data() - all.data());
    if (open != nullptr) open->back().second = at;
    open = &snapshot.sections_[FoldedName(line.name)];
    open->emplace_back(std::min(next, all.size()), all.size());
    return false;
  });
  return snapshot;
}

std::string IniSnapshot::Value(std::string_view section, std::string_view key) const {
  const auto found = sections_.find(FoldedName(Trim(section)));
  if (found == sections_.end()) return {};
  const std::string wanted = FoldedName(Trim(key));
  const std::string_view all = bytes_;
  std::string value;
  bool have = false;
  // The first entry of a key wins, in whichever section of that name it stands.
  for (const auto& [begin, end] : found->second) {
    have = ForEachLine(all, begin, end, [&](std::string_view content, std::size_t) {
      const IniLine line = ParseLine(content);
      if (line.kind != IniLine::Kind::Entry || FoldedName(line.name) != wanted) return false;
      value = Unquote(line.value);
      return true;
    });
    if (have) break;
  }
  if (!have) return {};
  return Cp932ToUtf8Lossy(CutCp932(value, kValueLimit));
}

std::string ReadIniValue(const std::string& path, std::string_view section, std::string_view key) {
  try {
    const std::shared_ptr<const IniSnapshot> snapshot = CachedSnapshot(path);
    return snapshot ? snapshot->Value(section, key) : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

bool WriteIniValues(const std::string& path, const std::vector<IniEntry>& entries) {
  if (entries.empty()) return true;
  try {
    const auto bytes = ReadFileBytes(path);
    if (!bytes && (IniFileExists(path) || IsOtherThanFile(path))) return false;  // unreadable: leave it alone
    IniDocument doc = IniDocument::Parse(bytes.value_or(std::string()));
    bool exact = true;
    for (const IniEntry& entry : entries) {
      const std::string_view section = Trim(entry.section);
      const std::string_view key = Trim(entry.key);
      const auto sectionBytes = Utf8ToCp932(section);
      const auto keyBytes = Utf8ToCp932(key);
      if (section.empty() || key.empty() || !sectionBytes || !keyBytes) {
        exact = false;
        continue;
      }
      auto valueBytes = EncodeValue(entry.value);
      if (!valueBytes) {
        // Empty reads as missing, so the reader falls back to its default instead of
        // taking a mangled text (a wrong path or printer name) for the real one.
        valueBytes.emplace();
        exact = false;
      }
      doc.Set(section, key, *sectionBytes, *keyBytes, *valueBytes);
    }
    const bool written = ReplaceFile(path, doc.Join());
    ForgetCachedSnapshot();
    return written && exact;
  } catch (const std::exception&) {
    return false;
  }
}

bool IniFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string SettingsFilePath(const std::string& programDir) {
  if (!programDir.empty() && ::access(programDir.c_str(), W_OK) == 0) return JoinPath(programDir, kIniFileName);
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = JoinPath(home, ".config");
  } else {
    return JoinPath(programDir, kIniFileName);
  }
  const std::string dir = JoinPath(base, "Tallimo");
  MakeDirectories(dir);
  return JoinPath(dir, kIniFileName);
}

}  // namespace tallimo
