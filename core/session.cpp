/*
 * Reads and writes the option flags and print options through tables of member pointers, so one
 * loop serves each direction. InitSession puts these together at start-up: it reads the flags,
 * then the print options with the default printer as fallback, then checks the stored printer
 * against the installed ones.
 */
#include "core/session.h"

#include "core/settings_keys.h"

#include "core/version.h"

namespace tallimo {

std::string AppNameWithVersion() { return std::string(kAppTitle) + " " + kVersionText; }

PrintOptions DefaultPrintOptions(const std::string& defaultPrinter) {
  PrintOptions options;
  options.printer = defaultPrinter;
  return options;
}

OptionFlags ReadOptionFlags(const IniReader& readIni) {
  OptionFlags flags;
  // With no reader, every flag keeps the default from OptionFlags.
  if (!readIni) return flags;
  for (const FlagSetting& setting : kOptionFlagSettings) {
    const std::string value = readIni(setting.section, setting.key);
    // The member pointer picks the flag. Texts such as "true" or " 1" are ignored.
    if (value == "0" || value == "1") flags.*setting.field = value == "1";
  }
  return flags;
}

PrintOptions ReadPrintOptions(const IniReader& readIni, const std::string& defaultPrinter) {
  PrintOptions options = DefaultPrintOptions(defaultPrinter);
  if (!readIni) return options;
  for (const PrintSetting& setting : kPrintOptionSettings) {
    std::string value = readIni(setting.section, setting.key);
    // An empty value keeps the default. An empty stored printer therefore becomes the default
    // printer's name.
    if (!value.empty()) options.*setting.field = std::move(value);
  }
  return options;
}

std::vector<IniEntry> OptionFlagEntries(const OptionFlags& flags) {
  std::vector<IniEntry> entries;
  for (const FlagSetting& setting : kOptionFlagSettings) {
    // Each flag is written as "1" or "0", which ReadOptionFlags reads back unchanged.
    entries.push_back({setting.section, setting.key, flags.*setting.field ? "1" : "0"});
  }
  return entries;
}

std::vector<IniEntry> PrintOptionEntries(const PrintOptions& options) {
  std::vector<IniEntry> entries;
  for (const PrintSetting& setting : kPrintOptionSettings) {
    entries.push_back({setting.section, setting.key, options.*setting.field});
  }
  return entries;
}

RunState InitSession(const std::string& iniFile, const IniReader& readIni, const PrinterLookup& printers) {
  RunState state;
  state.session.iniFile = iniFile;
  state.session.appName = AppNameWithVersion();
  state.session.extension = ".tlmo";
  state.options = ReadOptionFlags(readIni);
  // A missing callback counts as no default printer, so the fallback is "".
  const std::string defaultPrinter = printers.defaultPrinterName ? printers.defaultPrinterName() : std::string();
  state.printOptions = ReadPrintOptions(readIni, defaultPrinter);
  // A missing selector counts as not found. For example, if "Printer A" is stored and not
  // installed while the default is "Printer B", the run uses "Printer B".
  const bool found = printers.selectPrinterByName && printers.selectPrinterByName(state.printOptions.printer);
  if (!found) state.printOptions.printer = defaultPrinter;
  return state;
}

}  // namespace tallimo
