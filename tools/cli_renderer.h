// PDF and spreadsheet output live in tallimo-render, a second program beside tallimo-cli that
// links Qt and LibreOffice, so that the plain text commands start without loading either.
#pragma once
#include <string>
#include <vector>

namespace tallimo {

// The file name of the program that writes PDF and spreadsheet files.
inline constexpr const char* kRendererName = "tallimo-render";

// Where an installed tallimo-render lives, relative to the folder of tallimo-cli
// (../libexec/tallimo from bin/); set by the build from the install layout.
extern const char* const kInstalledRendererFromProgram;

// The way back: from the installed renderer's folder to tallimo-cli's (../../bin).
extern const char* const kProgramFromInstalledRenderer;

// The renderer beside the program (as in the build tree), else the installed one; when neither
// can be run, the path beside the program.
std::string FindRenderer(const std::string& programDir);

// The folder of tallimo-cli, which the data files (the templates) are found from: this program's
// own, or, for a renderer installed in the private folder, the bin/ folder that holds tallimo-cli.
std::string CliProgramDir();

// Replaces this process with tallimo-render (see FindRenderer), given the same arguments; it
// then prints, exits and reports exactly as this command would have. Returns only when the
// renderer cannot be started (not built, or not installed where the CLI looks).
void ExecRenderer(const std::vector<std::string>& args);

}  // namespace tallimo
