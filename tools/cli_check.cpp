// The check command: the book as the reader sees it, with the facts only the file shows, through
// the same check the window runs after opening a book.
#include "tools/cli_check.h"

#include <cstdio>
#include <optional>

#include "book/book_file.h"
#include "core/file_replace.h"
#include "reports/book_check.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"

namespace tallimo {
namespace {

constexpr int kSound = kExitSuccess;
constexpr int kProblemsFound = kExitDataError;
constexpr int kUsageOrUnreadable = kExitUsageError;

bool WriteLine(std::FILE* stream, const std::string& line) {
  const std::string safe = TerminalSafe(line) + "\n";
  return std::fwrite(safe.data(), 1, safe.size(), stream) == safe.size();
}

int Report(const std::vector<BookProblem>& problems) {
  bool written = true;
  for (const BookProblem& problem : problems) written = written && WriteLine(stdout, BookProblemLine(problem));
  if (problems.empty()) written = WriteLine(stdout, msg::kCliSoundBook);
  if (!written || std::fflush(stdout) != 0) {
    WriteLine(stderr, msg::kCliOutputUnwritable);
    return kProblemsFound;
  }
  return problems.empty() ? kSound : kProblemsFound;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[2].empty() || args[2].rfind("--", 0) == 0) {
    WriteLine(stderr, CliUsageLine("check"));
    return kUsageOrUnreadable;
  }
  const std::string& path = args[2];
  Book book;
  BookFileFacts readFacts;
  const OpenOutcome opened = ReadBookFile(path, book, &readFacts);
  if (!opened.ok) {
    // A file the reader refuses because its counts ask for more than it holds is a damaged
    // book, and says so; anything else cannot be checked at all.
    if (const std::optional<BookFileFacts> facts = opened.missing ? std::nullopt : ReadBookFileFacts(path)) {
      if (const std::vector<BookProblem> problems = CheckFileCounts(*facts); !problems.empty()) return Report(problems);
    }
    WriteLine(stderr, opened.message.empty() ? std::string(msg::kCannotOpen) : opened.message);
    if (!opened.reason.empty()) WriteLine(stderr, opened.reason);
    return kUsageOrUnreadable;
  }
  // As the window does at open: saves killed in the middle leave their temporary files behind.
  RemoveLeftoverTemporaryFiles(path);
  return Report(CheckBook(book, &readFacts));
}

}  // namespace tallimo
