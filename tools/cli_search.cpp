// tallimo-cli search BOOK [--text TEXT] [--account NAME] [--from DATE] [--to DATE] [--amount NUMBER]
//                         [--amount-min NUMBER] [--amount-max NUMBER] [--counterparty NAME]
//                         [--tax-class NAME] [--format tsv|csv [-o FILE]]
//
// A caption naming the query, the journal report's header line, then every matching entry in
// journal order exactly as `report BOOK journal` prints it: the matching entries are put
// through the journal report itself. A voucher is found by any of its lines and shown whole.
// With --format csv the vouchers found are written as `export` writes them, to FILE or to standard
// output, so that they can be handed over as a file. Exit 0 (also when nothing matches), 1 for a
// book that cannot be read or a file that cannot be written, 2 for a command-line mistake (an
// amount that is no number, a range whose lower end is above its upper end, an unknown 税区分).
#include "tools/cli_search.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "book/book_file.h"
#include "book/selected_csv.h"
#include "core/consumption_tax.h"
#include "core/file_replace.h"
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

struct SearchOutput {
  bool csv = false;
  std::optional<std::string> file;
};

// "--name value" or "--name=value" into the query; a usage message on failure.
std::optional<std::string> ParseQuery(const std::vector<std::string>& args, JournalQuery& query,
                                      SearchOutput& output) {
  for (std::size_t i = 3; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name != "--text" && name != "--account" && name != "--from" && name != "--to" && name != "--amount" &&
        name != "--counterparty" && name != "--amount-min" && name != "--amount-max" && name != "--tax-class" &&
        name != "--format" && name != "-o" && name != "--output") {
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
    } else if (name == "--amount" || name == "--amount-min" || name == "--amount-max") {
      std::optional<Money>& amount = name == "--amount"       ? query.amount
                                     : name == "--amount-min" ? query.amountMin
                                                              : query.amountMax;
      amount = ParseMoney(*value);
      if (!amount) return "金額の指定が正しくありません: " + *value;
    } else if (name == "--tax-class") {
      query.taxClass = TaxClassByName(*value);
      if (!query.taxClass) return "不明な税区分です: " + *value;
    } else if (name == "--format") {
      if (*value != "tsv" && *value != "csv") return "不明な出力形式です: " + *value + "（tsv, csv）";
      output.csv = *value == "csv";
    } else if (name == "-o" || name == "--output") {
      if (value->empty()) return name + msg::kCliMissingValueSuffix;
      output.file = *value;
    } else {
      const std::optional<Date> date = value->empty() ? std::nullopt : ParseDate(*value);
      if (!date) return "日付の指定が正しくありません: " + *value;
      (name == "--from" ? query.fromDate : query.toDate) = *date;
    }
  }
  if (query.HasEmptyAmountRange()) {
    return "金額の範囲が正しくありません: 下限 " + FormatMoney(*query.amountMin) + " が上限 " +
           FormatMoney(*query.amountMax) + " を超えています。";
  }
  if (output.file && !output.csv) return "-o は --format csv のときに指定します。";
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
  if (query.amountMin || query.amountMax) {
    caption += " 金額 " + (query.amountMin ? FormatMoney(*query.amountMin) : std::string()) + "～" +
               (query.amountMax ? FormatMoney(*query.amountMax) : std::string());
  }
  if (!query.counterparty.empty()) caption += " 取引先「" + query.counterparty + "」";
  if (query.taxClass) caption += std::string(" 税区分「") + InfoOf(*query.taxClass).name + "」";
  return caption + " " + std::to_string(found) + "件";
}

}  // namespace

int RunSearch(const std::vector<std::string>& args) {
  if (args.size() < 3) return Fail(kUsageError, CliUsageLine("search"));
  JournalQuery query;
  SearchOutput output;
  if (const std::optional<std::string> mistake = ParseQuery(args, query, output)) return Fail(kUsageError, *mistake);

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

  if (output.csv) {
    const CsvExport csv = ExportSelectedCsv(*book, found, CsvEncoding::Utf8);
    if (!csv.ok) return Fail(kDataError, csv.message);
    if (output.file) {
      if (const int error = ReplaceFileContents(*output.file, csv.bytes); error != 0)
        return Fail(kDataError, "「" + *output.file + "」に書き出せませんでした（" + std::strerror(error) + "）。");
    } else if (std::fwrite(csv.bytes.data(), 1, csv.bytes.size(), stdout) != csv.bytes.size() ||
               std::fflush(stdout) != 0) {
      return Fail(kDataError, msg::kCliOutputUnwritable);
    }
    return kExitSuccess;
  }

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
