// The Excel output driver against the in-memory workbook: template choice, the progress
// window's steps, printing and saving, and that every failure ends with one message and a closed office.
#include "excel/spreadsheet_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "excel/excel_messages.h"
#include "excel/tests/excel_test_support.h"
#include "testsupport/spreadsheet_fake.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own program directory and a fresh FakeOffice. The factory in Run hands the
// driver a RecordingSession on that same office, so the assertions read what the driver did: the
// files it opened, saved and printed, whether it quit, and how many sessions it made.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name carries the current test's name, e.g.
    // "excel-output-SaveWalksTheProgressWindowThroughItsTexts", so one test's deleted or rewritten
    // template never shows up in another test.
    programDir = fs::path(::testing::TempDir()) /
                 ("excel-output-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(programDir);
    // A template needs two things here: a real file, which the driver checks before it starts the
    // office, and a sheet list in the fake office. By default every template gets the two sheets
    // "目次" and "元帳".
    for (const char* name : {kLedgerTemplate, kIncomeStatementTemplate, kBalanceSheetTemplate, kJournalTemplate}) {
      std::ofstream(programDir / name) << "template";
      office->templates[name] = {"目次", "元帳"};
    }
    // The three single-report templates then swap the default list for their one report sheet, so
    // only the ledger template keeps "目次" plus "元帳".
    office->templates[kIncomeStatementTemplate] = {"損益計算書"};
    office->templates[kBalanceSheetTemplate] = {"貸借対照表"};
    office->templates[kJournalTemplate] = {"仕訳帳"};
    // All dates, from the open start to the open end, so both postings of the fixture book fall
    // inside the period.
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
  }
  void TearDown() override { fs::remove_all(programDir); }

  // Only kind, mode and item vary between calls. The output path, the program directory and the
  // printer name "事務所プリンタ" stay fixed, and the print test checks that printer name. The mode is
  // set on the request and is also passed to the driver on its own.
  OutputResult Run(ReportKind kind, OutputMode mode, const std::string& item = "") {
    request.kind = kind;
    request.outputMode = mode;
    request.item = item;
    // Tests read office->sessions to see whether the driver ever called this factory, e.g. zero in
    // display mode or when the template is missing.
    const SpreadsheetSessionFactory factory = [this] { return std::make_unique<RecordingSession>(office); };
    return OutputReportToSpreadsheet(book, request, mode, "/home/user/出力.xls", programDir.string(), "事務所プリンタ",
                                     progress, factory, view);
  }

  fs::path programDir;
  std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>();
  RecordingProgress progress;
  ReportView view;
  ReportRequest request;
  // 現金 opens at 10000 and has both sales. 仕入 has no postings and no opening balance, which the
  // all-ledgers print test relies on.
  Book book =
      MakeTestBook({{"現金", "資産", "流動資産", "100", 10000},
                    {"売上", "収益", "売上高", "500", 0},
                    {"仕入", "費用", "売上原価", "600", 0}},
                   {{"2024/04/01", "現金", "売上", "1,000", "店頭"}, {"2024/05/10", "現金", "売上", "2,000", ""}});
};

// One save per report kind. Each case checks four things: the driver opened that kind's template
// beside the program, it filled that template's sheet from row 6, it kept the built rows in the
// view, and it saved to the given path before quitting.
TEST_F(OutputTest, EachReportOpensItsTemplateAndWritesItsSheet) {
  struct Case {
    const char* name;
    ReportKind kind;
    std::string item;
    const char* templateName;
    std::string sheet;
    int firstRowColumn;  // a column of row 6 that the report fills
  };
  // The expected column follows each sheet's own layout, so the ledger is checked at column 7 of
  // row 6 while the statements are checked at column 1.
  const Case cases[] = {
      {"one ledger on sheet 2", ReportKind::AccountLedger, "現金", kLedgerTemplate, "元帳", 7},
      {"income statement", ReportKind::IncomeStatement, "損益計算書", kIncomeStatementTemplate, "損益計算書", 1},
      {"balance sheet", ReportKind::BalanceSheet, "貸借対照表", kBalanceSheetTemplate, "貸借対照表", 1},
      {"journal", ReportKind::Journal, "仕訳帳", kJournalTemplate, "仕訳帳", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart clears the shared fake between cases, and Clear empties the view. Without them,
    // openedPath, savedAs, quit and RowCount could still hold the previous case's values.
    office->Restart();
    view.Clear();
    const OutputResult result = Run(c.kind, OutputMode::ExcelSave, c.item);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(office->openedPath, (programDir / c.templateName).string());
    EXPECT_FALSE(office->SheetNamed(c.sheet).values.empty());
    // values is keyed by (row, column), so a count of 1 means the report's first row was written
    // in row 6, just under the template's five header rows.
    EXPECT_EQ(office->SheetNamed(c.sheet).values.count({6, c.firstRowColumn}), 1u);
    EXPECT_GT(view.RowCount(), 0u) << "the built report stays in the view";
    EXPECT_EQ(office->savedAs, "/home/user/出力.xls");
    EXPECT_TRUE(office->quit);
  }
}

// On a save, the detail texts follow the order of the steps: reading the template, starting the
// office, writing, saved. The headline ends on the done text, and Quit is the last call the office
// receives.
TEST_F(OutputTest, SaveWalksTheProgressWindowThroughItsTexts) {
  progress.okEnabled = true;
  ASSERT_TRUE(Run(ReportKind::Journal, OutputMode::ExcelSave, "仕訳帳").ok);
  EXPECT_EQ(progress.caption, msg::kProgressCaption);
  // The percent text is set exactly once, to the empty string, for a single report.
  EXPECT_EQ(progress.percents, std::vector<std::string>{""});
  EXPECT_EQ(progress.details, (std::vector<std::string>{msg::kReadingTemplate, msg::kStartingExcel, msg::kWritingExcel,
                                                        msg::kFileSaved}));
  EXPECT_TRUE(progress.okEnabled);
  EXPECT_EQ(progress.headline, msg::kProgressDone);
  EXPECT_EQ(office->calls.back(), "Quit");
}

// Print mode sends the filled 元帳 sheet to the printer named in Run, and it saves nothing.
TEST_F(OutputTest, PrintSendsTheFilledSheetToTheChosenPrinter) {
  ASSERT_TRUE(Run(ReportKind::AccountLedger, OutputMode::ExcelPrint, "現金").ok);
  ASSERT_EQ(office->printed.size(), 1u);
  EXPECT_EQ(office->printed[0].sheet, "元帳");
  EXPECT_EQ(office->printed[0].printer, "事務所プリンタ");
  EXPECT_EQ(progress.details.back(), msg::kSentToPrinter);
  EXPECT_EQ(office->Calls("SaveAs"), 0);
}

// All four accounts get a sheet after 目次, in book order, but only 現金 and 売上 are printed. 仕入's
// sheet has no rows and so no balance.
TEST_F(OutputTest, AllLedgersPrintOnlySheetsWhoseFirstRowShowsABalance) {
  request.printEmpty = 1;  // 仕入 gets a sheet without rows
  ASSERT_TRUE(Run(ReportKind::AllLedgers, OutputMode::ExcelPrint, "全勘定科目").ok);
  EXPECT_EQ(office->SheetNames(), (std::vector<std::string>{"目次", "現金", "売上", "仕入"}));
  std::vector<std::string> printed;
  for (const FakeOffice::Print& print : office->printed) printed.push_back(print.sheet);
  EXPECT_EQ(printed, (std::vector<std::string>{"現金", "売上"}));
  EXPECT_EQ(progress.details.back(), msg::kPrinting);
  // The all-ledgers path writes its sheets directly, so the view ends with no columns at all.
  EXPECT_EQ(view.ColumnCount(), 0u) << "all ledgers leave the view empty";
}

// Display mode only fills the view: two postings give two journal rows. No session is made, and
// the progress window gets no detail text.
TEST_F(OutputTest, DisplayModeBuildsTheReportWithoutStartingTheOffice) {
  ASSERT_TRUE(Run(ReportKind::Journal, OutputMode::Display, "仕訳帳").ok);
  EXPECT_EQ(view.RowCount(), 2u);
  EXPECT_EQ(office->sessions, 0);
  EXPECT_TRUE(progress.details.empty());
}

// With the file removed, the driver stops right after the "reading template" step. The message
// names the full path beside the program, no session is made, and OK stays disabled.
TEST_F(OutputTest, AMissingTemplateFailsBeforeTheOfficeStarts) {
  fs::remove(programDir / kJournalTemplate);
  const OutputResult result = Run(ReportKind::Journal, OutputMode::ExcelSave, "仕訳帳");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::TemplateMissing((programDir / kJournalTemplate).string()));
  EXPECT_EQ(office->sessions, 0);
  EXPECT_FALSE(progress.okEnabled);
  EXPECT_EQ(progress.details, std::vector<std::string>{msg::kReadingTemplate});
}

// Each case makes a single fake call fail. That call's error text becomes the result message, the
// office is quit anyway, and the headline never reaches the done text.
TEST_F(OutputTest, AnyFailureEndsTheOutputClosesTheOfficeAndSaysWhy) {
  struct Case {
    const char* name;
    std::string failOn;
    ReportKind kind;
    OutputMode mode;
  };
  const Case cases[] = {
      {"template does not open", "OpenTemplate", ReportKind::Journal, OutputMode::ExcelSave},
      {"rows are not written", "SetValues", ReportKind::Journal, OutputMode::ExcelSave},
      {"save fails", "SaveAs", ReportKind::BalanceSheet, OutputMode::ExcelSave},
      {"print fails", "PrintSheet", ReportKind::IncomeStatement, OutputMode::ExcelPrint},
      {"sheet copy fails", "CopySheetAfter", ReportKind::AllLedgers, OutputMode::ExcelSave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    office->Restart(c.failOn);
    progress = RecordingProgress{};
    view.Clear();
    const OutputResult result = Run(c.kind, c.mode, "x");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "fake failure: " + c.failOn);
    EXPECT_TRUE(office->quit);
    // The bool on the right converts to 0 or 1. When "SaveAs" fails, the one SaveAs seen is the
    // failing attempt itself. When "SetValues" fails, neither SaveAs nor PrintSheet is ever
    // reached.
    EXPECT_EQ(office->Calls("SaveAs") + office->Calls("PrintSheet"), c.failOn == "SaveAs" || c.failOn == "PrintSheet");
    EXPECT_NE(progress.headline, msg::kProgressDone);
  }
}

// The ledger goes on sheet 2, so a ledger template holding only "目次" is refused. The message names
// the path and sheet number 2, and the office is still quit.
TEST_F(OutputTest, ATemplateWithoutTheLedgerSheetIsRefused) {
  office->templates[kLedgerTemplate] = {"目次"};
  const OutputResult result = Run(ReportKind::AccountLedger, OutputMode::ExcelSave, "現金");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::TemplateLacksSheet((programDir / kLedgerTemplate).string(), 2));
  EXPECT_TRUE(office->quit);
}

TEST_F(OutputTest, AnOfficeThatDoesNotStartEndsTheOutput) {
  request.kind = ReportKind::Journal;
  // The factory returns a null session, which the driver reports as kOfficeStartFailed.
  const SpreadsheetSessionFactory broken = [] { return std::unique_ptr<SpreadsheetSession>(); };
  const OutputResult result = OutputReportToSpreadsheet(book, request, OutputMode::ExcelSave, "/tmp/x.xls",
                                                        programDir.string(), "", progress, broken, view);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::kOfficeStartFailed);
}

}  // namespace
}  // namespace tallimo::testing
