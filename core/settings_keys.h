// Every setting the program keeps in the settings file, by name, with the section and key it
// is stored under: the option flags, the print settings, the window and the last book.
// Reading and writing both go by these names; no key is spelled anywhere else.
#pragma once
#include "core/session.h"

namespace tallimo {

struct SettingKey {
  const char* section;
  const char* key;
};

namespace setting {
inline constexpr SettingKey kLastBook{"AutoLoad", "Path"};
inline constexpr SettingKey kWindowHeight{"FormSize", "Height"};
inline constexpr SettingKey kWindowWidth{"FormSize", "Width"};
inline constexpr SettingKey kWindowTop{"FormSize", "Top"};
inline constexpr SettingKey kWindowLeft{"FormSize", "Left"};
inline constexpr SettingKey kWindowState{"FormSize", "WindowState"};
inline constexpr SettingKey kColumnWidths{"SWSize", "Width"};
inline constexpr SettingKey kRecoveryMinutes{"Recovery", "Minutes"};
}  // namespace setting

inline constexpr const char* kIniSectionOption = "Option";
inline constexpr const char* kIniSectionPOption = "POption";

// Where each setting is kept in the settings file. Reading and writing both go by these tables.
struct FlagSetting {
  bool OptionFlags::*field;
  const char* section;
  const char* key;
};
inline constexpr FlagSetting kOptionFlagSettings[] = {
    {&OptionFlags::keepDate, kIniSectionOption, "0"},
    {&OptionFlags::keepDebitAccount, kIniSectionOption, "1"},
    {&OptionFlags::keepDebitAmount, kIniSectionOption, "2"},
    {&OptionFlags::keepCreditAccount, kIniSectionOption, "3"},
    {&OptionFlags::keepCreditAmount, kIniSectionOption, "4"},
    {&OptionFlags::keepDescription, kIniSectionOption, "5"},
    {&OptionFlags::openLastBook, kIniSectionOption, "6"},
    {&OptionFlags::askToSaveAtExit, kIniSectionOption, "7"},
    {&OptionFlags::restoreWindow, kIniSectionOption, "8"},
    {&OptionFlags::restoreColumnWidths, kIniSectionOption, "9"},
};

struct PrintSetting {
  std::string PrintOptions::*field;
  const char* section;
  const char* key;
};
inline constexpr PrintSetting kPrintOptionSettings[] = {
    {&PrintOptions::printer, kIniSectionPOption, "0"},        {&PrintOptions::solidLineMm, kIniSectionPOption, "1"},
    {&PrintOptions::totalLineMm, kIniSectionPOption, "2"},    {&PrintOptions::closingLineMm, kIniSectionPOption, "3"},
    {&PrintOptions::topMarginMm, kIniSectionPOption, "4"},    {&PrintOptions::leftMarginMm, kIniSectionPOption, "5"},
    {&PrintOptions::bottomMarginMm, kIniSectionPOption, "6"}, {&PrintOptions::fontPoints, kIniSectionPOption, "7"},
    {&PrintOptions::fontName, kIniSectionPOption, "8"},
};

}  // namespace tallimo
