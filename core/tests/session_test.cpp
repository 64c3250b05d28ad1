/*
 * Checks how InitSession builds a run's state from stored settings and the installed printers, and
 * that the entries written by OptionFlagEntries and PrintOptionEntries read back to the same
 * settings. From turns a map keyed by section and key into an IniReader. Printers builds a
 * PrinterLookup from a default printer name and the list of installed names.
 */
#include "core/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tallimo {
namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// The map is captured by value, so the reader stays usable after the caller's map goes. A missing
// key reads as an empty string, the same as a key stored empty, so an empty map stands for a
// settings file with nothing in it.
IniReader From(const Values& values) {
  return [values](std::string_view section, std::string_view key) {
    auto it = values.find({std::string(section), std::string(key)});
    return it == values.end() ? std::string() : it->second;
  };
}

// The first function answers the default printer's name; the second answers whether a name is
// among the installed ones.
PrinterLookup Printers(std::string defaultName, std::vector<std::string> installed) {
  return {[defaultName] { return defaultName; },
          [installed](const std::string& name) {
            return std::find(installed.begin(), installed.end(), name) != installed.end();
          }};
}

// With nothing stored, every flag and print setting takes the default spelled out below. The
// session's settings file is the path passed in, unchanged.
TEST(InitSessionTest, WithoutSettingsEverythingTakesItsDefault) {
  const RunState s = InitSession("/x/iniFile.ini", From({}), Printers("Office", {"Office"}));
  EXPECT_EQ(s.options, (OptionFlags{.keepDate = true,
                                    .keepDebitAccount = true,
                                    .keepDebitAmount = false,
                                    .keepCreditAccount = true,
                                    .keepCreditAmount = false,
                                    .keepDescription = false,
                                    .openLastBook = true,
                                    .askToSaveAtExit = true,
                                    .restoreWindow = true,
                                    .restoreColumnWidths = true}));
  EXPECT_EQ(s.printOptions, (PrintOptions{.printer = "Office",
                                          .solidLineMm = "0.5",
                                          .totalLineMm = "1",
                                          .closingLineMm = "0.5",
                                          .topMarginMm = "10",
                                          .leftMarginMm = "15",
                                          .bottomMarginMm = "10",
                                          .fontPoints = "11",
                                          .fontName = ""}));
  EXPECT_EQ(s.session.appName, "Tallimo 1.2.3");
  EXPECT_EQ(s.session.iniFile, "/x/iniFile.ini");
  EXPECT_EQ(s.session.extension, ".tlmo");
}

// Flags and print values fall back on different inputs. A flag changes only on the exact texts "0"
// and "1". A print value keeps any non-empty text. Option/0 is keepDate and Option/2 is
// keepDebitAmount. POption/0 is the printer, POption/1 the solid line and POption/8 the font name.
TEST(InitSessionTest, OnlyExactZeroOrOneIsTakenAndEmptyPrintValuesFallBack) {
  const RunState s = InitSession("",
                                 From({{{"Option", "0"}, "0"},
                                       {{"Option", "1"}, "2"},
                                       {{"Option", "2"}, "1"},
                                       {{"Option", "3"}, "01"},
                                       {{"Option", "4"}, ""},
                                       {{"POption", "1"}, "0"},
                                       {{"POption", "8"}, "IPAGothic"},
                                       {{"POption", "0"}, "Gone"}}),
                                 Printers("Office", {"Office"}));
  // Starts from OptionFlags' own defaults, so only the two flags read from an exact "0" or "1"
  // differ from them.
  OptionFlags expected;
  expected.keepDate = false;        // "0"
  expected.keepDebitAmount = true;  // "1"; "2", "01" and "" leave the others at their defaults
  EXPECT_EQ(s.options, expected);
  EXPECT_EQ(s.printOptions.solidLineMm, "0");  // "0" is kept: only empty falls back
  EXPECT_EQ(s.printOptions.fontName, "IPAGothic");
  EXPECT_EQ(s.printOptions.printer, "Office");  // a printer that is not installed becomes the default
}

// When the stored printer is among the installed ones, it is kept instead of the default.
TEST(InitSessionTest, AStoredInstalledPrinterIsKept) {
  const RunState s =
      InitSession("", From({{{"POption", "0"}, "Back room"}}), Printers("Office", {"Office", "Back room"}));
  EXPECT_EQ(s.printOptions.printer, "Back room");
}

// What is written is what start-up reads back, key for key, in the stored order.
TEST(SettingsTableTest, WrittenEntriesReadBackToTheSameSettings) {
  // Several flags and print values are moved away from their defaults, so a read-back that ignored
  // a key would be caught.
  OptionFlags flags;
  flags.keepDate = false;
  flags.keepDescription = true;
  flags.restoreColumnWidths = false;
  PrintOptions options = DefaultPrintOptions("Back room");
  options.bottomMarginMm = "12.5";
  options.fontName = "IPAGothic";
  Values stored;
  std::vector<std::string> keys;
  // The entries are collected into the same map shape that From reads, and their section/key names
  // are kept in the order they were written.
  for (const IniEntry& e : OptionFlagEntries(flags)) {
    stored[{e.section, e.key}] = e.value;
    keys.push_back(e.section + "/" + e.key);
  }
  for (const IniEntry& e : PrintOptionEntries(options)) {
    stored[{e.section, e.key}] = e.value;
    keys.push_back(e.section + "/" + e.key);
  }
  // Ten Option keys, then nine POption keys, one per field. The values checked below match the
  // fields' declaration order.
  EXPECT_EQ(keys, (std::vector<std::string>{"Option/0", "Option/1", "Option/2", "Option/3", "Option/4", "Option/5",
                                            "Option/6", "Option/7", "Option/8", "Option/9", "POption/0", "POption/1",
                                            "POption/2", "POption/3", "POption/4", "POption/5", "POption/6",
                                            "POption/7", "POption/8"}));
  // A flag is written as "0" or "1": keepDate is Option/0 and keepDescription is Option/5. The
  // bottom margin text is written to POption/6 unchanged.
  EXPECT_EQ((stored[{"Option", "0"}]), "0");
  EXPECT_EQ((stored[{"Option", "5"}]), "1");
  EXPECT_EQ((stored[{"POption", "6"}]), "12.5");
  // Back room is installed in this lookup, so the printer read back is the one written rather than
  // the default.
  const RunState s = InitSession("", From(stored), Printers("Office", {"Office", "Back room"}));
  EXPECT_EQ(s.options, flags);
  EXPECT_EQ(s.printOptions, options);
}

}  // namespace
}  // namespace tallimo
