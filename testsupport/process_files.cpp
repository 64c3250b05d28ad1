/*
 * Reads whole files as raw bytes and scans /proc for processes whose command line contains some
 * text, reading each cmdline through FileBytes.
 */
#include "testsupport/process_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tallimo::testing {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<pid_t> ProcessesMentioning(const std::string& text) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string commandLine = FileBytes((entry.path() / "cmdline").string());
    // Arguments are NUL-separated; as spaces, text spanning two arguments can match, and a process
    // that has ended reads as empty.
    std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
    if (commandLine.find(text) != std::string::npos) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

}  // namespace tallimo::testing
