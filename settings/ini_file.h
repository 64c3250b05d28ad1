// The settings file "iniFile.ini": profile-string reads and writes in code page 932.
// Missing file, section or key read as empty; writes create or replace and keep the rest.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/settings_access.h"

namespace tallimo {

inline constexpr const char* kIniFileName = "iniFile.ini";

// The settings file's entries, parsed once and looked up in memory.
class IniSnapshot {
 public:
  static IniSnapshot Parse(std::string_view bytes);
  // What ReadIniValue answers for the same file: empty when missing.
  std::string Value(std::string_view section, std::string_view key) const;

 private:
  // The file's bytes and, per folded section name, where its sections' lines lie, in file
  // order. Keys are looked for only when asked: a start reads a few dozen keys, while a
  // file grown by other programs may hold millions.
  std::string bytes_;
  std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> sections_;
};

// Section and key names compare case-insensitively (ASCII letters), blanks around names
// and values are ignored and a value in matching quotes loses them. Values longer than
// 1023 bytes in code page 932 come back cut to 1023 bytes. The file is read once and kept
// in memory until it changes on disk or is written; only a regular file is read.
std::string ReadIniValue(const std::string& path, std::string_view section, std::string_view key);

// Writes the entries in list order, creating the file, section or key as needed and
// keeping every other line (comments and blank lines included) as it was. A value that
// code page 932 cannot hold, or that spans lines, is written empty, so its reader falls
// back to the default instead of a mangled text. The result, which callers may ignore as
// the profile functions' result is ignored, is false when the file could not be written or
// a value had to be written empty.
bool WriteIniValues(const std::string& path, const std::vector<IniEntry>& entries);

bool IniFileExists(const std::string& path);

// Where the settings file lives: beside the program when that directory is writable,
// otherwise $XDG_CONFIG_HOME/Tallimo (or ~/.config/Tallimo), created on demand.
std::string SettingsFilePath(const std::string& programDir);

}  // namespace tallimo
