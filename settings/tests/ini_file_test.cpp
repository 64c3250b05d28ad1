/*
 * Tests the settings-file functions against files written byte for byte into a temporary directory
 * that is removed with its contents afterwards. The read tests cover the lookup rules: case
 * folding, trimming, quotes, first key wins, repeated sections, the 1023-byte cut and code page
 * 932 second bytes that look like brackets. They also cover the in-memory snapshot and when it is
 * read again, and a named pipe that must not block. The write tests compare whole files byte for
 * byte, which pins down line-break style, kept lines and where new keys and sections go. The
 * location tests change XDG_CONFIG_HOME and HOME, and the fixture puts both back after each test.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "testsupport/finishes_within.h"

namespace tallimo {
namespace {

class ScratchDir {
 public:
  // mkdtemp fills in the XXXXXX in place and creates the directory, so pattern must be a writable
  // buffer, which data() gives.
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallimo-ini-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // The error_code form of remove_all keeps a failed cleanup from throwing out of the destructor.
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Returns the file's raw bytes, or an empty string when it cannot be opened, so line breaks and
// code page 932 bytes can be compared exactly.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the whole file is on disk before
// the next call reads it; binary mode keeps "\n" as written.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Dereferences the conversion result, so it is only for text that code page 932 can hold.
std::string Cp932(const char* utf8) { return *Utf8ToCp932(utf8); }

// ---- Reading ----

// A file as a person or an older version might have left it.
const std::string kSettingsFile = std::string(
                                      "; written by hand\r\n"
                                      "[Option]\r\n"
                                      "0=1\r\n"
                                      "  1 =  0  \r\n"
                                      "2=\r\n"
                                      "[POption]\r\n"
                                      "8=") +
                                  Cp932("ＭＳ 明朝") +
                                  "\r\n"
                                  "0=\"Office Printer\"\r\n"
                                  "1='0.5'\r\n"
                                  "2=\"unbalanced\r\n"
                                  ";3=commented out\r\n"
                                  "[ AutoLoad ]\r\n"
                                  "Path=" +
                                  Cp932("/home/太郎/帳簿.tlmo") +
                                  "\r\n"
                                  "Path=second\r\n"
                                  "[FormSize]\r\n"
                                  "Height=7000\r\n"
                                  "junk line without equals\r\n"
                                  "[Option]\r\n"
                                  "9=0\r\n"
                                  "Width=in option";  // no line break at the end

// name becomes the gtest test-name suffix, so it must be unique and made of letters, digits or
// underscores.
struct ReadCase {
  const char* name;
  const char* section;
  const char* key;
  const char* expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// Each case writes kSettingsFile into a directory of its own, so no earlier case or cached
// snapshot shares its path.
TEST_P(IniRead, FindsWhatTheProfileFunctionsFind) {
  ScratchDir dir;
  WriteBytes(dir.File("iniFile.ini"), kSettingsFile);
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadIniValue(dir.File("iniFile.ini"), c.section, c.key), c.expected);
}

// Several cases depend on where lines stand in kSettingsFile: Path appears twice under "[ AutoLoad
// ]", key 9 lies in the second [Option], and Width lies after FormSize in that second [Option] and
// not in FormSize.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"PlainValue", "Option", "0", "1"}, ReadCase{"BlanksAroundKeyAndValueIgnored", "Option", "1", "0"},
        ReadCase{"EmptyValue", "Option", "2", ""}, ReadCase{"MissingKey", "Option", "5", ""},
        ReadCase{"MissingSection", "SWSize", "Width", ""}, ReadCase{"SectionNameIgnoresCase", "option", "0", "1"},
        ReadCase{"KeyNameIgnoresCase", "formsize", "HEIGHT", "7000"},
        ReadCase{"BlanksInsideBracketsIgnoredAndFirstKeyWins", "AutoLoad", "Path", "/home/太郎/帳簿.tlmo"},
        ReadCase{"RequestedNamesAreTrimmed", " POption ", " 8", "ＭＳ 明朝"},
        ReadCase{"DoubleQuotesRemoved", "POption", "0", "Office Printer"},
        ReadCase{"SingleQuotesRemoved", "POption", "1", "0.5"},
        ReadCase{"UnbalancedQuoteKept", "POption", "2", "\"unbalanced"}, ReadCase{"CommentIsNoKey", "POption", "3", ""},
        ReadCase{"SectionRepeatedLaterIsSearchedToo", "Option", "9", "0"},
        ReadCase{"LastLineWithoutBreak", "Option", "Width", "in option"},
        ReadCase{"KeyOfAnotherSectionNotFound", "FormSize", "Width", ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A read neither creates the file nor fails: it answers empty, and the file still does not exist
// afterwards.
TEST(IniRead, MissingFileReadsEmpty) {
  ScratchDir dir;
  EXPECT_EQ(ReadIniValue(dir.File("iniFile.ini"), "Option", "0"), "");
  EXPECT_FALSE(IniFileExists(dir.File("iniFile.ini")));
}

// Worked cut: 1022 'a' plus a two-byte kanji is 1024 bytes; a cut at 1023 would split the kanji,
// so it is dropped and 1022 bytes remain. 1021 'a' plus the kanji ends exactly at 1023, so it is
// kept and only the 'b' goes.
TEST(IniRead, LongValuesComeBackCutTo1023BytesWithoutSplittingACharacter) {
  struct Case {
    const char* name;
    std::string stored;  // code page 932 bytes
    std::string expected;
  };
  const std::string kanji = Cp932("帳");
  const Case cases[] = {
      {"1023BytesKept", std::string(1023, 'a'), std::string(1023, 'a')},
      {"1024BytesCut", std::string(1024, 'a'), std::string(1023, 'a')},
      {"DoubleByteAcrossTheLimitDropped", std::string(1022, 'a') + kanji, std::string(1022, 'a')},
      {"DoubleByteEndingAtTheLimitKept", std::string(1021, 'a') + kanji + "b", std::string(1021, 'a') + "帳"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    // The same file is rewritten for each case, sometimes at the same size; each write is only
    // moments old when read, so its snapshot is not cached and each lookup sees the new bytes.
    WriteBytes(dir.File("iniFile.ini"), "[S]\nk=" + c.stored + "\n");
    EXPECT_EQ(ReadIniValue(dir.File("iniFile.ini"), "S", "k"), c.expected) << c.name;
  }
}

TEST(IniRead, ASecondByteThatLooksLikeABracketIsPartOfItsCharacter) {
  // "ゾ" is 0x83 0x5D: its second byte is "]". "[ゾ" is therefore no section header, and the
  // key after it still belongs to [A].
  ScratchDir dir;
  WriteBytes(dir.File("iniFile.ini"), "[A]\n[" + Cp932("ゾ") + "\nk=2\n");
  EXPECT_EQ(ReadIniValue(dir.File("iniFile.ini"), "A", "k"), "2");
  // "ソ" 0x83 0x5C and "表" 0x95 0x5C end in a backslash; names and values keep them whole.
  WriteBytes(dir.File("iniFile.ini"), "[" + Cp932("ソ]") + "\n" + Cp932("表") + "=" + Cp932("ソ") + "\n");
  // The header "[ソ]" closes on the last ']', which FindLastChar finds by stepping over ソ's two
  // bytes; the lookup passes UTF-8 names, which match the converted names of the file.
  EXPECT_EQ(ReadIniValue(dir.File("iniFile.ini"), "ソ", "表"), "ソ");
}

// Issue 12: a named pipe in the settings file's place made start-up wait forever.
TEST(IniRead, ANamedPipeReadsAsMissingAtOnce) {
  ScratchDir dir;
  const std::string pipe = dir.File("iniFile.ini");
  // The pipe stands where the settings file would be; with no writer attached, a blocking open for
  // reading would never return.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The lambda is true only if all three calls return and give their "missing" answers: empty
  // value, no file and a refused write.
  EXPECT_TRUE(testing::FinishesWithin(std::chrono::seconds(5), [&] {
    return ReadIniValue(pipe, "Option", "0").empty() && !IniFileExists(pipe) &&
           !WriteIniValues(pipe, {{"Option", "0", "1"}});
  }));
  struct stat info {};
  ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
  // The refused write must not replace the pipe with a regular file.
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left where it was";
}

// Sets a file's modification time some seconds into the past, as a settings file left by
// an earlier run has it.
void MakeOld(const std::string& path, int seconds) {
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Both the access and modification times keep their nanoseconds and move back by whole seconds,
  // so the file counts as settled and its snapshot can be cached.
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[0].tv_sec -= seconds;
  times[1].tv_sec -= seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Issue 12: every key read the whole file again, and a large settings file made start-up
// take half a minute. Lookups after the first are answered from memory: a change that keeps
// the file's size and time is not seen, while any real change (or a write by the program) is.
TEST(IniRead, LookupsAfterTheFirstAreAnsweredFromMemoryUntilTheFileChanges) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  WriteBytes(path, "[Option]\n0=1\n1=0\n");
  // Without aging, the file would be younger than the two-second settle window and would never be
  // cached, so the stale reads checked below would not occur.
  MakeOld(path, 3600);
  EXPECT_EQ(ReadIniValue(path, "Option", "0"), "1");

  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // Same length as before, and the stream truncates the existing file, so the device, inode and
  // size stay the same.
  WriteBytes(path, "[Option]\n0=7\n1=7\n");  // same size and inode
  timespec times[2] = {before.st_atim, before.st_mtim};
  // Putting back the old times makes the file identity equal to the cached one, so the next two
  // lookups return the old values 1 and 0.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(ReadIniValue(path, "Option", "0"), "1");
  EXPECT_EQ(ReadIniValue(path, "Option", "1"), "0");

  // A modification time 60 seconds back differs from the cached one (3600 back), so the file is
  // read again; it is still older than the window, so the new snapshot is kept.
  MakeOld(path, 60);  // another modification time: read again
  EXPECT_EQ(ReadIniValue(path, "Option", "1"), "7");

  // The write drops the cached snapshot, so the read that follows sees 5 without relying on any
  // time change.
  EXPECT_TRUE(WriteIniValues(path, {{"Option", "1", "5"}}));
  EXPECT_EQ(ReadIniValue(path, "Option", "1"), "5");
}

// All four versions have the same size and may share one modification time, yet each is read
// again, because a file changed within the settle window is not cached.
TEST(IniRead, AFileRewrittenWithinTheSameClockTickIsReadAgain) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  for (const char* value : {"1", "2", "3", "4"}) {
    WriteBytes(path, std::string("[Option]\n0=") + value + "\n");
    EXPECT_EQ(ReadIniValue(path, "Option", "0"), value);
  }
}

TEST(IniRead, TheSnapshotFindsWhatTheFileLookupFinds) {
  // Parses the bytes directly, with no file or cache, and must agree with the file lookups above.
  const IniSnapshot snapshot = IniSnapshot::Parse(kSettingsFile);
  for (const ReadCase& c : {ReadCase{"", "Option", "1", "0"}, ReadCase{"", "autoload", "PATH", "/home/太郎/帳簿.tlmo"},
                            ReadCase{"", "Option", "9", "0"}, ReadCase{"", "Option", "Width", "in option"},
                            ReadCase{"", "POption", "1", "0.5"}, ReadCase{"", "FormSize", "Width", ""}}) {
    EXPECT_EQ(snapshot.Value(c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
}

// ---- Writing ----

TEST(IniWrite, CreatesTheFileSectionsAndKeysInOrder) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  // A new file gets "\r\n" breaks; sections are added in order of first use, and each key goes
  // after the last entry of its section.
  EXPECT_TRUE(WriteIniValues(
      path,
      {{"AutoLoad", "Path", "/home/花子/帳簿.tlmo"}, {"FormSize", "Height", "7000"}, {"FormSize", "Width", "9000"}}));
  EXPECT_EQ(ReadBytes(path),
            "[AutoLoad]\r\nPath=" + Cp932("/home/花子/帳簿.tlmo") + "\r\n[FormSize]\r\nHeight=7000\r\nWidth=9000\r\n");
  EXPECT_TRUE(IniFileExists(path));
  EXPECT_EQ(ReadIniValue(path, "AutoLoad", "Path"), "/home/花子/帳簿.tlmo");
}

TEST(IniWrite, ReplacesValuesAndKeepsEveryOtherLineAsItWas) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  // This file uses "\n" breaks, so the lines added below use "\n" too.
  WriteBytes(path,
             "; settings\n"
             "[Option]\n"
             "0=1\n"
             "  1 = 1\n"
             "\n"
             "; print settings below\n"
             "[POption]\n"
             "7=11\n");
  // "option" matches [Option]. The existing key keeps everything up to its '=', which gives "  1
  // =0". Key 5 goes after the last entry of [Option], ahead of the blank line and the comment.
  // SWSize is appended at the end.
  WriteIniValues(path,
                 {{"option", "1", "0"}, {"Option", "5", "1"}, {"POption", "7", "12"}, {"SWSize", "Width", "1,2"}});
  EXPECT_EQ(ReadBytes(path),
            "; settings\n"
            "[Option]\n"
            "0=1\n"
            "  1 =0\n"
            "5=1\n"
            "\n"
            "; print settings below\n"
            "[POption]\n"
            "7=12\n"
            "[SWSize]\n"
            "Width=1,2\n");
}

TEST(IniWrite, LaterEntriesForTheSameKeyWin) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  // The second entry finds the key the first one added within the same call, even though the
  // section is spelled differently, so only the value changes; the header keeps its first
  // spelling.
  WriteIniValues(path, {{"Option", "0", "1"}, {"OPTION", "0", "0"}});
  EXPECT_EQ(ReadBytes(path), "[Option]\r\n0=0\r\n");
}

TEST(IniWrite, AFileWithoutFinalLineBreakGetsOneBeforeNewLines) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  // The key for [Option] goes at the very end, so the final line first gets the file's "\r\n";
  // without it, "0=1" and "1=0" would run together.
  WriteBytes(path, "[Option]\r\n0=1");
  WriteIniValues(path, {{"Option", "1", "0"}, {"POption", "0", "P"}});
  EXPECT_EQ(ReadBytes(path), "[Option]\r\n0=1\r\n1=0\r\n[POption]\r\n0=P\r\n");
}

TEST(IniWrite, ValueTheFileCannotHoldIsWrittenEmpty) {
  ScratchDir dir;
  const std::string path = dir.File("iniFile.ini");
  WriteIniValues(path, {{"AutoLoad", "Path", "/old.tlmo"}, {"POption", "0", "Printer"}});
  // The first value does not convert to code page 932 and the second spans lines; both are written
  // empty, the third is written as given, and the result is false.
  EXPECT_FALSE(WriteIniValues(
      path, {{"AutoLoad", "Path", "/home/Zoë/book.tlmo"}, {"POption", "0", "two\nlines"}, {"POption", "8", "Gothic"}}));
  EXPECT_EQ(ReadIniValue(path, "AutoLoad", "Path"), "");
  EXPECT_EQ(ReadIniValue(path, "POption", "0"), "");
  EXPECT_EQ(ReadIniValue(path, "POption", "8"), "Gothic");
}

TEST(IniWrite, UnwritablePlaceChangesNothing) {
  ScratchDir dir;
  // With the parent directory missing there is nothing to read, and the replacement fails; the
  // result is false and nothing appears in the directory.
  EXPECT_FALSE(WriteIniValues(dir.File("missing/iniFile.ini"), {{"Option", "0", "1"}}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Two writes, one creating the file and one replacing it, must leave only the settings file in the
// directory.
TEST(IniWrite, LeavesNoTemporaryFileBehind) {
  ScratchDir dir;
  WriteIniValues(dir.File("iniFile.ini"), {{"Option", "0", "1"}});
  WriteIniValues(dir.File("iniFile.ini"), {{"Option", "0", "0"}});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"iniFile.ini"});
}

// ---- Where the file lives ----

class SettingsLocation : public ::testing::Test {
 protected:
  // Each test may change these variables; SetUp records them and TearDown puts them back, or
  // unsets a variable that was absent.
  void SetUp() override {
    SaveEnv("XDG_CONFIG_HOME", savedXdg_);
    SaveEnv("HOME", savedHome_);
  }
  void TearDown() override {
    RestoreEnv("XDG_CONFIG_HOME", savedXdg_);
    RestoreEnv("HOME", savedHome_);
  }
  static void SaveEnv(const char* name, std::optional<std::string>& saved) {
    if (const char* value = std::getenv(name)) saved = value;
  }
  static void RestoreEnv(const char* name, const std::optional<std::string>& saved) {
    if (saved)
      ::setenv(name, saved->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::optional<std::string> savedXdg_, savedHome_;
  ScratchDir dir_;
};

TEST_F(SettingsLocation, BesideTheProgramWhenItsDirectoryIsWritable) {
  // A trailing slash on the program directory does not produce a doubled slash in the path.
  EXPECT_EQ(SettingsFilePath(dir_.Path()), dir_.Path() + "/iniFile.ini");
  EXPECT_EQ(SettingsFilePath(dir_.Path() + "/"), dir_.Path() + "/iniFile.ini");
}

TEST_F(SettingsLocation, InTheConfigurationDirectoryOtherwise) {
  // A directory that cannot be written to (one that does not exist stands in for it here,
  // since the tests may run with rights that can write anywhere).
  const std::string programDir = dir_.File("usr/bin");
  ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
  // programDir does not exist, so access fails and XDG_CONFIG_HOME (absolute) is used; the config
  // and Tallimo directories are created on the way.
  EXPECT_EQ(SettingsFilePath(programDir), dir_.File("config/Tallimo/iniFile.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("config/Tallimo")));

  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", dir_.File("home").c_str(), 1);
  // With XDG_CONFIG_HOME unset, HOME/.config is the base, and the missing home, .config and
  // Tallimo directories are all created.
  EXPECT_EQ(SettingsFilePath(programDir), dir_.File("home/.config/Tallimo/iniFile.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("home/.config/Tallimo")));
}

}  // namespace
}  // namespace tallimo
