// Which template workbook an output opens: the copy beside the program wins over the installed
// one under share/tallimo/templates, and a template found nowhere is reported beside the program.
#include "excel/template_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/scratch_dir.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

// The installed path is relative to the program's directory, so from prefix/bin it reaches
// prefix/share/tallimo/templates.
TEST(TemplateLocation, InstalledTemplatesLieUnderTheDataDirectoryBesideBin) {
  EXPECT_STREQ(kInstalledTemplatesFromProgram, "../share/tallimo/templates");
}

enum class Where { Beside, Installed, Nowhere };

struct LookupCase {
  const char* name;
  bool besideProgram;
  bool installed;
  Where expected;
};

// Each case builds a fresh prefix with bin and share/tallimo/templates directories, and puts
// plfile.xls in neither, either or both.
TEST(TemplateLocation, BesideTheProgramFirstThenInstalled) {
  const LookupCase cases[] = {
      {"only beside the program (build tree)", true, false, Where::Beside},
      {"only installed", false, true, Where::Installed},
      {"both: the copy beside the program wins", true, true, Where::Beside},
      {"neither: the message names the place beside the program", false, false, Where::Nowhere},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir prefix;
    const fs::path bin = fs::path(prefix.File("bin"));
    const fs::path share = fs::path(prefix.File("share")) / "tallimo" / "templates";
    fs::create_directories(bin);
    fs::create_directories(share);
    if (c.besideProgram) std::ofstream(bin / "plfile.xls") << "beside";
    if (c.installed) std::ofstream(share / "plfile.xls") << "installed";

    // When the template is found nowhere, FindTemplate still returns the path beside the program,
    // so a message can name that place. Only fs::exists tells that case apart from a real find
    // beside the program.
    const fs::path found = FindTemplate(bin.string(), "plfile.xls");
    switch (c.expected) {
      case Where::Beside:
      case Where::Nowhere:
        EXPECT_EQ(found, bin / "plfile.xls");
        break;
      case Where::Installed:
        EXPECT_EQ(found, share / "plfile.xls");
        break;
    }
    EXPECT_EQ(fs::exists(found), c.expected != Where::Nowhere);
  }
}

}  // namespace
}  // namespace tallimo::testing
