#include "core/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tallimo {
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";
// Set in the restarted process: the user's own tunables ("" for none), restored at once.
constexpr const char* kRestarted = "TALLIMO_USER_TUNABLES";

}  // namespace

void UseHugePageHeap(char** argv) {
  if (const char* user = std::getenv(kRestarted); user != nullptr) {
    const std::string own = user;
    if (own.empty())
      ::unsetenv(kTunables);
    else
      ::setenv(kTunables, own.c_str(), 1);
    ::unsetenv(kRestarted);
    return;
  }
  if (argv == nullptr || argv[0] == nullptr) return;
  const char* current = std::getenv(kTunables);
  const std::string user = current != nullptr ? current : "";
  if (user.find("glibc.malloc.hugetlb") != std::string::npos) return;  // the user chose
  const std::string tunables = user.empty() ? kHugePages : user + ":" + kHugePages;
  if (::setenv(kRestarted, user.c_str(), 1) != 0 || ::setenv(kTunables, tunables.c_str(), 1) != 0) return;
  // The program's own file by its name, so that the process keeps its name (not "exe").
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    self[length] = '\0';
    ::execv(self, argv);
  }
  // Not restarted: on as before, with the environment as it was.
  ::unsetenv(kRestarted);
  if (current != nullptr)
    ::setenv(kTunables, user.c_str(), 1);
  else
    ::unsetenv(kTunables);
}

}  // namespace tallimo
