#include "core/session.h"

namespace tallimo {

std::string VersionText() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);
}

std::string AppNameWithVersion() { return std::string(kAppTitle) + " " + VersionText(); }

PrintOptions DefaultPrintOptions(const std::string& defaultPrinter) {
  return {defaultPrinter, "0.5", "1", "0.5", "10", "15", "10", "11", ""};
}

RunState InitSession(const std::string& iniFile, const IniReader& readIni, const PrinterLookup& printers) {
  RunState state;
  state.session.iniFile = iniFile;
  state.session.appName = AppNameWithVersion();
  state.session.filePath.clear();
  state.session.modified = 0;
  state.session.extension = ".tlmo";

  for (int i = 0; i < 10; ++i) {
    const std::string value = readIni ? readIni(kIniSectionOption, std::to_string(i)) : std::string();
    if (value == "0" || value == "1")
      state.options[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value[0] - '0');
    else
      state.options[static_cast<std::size_t>(i)] = kDefaultOptionFlags[static_cast<std::size_t>(i)];
  }

  const std::string defaultPrinter = printers.defaultPrinterName ? printers.defaultPrinterName() : std::string();
  const PrintOptions defaults = DefaultPrintOptions(defaultPrinter);
  for (int i = 0; i < 9; ++i) {
    const std::string value = readIni ? readIni(kIniSectionPOption, std::to_string(i)) : std::string();
    state.printOptions[static_cast<std::size_t>(i)] = value.empty() ? defaults[static_cast<std::size_t>(i)] : value;
  }

  const bool found = printers.selectPrinterByName && printers.selectPrinterByName(state.printOptions[0]);
  if (!found) state.printOptions[0] = defaultPrinter;
  return state;
}

}  // namespace tallimo
