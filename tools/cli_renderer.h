// PDF and spreadsheet output live in tallimo-render, a second program beside tallimo-cli that
// links Qt and LibreOffice, so that the plain text commands start without loading either.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// The file name of the program that writes PDF and spreadsheet files.
inline constexpr const char* kRendererName = "tallimo-render";

// Replaces this process with tallimo-render from this program's folder, given the same
// arguments; it then prints, exits and reports exactly as this command would have. Returns
// only when the renderer cannot be started (not built or not installed beside this program).
void ExecRenderer(const std::vector<std::string>& args);

}  // namespace tallimo
