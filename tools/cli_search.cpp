// tallimo-cli search BOOK [--text TEXT] [--account NAME] [--from DATE] [--to DATE] [--amount NUMBER]
//                         [--counterparty NAME]
//
// A caption naming the query, the journal report's header line, then every matching entry in
// journal order exactly as `report BOOK journal` prints it: the matching entries are put
// through the journal report itself. A voucher is found by any of its lines and shown whole. Exit 0 (also when nothing matches), 1 for a book that
// cannot be read, 2 for a command-line mistake.
#include "tools/cli_search.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "book/book_file.h"
#include "core/date.h"
#include "core/money.h"
#include "core/voucher_rows.h"
#include "reports/journal_search.h"
#include "reports/journal_report.h"
#include "reports/report_tsv.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"

namespace tallimo {

namespace {

constexpr int kDataError = kExitDataError;
constexpr int kUsageError = kExitUsageError;

int Fail(int status, std::string message) {
  PrintMessageLine(stderr, std::move(message));
  return status;
}

// "--name value" or "--name=value" into the query; a usage message on failure.
std::optional<std::string> ParseQuery(const std::vector<std::string>& args, JournalQuery& query) {
  for (std::size_t i = 3; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name != "--text" && name != "--account" && name != "--from" && name != "--to" && name != "--amount" &&
        name != "--counterparty") {
      return msg::kCliUnknownArgument + args[i];
    }
    if (!value) {
      if (i + 1 >= args.size()) return name + msg::kCliMissingValueSuffix;
      value = args[++i];
    }
    if (name == "--text") {
      query.text = *value;
    } else if (name == "--account") {
      query.account = *value;
    } else if (name == "--counterparty") {
      query.counterparty = *value;
    } else if (name == "--amount") {
      query.amount = ParseMoney(*value);
      if (!query.amount) return "金額の指定が正しくありません: " + *value;
    } else {
      const std::optional<Date> date = value->empty() ? std::nullopt : ParseDate(*value);
      if (!date) return "日付の指定が正しくありません: " + *value;
      (name == "--from" ? query.fromDate : query.toDate) = *date;
    }
  }
  return std::nullopt;
}

// The first line: what was asked and how many entries answer it.
std::string Caption(const JournalQuery& query, std::size_t found) {
  std::string caption = "仕訳検索";
  if (!query.text.empty()) caption += " 適用「" + query.text + "」";
  if (!query.account.empty()) caption += " 勘定科目「" + query.account + "」";
  if (query.fromDate || query.toDate) {
    caption += " 日付 " + (query.fromDate ? query.fromDate->ToSlashText() : std::string()) + "～" +
               (query.toDate ? query.toDate->ToSlashText() : std::string());
  }
  if (query.amount) caption += " 金額 " + FormatMoney(*query.amount);
  if (!query.counterparty.empty()) caption += " 取引先「" + query.counterparty + "」";
  return caption + " " + std::to_string(found) + "件";
}

}  // namespace

int RunSearch(const std::vector<std::string>& args) {
  if (args.size() < 3) return Fail(kUsageError, CliUsageLine("search"));
  JournalQuery query;
  if (const std::optional<std::string> mistake = ParseQuery(args, query)) return Fail(kUsageError, *mistake);

  // The book lives until the process ends, as for the reports.
  Book* book = new Book;
#ifdef __SANITIZE_ADDRESS__
  __lsan_ignore_object(book);  // left to the operating system on purpose
#endif
  const OpenOutcome outcome = ReadBookFile(args[2], *book);
  if (!outcome.ok) {
    Fail(kDataError, outcome.message.empty() ? std::string(msg::kCannotOpen) : outcome.message);
    return outcome.reason.empty() ? kDataError : Fail(kDataError, outcome.reason);  // the reason below
  }

  JournalSearch search;
  search.SetQuery(query);
  const std::vector<std::size_t> found = search.Find(*book);

  // The journal report of the entries found, as the window's journal report lists them.
  ReportView view;
  BuildJournalReport(*book, found, OpenStartDate(), OpenEndDate(), view);
  // A book of vouchers counts the vouchers found, which may take several rows each.
  std::size_t count = view.RowCount();
  if (UsesVoucherFeatures(*book)) {
    count = 0;
    for (std::size_t i = 0; i < found.size(); ++i)
      if (i == 0 || VoucherRowsAt(book->journal, found[i]).first != VoucherRowsAt(book->journal, found[i - 1]).first)
        ++count;
  }
  view.SetCaption(Caption(query, count));
  std::string text = ReportToTsv(view);
  MakeTerminalSafe(text);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Fail(kDataError, msg::kCliOutputUnwritable);
  }
  return kExitSuccess;
}

}  // namespace tallimo
