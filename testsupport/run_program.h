// Running a program of ours from a test as a user's shell would, without a shell in between:
// the arguments as given, stdin from /dev/null, stdout and stderr captured apart.
#pragma once
#include <string>
#include <vector>

namespace tallimo::testing {

struct ProgramResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// argv[0] is the program's path.
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace tallimo::testing
