// The program starts itself once more with glibc's heap on huge pages, and hands the programs it
// starts the user's own tunables.
#include "core/huge_page_heap.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tallimo {
namespace {

struct ProbeRun {
  int starts = 0;
  std::string printed;
};

ProbeRun RunProbe(const char* userTunables) {
  const std::string starts = (std::filesystem::temp_directory_path() / ("tallimo-probe-starts-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(starts);
  if (userTunables != nullptr)
    ::setenv("GLIBC_TUNABLES", userTunables, 1);
  else
    ::unsetenv("GLIBC_TUNABLES");
  ProbeRun run;
  if (std::FILE* out = ::popen((std::string(HUGE_PAGE_HEAP_PROBE) + " " + starts).c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) run.printed += buffer;
    ::pclose(out);
  }
  ::unsetenv("GLIBC_TUNABLES");
  std::ifstream in(starts);
  for (std::string line; std::getline(in, line);) ++run.starts;
  std::filesystem::remove(starts);
  return run;
}

TEST(HugePageHeap, TheProgramRestartsOnceWithTheSettingAndGoesOnWithTheUsersOwn) {
  struct Case {
    const char* name;
    const char* user;  // the user's GLIBC_TUNABLES, nullptr for none
    int starts;
    const char* printed;  // the tunables gone on with | the restart's marker | the process's name
  };
  // The name is the program's (cut to 15 bytes by the kernel), never "exe".
  const Case cases[] = {
      {"none of the user's", nullptr, 2, "(none)|(none)|huge_page_heap_\n"},
      {"the user's kept beside it", "glibc.malloc.check=0", 2, "glibc.malloc.check=0|(none)|huge_page_heap_\n"},
      {"the user chose otherwise", "glibc.malloc.hugetlb=0", 1, "glibc.malloc.hugetlb=0|(none)|huge_page_heap_\n"},
  };
  for (const Case& c : cases) {
    const ProbeRun run = RunProbe(c.user);
    EXPECT_EQ(run.starts, c.starts) << c.name;
    EXPECT_EQ(run.printed, c.printed) << c.name;
  }
}

}  // namespace
}  // namespace tallimo
