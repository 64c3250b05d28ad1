/*
 * Decides where settings live and which sample book to offer. FindProgramPlaces treats the program
 * as installed only when the data folder beside it exists; then settings move to
 * SettingsFilePath({}) and sample.tlmo there becomes the sample. OpenSampleAtFirstStart opens that
 * sample after start-up, once nothing else is open or remembered.
 */
#include "ui/app/program_places.h"

#include <filesystem>
#include <system_error>

#include "core/settings_keys.h"
#include "settings/ini_file.h"
#include "ui/app/main_window.h"
#include "ui/platform/window_settings.h"

namespace tallimo {

const char* const kInstalledDataFromProgram = TALLIMO_INSTALLED_DATA_FROM_PROGRAM;

ProgramPlaces FindProgramPlaces(const std::string& programDir) {
  namespace fs = std::filesystem;
  const fs::path data = (fs::path(programDir) / kInstalledDataFromProgram).lexically_normal();
  std::error_code error;
  // An empty programDir or a missing data folder means a build tree; the error_code turns a failed
  // check into false instead of an exception.
  if (programDir.empty() || !fs::is_directory(data, error)) return {SettingsFilePath(programDir), {}};
  // Installed: no settings file beside the program, even for a user who may write to bin/.
  ProgramPlaces places{SettingsFilePath({}), {}};
  if (const fs::path sample = data / "sample.tlmo"; fs::is_regular_file(sample, error)) {
    places.sampleBook = sample.string();
  }
  return places;
}

void OpenSampleAtFirstStart(MainWindow& form, const std::string& commandLine, const std::string& sampleBook) {
  const std::string& iniFile = form.State().run.session.iniFile;
  if (sampleBook.empty() || !commandLine.empty() || !form.State().document.Path().empty()) return;
  // A settings file that remembers a last book counts as an earlier start.
  if (IniFileExists(iniFile) && !ReadIniValue(iniFile, setting::kLastBook.section, setting::kLastBook.key).empty())
    return;
  std::error_code error;
  if (std::filesystem::is_regular_file(sampleBook, error)) form.Files().OpenBook(sampleBook);
}

}  // namespace tallimo
