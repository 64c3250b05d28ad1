// tallimo-cli check BOOK: every problem of a book file, one line each, for scripts and users.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// args as main gets them ("tallimo-cli", "check", BOOK). Writes the problems (or that the book
// is sound) to stdout and errors to stderr; returns the exit status: 0 sound, 1 problems
// found, 2 a usage mistake or a file that cannot be read as a book.
int RunCheckCommand(const std::vector<std::string>& args);

}  // namespace tallimo
