// tallimo-cli's commands and options, written down once: the usage line a mistake prints,
// `--help`, `COMMAND --help` and the manual page tallimo-cli(1) are all made from this table.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallimo {

struct CliOptionHelp {
  const char* name;  // as typed, with its value: "--account NAME"
  const char* text;
};

struct CliCommandHelp {
  const char* name;                          // "report"
  const char* synopsis;                      // the arguments after the command's name
  const char* summary;                       // one line for the command list
  const char* text;                          // what the command does, a paragraph
  std::span<const CliOptionHelp> arguments;  // the values of a positional argument (report's REPORT)
  std::span<const CliOptionHelp> options;
};

std::span<const CliCommandHelp> CliCommands();
// Null for a name that is no command.
const CliCommandHelp* FindCliCommand(std::string_view name);

// "使い方: tallimo-cli check BOOK": the one line a command-line mistake in that command prints.
std::string CliUsageLine(std::string_view command);
// Every command's usage on one line, for a command line without a known command.
std::string CliUsageLine();

// `tallimo-cli --help`: the commands, the common options and the exit statuses.
std::string CliHelpText();
// `tallimo-cli COMMAND --help`: the command's usage, what it does and its options.
std::string CliCommandHelpText(const CliCommandHelp& command);
// `tallimo-cli --version`.
std::string CliVersionText();
// The manual page tallimo-cli(1) in roff, from the same texts.
std::string CliManualPage();

// Runs --help, --version or COMMAND --help: prints the text on stdout and gives the exit status;
// nullopt for any other command line.
std::optional<int> RunHelpOption(const std::vector<std::string>& args);

}  // namespace tallimo
