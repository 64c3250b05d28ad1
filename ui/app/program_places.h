// Where the desktop program keeps its settings and finds the sample book: a build tree keeps
// iniFile.ini beside the program; an installed program (bin/ with share/tallimo/ beside it)
// keeps it in the user's configuration folder, never in bin/, and opens the sample book it was
// installed with at a first start.
#pragma once
#include <string>

namespace tallimo {

class MainWindow;

// share/tallimo seen from bin/ ("../share/tallimo"); set by the build from the install layout.
extern const char* const kInstalledDataFromProgram;

struct ProgramPlaces {
  std::string settingsFile;
  std::string sampleBook;  // empty in a build tree or when the installed sample is missing
};

ProgramPlaces FindProgramPlaces(const std::string& programDir);

// After the start-up: opens the sample book when the command line named nothing and the
// settings remember no book, so that a first start shows something to look at.
void OpenSampleAtFirstStart(MainWindow& form, const std::string& commandLine, const std::string& sampleBook);

}  // namespace tallimo
