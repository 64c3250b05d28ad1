// Excel印刷 through the system's print path: a private cupsd on a Unix socket in a temporary
// directory, a real headless office pointed at it by CUPS_SERVER, and the jobs it lands counted.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excel/excel_messages.h"
#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_output.h"
#include "excel/tests/excel_test_support.h"
#include "reports/report_runner.h"
#include "testsupport/private_cups.h"
#include "testsupport/run_command.h"
#include "testsupport/process_files.h"
#include "testsupport/missing_tool.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "tallimo_excel";
// The scheduler's default printer, so a job that ignores the chosen printer lands there instead.
constexpr const char* kOtherQueue = "tallimo_other";
// Every wait of these tests ends after this long, so a stuck office or scheduler fails the test.
constexpr std::chrono::seconds kLongestWait{30};

// The PDF inside what the queue's device got: the Generic PDF driver frames the document in a
// PJL job header (its JCL), which must end with the switch to PDF; empty when it is no PDF.
std::string PdfInsideJobFrame(const std::string& deviceBytes) {
  if (deviceBytes.rfind("%PDF-", 0) == 0) return deviceBytes;
  constexpr std::string_view kUniversalExit = "\x1B%-12345X@PJL";
  constexpr std::string_view kEnterPdf = "@PJL ENTER LANGUAGE = PDF\n";
  if (deviceBytes.rfind(kUniversalExit, 0) != 0) return {};
  const std::size_t enter = deviceBytes.find(kEnterPdf);
  if (enter == std::string::npos) return {};
  const std::string document = deviceBytes.substr(enter + kEnterPdf.size());
  return document.rfind("%PDF-", 0) == 0 ? document : std::string();
}

// pdftotext -layout of a file, blanks and line breaks removed: a spread-out name reads as one word.
std::string PdfWords(const std::string& pdfPath) {
  std::string text = RunCommand("pdftotext -layout -enc UTF-8 '" + pdfPath + "' - 2>/dev/null");
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  return text;
}

// A private scheduler with our queue and a default one, set up before the office starts:
// the office reads CUPS_SERVER from the environment it inherits.
class ExcelPrintToCups : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"cupsd", "lpadmin", "lpstat", "pdftotext"}) {
      if (!HaveProgram(program))
        TALLIMO_SKIP_MISSING_TOOL()
            << program << " is not installed; scripts/setup.sh installs cups, cups-client and poppler-utils";
    }
    if (!fs::exists(kGenericPdfPpd))
      TALLIMO_SKIP_MISSING_TOOL() << kGenericPdfPpd << " is missing; cups-filters provides it";
    if (!fs::exists(options.program))
      TALLIMO_SKIP_MISSING_TOOL() << options.program << " is missing; scripts/setup.sh installs it";

    char pattern[] = "/tmp/tallimo-excel-cups-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // Filters run as the scheduler's unprivileged user when we are root: they must reach the spool.
    chmod(root.c_str(), 0755);
    options.workDir = root + "/office";
    fs::create_directories(options.workDir);
    options.startTimeout = kLongestWait;
    options.callTimeout = kLongestWait;

    cups = std::make_unique<PrivateCups>(root + "/cups");
    setenv("CUPS_SERVER", cups->Socket().c_str(), 1);
    const std::string started = cups->Start();
    ASSERT_TRUE(started.empty()) << started;
    for (const char* queue : {kQueue, kOtherQueue}) {
      const std::string added = cups->AddQueue(queue);
      ASSERT_TRUE(added.empty()) << added;
    }
    const std::string defaulted = cups->SetDefault(kOtherQueue);
    ASSERT_TRUE(defaulted.empty()) << defaulted;

    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
  }

  void TearDown() override {
    if (!root.empty()) {
      // The output ends its office in every case; one still running here is a fault, ended by us.
      const std::vector<pid_t> left = ProcessesMentioning(options.workDir);
      EXPECT_TRUE(left.empty()) << "an office process was left behind";
      for (const pid_t pid : left) kill(pid, SIGKILL);
    }
    if (cups) cups->Stop();
    if (!root.empty()) fs::remove_all(root);
  }

  OutputResult Print(const Book& book, ReportKind kind, const std::string& item) {
    request.kind = kind;
    request.item = item;
    request.outputMode = OutputMode::ExcelPrint;
    const LibreOfficeOptions office = options;
    return OutputReportToSpreadsheet(
        book, request, OutputMode::ExcelPrint, "", TALLIMO_TEMPLATE_DIR, kQueue, progress,
        [office] { return StartLibreOfficeSession(office); }, view);
  }

  std::string root;
  LibreOfficeOptions options;
  std::unique_ptr<PrivateCups> cups;
  ReportRequest request;
  ReportView view;
  RecordingProgress progress;
};

TEST_F(ExcelPrintToCups, JournalLandsAsOneCompletedJobPrintedAsPdf) {
  const Book book = MakeTestBook(
      {{"現金", "資産", "流動資産", "100", 50000},
       {"売上", "収益", "売上高", "500", 0},
       {"消耗品費", "費用", "販売費および一般管理費", "700", 0}},
      {{"2024/04/01", "現金", "売上", "12,000", "店頭売上"}, {"2024/04/15", "消耗品費", "現金", "3,300", "文具購入"}});
  const OutputResult result = Print(book, ReportKind::Journal, "仕訳帳");
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(progress.details.back(), msg::kSentToPrinter);

  const std::optional<std::vector<int>> jobs = cups->FinishedJobs(kQueue, kLongestWait);
  ASSERT_TRUE(jobs) << "jobs still pending\n" << cups->LogTail();
  ASSERT_EQ(jobs->size(), 1u) << cups->LogTail();
  EXPECT_TRUE(cups->Completed(jobs->front())) << cups->LogTail();
  EXPECT_EQ(cups->FinishedJobs(kOtherQueue, kLongestWait), std::vector<int>{}) << "the default printer got a job";

  const std::string sent = FileBytes(cups->JobDocument(jobs->front()));
  EXPECT_EQ(sent.substr(0, 5), "%PDF-") << "the office hands the queue a PDF";
  const std::string printed = PdfInsideJobFrame(FileBytes(cups->Output(kQueue)));
  ASSERT_EQ(printed.substr(0, 5), "%PDF-") << "the queue's device got no PDF";
  const std::string pdf = root + "/printed.pdf";
  std::ofstream(pdf, std::ios::binary) << printed;
  // The page is the filled journal sheet, not a blank one.
  const std::string words = PdfWords(pdf);
  for (const char* expected : {"仕訳帳", "テスト商店株式会社", "店頭売上", "12,000", "文具購入", "消耗品費", "3,300"}) {
    EXPECT_NE(words.find(expected), std::string::npos) << expected << " is not on the printed page:\n" << words;
  }
}

TEST_F(ExcelPrintToCups, AllLedgersPrintOnlyTheSheetsWhoseFirstRowShowsABalance) {
  // With printEmpty every account gets a sheet; 雑費, with no opening balance and no posting,
  // gets one without rows, so nothing in G6. It sits between printed sheets on purpose.
  const Book book = MakeTestBook(
      {{"現金", "資産", "流動資産", "100", 50000},
       {"雑費", "費用", "販売費および一般管理費", "790", 0},
       {"売上", "収益", "売上高", "500", 0},
       {"資本金", "資本", "資本金", "300", 50000}},
      {{"2024/04/01", "現金", "売上", "12,000", "店頭売上"}, {"2024/05/10", "現金", "売上", "8,000", "店頭売上"}});
  request.printEmpty = 1;

  std::vector<std::string> sheets;
  std::vector<std::string> withBalance;
  ForEachOutputLedger(book, request, [&](const AccountRecord& account, const ReportView& ledger) {
    sheets.push_back(account.name);
    // Report row 1 lands in sheet row 6; its balance (column 5 of the view) in column G.
    if (ledger.RowCount() > 0 && !ledger.Cell(1, 5).empty()) withBalance.push_back(account.name);
    return true;
  });
  ASSERT_EQ(sheets, (std::vector<std::string>{"現金", "雑費", "売上", "資本金"}));
  ASSERT_EQ(withBalance, (std::vector<std::string>{"現金", "売上", "資本金"}));

  const OutputResult result = Print(book, ReportKind::AllLedgers, "全勘定科目");
  ASSERT_TRUE(result.ok) << result.message;

  const std::optional<std::vector<int>> jobs = cups->FinishedJobs(kQueue, kLongestWait);
  ASSERT_TRUE(jobs) << "jobs still pending\n" << cups->LogTail();
  ASSERT_EQ(jobs->size(), withBalance.size()) << cups->LogTail();
  EXPECT_EQ(cups->FinishedJobs(kOtherQueue, kLongestWait), std::vector<int>{}) << "the default printer got a job";
  // Each job is one ledger sheet, in sheet order: its header shows the account's code and name.
  for (std::size_t i = 0; i < jobs->size(); ++i) {
    const int job = (*jobs)[i];
    SCOPED_TRACE("job " + std::to_string(job) + ", " + withBalance[i]);
    EXPECT_TRUE(cups->Completed(job)) << cups->LogTail();
    const std::string words = PdfWords(cups->JobDocument(job));
    const auto at = static_cast<std::size_t>(FindAccountIndex(book.accounts, withBalance[i]));
    const AccountRecord& account = book.accounts[at];
    EXPECT_NE(words.find(account.code + account.name), std::string::npos) << words;
    EXPECT_EQ(words.find("790雑費"), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace tallimo::testing
