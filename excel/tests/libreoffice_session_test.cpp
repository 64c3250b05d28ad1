// The whole road through a real headless LibreOffice: each report of the sample book saved
// as .xls from the committed templates and read back through the same layer, and the ways an
// output can fail, each ending with a message and no office process left behind.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "excel/excel_messages.h"
#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_output.h"
#include "excel/tests/excel_test_support.h"
#include "reports/ledger_report.h"
#include "reports/report_runner.h"
#include "testsupport/process_files.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own work directory and saved path, a byte snapshot of every template, and a
// request covering all dates. TearDown then checks that the templates are unchanged, that no
// process mentioning the work directory is left and that no matching pipe remains in /tmp.
class OfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id and the test name in the directory's name keep concurrent test runs and
    // separate tests apart.
    workDir = fs::path(::testing::TempDir()) / ("tallimo-office-test-" + std::to_string(::getpid()) + "-" + testName);
    // Clears whatever an earlier run with the same id and name left there.
    fs::remove_all(workDir);
    fs::create_directories(workDir);
    options.workDir = workDir.string();
    saved = workDir / "出力.xls";
    for (const char* name : {kLedgerTemplate, kIncomeStatementTemplate, kBalanceSheetTemplate, kJournalTemplate}) {
      templateBytes.push_back(FileBytes(fs::path(TALLIMO_TEMPLATE_DIR) / name));
      // An empty snapshot means the template could not be read, and the test stops before any
      // office starts.
      ASSERT_FALSE(templateBytes.back().empty()) << name;
    }
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
  }

  void TearDown() override {
    std::size_t i = 0;
    for (const char* name : {kLedgerTemplate, kIncomeStatementTemplate, kBalanceSheetTemplate, kJournalTemplate}) {
      // A byte-for-byte match shows that opening a template never writes back to it.
      EXPECT_EQ(FileBytes(fs::path(TALLIMO_TEMPLATE_DIR) / name), templateBytes[i++]) << name << " was changed";
    }
    EXPECT_TRUE(ProcessesMentioning(workDir.string()).empty()) << "an office process was left behind";
    // A /tmp entry whose name starts with this prefix, built from the user id and this process id,
    // is taken as a pipe left behind.
    const std::string pipePrefix =
        "OSL_PIPE_" + std::to_string(::getuid()) + "_tallimo-" + std::to_string(::getpid()) + "-";
    for (const fs::directory_entry& entry : fs::directory_iterator("/tmp")) {
      EXPECT_NE(entry.path().filename().string().rfind(pipePrefix, 0), 0u) << "pipe left behind: " << entry.path();
    }
    fs::remove_all(workDir);
  }

  OutputResult Output(const Book& book, ReportKind kind, const std::string& item,
                      OutputMode mode = OutputMode::ExcelSave, WorkbookFormat format = WorkbookFormat::Xls) {
    request.kind = kind;
    request.item = item;
    request.outputMode = mode;
    // Clearing the view keeps rows from a previous Output in the same test, as in the format
    // loops, out of the next check.
    view.Clear();
    // The lambda captures its own copy of the options, so later changes to the fixture's options
    // do not reach it.
    const LibreOfficeOptions office = options;
    return OutputReportToSpreadsheet(
        book, request, mode, saved.string(), TALLIMO_TEMPLATE_DIR, "", progress,
        [office] { return StartLibreOfficeSession(office); }, view, {}, format);
  }

  // The saved workbook, opened again for reading.
  std::unique_ptr<SpreadsheetSession> Reopen() {
    // OpenTemplate opens an untitled copy, so reading the result leaves the saved file as it is.
    std::unique_ptr<SpreadsheetSession> session = StartLibreOfficeSession(options);
    EXPECT_TRUE(session->OpenTemplate(saved.string())) << session->Failure();
    return session;
  }

  // Every report row as the sheet shows it, columns A..lastColumn; values from `first` on.
  static void ExpectRows(SpreadsheetSession& sheet, const std::vector<std::vector<std::string>>& rows) {
    ASSERT_FALSE(rows.empty());
    const int width = static_cast<int>(rows.front().size());
    // Reads the whole block at once: sheet rows from kFirstReportRow for as many rows as given,
    // columns 1 to the first row's width.
    const std::optional<std::vector<CellRow>> written =
        sheet.ValuesIn({kFirstReportRow, 1, kFirstReportRow + static_cast<int>(rows.size()) - 1, width});
    ASSERT_TRUE(written) << sheet.Failure();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        EXPECT_EQ(Text((*written)[r][c]), rows[r][c]) << "row " << r + kFirstReportRow << " column " << c + 1;
      }
    }
    // Column A of the row right after the report must be empty, so no extra rows were written.
    EXPECT_TRUE(*sheet.IsEmpty(static_cast<int>(rows.size()) + kFirstReportRow, 1)) << "nothing after the last row";
  }

  static std::string MonthText(const std::string& date) {
    // An empty date, as on total rows, gives an empty cell; "2024/04/01" gives "4" here and "1"
    // from DayText.
    return date.empty() ? "" : std::to_string(ParseStoredDate(date)->Month());
  }
  static std::string DayText(const std::string& date) {
    return date.empty() ? "" : std::to_string(ParseStoredDate(date)->Day());
  }

  fs::path workDir;
  fs::path saved;
  LibreOfficeOptions options;
  std::vector<std::string> templateBytes;
  ReportRequest request;
  ReportView view;
  RecordingProgress progress;
  // The sample book is loaded once for each fixture instance, before SetUp runs.
  const Book sample = SampleBook();
};

TEST_F(OfficeTest, JournalSavedAsXlsHoldsMonthAndDayNumbersAndTheEntries) {
  const OutputResult result = Output(sample, ReportKind::Journal, "仕訳帳");
  ASSERT_TRUE(result.ok) << result.message;
  // More than 100 rows shows the sample book's full journal went through.
  ASSERT_GT(view.RowCount(), 100u);
  EXPECT_EQ(progress.details.back(), msg::kFileSaved);

  const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
  EXPECT_EQ(CellText(*sheet, 4, 1), sample.info.companyName);
  EXPECT_TRUE(sheet->LookAt(4, 1)->shrinkToFit);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    const std::string& date = view.Cell(row, 0);
    // The view's date column is split into month (A) and day (B); view columns 1 to 5 fill C to G.
    rows.push_back({MonthText(date), DayText(date), SheetText(view, row, 1), SheetText(view, row, 2),
                    SheetText(view, row, 3), SheetText(view, row, 4), SheetText(view, row, 5)});
  }
  ExpectRows(*sheet, rows);
  EXPECT_TRUE(IsNumber(sheet->ValueAt(6, 1)));
  EXPECT_TRUE(IsNumber(sheet->ValueAt(6, 2)));
  // Amounts are numbers the workbook can sum, shown with thousands separators.
  for (const int column : {4, 6}) {
    EXPECT_TRUE(IsNumber(sheet->ValueAt(6, column))) << column;
    EXPECT_EQ(sheet->LookAt(6, column)->numberFormat, kAmountFormat) << column;
  }
  // Row 7 lies inside the report, so its cell in column C shows the hairline frame on all four
  // edges.
  const CellLook look = *sheet->LookAt(7, 3);
  EXPECT_EQ(look.top, LineKind::Hairline);
  EXPECT_EQ(look.bottom, LineKind::Hairline);
  EXPECT_EQ(look.left, LineKind::Hairline);
  EXPECT_EQ(look.right, LineKind::Hairline);
  EXPECT_TRUE(sheet->Ok()) << sheet->Failure();
}

TEST_F(OfficeTest, IncomeStatementSavedAsXlsHoldsThePeriodAndEveryRow) {
  const OutputResult result = Output(sample, ReportKind::IncomeStatement, "損益計算書");
  ASSERT_TRUE(result.ok) << result.message;

  const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
  EXPECT_EQ(CellText(*sheet, 4, 1), sample.info.companyName);
  EXPECT_EQ(CellText(*sheet, 4, 3), view.Caption());
  std::vector<std::vector<std::string>> rows;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    rows.push_back({view.Cell(row, 0), view.Cell(row, 1), SheetText(view, row, 2), SheetText(view, row, 3)});
  }
  ExpectRows(*sheet, rows);
  EXPECT_TRUE(sheet->Ok()) << sheet->Failure();
}

TEST_F(OfficeTest, BalanceSheetSavedAsXlsHasMergedCentredSectionHeadings) {
  const OutputResult result = Output(sample, ReportKind::BalanceSheet, "貸借対照表");
  ASSERT_TRUE(result.ok) << result.message;

  const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
  EXPECT_EQ(CellText(*sheet, 4, 4), view.Caption());
  std::vector<std::vector<std::string>> rows;
  int headings = 0;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    // View row 1 lands on kFirstReportRow; view row r on r + kFirstReportRow - 1.
    const int sheetRow = static_cast<int>(row) + kFirstReportRow - 1;
    if (view.Kind(row) == RowKind::Heading) {
      ++headings;
      // A heading's text sits in column A alone, with the rest of the merged A to E span empty.
      rows.push_back({view.Cell(row, 0), "", "", "", ""});
      EXPECT_EQ(*sheet->MergedArea(sheetRow, 1), RowSpan(sheetRow, 1, 5)) << view.Cell(row, 0);
      EXPECT_EQ(sheet->LookAt(sheetRow, 1)->horizontal, HorizontalAlign::Centre);
    } else {
      rows.push_back(
          {view.Cell(row, 1), view.Cell(row, 2), view.Cell(row, 3), SheetText(view, row, 4), SheetText(view, row, 5)});
      // Rows that are not headings stay unmerged: MergedArea answers the cell itself.
      EXPECT_EQ(*sheet->MergedArea(sheetRow, 1), CellAt(sheetRow, 1));
    }
  }
  // The sample balance sheet has exactly three section headings.
  EXPECT_EQ(headings, 3);
  ExpectRows(*sheet, rows);
  EXPECT_TRUE(sheet->Ok()) << sheet->Failure();
}

TEST_F(OfficeTest, OneLedgerSavedAsXlsKeepsTheContentsSheetAndRulesItsTotals) {
  request.carryForward = 1;
  const OutputResult result = Output(sample, ReportKind::AccountLedger, "現金");
  ASSERT_TRUE(result.ok) << result.message;

  const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
  // The template's contents sheet stays as sheet 1, and the ledger fills sheet 2.
  ASSERT_EQ(sheet->SheetCount(), 2) << "the whole template workbook is saved";
  ASSERT_TRUE(sheet->SelectSheet(2));
  EXPECT_EQ(CellText(*sheet, 4, 1), sample.info.companyName);
  EXPECT_EQ(CellText(*sheet, 4, 4), sample.accounts[0].code);
  EXPECT_EQ(CellText(*sheet, 4, 5), "現金");
  EXPECT_EQ(CellText(*sheet, 5, 1), sample.info.fiscalYear);
  EXPECT_EQ(sheet->LookAt(4, 5)->horizontal, HorizontalAlign::Distributed);
  EXPECT_TRUE(sheet->LookAt(4, 5)->verticalCentre);
  std::vector<std::vector<std::string>> rows;
  std::vector<int> totalRows;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) {
    const std::string& date = view.Cell(row, 0);
    rows.push_back({MonthText(date), DayText(date), view.Cell(row, 1), view.Cell(row, 2), SheetText(view, row, 3),
                    SheetText(view, row, 4), SheetText(view, row, 5)});
    if (view.Kind(row) == RowKind::MonthTotal || view.Kind(row) == RowKind::PeriodTotal) {
      // Same mapping with the first report row at 6: view row 3 is sheet row 8.
      totalRows.push_back(static_cast<int>(row) + 5);
    }
  }
  ExpectRows(*sheet, rows);
  ASSERT_GE(totalRows.size(), 2u) << "month totals and the closing total";
  for (const int row : totalRows) {
    SCOPED_TRACE("total row " + std::to_string(row));
    // Totals get a thin top rule over E and F and a hairline one over G.
    EXPECT_EQ(sheet->LookAt(row, 5)->top, LineKind::Thin);
    EXPECT_EQ(sheet->LookAt(row, 6)->top, LineKind::Thin);
    EXPECT_EQ(sheet->LookAt(row, 7)->top, LineKind::Hairline);
    // A double bottom rule runs under A, B and E to G, while C keeps the hairline of the frame.
    for (const int column : {1, 2, 5, 6, 7}) EXPECT_EQ(sheet->LookAt(row, column)->bottom, LineKind::Double) << column;
    EXPECT_EQ(sheet->LookAt(row, 3)->bottom, LineKind::Hairline);
  }
  EXPECT_EQ(sheet->LookAt(7, 3)->horizontal, HorizontalAlign::Distributed);
  ASSERT_TRUE(sheet->SelectSheet(1));
  // Writing one ledger leaves the contents sheet without values.
  EXPECT_TRUE(*sheet->IsEmpty(1, 1)) << "the contents sheet stays unfilled";
  EXPECT_TRUE(sheet->Ok()) << sheet->Failure();
}

TEST_F(OfficeTest, AllLedgersSavedAsXlsHaveOneNamedSheetPerAccountAndContentsLinks) {
  const OutputResult result = Output(sample, ReportKind::AllLedgers, "全勘定科目");
  ASSERT_TRUE(result.ok) << result.message;
  // All-ledgers output leaves the view with no columns.
  EXPECT_EQ(view.ColumnCount(), 0u);

  std::vector<std::string> expected;
  std::vector<std::size_t> rowCounts;
  // Collects each output ledger's account name and row count, in the order the sheets are
  // expected.
  ForEachOutputLedger(sample, request, [&](const AccountRecord& account, const ReportView& ledger) {
    expected.push_back(account.name);
    rowCounts.push_back(ledger.RowCount());
    return true;
  });
  ASSERT_GT(expected.size(), 10u);

  const std::unique_ptr<SpreadsheetSession> book = Reopen();
  // One sheet per ledger plus the contents sheet.
  ASSERT_EQ(book->SheetCount(), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(CellText(*book, 1, 1), sample.info.companyName);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Ledger i sits on sheet i + 2, and its contents link on row sheet + 2: the first ledger is
    // sheet 2, linked from A4.
    const int sheet = static_cast<int>(i) + 2;
    EXPECT_EQ(book->SheetName(sheet), expected[i]);
    ASSERT_TRUE(book->SelectSheet(1));
    const std::vector<CellLink> links = book->LinksAt(sheet + 2, 1);
    ASSERT_EQ(links.size(), 1u) << expected[i];
    EXPECT_EQ(links[0].text, expected[i]);
    EXPECT_EQ(LinkedSheet(links[0]), expected[i]) << links[0].target;
    ASSERT_TRUE(book->SelectSheet(sheet));
    EXPECT_EQ(CellText(*book, 4, 5), expected[i]);
    // The last ledger row is sheet row rowCount + 5 and its balance sits in column G: 12 rows puts
    // it at G17.
    EXPECT_FALSE(*book->IsEmpty(static_cast<int>(rowCounts[i]) + 5, 3 + 4)) << "last row's balance of " << expected[i];
    EXPECT_TRUE(*book->IsEmpty(static_cast<int>(rowCounts[i]) + 6, 5)) << "nothing after the ledger of " << expected[i];
  }
  EXPECT_TRUE(book->Ok()) << book->Failure();
}

TEST_F(OfficeTest, ARefusedSheetNameEndsTheOutputWithItsNameAndNoFile) {
  // The slash in 売上/返品 is what the test expects the application to refuse as a sheet name.
  const Book book = MakeTestBook({{"現金", "資産", "流動資産", "100", 1000}, {"売上/返品", "収益", "売上高", "500", 0}},
                                 {{"2024/04/01", "現金", "売上/返品", "1,000", ""}});
  // Removing the file first means that finding none afterwards shows no save took place.
  fs::remove(saved);
  const OutputResult result = Output(book, ReportKind::AllLedgers, "全勘定科目");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::SheetNameRefused("売上/返品"));
  EXPECT_FALSE(fs::exists(saved));
}

TEST_F(OfficeTest, AMissingTemplateEndsTheOutputWithoutStartingTheOffice) {
  request.kind = ReportKind::Journal;
  int starts = 0;
  const LibreOfficeOptions office = options;
  // The template directory given is the work directory, which holds no journal template; the
  // counting factory shows the office is never started.
  const OutputResult result = OutputReportToSpreadsheet(
      sample, request, OutputMode::ExcelSave, saved.string(), workDir.string(), "", progress,
      [&] {
        ++starts;
        return StartLibreOfficeSession(office);
      },
      view);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, msg::TemplateMissing((workDir / kJournalTemplate).string()));
  EXPECT_EQ(starts, 0);
}

TEST_F(OfficeTest, ASessionRefusesAMissingOrForeignTemplateAndStaysFailed) {
  struct Case {
    const char* name;
    std::function<std::string()> makeFile;
    std::function<std::string(const std::string&)> message;
  };
  const Case cases[] = {
      {"missing file", [&] { return (workDir / "nothing.xls").string(); }, msg::TemplateMissing},
      {"not a workbook",
       [&] {
         const fs::path path = workDir / "broken.xls";
         // Fifteen bytes that do not form a workbook.
         std::ofstream(path, std::ios::binary) << std::string("\xD0\xCF\x11\xE0 not really", 15);
         return path.string();
       },
       msg::TemplateUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<SpreadsheetSession> session = StartLibreOfficeSession(options);
    ASSERT_TRUE(session->Ok()) << session->Failure();
    const std::string path = c.makeFile();
    EXPECT_FALSE(session->OpenTemplate(path));
    // Only the start of the failure is compared, so text added after the expected message does not
    // matter.
    EXPECT_EQ(session->Failure().substr(0, c.message(path).size()), c.message(path));
    // After the first failure SheetCount answers 0 without reaching the office.
    EXPECT_EQ(session->SheetCount(), 0) << "later calls do nothing";
    // Ends this case's office before the next case starts its own.
    session->Quit();
  }
}

TEST_F(OfficeTest, XlsxAndOdsHoldTheSameCellsAsXlsNumbersStayingNumbers) {
  struct Case {
    const char* name;
    WorkbookFormat format;
    std::string mark;  // in the file's bytes: which kind of workbook it is
  };
  const Case cases[] = {
      {"出力.xls", WorkbookFormat::Xls, std::string("\xD0\xCF\x11\xE0", 4)},
      {"出力.xlsx", WorkbookFormat::Xlsx, "xl/worksheets/"},
      {"出力.ods", WorkbookFormat::Ods, "application/vnd.oasis.opendocument.spreadsheet"},
  };
  std::optional<std::vector<CellRow>> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved = workDir / c.name;
    ASSERT_TRUE(Output(sample, ReportKind::Journal, "仕訳帳", OutputMode::ExcelSave, c.format).ok);
    // The mark in the saved bytes shows that the format argument changed the kind of file written.
    EXPECT_NE(FileBytes(saved).find(c.mark), std::string::npos);
    const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
    // The journal spans seven columns, A to G.
    const CellRange report{kFirstReportRow, 1, kFirstReportRow + static_cast<int>(view.RowCount()) - 1, 7};
    const std::optional<std::vector<CellRow>> cells = sheet->ValuesIn(report);
    ASSERT_TRUE(cells) << sheet->Failure();
    EXPECT_TRUE(IsNumber(sheet->ValueAt(kFirstReportRow, 1)));  // the month
    // Every cell the same, with the same type: what is a number in .xls is a number here too.
    if (expected) {
      EXPECT_TRUE(*cells == *expected);
    } else {
      expected = cells;
    }
    sheet->Quit();
  }
}

// Descriptions a spreadsheet would take for formulas (=1+1, =cmd|'/C x'!A1 …) stay text in every
// workbook format: the writers put text cells, from which no formula ever runs.
TEST_F(OfficeTest, DescriptionsThatLookLikeFormulasStayTextInEveryFormat) {
  const std::vector<std::string> hostile = {"=1+1", "=cmd|'/C x'!A1", "@SUM(A1)", "-2", "+1"};
  Book book = sample;
  // The first five journal entries get the formula-like descriptions.
  for (std::size_t i = 0; i < hostile.size(); ++i)
    book.journal.Change(i, [&](JournalEntry& entry) { entry.description = hostile[i]; });
  for (const auto& [name, format] :
       {std::pair{"式.xls", WorkbookFormat::Xls}, std::pair{"式.xlsx", WorkbookFormat::Xlsx},
        std::pair{"式.ods", WorkbookFormat::Ods}}) {
    SCOPED_TRACE(name);
    saved = workDir / name;
    ASSERT_TRUE(Output(book, ReportKind::Journal, "仕訳帳", OutputMode::ExcelSave, format).ok);
    const std::unique_ptr<SpreadsheetSession> sheet = Reopen();
    std::size_t found = 0;
    for (std::size_t row = 1; row <= view.RowCount(); ++row) {
      const std::string description = SheetText(view, row, 5);
      // Rows whose description is not one of the replaced texts are skipped.
      if (std::find(hostile.begin(), hostile.end(), description) == hostile.end()) continue;
      const int at = kFirstReportRow + static_cast<int>(row) - 1;
      // Column G holds the description; "-2" and "+1" would read back as numbers had they been
      // written as values.
      EXPECT_FALSE(IsNumber(sheet->ValueAt(at, 7))) << description;
      EXPECT_EQ(CellText(*sheet, at, 7), description);
      ++found;
    }
    // Each of the five replaced descriptions must turn up once.
    EXPECT_EQ(found, hostile.size());
    sheet->Quit();
  }
}

TEST_F(OfficeTest, ASaveThatCannotBeWrittenLeavesNoFileBehind) {
  // The parent directory does not exist, so the save cannot be written.
  saved = workDir / "no such directory" / "出力.xls";
  const OutputResult result = Output(sample, ReportKind::IncomeStatement, "損益計算書");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message.substr(0, msg::SaveFailed(saved.string()).size()), msg::SaveFailed(saved.string()));
  // The save must not create the missing directory on its way.
  EXPECT_FALSE(fs::exists(saved.parent_path())) << "no folder is made on the way";
}

TEST_F(OfficeTest, SavingOverAnExistingFileReplacesItWhole) {
  // An older file already sits where the output is saved.
  std::ofstream(saved) << "an older file";
  ASSERT_TRUE(Output(sample, ReportKind::IncomeStatement, "損益計算書").ok);
  EXPECT_NE(FileBytes(saved), "an older file");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(workDir)) names.push_back(entry.path().filename());
  // The saved file must be the only entry in the work directory, with no temporary one left beside
  // it.
  EXPECT_EQ(names, std::vector<std::string>{"出力.xls"}) << "no temporary file is left beside it";
}

TEST_F(OfficeTest, AHungOfficeIsKilledByTheWatchdogAndTheSessionFails) {
  // A short call timeout lets the watchdog fire within the test.
  options.callTimeout = std::chrono::milliseconds(1500);
  const std::unique_ptr<SpreadsheetSession> session = StartLibreOfficeSession(options);
  ASSERT_TRUE(session->Ok()) << session->Failure();
  ASSERT_TRUE(session->OpenTemplate((fs::path(TALLIMO_TEMPLATE_DIR) / kJournalTemplate).string()));
  const std::vector<pid_t> office = ProcessesMentioning(workDir.string());
  ASSERT_FALSE(office.empty());
  // Stopping every office process means the next call gets no answer.
  for (const pid_t pid : office) ::kill(pid, SIGSTOP);

  EXPECT_FALSE(session->SetValue(6, 1, std::string("止まった表計算ソフト")));
  // The failure is exactly the hung-office message.
  EXPECT_EQ(session->Failure(), msg::kOfficeHung);
  // TearDown expects no office process left, so this Quit has to end the stopped one.
  session->Quit();
}

TEST_F(OfficeTest, AnOfficeThatIsNotInstalledGivesAClearMessage) {
  // The program path lies under a directory that does not exist.
  options.program = (workDir / "no-office" / "soffice").string();
  const std::unique_ptr<SpreadsheetSession> session = StartLibreOfficeSession(options);
  EXPECT_FALSE(session->Ok());
  EXPECT_EQ(session->Failure(), msg::OfficeMissing(options.program));
}

}  // namespace
}  // namespace tallimo::testing
