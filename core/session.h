// Run state that lives for the whole run: the session settings, the ten option flags and
// the nine print settings, and their start-up initialisation from the settings file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/settings_access.h"

namespace tallimo {

inline constexpr const char* kAppTitle = "Tallimo";
std::string AppNameWithVersion();  // "Tallimo 1.2.3"

struct SessionSettings {
  std::string iniFile;              // "iniFile"
  std::string appName;              // "AppName"
  std::string extension = ".tlmo";  // "Kakutyoushi"
};

// What the program does on its own, set in the options dialog.
struct OptionFlags {
  // After an entry is added, these inputs keep their value; the others are cleared.
  bool keepDate = true;
  bool keepDebitAccount = true;
  bool keepDebitAmount = false;
  bool keepCreditAccount = true;
  bool keepCreditAmount = false;
  bool keepDescription = false;
  bool openLastBook = true;         // at start-up, when no book is named on the command line
  bool askToSaveAtExit = true;      // when the book was changed
  bool restoreWindow = true;        // the main window's position and size
  bool restoreColumnWidths = true;  // the journal list's column widths
  bool operator==(const OptionFlags&) const = default;
};

// The program's own printing. Numbers are kept as the texts the user typed: the print settings
// dialog shows them back as they are, and the page engine reads them with their fallbacks.
struct PrintOptions {
  std::string printer;              // the device name; the default device when none is stored
  std::string solidLineMm = "0.5";  // ruled lines
  std::string totalLineMm = "1";    // the line above a total
  std::string closingLineMm = "0.5";
  std::string topMarginMm = "10";
  std::string leftMarginMm = "15";
  std::string bottomMarginMm = "10";
  std::string fontPoints = "11";
  std::string fontName;  // empty: the system's default face
  bool operator==(const PrintOptions&) const = default;
};
PrintOptions DefaultPrintOptions(const std::string& defaultPrinter);

// Only a stored "0" or "1" counts; anything else leaves the flag at its default.
OptionFlags ReadOptionFlags(const IniReader& readIni);
// An empty stored value takes the default; any other text is kept as it is.
PrintOptions ReadPrintOptions(const IniReader& readIni, const std::string& defaultPrinter);
// Every setting as the settings file stores it, in table order.
std::vector<IniEntry> OptionFlagEntries(const OptionFlags& flags);
std::vector<IniEntry> PrintOptionEntries(const PrintOptions& options);

// What start-up needs from the printer side, so that core knows no printer.
struct PrinterLookup {
  std::function<std::string()> defaultPrinterName;              // "" when none
  std::function<bool(const std::string&)> selectPrinterByName;  // true when found and made current
};

struct RunState {
  SessionSettings session;
  OptionFlags options;
  PrintOptions printOptions;
};

// Builds the run state: session keys, option flags and print options from the settings
// reader, and the stored printer checked against the installed ones.
RunState InitSession(const std::string& iniFile, const IniReader& readIni, const PrinterLookup& printers);

}  // namespace tallimo
