// `tallimo-cli close`: closes the book's period through a date, or reopens it.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// args as main received them: args[1] is "close", args[2] the book.
int RunClose(const std::vector<std::string>& args);

}  // namespace tallimo
