// Where the template workbooks are found: beside the program first (the build tree, a copy run
// from a folder of its own), then in the data directory the install rules put them in.
#pragma once
#include <string>

namespace tallimo {

// The installed templates relative to the program's directory: bin/ and share/ are siblings.
extern const char* const kInstalledTemplatesFromProgram;

// The template's path in the first of those two places that holds it; when neither does, the
// path beside the program, which the missing-template message then names.
std::string FindTemplate(const std::string& programDir, const std::string& fileName);

}  // namespace tallimo
