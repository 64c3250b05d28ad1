// posix_spawn with both output streams sent to files in a private folder, read back after exit:
// no pipes to drain, so a program that writes much to both cannot block.
#include "testsupport/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "testsupport/process_files.h"
#include "testsupport/scratch_dir.h"

extern char** environ;

namespace tallimo::testing {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ScratchDir dir;
  const std::string outPath = dir.File("stdout"), errPath = dir.File("stderr");
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ProgramResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = FileBytes(outPath);
  result.err = FileBytes(errPath);
  return result;
}

}  // namespace tallimo::testing
