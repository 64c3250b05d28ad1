// The settings file "iniFile.ini": profile-string reads and writes in code page 932.
// Missing file, section or key read as empty; writes create or replace and keep the rest.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tallimo {

inline constexpr const char* kIniFileName = "iniFile.ini";

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// Section and key names compare case-insensitively. Values longer than 1023 bytes in
// code page 932 come back cut to 1023 bytes.
std::string ReadIniValue(const std::string& path, std::string_view section, std::string_view key);
void WriteIniValues(const std::string& path, const std::vector<IniEntry>& entries);

bool IniFileExists(const std::string& path);

// Where the settings file lives: beside the program when that directory is writable,
// otherwise $XDG_CONFIG_HOME/Tallimo (or ~/.config/Tallimo), created on demand.
std::string SettingsFilePath(const std::string& programDir);

}  // namespace tallimo
