// `tallimo-cli export` and `tallimo-cli import`: the journal to and from CSV files.
// Each command writes its own messages and returns the exit status.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// args as main received them: args[1] is "export", args[2] the book.
int RunExport(const std::vector<std::string>& args);
// args[1] is "import", args[2] the book, args[3] the CSV file.
int RunImport(const std::vector<std::string>& args);

}  // namespace tallimo
