// Reading files and the process table from tests: whole files as bytes, and the processes a
// test left behind (found by a folder of the test's that their command line names).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace tallimo::testing {

// The whole file; empty when it cannot be read.
std::string FileBytes(const std::string& path);

// Processes whose command line mentions text (an office's private profile lies under it).
std::vector<pid_t> ProcessesMentioning(const std::string& text);

}  // namespace tallimo::testing
