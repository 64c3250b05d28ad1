// An installed program: settings in the user's configuration folder, never beside the program in
// bin/, and the sample book installed with it opened at the first start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/ini_file.h"
#include "ui/app/program_places.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

class InstalledStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The caller's XDG_CONFIG_HOME is saved so TearDown can restore it; if it was unset, savedXdg
    // stays empty and TearDown unsets the variable again.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) savedXdg = xdg;
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    // The temporary folder must exist, because every path in these tests lies inside it.
    bin = Path("prefix/bin");
    fs::create_directories(bin);
    // Both paths are lexically normalized so that sample, compared as a plain string, matches
    // places.sampleBook exactly, whatever segments kInstalledDataFromProgram holds.
    fs::create_directories((fs::path(bin) / kInstalledDataFromProgram).lexically_normal());
    sample = (fs::path(bin) / kInstalledDataFromProgram / "sample.tlmo").lexically_normal().string();
    // The installed sample is a copy of a book with entries, written first as made.tlmo; each test
    // gets a fresh temporary folder, so the target never exists beforehand.
    fs::copy_file(WriteBook(dir, QStringLiteral("made.tlmo"), BookWithEntries()), sample);
    other = WriteBook(dir, QStringLiteral("other.tlmo"), SmallBook());
  }
  void TearDown() override {
    if (savedXdg)
      ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  // Joins a relative name onto the temporary folder, giving the absolute path string used for
  // every file and folder here.
  std::string Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

  QTemporaryDir dir;
  std::optional<std::string> savedXdg;
  std::string bin, sample, other;
};

// The bin folder created in SetUp is writable, yet the settings file still resolves under
// $XDG_CONFIG_HOME/Tallimo.
TEST_F(InstalledStartup, SettingsLiveInTheConfigurationFolderEvenWhenBinIsWritable) {
  const ProgramPlaces places = FindProgramPlaces(bin);
  EXPECT_EQ(places.settingsFile, Path("config/Tallimo/iniFile.ini"));
  EXPECT_EQ(places.sampleBook, sample);
}

// A folder with no installed data beside it counts as a build tree: iniFile.ini sits directly
// inside it and sampleBook is the empty string.
TEST_F(InstalledStartup, ABuildTreeKeepsItsSettingsBesideTheProgramAndHasNoSample) {
  fs::create_directories(Path("build"));
  const ProgramPlaces places = FindProgramPlaces(Path("build"));
  EXPECT_EQ(places.settingsFile, Path("build") + "/iniFile.ini");
  EXPECT_EQ(places.sampleBook, "");
}

TEST_F(InstalledStartup, TheSampleOpensOnlyWhenNoBookIsNamedOrRemembered) {
  struct Case {
    const char* name;
    std::string commandLine;
    std::vector<IniEntry> settings;  // none: no settings file
    std::string opened;              // the book in the title bar's status text, "" for none
  };
  // This path is never created, so the remembered book it names is gone at startup.
  const std::string missing = Path("gone.tlmo");
  const Case cases[] = {
      {"first start", "", {}, sample},
      {"book on the command line", other, {}, other},
      {"remembered book", "", {{"AutoLoad", "Path", other}, {"Option", "6", "1"}}, other},
      {"settings without a book", "", {{"Option", "6", "1"}}, sample},
      {"remembered book gone", "", {{"AutoLoad", "Path", missing}, {"Option", "6", "1"}}, ""},
      {"last book not wanted", "", {{"AutoLoad", "Path", other}, {"Option", "6", "0"}}, ""},
  };
  const std::string ini = Path("config/Tallimo/iniFile.ini");
  for (const Case& c : cases) {
    // Each case starts from no settings file; create_directories does nothing when the folder is
    // already there, and cases with no entries leave the file absent.
    QFile::remove(QString::fromStdString(ini));
    fs::create_directories(Path("config/Tallimo"));
    if (!c.settings.empty()) WriteIniValues(ini, c.settings);
    AppState state;
    state.today = [] { return TestToday(); };
    ScriptedPrompter prompter;
    MainWindow form(state, prompter);
    // Startup runs with the settings path and command line first; OpenSampleAtFirstStart then gets
    // the same command line and the sample path, and per the table it opens the sample only in the
    // first-start and settings-without-a-book cases.
    form.RunStartup({ini, c.commandLine});
    OpenSampleAtFirstStart(form, c.commandLine, sample);
    EXPECT_EQ(form.StatusText().toStdString(), c.opened) << c.name;
    // Only a remembered book that is gone is worth a word: the note naming it.
    const bool gone = std::string(c.name) == "remembered book gone";
    EXPECT_EQ(prompter.shown.size(), gone ? 1u : 0u) << c.name;
    // The prompt count is only an EXPECT, so indexing shown[0] needs its own guard.
    if (gone && !prompter.shown.empty()) {
      EXPECT_TRUE(prompter.shown[0].text.contains(QString::fromStdString(missing))) << c.name;
    }
  }
}

}  // namespace
}  // namespace tallimo::testing
