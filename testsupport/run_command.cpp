/*
 * Runs a command through the shell with popen, collecting all of stdout until it closes.
 */
#include "testsupport/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace tallimo::testing {

std::string RunCommand(const std::string& command, int* exitCode) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (exitCode) *exitCode = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal, like a failed popen, reports -1.
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

bool HaveProgram(const std::string& name) {
  int code = 0;
  // command -v is answered by the shell itself, quietly.
  RunCommand("command -v " + name + " >/dev/null 2>&1", &code);
  return code == 0;
}

}  // namespace tallimo::testing
