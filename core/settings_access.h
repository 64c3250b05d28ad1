// How core reaches the settings file without knowing it: a reader of one value, and the
// entries a write stores. settings/ini_file does the file work for both.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tallimo {

// Reads one settings value; empty when missing.
using IniReader = std::function<std::string(std::string_view section, std::string_view key)>;

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

}  // namespace tallimo
