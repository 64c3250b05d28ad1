// Running shell commands from the tests: the print and spreadsheet tests drive cupsd, lpadmin,
// lpstat and poppler's tools as the system would, and read back what they print.
#pragma once
#include <string>

namespace tallimo::testing {

// Runs a shell command and returns what it printed on stdout; exitCode gets its status.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);

// True when the program is on the PATH.
bool HaveProgram(const std::string& name);

}  // namespace tallimo::testing
