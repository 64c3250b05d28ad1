// Hands a command to tallimo-render by exec, so the exit status and both output streams are
// the renderer's own and no second process waits in between.
#include "tools/cli_renderer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tallimo {

void ExecRenderer(const std::vector<std::string>& args) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::string renderer = (self.parent_path() / kRendererName).string();
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  argv.push_back(const_cast<char*>(renderer.c_str()));
  for (std::size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  // Nothing is written yet, but a buffer must never be lost to the exec.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(renderer.c_str(), argv.data());
}

}  // namespace tallimo
