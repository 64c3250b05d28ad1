// Hands a command to tallimo-render by exec, so the exit status and both output streams are
// the renderer's own and no second process waits in between.
#include "tools/cli_renderer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tallimo {

const char* const kInstalledRendererFromProgram = TALLIMO_INSTALLED_RENDERER_FROM_PROGRAM;
const char* const kProgramFromInstalledRenderer = TALLIMO_PROGRAM_FROM_INSTALLED_RENDERER;

std::string FindRenderer(const std::string& programDir) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(programDir) / kRendererName;
  const fs::path installed = (fs::path(programDir) / kInstalledRendererFromProgram / kRendererName).lexically_normal();
  if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  if (::access(installed.c_str(), X_OK) == 0) return installed.string();
  return beside.string();
}

std::string CliProgramDir() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error).parent_path();
  if (error || ::access((self / "tallimo-cli").c_str(), X_OK) == 0) return self.string();
  const fs::path installed = (self / kProgramFromInstalledRenderer).lexically_normal();
  if (::access((installed / "tallimo-cli").c_str(), X_OK) == 0) return installed.string();
  return self.string();
}

void ExecRenderer(const std::vector<std::string>& args) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::string renderer = FindRenderer(self.parent_path().string());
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
