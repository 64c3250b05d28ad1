// The header line, then one line per event in the order they were made. The history window lists
// the same rows through the same engine (reports/history_list).
#include "tools/cli_history.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "book/book_file.h"
#include "core/date.h"
#include "reports/history_list.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"

namespace tallimo {
namespace {

// Prints the message on stderr and hands back the status, so a caller can fail in one return.
int Fail(int status, std::string message) {
  PrintMessageLine(stderr, std::move(message));
  return status;
}

// Reads the filters from args[3] on (args[1] is the command, args[2] the book). Each takes "--name
// value" or "--name=value", and a repeated option overwrites the earlier one. Gives the first
// mistake as a message, or nullopt when all parse.
std::optional<std::string> ParseQuery(const std::vector<std::string>& args, HistoryQuery& query) {
  for (std::size_t i = 3; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // The split on '=' happens only for arguments that start with "--": "--voucher=12" gives the
    // name "--voucher" and the value "12".
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name != "--voucher" && name != "--from" && name != "--to" && name != "--kind" && name != "--counterparty" &&
        name != "--late")
      return msg::kCliUnknownArgument + args[i];
    if (!value) {
      if (i + 1 >= args.size()) return name + msg::kCliMissingValueSuffix;
      value = args[++i];
    }
    if (name == "--voucher" || name == "--late") {
      char* end = nullptr;
      const unsigned long long n = std::strtoull(value->c_str(), &end, 10);
      // Rejects an empty value, trailing characters ("12x" leaves end on 'x'), a leading minus
      // (strtoull would wrap "-1" to a huge number) and anything above 32 bits.
      if (value->empty() || *end != '\0' || (*value)[0] == '-' || n > 0xFFFFFFFFull)
        return (name == "--voucher" ? "伝票番号の指定が正しくありません: " : "日数の指定が正しくありません: ") + *value;
      // The day count is capped at 1,000,000 so that the cast to int cannot overflow.
      if (name == "--voucher")
        query.voucher = static_cast<std::uint32_t>(n);
      else
        query.lateDays = static_cast<int>(std::min<unsigned long long>(n, 1'000'000));
    } else if (name == "--kind") {
      query.kind = HistoryKindByCode(*value);
      if (!query.kind)
        return "種別の指定が正しくありません: " + *value +
               "（add, correct, delete, import, chart, counterparty, company, close, reopen, origin のどれか）";
    } else if (name == "--counterparty") {
      query.counterparty = *value;
    } else {
      // An empty value counts as a bad date without calling ParseDate.
      const std::optional<Date> date = value->empty() ? std::nullopt : ParseDate(*value);
      if (!date) return "日付の指定が正しくありません: " + *value;
      (name == "--from" ? query.from : query.to) = *date;
    }
  }
  // Only a reversed pair is refused; equal from and to dates are allowed.
  if (query.from && query.to && *query.to < *query.from) return std::string("--from の日付が --to の日付より後です。");
  return std::nullopt;
}

}  // namespace

int RunHistory(const std::vector<std::string>& args) {
  // The book must be args[2] and not look like an option, so "history --late 3" gets the usage
  // line.
  if (args.size() < 3 || args[2].rfind("--", 0) == 0) return Fail(kExitUsageError, CliUsageLine("history"));
  HistoryQuery query;
  // The specific problem is printed first, then the usage line under it.
  if (const std::optional<std::string> problem = ParseQuery(args, query)) {
    PrintMessageLine(stderr, *problem);
    return Fail(kExitUsageError, CliUsageLine("history"));
  }
  Book book;
  const OpenOutcome opened = ReadBookFile(args[2], book);
  if (!opened.ok) {
    // An empty message falls back to the general cannot-open text; a reason, when given, follows
    // on its own line.
    PrintMessageLine(stderr, opened.message.empty() ? std::string(msg::kCannotOpen) : opened.message);
    if (!opened.reason.empty()) PrintMessageLine(stderr, opened.reason);
    return kExitDataError;
  }
  // A history that does not hold together is said, and still listed as it is.
  for (const std::string& note : book.extension.openNotes)
    if (note.find("操作履歴") != std::string::npos) PrintMessageLine(stderr, note);
  // The header line is written even when nothing matches, so an empty result is only that line.
  const std::string out = std::string(kHistoryTsvHeader) + "\n" + HistoryTsv(ListHistory(book, query));
  const std::string safe = TerminalSafe(out);
  // A short write or a failed flush ends with the data-error status instead of success.
  if (std::fwrite(safe.data(), 1, safe.size(), stdout) != safe.size() || std::fflush(stdout) != 0)
    return Fail(kExitDataError, msg::kCliOutputUnwritable);
  return kExitSuccess;
}

}  // namespace tallimo
