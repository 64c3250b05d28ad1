// tallimo-cli: the reports and the balance inquiry of a book file, as tab-separated text
// on stdout, for scripts and for checking the report engine from outside the window. The
// commands and their options are listed in tools/cli_help.cpp, the exit statuses in
// tools/cli_exit.h.
//
// Warnings go to stderr and the report still prints; every error is one line on stderr
// with a non-zero exit status (1 for a book or data problem, 2 for a command-line mistake).
// A book that does not open adds a second line: the reason.
// Control characters in book text never reach the terminal: they are shown as U+FFFD.
#include <stdlib.h>
#include <sys/stat.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_file.h"
#include "core/date.h"
#include "core/huge_page_heap.h"
#include "core/book.h"
#include "core/checked_money.h"
#include "core/consumption_tax.h"
#include "core/messages.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"
#include "reports/report_stream.h"
#include "reports/report_tsv.h"
#include "core/progress.h"
#include "core/session.h"
#include "tools/cli_check.h"
#include "tools/cli_exit.h"
#include "tools/cli_help.h"
#include "tools/cli_messages.h"
#include "tools/terminal_text.h"
#include "tools/cli_history.h"
#include "tools/cli_search.h"
#include "tools/cli_close.h"
#include "tools/cli_csv.h"
#include "tools/cli_period.h"
#include "tools/cli_renderer.h"
#ifdef TALLIMO_CLI_PDF
#include "print/report_output.h"
#include "print/report_printers.h"
#endif
#ifdef TALLIMO_CLI_XLS
#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_output.h"
#endif

namespace tallimo {
namespace {

constexpr int kDataError = kExitDataError;
constexpr int kUsageError = kExitUsageError;

struct Failure {
  int status;
  std::string message;
  std::string reason = {};  // the line below the message, when there is one
};

struct Options {
  std::optional<std::string> account;
  std::optional<std::string> period;
  std::optional<std::string> date;
  std::optional<std::string> format;  // tsv (default), pdf, xls, xlsx, ods
  std::optional<std::string> output;  // file for pdf and xls
  std::optional<std::string> method;  // consumption-tax: general, simplified, twenty, thirty
  bool carryForward = false;
  bool printEmpty = false;
};

// Reads the options after the positional arguments; "--name value" and "--name=value" both work.
std::optional<Failure> ParseOptions(const std::vector<std::string>& args, std::size_t first, bool forReport,
                                    Options& out) {
  for (std::size_t i = first; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto takeValue = [&](std::optional<std::string>& target) -> bool {
      if (!value) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
      }
      target = *value;
      return true;
    };
    bool ok = true;
    if (name == "--account") {
      ok = takeValue(out.account);
    } else if (forReport && name == "--period") {
      ok = takeValue(out.period);
    } else if (forReport && name == "--carry-forward" && !value) {
      out.carryForward = true;
    } else if (forReport && name == "--print-empty" && !value) {
      out.printEmpty = true;
    } else if (forReport && name == "--format") {
      ok = takeValue(out.format);
    } else if (forReport && name == "--method") {
      ok = takeValue(out.method);
    } else if (forReport && (name == "-o" || name == "--output")) {
      ok = takeValue(out.output);
    } else if (!forReport && name == "--date") {
      ok = takeValue(out.date);
    } else {
      return Failure{kUsageError, msg::kCliUnknownArgument + args[i]};
    }
    if (!ok) return Failure{kUsageError, name + msg::kCliMissingValueSuffix};
  }
  return std::nullopt;
}

// The book lives until the process ends: freeing a large journal row by row would only
// delay the exit, so it is left to the operating system (and the sanitizer build's leak
// checker is told so).
std::optional<Failure> OpenBook(const std::string& path, const Book*& book, BookParts parts = BookParts::Whole) {
  Book* opened = new Book;
  const OpenOutcome outcome = ReadBookFile(path, *opened, nullptr, parts);
  if (outcome.ok) {
#ifdef __SANITIZE_ADDRESS__
    __lsan_ignore_object(opened);
#endif
    book = opened;
    return std::nullopt;
  }
  delete opened;
  return Failure{kDataError, outcome.message.empty() ? std::string(msg::kCannotOpen) : outcome.message, outcome.reason};
}

// Made terminal-safe in place: the caller may fill text again, in the memory it has.
std::optional<Failure> WriteOutInPlace(std::string& text) {
  MakeTerminalSafe(text);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    return Failure{kDataError, msg::kCliOutputUnwritable};
  }
  return std::nullopt;
}

std::optional<Failure> WriteOut(std::string text) { return WriteOutInPlace(text); }

// A report's text as the report comes: the caption and header lines, then the rows a block at a
// time, written out a few hundred kilobytes at a time.
class TsvOut final : public ReportSink {
 public:
  bool BeginSection(const ReportView& view, const AccountRecord*) override {
    AppendReportCaptionTsv(text_, view);
    AppendReportHeaderTsv(text_, view);
    return true;
  }
  bool AddRows(const ReportView& view) override {
    AppendReportRowsTsv(text_, view);
    return text_.size() < kFlushBytes || Flush();
  }
  bool EndSection(const ReportView&) override { return Flush(); }

  std::optional<Failure> failure;

 private:
  static constexpr std::size_t kFlushBytes = 256 * 1024;
  bool Flush() {
    failure = WriteOutInPlace(text_);
    text_.clear();
    return !failure;
  }
  std::string text_;
};

// The page engine's A4 pages, as the program prints them.
std::optional<Failure> WritePdf(const Book& book, const ReportRequest& request, const std::string& file,
                                const ReportWarning& warn) {
#ifdef TALLIMO_CLI_PDF
  // The page engine needs a (headless) Qt application, which asks for a private runtime
  // directory; a shell without a desktop session has none, so give it a temporary one.
  std::string runtimeDir;
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallimo-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      runtimeDir = pattern;
      ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    }
  }
  const PrintResult result = PrintReportToPdf(book, DefaultPrintOptions(""), request, file, warn);
  if (!runtimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
  }
  if (result.status == PrintStatus::Failed) {
    return Failure{kDataError,
                   result.message.empty() ? "PDFを書き出せませんでした: " + file : result.AsOutcome().Text()};
  }
  if (!result.message.empty()) PrintMessageLine(stderr, result.message);
  return std::nullopt;
#else
  (void)book, (void)request, (void)file, (void)warn;
  return Failure{kUsageError, "このビルドではPDF出力を使えません。"};
#endif
}

// The spreadsheet templates beside the program, filled and saved as a workbook of the format.
std::optional<Failure> WriteWorkbook(const Book& book, const ReportRequest& request, const std::string& file,
                                     const std::string& format, const ReportWarning& warn) {
#ifdef TALLIMO_CLI_XLS
  std::error_code error;
  const std::string programDir = CliProgramDir();
  NullProgress progress;
  ReportView view;
  const OutputResult result = OutputReportToSpreadsheet(
      book, request, OutputMode::ExcelSave, std::filesystem::absolute(file, error).string(), programDir, "", progress,
      [] { return StartLibreOfficeSession(); }, view, warn,
      format == "xlsx"  ? WorkbookFormat::Xlsx
      : format == "ods" ? WorkbookFormat::Ods
                        : WorkbookFormat::Xls);
  if (!result.ok) return Failure{kDataError, result.Text()};
  return std::nullopt;
#else
  (void)book, (void)request, (void)file, (void)warn;
  return Failure{kUsageError, "このビルドでは" + format + "出力を使えません。"};
#endif
}

std::optional<Failure> RunReport(const std::vector<std::string>& args) {
  if (args.size() < 4) return Failure{kUsageError, CliUsageLine("report")};
  const std::string& path = args[2];
  const std::string& reportName = args[3];
  const ReportEntry* report = FindReportByCliName(reportName);
  if (!report) return Failure{kUsageError, "不明なレポートです: " + reportName + "（" + ReportCliNames() + "）"};
  Options options;
  if (auto failure = ParseOptions(args, 4, true, options)) return failure;

  ReportRequest request;
  request.kind = report->kind;
  request.outputMode = OutputMode::Display;
  request.carryForward = options.carryForward;
  request.printEmpty = options.printEmpty;
  const std::string period = options.period.value_or("all");
  if (!ParsePeriodOption(period, request)) return Failure{kUsageError, msg::kCliBadPeriod + period};
  // As the report dialog does: a balance sheet stands at a date, so it has no range.
  if (report->periodRule == PeriodRule::AtDate && request.periodKind == PeriodKind::AnyPeriod) {
    return Failure{kUsageError, std::string(report->cliName) +
                                    " は日付時点の帳票なので range: の期間は指定できません（all か to:YYYY/MM/DD）。"};
  }
  if (options.method) {
    if (report->kind != ReportKind::ConsumptionTax)
      return Failure{kUsageError, "--method は consumption-tax でだけ指定できます。"};
    request.taxMethod = TaxMethodByCliName(*options.method);
    if (!request.taxMethod)
      return Failure{kUsageError, "不明な課税方式です: " + *options.method + "（general, simplified, twenty, thirty）"};
  }
  if (report->scope == ReportScope::OneAccount) {
    if (!options.account)
      return Failure{kUsageError, std::string(report->cliName) + " には --account で勘定科目を指定してください。"};
    request.item = *options.account;
  }

  const std::string format = options.format.value_or("tsv");
  if (format != "tsv" && format != "pdf" && format != "xls" && format != "xlsx" && format != "ods") {
    return Failure{kUsageError, "不明な出力形式です: " + format + "（tsv, pdf, xls, xlsx, ods）"};
  }
  if (format != "tsv" && (!options.output || options.output->empty())) {
    return Failure{kUsageError, format + " には -o で出力ファイルを指定してください。"};
  }

#ifndef TALLIMO_CLI_RENDERER
  // Qt and LibreOffice load only in the renderer; past here it runs this same command.
  if (format != "tsv") ExecRenderer(args);
#endif

  const Book* opened = nullptr;
  if (auto failure = OpenBook(path, opened, report->figuresOnly ? BookParts::PlainRecords : BookParts::Whole))
    return failure;
  const Book& book = *opened;

  if (report->scope == ReportScope::OneAccount && FindAccountIndex(book.accounts, request.item) < 0) {
    return Failure{kDataError, msg::kNotRegisteredPrefix + request.item + msg::kNotRegisteredSuffix};
  }
  const ReportWarning warn = [](const std::string& warning) { PrintMessageLine(stderr, warning); };
  if (format == "pdf") return WritePdf(book, request, *options.output, warn);
  if (format == "xls" || format == "xlsx" || format == "ods")
    return WriteWorkbook(book, request, *options.output, format, warn);

  if (report->scope == ReportScope::EveryAccount) {
    // Each account to be output as its name in brackets and its ledger's rows.
    const LedgerRender render = [](const LedgerVisit& v, std::string& out) {
      if (!v.toOutput) return;
      if (!v.continued) {
        out.append("[").append(v.account->name).append("]\n");
        AppendReportHeaderTsv(out, *v.view);
      }
      AppendReportRowsTsv(out, *v.view);
    };
    std::optional<Failure> failure;
    const ReportOutcome walked = RenderAllLedgers(book, request, render, [&](std::string& text) {
      failure = WriteOutInPlace(text);
      return !failure;
    });
    if (!walked.error.empty()) return Failure{kDataError, walked.error};
    return failure;
  }

  TsvOut out;
  if (const ReportOutcome built = StreamReport(book, request, out, warn); !built.error.empty())
    return Failure{kDataError, built.error};
  return out.failure;
}

std::optional<Failure> RunBalance(const std::vector<std::string>& args) {
  if (args.size() < 3) return Failure{kUsageError, CliUsageLine("balance")};
  Options options;
  if (auto failure = ParseOptions(args, 3, false, options)) return failure;
  if (!options.account || !options.date) return Failure{kUsageError, CliUsageLine("balance")};

  const Book* opened = nullptr;
  if (auto failure = OpenBook(args[2], opened)) return failure;
  const Book& book = *opened;

  const std::optional<Date> date = ParseDate(*options.date);
  if (!date) return Failure{kDataError, msg::kEnterValidDate};
  const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), *date);
  for (const BalanceTotal& t : totals) {
    if (t.accountName != *options.account) continue;
    if (t.outOfRange) return Failure{kDataError, SumOutOfRangeMessage(t.accountName)};
    return WriteOut(FormatMoney(t.balance) + "\n");
  }
  return Failure{kDataError, msg::kAccountNotFound};
}

int Run(const std::vector<std::string>& args) {
  if (const std::optional<int> status = RunHelpOption(args)) return *status;
  std::optional<Failure> failure;
  if (args.size() >= 2 && args[1] == "report") {
    failure = RunReport(args);
  } else if (args.size() >= 2 && args[1] == "balance") {
    failure = RunBalance(args);
  } else if (args.size() >= 2 && args[1] == "check") {
    return RunCheckCommand(args);
  } else if (args.size() >= 2 && args[1] == "search") {
    return RunSearch(args);
  } else if (args.size() >= 2 && args[1] == "history") {
    return RunHistory(args);
  } else if (args.size() >= 2 && args[1] == "export") {
    return RunExport(args);
  } else if (args.size() >= 2 && args[1] == "import") {
    return RunImport(args);
  } else if (args.size() >= 2 && args[1] == "close") {
    return RunClose(args);
  } else {
    failure = Failure{kUsageError, CliUsageLine()};
  }
  if (!failure && std::fflush(stdout) != 0) failure = Failure{kDataError, msg::kCliOutputUnwritable};
  if (failure) {
    PrintMessageLine(stderr, failure->message);
    if (!failure->reason.empty()) PrintMessageLine(stderr, failure->reason);
    return failure->status;
  }
  return kExitSuccess;
}

}  // namespace
}  // namespace tallimo

// Whether an argument names a file as large as a book of some hundred thousand entries: only then
// does the heap's setting pay for starting once more (a few milliseconds).
bool NamesLargeFile(int argc, char** argv) {
  constexpr off_t kLarge = off_t{64} << 20;
  for (int i = 1; i < argc; ++i) {
    struct stat info {};
    if (::stat(argv[i], &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kLarge) return true;
  }
  return false;
}

int main(int argc, char** argv) {
  if (NamesLargeFile(argc, argv)) tallimo::UseHugePageHeap(argv);
  // A reader that closes the pipe early ends the output with an error status, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return tallimo::Run(std::vector<std::string>(argv, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "内部エラー: %s\n", e.what());
  } catch (...) {
    std::fputs("内部エラー\n", stderr);
  }
  return 1;
}
