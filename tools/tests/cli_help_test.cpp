// tallimo-cli's help, usage lines, version and manual page, all made from the one table in
// tools/cli_help.cpp: each must show every command and option, and the table must name exactly
// what the commands accept.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/version.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "testsupport/run_program.h"

namespace tallimo {
namespace {

using testing::ProgramResult;

ProgramResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), TALLIMO_CLI_PATH);
  return testing::RunProgram(args);
}

// The option names a help row gives: "-o FILE, --output FILE" gives -o and --output.
std::vector<std::string> OptionNames(const CliOptionHelp& option) {
  std::vector<std::string> names;
  std::string text = option.name;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(", ", start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    // A part without a space is a bare flag and is kept whole, since find gives npos and substr
    // takes everything.
    names.push_back(part.substr(0, part.find(' ')));
    // Steps over the two characters of the separator; after the last part start passes the end and
    // the loop stops.
    start = end + 2;
  }
  return names;
}

// A value the option takes, from the placeholder the help shows ("" for a flag).
std::string ExampleValue(const CliOptionHelp& option) {
  const std::string text = option.name;
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return {};
  std::string placeholder = text.substr(space + 1);
  // Cuts at the first | or comma: tsv|csv gives tsv, and FILE, --output FILE gives FILE.
  placeholder = placeholder.substr(0, placeholder.find_first_of("|,"));
  // Dates and numbers need a value the parser accepts, so any placeholder holding YYYY becomes a
  // real date.
  if (placeholder.find("YYYY") != std::string::npos) return "2004/01/01";
  if (placeholder == "NUMBER") return "1";
  return placeholder;  // all, tsv, utf-8, NAME, TEXT, FILE …
}

TEST(CliHelp, HelpListsEveryCommandAndTheExitStatuses) {
  const ProgramResult r = RunCli({"--help"});
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, CliHelpText());
  for (const CliCommandHelp& command : CliCommands()) {
    // Each command must start an indented line and be followed by a space, so its name appearing
    // only inside other text doesn't count.
    EXPECT_NE(r.out.find("\n  " + std::string(command.name) + " "), std::string::npos) << command.name;
    EXPECT_NE(r.out.find(command.summary), std::string::npos) << command.name;
  }
  for (const int status : {kExitSuccess, kExitDataError, kExitUsageError}) {
    // Each exit status must appear as its own indented row: a newline, two spaces, the number and
    // two spaces.
    EXPECT_NE(r.out.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
  }
  EXPECT_EQ(RunCli({"-h"}).out, r.out);
}

TEST(CliHelp, EachCommandsHelpGivesItsUsageAndEveryOption) {
  for (const CliCommandHelp& command : CliCommands()) {
    const ProgramResult r = RunCli({command.name, "--help"});
    EXPECT_EQ(r.status, kExitSuccess) << command.name;
    EXPECT_EQ(r.err, "") << command.name;
    // rfind from position 0 checks that the usage line is the very start of the output.
    EXPECT_EQ(r.out.rfind(CliUsageLine(command.name) + "\n", 0), 0u) << r.out;
    for (const CliOptionHelp& option : command.options) {
      EXPECT_NE(r.out.find(std::string("  ") + option.name), std::string::npos) << command.name << " " << option.name;
    }
    for (const CliOptionHelp& argument : command.arguments) {
      // Arguments must be followed by a space, while options are matched by their full text alone.
      EXPECT_NE(r.out.find(std::string("  ") + argument.name + " "), std::string::npos) << argument.name;
    }
  }
}

TEST(CliHelp, VersionIsTheProjectsVersion) {
  const ProgramResult r = RunCli({"--version"});
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(r.out, std::string("tallimo-cli (Tallimo) ") + kVersionText + "\n");
  EXPECT_EQ(r.err, "");
}

// The table and the parsers must agree: every option the help names is accepted by its command.
// The book does not exist, so a run that gets past its arguments ends at opening the book.
TEST(CliHelp, EveryOptionTheHelpNamesIsAccepted) {
  for (const CliCommandHelp& command : CliCommands()) {
    for (const CliOptionHelp& option : command.options) {
      for (const std::string& name : OptionNames(option)) {
        std::vector<std::string> args{command.name, "/nonexistent/book.tlmo"};
        // report takes a report name before its options, so ledger fills that place.
        if (std::string(command.name) == "report") args.push_back("ledger");
        args.push_back(name);
        if (const std::string value = ExampleValue(option); !value.empty()) args.push_back(value);
        const ProgramResult r = RunCli(args);
        // Only these two parser messages are looked for and the status is not checked, since each
        // run is expected to stop at opening the missing book.
        EXPECT_EQ(r.err.find(msg::kCliUnknownArgument), std::string::npos)
            << command.name << " " << name << ": " << r.err;
        EXPECT_EQ(r.err.find(msg::kCliMissingValueSuffix), std::string::npos)
            << command.name << " " << name << ": " << r.err;
      }
    }
  }
}

TEST(CliHelp, AMistakeGivesTheCommandsUsageLine) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // No command or an unknown one gives the general usage line; a known command used wrongly gives
  // its own.
  const Case cases[] = {
      {{}, CliUsageLine()},
      {{"print"}, CliUsageLine()},
      {{"report", "book.tlmo"}, CliUsageLine("report")},
      {{"balance", "book.tlmo", "--account", "現金"}, CliUsageLine("balance")},
      {{"check"}, CliUsageLine("check")},
      {{"search"}, CliUsageLine("search")},
      {{"export"}, CliUsageLine("export")},
      {{"import", "book.tlmo"}, CliUsageLine("import")},
      {{"close", "book.tlmo"}, CliUsageLine("close")},
  };
  for (const Case& c : cases) {
    const ProgramResult r = RunCli(c.args);
    EXPECT_EQ(r.status, kExitUsageError) << c.err;
    EXPECT_EQ(r.out, "");
    // err must be exactly the usage line and one newline, with nothing on stdout.
    EXPECT_EQ(r.err, c.err + "\n");
  }
  EXPECT_EQ(CliUsageLine("search"),
            "使い方: tallimo-cli search BOOK [--text TEXT] [--account NAME] [--from YYYY/MM/DD] [--to YYYY/MM/DD] "
            "[--amount NUMBER] [--amount-min NUMBER] [--amount-max NUMBER] [--counterparty NAME] [--tax-class NAME] "
            "[--format tsv|csv [-o FILE]]");
  EXPECT_EQ(CliUsageLine("check"), "使い方: tallimo-cli check BOOK");
}

TEST(CliHelp, TheManualPageHoldsEveryCommandAndOptionInRoff) {
  const std::string page = CliManualPage();
  // rfind at 0 checks that the page opens with a roff comment line.
  EXPECT_EQ(page.rfind(".\\\"", 0), 0u) << "a comment first";
  EXPECT_NE(page.find(std::string(".TH TALLIMO\\-CLI 1 \"\" \"Tallimo ") + kVersionText + "\""), std::string::npos);
  for (const char* section : {".SH NAME\ntallimo\\-cli \\- ", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH COMMANDS",
                              ".SH OPTIONS", ".SH \"EXIT STATUS\""}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  for (const CliCommandHelp& command : CliCommands()) {
    EXPECT_NE(page.find(std::string(".SS ") + command.name + "\n"), std::string::npos) << command.name;
    for (const CliOptionHelp& option : command.options) {
      std::string roff;
      // Dashes are escaped as \- the way the page writes them, so --output is looked for as
      // \-\-output.
      for (const char c : std::string(option.name)) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(page.find(".B " + roff + "\n"), std::string::npos) << option.name;
    }
  }
  // No line of text may start as a request would.
  for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1)) {
    if (at + 1 < page.size() && page[at + 1] == '\'') ADD_FAILURE() << page.substr(at + 1, 40);
  }
}

}  // namespace
}  // namespace tallimo
