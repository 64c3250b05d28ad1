// `tallimo-cli search`: the journal entries that meet a query, printed as the journal report prints them.
// The command writes its own output and messages and returns the exit status.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// args as main received them: args[1] is "search", args[2] the book.
int RunSearch(const std::vector<std::string>& args);

}  // namespace tallimo
