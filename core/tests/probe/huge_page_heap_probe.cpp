// For the test of UseHugePageHeap: notes each start in the file argv[1], then prints the
// tunables the program goes on with and the restart's marker. (What glibc was started with is not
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
  std::printf("%s|%s\n", tunables ? tunables : "(none)", marker ? marker : "(none)");
  return 0;
}
