// make-cli-manual FILE: writes the manual page tallimo-cli(1), made from the help texts, to FILE.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/cli_help.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("使い方: make-cli-manual FILE\n", stderr);
    return 2;
  }
  const std::string page = tallimo::CliManualPage();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s に書き込めませんでした。\n", argv[1]);
    return 1;
  }
  return 0;
}
