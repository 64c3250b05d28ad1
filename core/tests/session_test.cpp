#include "core/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tallimo {
namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

IniReader From(const Values& values) {
  return [values](std::string_view section, std::string_view key) {
    auto it = values.find({std::string(section), std::string(key)});
    return it == values.end() ? std::string() : it->second;
  };
}

PrinterLookup Printers(std::string defaultName, std::vector<std::string> installed) {
  return {[defaultName] { return defaultName; },
          [installed](const std::string& name) { return std::find(installed.begin(), installed.end(), name) != installed.end(); }};
}

TEST(InitSessionTest, WithoutSettingsEverythingTakesItsDefault) {
  const RunState s = InitSession("/x/iniFile.ini", From({}), Printers("Office", {"Office"}));
  EXPECT_EQ(s.options, (OptionFlags{1, 1, 0, 1, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(s.printOptions, (PrintOptions{"Office", "0.5", "1", "0.5", "10", "15", "10", "11", ""}));
  EXPECT_EQ(s.session.appName, "Tallimo 1.2.3");
  EXPECT_EQ(s.session.iniFile, "/x/iniFile.ini");
  EXPECT_EQ(s.session.extension, ".tlmo");
  EXPECT_EQ(s.session.modified, 0);
}

TEST(InitSessionTest, OnlyExactZeroOrOneIsTakenAndEmptyPrintValuesFallBack) {
  const RunState s = InitSession("", From({{{"Option", "0"}, "0"}, {{"Option", "1"}, "2"}, {{"Option", "2"}, "1"},
                                           {{"Option", "3"}, "01"}, {{"Option", "4"}, ""}, {{"POption", "1"}, "0"},
                                           {{"POption", "8"}, "IPAGothic"}, {{"POption", "0"}, "Gone"}}),
                                 Printers("Office", {"Office"}));
  EXPECT_EQ(s.options, (OptionFlags{0, 1, 1, 1, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(s.printOptions[1], "0");  // "0" is kept: only empty falls back
  EXPECT_EQ(s.printOptions[8], "IPAGothic");
  EXPECT_EQ(s.printOptions[0], "Office");  // a printer that is not installed becomes the default
}

TEST(InitSessionTest, AStoredInstalledPrinterIsKept) {
  const RunState s = InitSession("", From({{{"POption", "0"}, "Back room"}}), Printers("Office", {"Office", "Back room"}));
  EXPECT_EQ(s.printOptions[0], "Back room");
}

}  // namespace
}  // namespace tallimo
