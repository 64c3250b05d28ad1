// For the test of UseHugePageHeap: notes each start in the file argv[1], then prints the
// tunables the program goes on with, the restart's marker and the process's name. (What glibc was started with is not
// to be read back: its loader rewrites GLIBC_TUNABLES in the environment.)
#include <cstdio>
#include <cstdlib>

#include "core/huge_page_heap.h"

int main(int, char** argv) {
  if (std::FILE* starts = std::fopen(argv[1], "a")) {
    std::fputs("start\n", starts);
    std::fclose(starts);
  }
  tallimo::UseHugePageHeap(argv);
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const char* marker = std::getenv("TALLIMO_USER_TUNABLES");
  char name[32] = {};
  if (std::FILE* comm = std::fopen("/proc/self/comm", "r")) {
    if (std::fgets(name, sizeof name, comm) == nullptr) name[0] = '\0';
    std::fclose(comm);
  }
  std::printf("%s|%s|%s", tunables ? tunables : "(none)", marker ? marker : "(none)", name);
  return 0;
}
