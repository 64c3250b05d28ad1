// The settings file as anything may have left it: reading never crashes, and a write
// reads back as written while every other setting keeps its value.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "testsupport/scratch_dir.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::string& SettingsPath() {
  // On a memory file system when there is one: every write ends in fsync.
  static const tallimo::testing::ScratchDir dir(std::filesystem::is_directory("/dev/shm")
                                                    ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path());
  static const std::string path = dir.File("iniFile.ini");
  return path;
}

struct Query {
  const char* section;
  const char* key;
};
// Settings the write below does not touch.
constexpr Query kUntouched[] = {{"AutoLoad", "Path"}, {"FormSize", "Height"}, {"Option", "1"},
                                {"POption", "0"},     {"SWSize", "Width"},    {"", ""}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = SettingsPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::vector<std::string> before;
  for (const Query& q : kUntouched) {
    before.push_back(tallimo::ReadIniValue(path, q.section, q.key));
    Require(before.back().size() <= 1023 * 3);
  }

  const std::vector<tallimo::IniEntry> written{
      {"Option", "0", "1"}, {"POption", "8", "ＭＳ 明朝"}, {"Tallimo Fuzz", "key", "C:\\帳簿\\a=b;c"}};
  tallimo::WriteIniValues(path, written);
  for (const tallimo::IniEntry& entry : written)
    Require(tallimo::ReadIniValue(path, entry.section, entry.key) == entry.value);
  for (std::size_t i = 0; i < std::size(kUntouched); ++i)
    Require(tallimo::ReadIniValue(path, kUntouched[i].section, kUntouched[i].key) == before[i]);
  return 0;
}
