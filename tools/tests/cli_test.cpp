// tallimo-cli from outside: exit status, stdout and stderr for every report, the balance
// inquiry and each kind of bad input, on fixture books written to a scratch directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book_file.h"
#include "book/book_lock.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"
#include "reports/tests/fixture_books.h"

// Declared here so that RunProgram can hand the spawned tool every variable of this process's
// environment.
extern char** environ;

namespace tallimo {
namespace {

namespace fs = std::filesystem;

// Outcome of one run of the tool. status stays -1 when the process could not be spawned. Otherwise
// it is the exit code, or 128 plus the signal number when a signal ended the tool. out and err
// hold the whole captured streams.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads in binary mode, so CRLF line ends and a leading byte order mark reach the comparisons
// exactly as the tool wrote them.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// All tests share one scratch directory and the fixture books, which are written once per suite.
// Run always captures into the same two files, so runs must not overlap and each result must be
// read before the next run.
class Cli : public ::testing::Test {
 protected:
  // The process id in the directory name keeps two test processes from writing over each other's
  // fixture books and capture files.
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("tallimo_cli_test_" + std::to_string(::getpid())));
    fs::create_directories(*dir_);
    ASSERT_EQ(WriteBookFile(testing::LedgerBook(), Path("ledger.tlmo")).result, SaveResult::Saved);
    ASSERT_EQ(WriteBookFile(testing::CashSaleBook(1000000), Path("cash.tlmo")).result, SaveResult::Saved);
    // Built the same way as cash.tlmo except for the number passed to CashSaleBook.
    // ProfitMismatchWarnsOnStderrAndStillPrints expects the profit warning from it.
    ASSERT_EQ(WriteBookFile(testing::CashSaleBook(900000), Path("mismatch.tlmo")).result, SaveResult::Saved);
    // The file holds "this is not a book", which is 18 bytes.
    // ABookThatDoesNotOpenGivesTheReasonOnTheNextLine expects that length quoted in its message.
    std::ofstream(Path("garbage.tlmo"), std::ios::binary) << "this is not a book";
    // A two-account chart shared by control.tlmo and huge.tlmo. Its account names are the ones
    // that later error messages quote.
    const std::vector<testing::AccountSpec> chart{{"現金", "資産", "流動資産", "", "111", 0},
                                                  {"売上", "収益", "売上高", "", "411", 0}};
    // The description puts ESC, BEL and CR around ordinary text. This book is for the checks that
    // none of those bytes reach stdout raw.
    ASSERT_EQ(WriteBookFile(testing::MakeBook(chart, {{"2024/04/01", "現金", "1", "売上", "1", "\x1b[31m赤\x07\r"}}),
                            Path("control.tlmo"))
                  .result,
              SaveResult::Saved);
    // Two entries of the same large amount. Writing the book succeeds, but the four out-of-range
    // cases expect their sum to be refused by balance-sheet, ledger, all-ledgers and balance.
    const testing::EntrySpec largest{"2024/04/01",          "現金", "922,337,203,685,477", "売上",
                                     "922,337,203,685,477", "大口"};
    ASSERT_EQ(WriteBookFile(testing::MakeBook(chart, {largest, largest}), Path("huge.tlmo")).result, SaveResult::Saved);
  }
  // The error_code overload keeps a failed cleanup from throwing. dir_ is deleted only after the
  // directory is gone.
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(*dir_, ignored);
    delete dir_;
  }
  // Only valid between SetUpTestSuite and TearDownTestSuite, because dir_ is null outside them.
  static std::string Path(const std::string& name) { return (*dir_ / name).string(); }

  // Runs the tool with stdin from /dev/null, capturing stdout and stderr in files.
  static CliResult Run(const std::vector<std::string>& args) { return RunProgram(TALLIMO_CLI_PATH, args, {}); }

  // Runs a copy of the tool, or the tool with more environment variables.
  static CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& extraEnvironment) {
    // argv[0] is the program path itself. posix_spawn, unlike posix_spawnp, does no PATH search,
    // so program must be a usable path.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> envp;
    // The child gets every variable of this process followed by the extra ones. The pointers stay
    // valid through posix_spawn because environ is not changed here and extra lives to the end of
    // the function.
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    // Copied because envp needs non-const char pointers into strings that outlive the spawn.
    std::vector<std::string> extra = extraEnvironment;
    for (auto& e : extra) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // Fixed names mean that each run truncates what the previous run left there.
    const std::string outPath = Path("stdout.txt"), errPath = Path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With stdin at end of file from the start, a tool that reads stdin gets nothing instead of
    // blocking the test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliResult result;
    // waitpid blocks until the tool ends, so a tool that never ends stops the whole suite rather
    // than failing one case.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), envp.data()) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      // Example: a tool killed by SIGSEGV, signal 11, is reported as 139. No case expects that
      // value, so a crash always shows as a status mismatch.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
  }

  // The report as the library builds it from the same file, for comparison with the tool.
  static std::string Expected(const std::string& book, ReportKind kind, const std::string& item, PeriodKind periodKind,
                              const char* from, const char* to, std::uint8_t carryForward, std::uint8_t printEmpty) {
    // Reading the same file through the library makes the comparison independent of what the
    // fixture books hold.
    Book read;
    EXPECT_TRUE(ReadBookFile(Path(book), read).ok);
    ReportRequest request;
    request.kind = kind;
    request.item = item;
    request.periodKind = periodKind;
    request.fromDate = testing::D(from);
    request.toDate = testing::D(to);
    request.carryForward = carryForward;
    request.printEmpty = printEmpty;
    // For all ledgers, each account the library yields becomes a line with its name in brackets
    // followed by its body. AllLedgersPrintsABlockPerOutputAccount spells out this layout for
    // cash.tlmo.
    if (kind == ReportKind::AllLedgers) {
      std::string text;
      ForEachOutputLedger(read, request, [&](const AccountRecord& a, const ReportView& view) {
        text += "[" + a.name + "]\n" + ReportBodyToTsv(view);
        return true;
      });
      return text;
    }
    ReportView view;
    // The other kinds are built once and turned into TSV through ReportToTsv. The tool's stdout
    // must equal that text byte for byte.
    BuildReport(read, request, view, {});
    return ReportToTsv(view);
  }

  // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
  static fs::path* dir_;
};

fs::path* Cli::dir_ = nullptr;

// The cases show how command-line periods map onto requests. No --period gives AllDates over
// 1900/01/01 to 9999/12/31. to:D gives FromFiscalStart from 1900/01/01 to D. range:A:B gives
// AnyPeriod from A to B. --carry-forward and --print-empty set their flags to 1.
TEST_F(Cli, EveryReportPrintsWhatTheLibraryBuilds) {
  struct Case {
    const char* book;
    std::vector<std::string> args;
    ReportKind kind;
    std::string item;
    PeriodKind period;
    const char* from;
    const char* to;
    std::uint8_t carryForward;
    std::uint8_t printEmpty;
  };
  const std::vector<Case> cases = {
      {"ledger.tlmo", {"journal"}, ReportKind::Journal, "", PeriodKind::AllDates, "1900/01/01", "9999/12/31", 0, 0},
      {"ledger.tlmo",
       {"journal", "--period", "range:2004/12/10:2005/01/15"},
       ReportKind::Journal,
       "",
       PeriodKind::AnyPeriod,
       "2004/12/10",
       "2005/01/15",
       0,
       0},
      {"ledger.tlmo",
       {"ledger", "--account", "現金", "--period", "range:2004/11/01:2005/04/30", "--carry-forward"},
       ReportKind::AccountLedger,
       "現金",
       PeriodKind::AnyPeriod,
       "2004/11/01",
       "2005/04/30",
       1,
       0},
      {"ledger.tlmo",
       {"ledger", "--account=預金", "--period=to:2004/06/30"},
       ReportKind::AccountLedger,
       "預金",
       PeriodKind::FromFiscalStart,
       "1900/01/01",
       "2004/06/30",
       0,
       0},
      {"ledger.tlmo",
       {"income-statement", "--period", "to:2004/12/31"},
       ReportKind::IncomeStatement,
       "",
       PeriodKind::FromFiscalStart,
       "1900/01/01",
       "2004/12/31",
       0,
       0},
      {"cash.tlmo",
       {"balance-sheet"},
       ReportKind::BalanceSheet,
       "",
       PeriodKind::AllDates,
       "1900/01/01",
       "9999/12/31",
       0,
       0},
      {"ledger.tlmo",
       {"all-ledgers", "--carry-forward"},
       ReportKind::AllLedgers,
       "",
       PeriodKind::AllDates,
       "1900/01/01",
       "9999/12/31",
       1,
       0},
      {"ledger.tlmo",
       {"all-ledgers", "--print-empty", "--period", "range:2005/01/01:2005/01/31"},
       ReportKind::AllLedgers,
       "",
       PeriodKind::AnyPeriod,
       "2005/01/01",
       "2005/01/31",
       0,
       1},
      {"ledger.tlmo",
       {"trial-balance", "--period", "range:2004/05/01:2004/12/31"},
       ReportKind::TrialBalance,
       "",
       PeriodKind::AnyPeriod,
       "2004/05/01",
       "2004/12/31",
       0,
       0},
      {"ledger.tlmo",
       {"trial-balance", "--period", "to:2004/12/31"},
       ReportKind::TrialBalance,
       "",
       PeriodKind::FromFiscalStart,
       "1900/01/01",
       "2004/12/31",
       0,
       0},
      {"ledger.tlmo",
       {"monthly"},
       ReportKind::MonthlyTrend,
       "",
       PeriodKind::AllDates,
       "1900/01/01",
       "9999/12/31",
       0,
       0},
      {"ledger.tlmo",
       {"monthly", "--period", "range:2004/11/15:2005/03/10"},
       ReportKind::MonthlyTrend,
       "",
       PeriodKind::AnyPeriod,
       "2004/11/15",
       "2005/03/10",
       0,
       0},
      // A period that ends before it starts is refused (ARangeThatEndsBeforeItStartsIsRefused).
  };
  for (const Case& c : cases) {
    // The tool takes the command, then the book, then the report kind and its options.
    std::vector<std::string> args{"report", Path(c.book)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    // Labels a failure with the report kind and its first option, for example "ledger --account"
    // or "journal".
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    // Status and stderr are checked too, so a warning on stderr fails the case even when stdout
    // matches.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Expected(c.book, c.kind, c.item, c.period, c.from, c.to, c.carryForward, c.printEmpty));
  }
}

// Spreadsheets and scripts read these by position: the caption, then the fixed header line.
TEST_F(Cli, TrialBalanceAndMonthlyHeaderLines) {
  // Worked figures for cash.tlmo: cash carries 1,000,000 forward plus a 300,000 debit, giving
  // 1,300,000. Sales start at 0 and take the 300,000 credit. The totals row leaves its code,
  // brought-forward and balance columns empty. With one entry, the caption's start and end are
  // both its date.
  const CliResult trial = Run({"report", Path("cash.tlmo"), "trial-balance"});
  EXPECT_EQ(trial.status, 0);
  EXPECT_EQ(trial.out,
            "自2004/04/10至2004/04/10\n"
            "コード\t勘定科目\t前期繰越\t借方合計\t貸方合計\t残高\n"
            "111\t現金\t1,000,000\t300,000\t0\t1,300,000\n"
            "311\t資本金\t1,000,000\t0\t0\t1,000,000\n"
            "411\t売上\t0\t0\t300,000\t300,000\n"
            "\t合計\t\t300,000\t300,000\t\n");
  // A range from March 1 to May 31 gives one column per month, 2004/03 to 2004/05, then the total
  // column.
  const CliResult monthly = Run({"report", Path("cash.tlmo"), "monthly", "--period", "range:2004/03/01:2004/05/31"});
  EXPECT_EQ(monthly.status, 0);
  // The first find gives the end of the caption and the second gives the end of the header. Adding
  // 1 keeps the second newline, so only these two lines are compared.
  EXPECT_EQ(monthly.out.substr(0, monthly.out.find('\n', monthly.out.find('\n') + 1) + 1),
            "自2004/03/01至2004/05/31\nコード\t勘定科目\t2004/03\t2004/04\t2004/05\t合計\n");
}

TEST_F(Cli, AllLedgersPrintsABlockPerOutputAccount) {
  // The blocks come in the order of codes 111, 311 and 411. The capital account has only its
  // opening-balance line because no entry touches it.
  const CliResult r = Run({"report", Path("cash.tlmo"), "all-ledgers"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "[現金]\n日付\t相手科目\t適用\t借方\t貸方\t残高\n"
            "\t\t期首繰越\t1,000,000\t\t1,000,000\n"
            "2004/04/10\t売上\t現金売上\t300,000\t\t1,300,000\n"
            "[資本金]\n日付\t相手科目\t適用\t借方\t貸方\t残高\n"
            "\t\t期首繰越\t\t1,000,000\t1,000,000\n"
            "[売上]\n日付\t相手科目\t適用\t借方\t貸方\t残高\n"
            "2004/04/10\t現金\t現金売上\t\t300,000\t300,000\n");
}

TEST_F(Cli, ProfitMismatchWarnsOnStderrAndStillPrints) {
  // The warning does not stop the report: status stays 0 and stdout still equals what the library
  // builds.
  const CliResult r = Run({"report", Path("mismatch.tlmo"), "balance-sheet"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "エラー：利益額がPLとBS異なりました。期首残高が間違っている可能性があります。\n");
  EXPECT_EQ(r.out, Expected("mismatch.tlmo", ReportKind::BalanceSheet, "", PeriodKind::AllDates, "1900/01/01",
                            "9999/12/31", 0, 0));
}

// The balance includes entries on the given date. The sale of 2004/04/10 counts on that day but
// not on 2004/04/09.
TEST_F(Cli, BalanceInquiry) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const std::vector<Case> cases = {
      {"after_the_sale", {"--account", "現金", "--date", "2004/04/10"}, 0, "1,300,000\n", ""},
      {"day_before_the_sale", {"--date", "2004/04/09", "--account", "現金"}, 0, "1,000,000\n", ""},
      {"date_in_another_form", {"--account", "売上", "--date", "2004/4/10"}, 0, "300,000\n", ""},
      {"unknown_account",
       {"--account", "小切手", "--date", "2004/04/10"},
       1,
       "",
       "指定勘定科目が見つかりませんでした。\n"},
      {"bad_date", {"--account", "現金", "--date", "2004/02/30"}, 1, "", "正しい日付を入力してください。\n"},
  };
  // Each case runs "balance" on cash.tlmo with the case's options appended. Option order differs
  // between the first two cases.
  for (const Case& c : cases) {
    std::vector<std::string> args{"balance", Path("cash.tlmo")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    // An unknown account or an impossible date like February 30 exits with 1, not the 2 used
    // elsewhere for malformed arguments.
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

// PDF through the page engine and .xls through the spreadsheet templates, when those are built.
TEST_F(Cli, WritesPdfAndSpreadsheetFiles) {
  struct Case {
    const char* format;
    const char* report;
    std::string magic;
    std::string mark = {};  // somewhere in the file: what kind of zip package it is
  };
  // Magic bytes are checked at the start of the file. The two zip-based formats also need a mark
  // somewhere in the file to tell which kind of package they are.
  const Case cases[] = {
      {"pdf", "journal", "%PDF"},
      {"pdf", "all-ledgers", "%PDF"},
      {"xls", "balance-sheet", std::string("\xD0\xCF\x11\xE0", 4)},  // the compound-file header of Excel 97
      {"xls", "trial-balance", std::string("\xD0\xCF\x11\xE0", 4)},
      {"pdf", "trial-balance", "%PDF"},
      {"pdf", "monthly", "%PDF"},
      {"xlsx", "journal", "PK\x03\x04", "xl/worksheets/"},
      {"ods", "income-statement", "PK\x03\x04", "application/vnd.oasis.opendocument.spreadsheet"},
  };
  for (const Case& c : cases) {
    // Each report and format pair writes its own file, for example out_journal.pdf, so one case
    // never reads another case's output.
    const std::string out = Path(std::string("out_") + c.report + "." + c.format);
    const CliResult r = Run({"report", Path("cash.tlmo"), c.report, "--format", c.format, "-o", out});
    // ASSERT ends the test at the first failed run, before reading a file the tool may not have
    // written.
    ASSERT_EQ(r.status, 0) << c.format << " " << c.report << ": " << r.err;
    // With -o, nothing at all goes to stdout.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadAll(out).substr(0, c.magic.size()), c.magic) << c.format << " " << c.report;
    // find of an empty mark returns 0, so only the xlsx and ods cases really check a mark.
    EXPECT_NE(ReadAll(out).find(c.mark), std::string::npos) << c.format << " " << c.report;
  }
}

// Status 2 marks malformed commands, options or periods. Status 1 marks well-formed commands that
// fail on the book, the account or the sums. An empty err field checks only that the message is
// one line.
TEST_F(Cli, BadInputGivesOneLineOnStderrAndNonZeroStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // exact, or empty to check only that it is one line
  };
  const std::string cash = Path("cash.tlmo");
  const std::vector<Case> cases = {
      {"no_arguments", {}, 2, ""},
      {"unknown_command", {"print", cash}, 2, ""},
      {"unknown_report", {"report", cash, "cash-flow"}, 2, ""},
      {"missing_file",
       {"report", Path("nothing.tlmo"), "journal"},
       1,
       "ファイルが存在しません。ファイル名を確認してください。\n"},
      {"unknown_account",
       {"report", cash, "ledger", "--account", "小切手"},
       1,
       "「小切手」は登録勘定科目ではありません。\n"},
      {"ledger_without_account", {"report", cash, "ledger"}, 2, ""},
      {"unknown_period_word", {"report", cash, "journal", "--period", "weekly"}, 2, ""},
      {"period_date_not_a_date", {"report", cash, "journal", "--period", "to:2004/13/01"}, 2, ""},
      {"range_missing_its_end", {"report", cash, "journal", "--period", "range:2004/01/01"}, 2, ""},
      {"option_without_value", {"report", cash, "journal", "--period"}, 2, ""},
      {"unknown_option", {"report", cash, "journal", "--verbose"}, 2, ""},
      {"balance_without_date", {"balance", cash, "--account", "現金"}, 2, ""},
      {"unknown_format", {"report", cash, "journal", "--format", "html", "-o", Path("x.html")}, 2, ""},
      {"pdf_without_file", {"report", cash, "journal", "--format", "pdf"}, 2, ""},
      // Issue 12: a balance sheet for a range printed the opening balance plus the range only.
      {"balance_sheet_for_a_range",
       {"report", cash, "balance-sheet", "--period", "range:2004/10/01:2004/12/31"},
       2,
       "balance-sheet は日付時点の帳票なので range: の期間は指定できません（all か to:YYYY/MM/DD）。\n"},
      // Issue 12: sums wrapped round and printed with exit 0.
      {"balance_sheet_out_of_range",
       {"report", Path("huge.tlmo"), "balance-sheet"},
       1,
       "「現金」の金額の合計が扱える範囲を超えたため、計算できません。\n"},
      {"ledger_out_of_range",
       {"report", Path("huge.tlmo"), "ledger", "--account", "売上"},
       1,
       "「売上」の金額の合計が扱える範囲を超えたため、計算できません。\n"},
      {"all_ledgers_out_of_range",
       {"report", Path("huge.tlmo"), "all-ledgers"},
       1,
       "「現金」の金額の合計が扱える範囲を超えたため、計算できません。\n"},
      {"balance_out_of_range",
       {"balance", Path("huge.tlmo"), "--account", "現金", "--date", "2024/04/30"},
       1,
       "「現金」の金額の合計が扱える範囲を超えたため、計算できません。\n"},
      // Issue 12: control characters of the command line or the book reached the terminal raw.
      {"control_characters_in_a_message",
       {"report", cash, "ledger", "--account", "\x1b[31m"},
       1,
       "「\xEF\xBF\xBD[31m」は登録勘定科目ではありません。\n"},
      // The same refusals when tallimo-render does the work.
      {"pdf_missing_file",
       {"report", Path("nothing.tlmo"), "journal", "--format", "pdf", "-o", Path("x.pdf")},
       1,
       "ファイルが存在しません。ファイル名を確認してください。\n"},
      {"pdf_unknown_account",
       {"report", cash, "ledger", "--account", "小切手", "--format", "pdf", "-o", Path("x.pdf")},
       1,
       "「小切手」は登録勘定科目ではありません。\n"},
  };
  // Every case must print nothing on stdout and exactly one line on stderr.
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // Checked first because size() - 1 on an empty string would wrap to the largest size_t.
    ASSERT_FALSE(r.err.empty()) << c.name;
    // The first newline must be the last byte. For "x\n", find gives 1, which equals size() - 1. A
    // second line or a missing newline fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
  }
}

// Issue 12: a description holding ESC [ 3 1 m turned the terminal red.
TEST_F(Cli, ControlCharactersOfTheBookAreShownAsReplacementCharacters) {
  // The journal and a text search both show the description, so both must replace control
  // characters.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"report", Path("control.tlmo"), "journal"},
        std::vector<std::string>{"search", Path("control.tlmo"), "--text", "赤"}}) {
    const CliResult r = Run(command);
    EXPECT_EQ(r.status, 0) << r.err;
    // The tab in front anchors the match to the description column. ESC is replaced but the
    // printable "[31m" after it is kept. Only the first of the two trailing replacements is needed
    // for the match.
    EXPECT_NE(r.out.find("\t\xEF\xBF\xBD[31m赤\xEF\xBF\xBD"), std::string::npos) << command[0] << r.out;
    // None of the three raw control bytes may appear anywhere in stdout.
    EXPECT_EQ(r.out.find_first_of("\x1b\x07\r"), std::string::npos) << command[0];
  }
}

// Issue 12: a named pipe given as the book made the tool wait forever.
TEST_F(Cli, ANamedPipeIsRefusedAtOnce) {
  // The scratch directory is new for each test process, so the FIFO name is free.
  ASSERT_EQ(::mkfifo(Path("pipe.tlmo").c_str(), 0600), 0);
  // No writer ever opens this pipe, so a tool that opened it for reading would block here.
  const CliResult r = Run({"report", Path("pipe.tlmo"), "journal"});
  EXPECT_EQ(r.status, 1);
  // The general message comes first and the reason naming the path follows on the next line.
  EXPECT_EQ(r.err, "ファイルを開けませんでした。\n「" + Path("pipe.tlmo") +
                       "」は通常のファイルではないため帳簿として開けません。\n");
}

// Issue 11: a book that did not open gave only "ファイルを開けませんでした。"; every command now
// gives the reason on the next line, with the same exit status as before.
TEST_F(Cli, ABookThatDoesNotOpenGivesTheReasonOnTheNextLine) {
  const std::string garbage = Path("garbage.tlmo");
  // The reason quotes the garbage file's 18 bytes against the 252 that the header needs.
  const std::string why =
      "ファイルを開けませんでした。\n「" + garbage +
      "」はTallimoの帳簿ファイルではないか、壊れています（18 バイトしかなく、見出しの 252 バイトに足りません）。\n";
  // A header-only CSV is enough for import to get as far as opening the book.
  std::ofstream(Path("one.csv"), std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
  };
  // check exits with 2 where every other command exits with 1, but all of them print the same two
  // lines.
  const std::vector<Case> cases = {
      {"report", {"report", garbage, "journal"}, 1},
      {"report through the renderer", {"report", garbage, "journal", "--format", "xls", "-o", Path("x.xls")}, 1},
      {"balance", {"balance", garbage, "--account", "現金", "--date", "2024/04/30"}, 1},
      {"search", {"search", garbage, "--text", "a"}, 1},
      {"export", {"export", garbage, "-o", Path("x.csv")}, 1},
      {"import", {"import", garbage, Path("one.csv")}, 1},
      {"check", {"check", garbage}, 2},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, why) << c.name;
  }
}

// --- Journal CSV export and import ---------------------------------------------------------

// The ledger fixture's chart with nothing in its journal: where an export is imported.
std::string WriteEmptyJournalCopy(const std::string& name) {
  // Keeps the ledger fixture's chart and info and clears only the journal. EXPECT instead of
  // ASSERT lets the name be returned even if the save failed. Later steps then fail on their own.
  Book book = testing::LedgerBook();
  book.journal.clear();
  EXPECT_EQ(WriteBookFile(book, name).result, SaveResult::Saved);
  return name;
}

TEST_F(Cli, ExportThenImportIntoAnEmptyJournalGivesTheSameFile) {
  // Each encoding gets its own CSV files and its own empty book, so the second import never lands
  // on entries from the first.
  for (const std::string encoding : {"utf-8", "cp932"}) {
    SCOPED_TRACE(encoding);
    const std::string first = Path("first_" + encoding + ".csv"), second = Path("second_" + encoding + ".csv");
    const std::string empty = WriteEmptyJournalCopy(Path("empty_" + encoding + ".tlmo"));
    CliResult r = Run({"export", Path("ledger.tlmo"), "-o", first, "--encoding", encoding});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    r = Run({"import", empty, first});
    ASSERT_EQ(r.status, 0) << r.err;
    // The ledger fixture holds 19 entries.
    EXPECT_EQ(r.out, "19件の仕訳を取り込みました。\n");
    EXPECT_EQ(r.err, "");
    // The second export uses the --encoding=VALUE spelling, so both option forms are covered.
    ASSERT_EQ(Run({"export", empty, "--encoding=" + encoding, "-o", second}).status, 0);
    // Byte equality shows that an export, an import and a second export lose or change nothing the
    // export writes.
    EXPECT_EQ(ReadAll(second), ReadAll(first));
    // Only the utf-8 file starts with the three-byte order mark. The comparison is between two
    // booleans.
    EXPECT_EQ(ReadAll(first).substr(0, 3) == "\xEF\xBB\xBF", encoding == "utf-8");
  }
}

TEST_F(Cli, ExportTakesAPeriod) {
  const std::string out = Path("december.csv");
  // The range's first day is included: the entry dated 2004/12/20 is exported.
  ASSERT_EQ(Run({"export", Path("ledger.tlmo"), "--period", "range:2004/12/20:2004/12/31", "-o", out}).status, 0);
  // Without --encoding, the export writes a byte order mark, CRLF line ends and eleven columns.
  // Import accepts the six-column header that other tests write.
  EXPECT_EQ(ReadAll(out),
            "\xEF\xBB\xBF日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先,借方税区分,貸方税区分,"
            "事業区分\r\n"
            "2004/12/20,現金,2000,売上,2000,十二月の売上,13,,対象外,課税売上10%,\r\n"
            "2004/12/28,現金,1000,現金,1000,両替,14,,対象外,対象外,\r\n"
            "2004/12/28,法人税,900,現金,900,中間納付,15,,対象外,対象外,\r\n");
}

TEST_F(Cli, ImportWithABadLineAddsNothingAndListsEachBadLine) {
  const std::string book = WriteEmptyJournalCopy(Path("untouched.tlmo"));
  const std::string before = ReadAll(book);
  const std::string csv = Path("bad.csv");
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n"
                                          "2005/01/05,現金,100,売上,100,good\n"
                                          "2005/01/06,現金,100,売上,200,differs\n"
                                          "2005/01/07,小切手,100,売上,100,\n";
  const CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "3行目: 貸借の金額が異なります。\n"
            "4行目: すべての項目を入力してください。「小切手」は勘定科目のリストにありません。\n");
  // The book file is byte-for-byte unchanged.
  EXPECT_EQ(ReadAll(book), before);
}

// A CSV line or an argument holding ESC [ 3 1 m reached the terminal raw in the messages of
// export and import, as it no longer does in those of the reports.
TEST_F(Cli, ImportAndExportMessagesShowControlCharactersAsReplacementCharacters) {
  const std::string book = WriteEmptyJournalCopy(Path("control_import.tlmo"));
  const std::string csv = Path("control.csv");
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n"
                                          "2005/01/07,\x1b[31m,100,売上,100,a\n";
  CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 1);
  // A control character is itself refused now, and its line's message quotes nothing of it.
  EXPECT_EQ(r.err, "2行目: 改行やタブなどの制御文字は入力できません。\n");
  // The encoding argument contains ESC. It is refused as unknown with status 2, and the message
  // shows the replaced character.
  r = Run({"export", book, "-o", Path("x.csv"), "--encoding", "\x1b[2J"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "不明な文字コードです: \xEF\xBF\xBD[2J（utf-8, cp932）\n");
}

// Issue 23: an entry a year past the book's fiscal year went in without a word. It is still
// imported (a book may hold several years), and named on stderr.
TEST_F(Cli, ImportWarnsOfEntriesOutsideTheFiscalYearAndStillImportsThem) {
  // With these values, the warning expects the fiscal year to run from 2004/04/01 to 2005/03/31.
  Book empty = testing::LedgerBook();
  empty.journal.clear();
  empty.info.fiscalYear = "2004年度";
  empty.info.fiscalPeriod = "3月期末";
  const std::string book = Path("fiscal_year.tlmo");
  ASSERT_EQ(WriteBookFile(empty, book).result, SaveResult::Saved);
  const std::string csv = Path("fiscal_year.csv");
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n"
                                          "2004/04/01,現金,100,売上,100,期首\n"
                                          "2005/03/31,現金,100,売上,100,期末\n"
                                          "2006/03/31,現金,100,売上,100,一年先\n";
  const CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3件の仕訳を取り込みました。\n");
  EXPECT_EQ(r.err, "警告: 3件目（2006/03/31 一年先）: 日付が会計年度（2004/04/01～2005/03/31）の外です。\n");
  Book reread;
  ASSERT_TRUE(ReadBookFile(book, reread).ok);
  // All three entries are in the book, the out-of-year one included.
  EXPECT_EQ(reread.journal.size(), 3u);
}

TEST_F(Cli, ImportRefusesABookOpenInTheWindow) {
  const std::string book = WriteEmptyJournalCopy(Path("open_elsewhere.tlmo"));
  const std::string before = ReadAll(book);
  const std::string csv = Path("one.csv");
  std::ofstream(csv, std::ios::binary)
      << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n2005/01/05,現金,100,売上,100,a\n";
  BookLock window;  // this process stands for the window holding the book
  // The lock has to be held before the tool runs for the refusal to be seen.
  ASSERT_EQ(window.Acquire(book), BookLock::State::Held);
  CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 1);
  // The refusal leaves the book unchanged.
  EXPECT_EQ(r.err, "「" + book + "」はTallimoで開かれています。閉じてから取り込んでください。\n");
  EXPECT_EQ(ReadAll(book), before);
  // Once the lock is released, the same import succeeds and the file changes.
  window.Release();
  r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadAll(book), before);
}

TEST_F(Cli, ExportAndImportRefuseBadArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string ledger = Path("ledger.tlmo");
  // An empty err field checks only that stderr is one line. The two cases with messages from the
  // system or the file layer use it.
  const std::vector<Case> cases = {
      {"export_without_file", {"export", ledger}, 2, "export には -o で出力ファイルを指定してください。\n"},
      {"unknown_encoding",
       {"export", ledger, "-o", Path("x.csv"), "--encoding", "latin1"},
       2,
       "不明な文字コードです: latin1（utf-8, cp932）\n"},
      {"bad_period",
       {"export", ledger, "-o", Path("x.csv"), "--period", "weekly"},
       2,
       "期間の指定が正しくありません: weekly\n"},
      {"unknown_option", {"export", ledger, "-o", Path("x.csv"), "--verbose"}, 2, "不明な引数です: --verbose\n"},
      {"export_from_missing_book",
       {"export", Path("nothing.tlmo"), "-o", Path("x.csv")},
       1,
       "ファイルが存在しません。ファイル名を確認してください。\n"},
      {"export_to_missing_folder", {"export", ledger, "-o", Path("no/such/x.csv")}, 1, ""},
      {"import_without_file",
       {"import", ledger},
       2,
       "使い方: tallimo-cli import BOOK FILE.csv [--allow-duplicates|--skip-duplicates]\n"},
      {"import_missing_csv", {"import", ledger, Path("nothing.csv")}, 1, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    ASSERT_FALSE(r.err.empty()) << c.name;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
  }
  // Every case that names x.csv fails before writing it, so the file must not exist afterwards.
  EXPECT_FALSE(fs::exists(Path("x.csv")));
}

// Text reports must start fast: loading Qt or LibreOffice for them costs more than the report.
TEST_F(Cli, TextCommandsLoadNeitherQtNorLibreOffice) {
  // These cover a text report, an explicit --format tsv and a balance inquiry.
  const std::vector<std::vector<std::string>> commands = {
      {"report", Path("cash.tlmo"), "balance-sheet"},
      {"report", Path("ledger.tlmo"), "all-ledgers", "--format", "tsv"},
      {"balance", Path("cash.tlmo"), "--account", "現金", "--date", "2004/12/31"},
  };
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string log = Path("libraries" + std::to_string(i));
    // The glibc loader writes its library trace to the LD_DEBUG_OUTPUT name followed by a dot and
    // a process id. That is why the directory is scanned by prefix below.
    const CliResult r = RunProgram(TALLIMO_CLI_PATH, commands[i], {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + log});
    ASSERT_EQ(r.status, 0) << commands[i][2] << ": " << r.err;
    std::string loaded;
    for (const auto& entry : fs::directory_iterator(*dir_)) {
      // rfind with position 0 is a starts-with test. The trailing dot keeps "libraries1." from
      // matching a file named "libraries10.".
      if (entry.path().filename().string().rfind("libraries" + std::to_string(i) + ".", 0) == 0)
        loaded += ReadAll(entry.path());
    }
    // libc always appears in a real trace. Its absence means no trace was written, which would
    // make the Qt and LibreOffice checks prove nothing.
    ASSERT_NE(loaded.find("libc.so"), std::string::npos) << "the loader wrote no trace";
    EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << commands[i][2];
    EXPECT_EQ(loaded.find("libuno_"), std::string::npos) << commands[i][2];
  }
}

// Copied somewhere without tallimo-render, the tool says it cannot write those formats.
TEST_F(Cli, WithoutTheRendererPdfAndXlsAreRefused) {
  // The copy sits alone in its own directory with no tallimo-render beside it.
  const fs::path alone = *dir_ / "alone";
  fs::create_directories(alone);
  const fs::path copy = alone / "tallimo-cli";
  // overwrite_existing lets the copy succeed even if one is already there.
  fs::copy_file(TALLIMO_CLI_PATH, copy, fs::copy_options::overwrite_existing);
  struct Case {
    const char* format;
    std::string err;
  };
  const Case cases[] = {
      {"pdf", "このビルドではPDF出力を使えません。\n"},
      {"xls", "このビルドではxls出力を使えません。\n"},
  };
  for (const Case& c : cases) {
    const std::string out = Path(std::string("alone.") + c.format);
    const CliResult r =
        RunProgram(copy.string(), {"report", Path("cash.tlmo"), "journal", "--format", c.format, "-o", out}, {});
    // Status 2, empty stdout and no output file created: the refusal comes before anything is
    // written.
    EXPECT_EQ(r.status, 2) << c.format;
    EXPECT_EQ(r.out, "") << c.format;
    EXPECT_EQ(r.err, c.err) << c.format;
    EXPECT_FALSE(fs::exists(out)) << c.format;
  }
}

// A book whose header counts fewer entries than the file holds: the save of an import dropped
// the rest without a word. The tool refuses and leaves the book as it was.
TEST_F(Cli, ImportRefusesABookWithEntriesBeyondItsCount) {
  const std::string book = Path("beyond.tlmo");
  std::string bytes = ReadAll(Path("ledger.tlmo"));
  // (no comment)
  bytes.replace(141, 11, "16         ");  // the header's entry count, three short of the 19
  std::ofstream(book, std::ios::binary) << bytes;
  const std::string csv = Path("beyond.csv");
  std::ofstream(csv, std::ios::binary)
      << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n2005/01/05,現金,100,売上,100,a\n";
  // (no comment)
  const CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "「" + book +
                       "」には取り込めません。\n"
                       "ファイルの仕訳数より後ろに、仕訳として読めるレコードが 3 件あります。この帳簿では読まれず、"
                       "上書き保存すると失われます。\n");
  // The refusal leaves every byte of the book unchanged.
  EXPECT_EQ(ReadAll(book), bytes);
}

// An edited export imported again doubled the book. Lines equal to an entry the book holds are
// refused unless the user says what to do with them.
TEST_F(Cli, ImportRefusesDuplicatesUnlessToldToAddOrSkipThem) {
  const std::string csv = Path("again.csv");
  // The export holds the same 19 entries as the book, so every line of it is a duplicate.
  ASSERT_EQ(Run({"export", Path("ledger.tlmo"), "-o", csv}).status, 0);
  // Appended with CRLF like the exported lines. This is the only line not already in the book.
  std::ofstream(csv, std::ios::binary | std::ios::app) << "2005/01/05,現金,100,売上,100,新しい行\r\n";
  const struct {
    std::vector<std::string> option;
    int status;
    std::size_t entries;
    std::string said;
  } cases[] = {
      {{}, 1, 19, "19件の行は帳簿にある仕訳と同じです"},
      {{"--skip-duplicates"}, 0, 20, "1件の仕訳を取り込みました。"},
      {{"--allow-duplicates"}, 0, 39, "20件の仕訳を取り込みました。"},
      {{"--keep-both"}, 2, 19, "不明な引数です: --keep-both"},
  };
  for (const auto& c : cases) {
    const std::string book = Path("again.tlmo");
    // Each case starts from a fresh copy of the 19-entry book.
    fs::copy_file(Path("ledger.tlmo"), book, fs::copy_options::overwrite_existing);
    const std::string before = ReadAll(book);
    std::vector<std::string> args{"import", book, csv};
    args.insert(args.end(), c.option.begin(), c.option.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The expected text may be on stdout or on stderr, so both are searched together.
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    Book after;
    ASSERT_TRUE(ReadBookFile(book, after).ok);
    EXPECT_EQ(after.journal.size(), c.entries);
    // Only the failing cases must leave the book byte-for-byte as it was.
    if (c.status != 0) {
      EXPECT_EQ(ReadAll(book), before);
    }
  }
}

// Two lines of 500,000,000,000,000 each went in, and every report stopped afterwards.
TEST_F(Cli, ImportRefusesLinesThatTakeASumBeyondTheAmountRange) {
  const std::string book = WriteEmptyJournalCopy(Path("sum_range.tlmo"));
  const std::string before = ReadAll(book);
  const std::string csv = Path("huge.csv");
  // Each line alone is a valid entry. The refusal is expected because of the sum of the two
  // together.
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n"
                                          "2005/01/05,現金,500000000000000,売上,500000000000000,a\n"
                                          "2005/01/06,現金,500000000000000,売上,500000000000000,b\n";
  const CliResult r = Run({"import", book, csv});
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 tests that stderr starts with this message. More lines may follow it.
  EXPECT_EQ(r.err.rfind("取り込むと金額の合計が扱える範囲を超えるため、取り込みませんでした。\n", 0), 0U) << r.err;
  EXPECT_EQ(ReadAll(book), before);
}

// A range whose end lies before its start printed an empty report with exit 0.
TEST_F(Cli, ARangeThatEndsBeforeItStartsIsRefused) {
  for (const std::string command : {"report", "export"}) {
    std::vector<std::string> args = command == "report"
                                        ? std::vector<std::string>{"report", Path("ledger.tlmo"), "journal"}
                                        : std::vector<std::string>{"export", Path("ledger.tlmo"), "-o", Path("r.csv")};
    // The reversed range goes after each command's own arguments.
    args.insert(args.end(), {"--period", "range:2004/12/31:2004/01/01"});
    const CliResult r = Run(args);
    // Both commands exit with 2 and quote the whole period argument.
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.err, "期間の指定が正しくありません: range:2004/12/31:2004/01/01\n") << command;
  }
}

// A saving-PID-n file of a killed save stayed beside the book through import and check.
TEST_F(Cli, ImportAndCheckSweepAwayTemporaryFilesOfDeadProcesses) {
  // The child exits at once and waitpid reaps it, so gone is the id of a process that no longer
  // runs.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string book = WriteEmptyJournalCopy(Path("swept.tlmo"));
  const std::string csv = Path("swept.csv");
  std::ofstream(csv, std::ios::binary) << "日付,借方科目,借方金額,貸方科目,貸方金額,摘要\n2005/01/05,現金,1,売上,1,a\n";
  for (const std::string command : {"check", "import"}) {
    // The leftover is named after the book, followed by ".saving-", the dead process id and "-1".
    const std::string leftover = book + ".saving-" + std::to_string(gone) + "-1";
    // Written again before each command, because the check run is expected to delete it.
    std::ofstream(leftover, std::ios::binary) << "half a book";
    // The status is not checked here. Only the leftover's removal matters.
    Run(command == "check" ? std::vector<std::string>{"check", book} : std::vector<std::string>{"import", book, csv});
    EXPECT_FALSE(fs::exists(leftover)) << command;
  }
}

// A sheet that does not balance printed with no word when the profit check did not fire: an
// asset under a class the sheet has no group for, and an opening balance on a revenue account.
TEST_F(Cli, ABalanceSheetWhoseTotalsDifferWarnsOnStderr) {
  // The last field of each account is its opening balance.
  const std::vector<testing::AccountSpec> chart{{"現金", "資産", "流動資産", "", "111", 1000},
                                                {"謎の資産", "資産", "謎の分類", "", "119", 500},
                                                {"資本金", "資本", "資本金", "", "311", 1000},
                                                {"売上", "収益", "売上高", "", "411", 500}};
  const std::string book = Path("unbalanced.tlmo");
  ASSERT_EQ(WriteBookFile(testing::MakeBook(chart, {{"2024/04/01", "現金", "100", "売上", "100", "a"}}), book).result,
            SaveResult::Saved);
  // Worked figures: assets of 1,100 are the cash account's 1,000 plus the 100 sale, with the 500
  // under the unknown class not counted. The other side, 1,600, matches the 1,000 capital plus the
  // revenue account's 500 opening balance plus the 100 sale.
  CliResult r = Run({"report", book, "balance-sheet"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "資産合計 1,100 と負債および資本合計 1,600 が一致しません。集計されない科目や期首残高がないか、"
            "tallimo-cli check で確かめてください。\n");
  // check exits with 1 and lists, one tab-separated line each, the account faults and the totals
  // that differ.
  r = Run({"check", book});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("レコード 12\t所属\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("レコード 14\t期首残高\t「売上」（所属1「収益」）の期首残高 500 は、"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("-\t貸借合計\t貸借対照表: 資産合計 1,100 と負債および資本合計 1,600 が一致しません。"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace tallimo
