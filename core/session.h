// Run state that lives for the whole run: the session settings, the ten option flags and
// the nine print settings, and their start-up initialisation from the settings file.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tallimo {

inline constexpr const char* kAppTitle = "Tallimo";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 3;
std::string AppNameWithVersion();  // "Tallimo 1.2.3"
std::string VersionText();         // "1.2.3"

struct SessionSettings {
  std::string iniFile;                      // "iniFile"
  std::string appName;                      // "AppName"
  std::string filePath;                     // "FilePath"
  std::int16_t modified = 0;                  // "Henkou": set by every change, never cleared
  std::string extension = ".tlmo";        // "Kakutyoushi"
};

// Index meanings: 0 date .. 5 description keep their value, 6 open last book,
// 7 ask at exit, 8 restore window, 9 restore column widths.
using OptionFlags = std::array<std::uint8_t, 10>;
inline constexpr OptionFlags kDefaultOptionFlags{1, 1, 0, 1, 0, 0, 1, 1, 1, 1};

// 0 printer, 1 solid line mm, 2 total line mm, 3 closing line mm, 4 top, 5 left,
// 6 bottom margin mm, 7 font size pt, 8 font name.
using PrintOptions = std::array<std::string, 9>;
PrintOptions DefaultPrintOptions(const std::string& defaultPrinter);

inline constexpr const char* kIniSectionOption = "Option";
inline constexpr const char* kIniSectionPOption = "POption";

// What start-up needs from the printer side, so that core knows no printer.
struct PrinterLookup {
  std::function<std::string()> defaultPrinterName;               // "" when none
  std::function<bool(const std::string&)> selectPrinterByName;   // true when found and made current
};

// Reads one settings value; empty when missing.
using IniReader = std::function<std::string(std::string_view section, std::string_view key)>;

struct RunState {
  SessionSettings session;
  OptionFlags options = kDefaultOptionFlags;
  PrintOptions printOptions;
};

// Builds the run state: session keys, option flags and print options from the settings
// reader, and the stored printer checked against the installed ones.
RunState InitSession(const std::string& iniFile, const IniReader& readIni, const PrinterLookup& printers);

}  // namespace tallimo
