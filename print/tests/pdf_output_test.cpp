// The sample company's reports printed to PDF through the real Qt surface and read back with
// poppler: page counts, titles, page numbers, the company name and a few amounts.
#include <gtest/gtest.h>

#include <string>

#include "core/money.h"
#include "print/qt_printer_surface.h"
#include "print/report_output.h"
#include "reports/report_runner.h"
#include "test_books.h"
#include "tools/book_generator.h"
#include "testsupport/missing_tool.h"

namespace tallimo {
namespace {

using testing::PdfPageCount;
using testing::PdfText;
using testing::WithoutBlanks;

// Builds a direct-print request over the whole open date range; the item string is passed through
// unchanged, so callers give a report title, an account name or nothing.
ReportRequest AllDates(ReportKind kind, std::string item) {
  ReportRequest r;
  r.kind = kind;
  r.outputMode = OutputMode::DirectPrint;
  r.item = std::move(item);
  r.periodKind = PeriodKind::AllDates;
  r.fromDate = OpenStartDate();
  r.toDate = OpenEndDate();
  return r;
}

// One sample book is built for the whole suite in SetUpTestSuite and deleted in TearDownTestSuite,
// while each test gets its own TempDir for the PDFs it writes.
class PdfOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { book_ = new Book(MakeSampleBook()); }
  static void TearDownTestSuite() {
    delete book_;
    book_ = nullptr;
  }
  // Skips the test before anything is printed when pdfinfo or pdftotext is missing, since every
  // check reads the PDF back through poppler.
  void SetUp() override {
    if (!testing::HaveProgram("pdfinfo") || !testing::HaveProgram("pdftotext"))
      TALLIMO_SKIP_MISSING_TOOL()
          << "poppler-utils (pdfinfo, pdftotext) is not installed; scripts/setup.sh installs it";
  }

  // Prints the request to a PDF and checks what every report's pages share.
  std::string PrintAndCheck(const ReportRequest& request, const std::string& title, int* pages) {
    // The file is named after the title, so two reports printed in one test land in separate
    // files.
    const std::string path = dir_.File(title + ".pdf");
    const PrintResult result = PrintReportToPdf(*book_, DefaultPrintOptions(""), request, path);
    EXPECT_EQ(result.status, PrintStatus::Printed) << result.message;
    // The page count pdfinfo reads and the number of per-page texts must both equal the pages the
    // printer reported.
    EXPECT_EQ(PdfPageCount(path), result.pages) << title;
    const std::vector<std::string> pageTexts = testing::PdfPageTexts(path);
    EXPECT_EQ(static_cast<int>(pageTexts.size()), result.pages) << title;
    for (int page = 1; page <= static_cast<int>(pageTexts.size()); ++page) {
      // Blanks are removed before searching, because a spread title such as 仕訳帳 prints its
      // characters as separate pieces with gaps between them.
      const std::string text = WithoutBlanks(pageTexts[static_cast<std::size_t>(page - 1)]);
      EXPECT_NE(text.find(title), std::string::npos) << title << " page " << page;
      EXPECT_NE(text.find(std::to_string(page) + "頁"), std::string::npos) << title << " page " << page;
      EXPECT_NE(text.find(book_->info.companyName), std::string::npos) << title << " page " << page;
    }
    *pages = result.pages;
    // Returns the whole document's text with its blanks kept; callers look for amounts in it as
    // printed and strip blanks themselves when looking for names.
    return PdfText(path);
  }

  static Book* book_;
  testing::TempDir dir_;
};

Book* PdfOutput::book_ = nullptr;

TEST_F(PdfOutput, JournalHasAsManyPagesAsItsRowsNeedAndTheirAmounts) {
  int pages = 0;
  const std::string text = PrintAndCheck(AllDates(ReportKind::Journal, "仕訳帳"), "仕訳帳", &pages);

  // This surface is only handed to JournalPageCount, so the expected page count comes from the
  // same target's printable area as the printed file.
  QtPrinterSurface surface(PrintTarget::PdfFile(dir_.File("unused.pdf")));
  EXPECT_EQ(pages,
            testing::JournalPageCount(surface, DefaultPrintOptions(""), static_cast<int>(book_->journal.size())));
  EXPECT_GE(pages, 2);

  // The first journal entry's debit amount and description must appear; the fiscal year is
  // searched with blanks removed.
  const JournalRow first = book_->journal[0];
  EXPECT_NE(text.find(first.debitAmount), std::string::npos);
  EXPECT_NE(text.find(first.description), std::string::npos);
  EXPECT_NE(WithoutBlanks(text).find(book_->info.fiscalYear), std::string::npos);
}

TEST_F(PdfOutput, LedgerShowsTheAccountAndItsBalances) {
  ReportView view;
  // The same request is built into a view so the test knows what the printed cells read; column 5
  // of rows 1 and 2 gives the two balances checked below.
  const ReportRequest request = AllDates(ReportKind::AccountLedger, "普通預金");
  BuildReport(*book_, request, view, {});
  int pages = 0;
  const std::string text = PrintAndCheck(request, "総勘定元帳", &pages);
  EXPECT_NE(WithoutBlanks(text).find("普通預金"), std::string::npos);
  EXPECT_NE(text.find("110"), std::string::npos);
  EXPECT_NE(text.find(view.Cell(1, 5)), std::string::npos);  // the opening balance
  EXPECT_NE(text.find(view.Cell(2, 5)), std::string::npos);  // the balance after the first posting
}

TEST_F(PdfOutput, BalanceSheetFitsOnePageWithItsTotals) {
  ReportView view;
  const ReportRequest request = AllDates(ReportKind::BalanceSheet, "貸借対照表");
  BuildReport(*book_, request, view, {});
  int pages = 0;
  const std::string text = PrintAndCheck(request, "貸借対照表", &pages);
  EXPECT_EQ(pages, 1);
  EXPECT_NE(text.find(view.Caption()), std::string::npos);
  EXPECT_NE(WithoutBlanks(text).find("資産の部"), std::string::npos);
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    // Only the 資産合計 row is checked, by its column 5 amount.
    if (view.Cell(r, 3) == "資産合計") {
      EXPECT_NE(text.find(view.Cell(r, 5)), std::string::npos);
    }
  }
}

TEST_F(PdfOutput, IncomeStatementShowsItsStagesAndProfit) {
  ReportView view;
  const ReportRequest request = AllDates(ReportKind::IncomeStatement, "損益計算書");
  BuildReport(*book_, request, view, {});
  int pages = 0;
  const std::string text = PrintAndCheck(request, "損益計算書", &pages);
  EXPECT_EQ(pages, 1);
  EXPECT_NE(text.find(view.Caption()), std::string::npos);
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    // Only the 当期純利益 row is checked, by its label and its column 3 amount.
    if (view.Cell(r, 0) == "当期純利益") {
      EXPECT_NE(WithoutBlanks(text).find("当期純利益"), std::string::npos);
      EXPECT_NE(text.find(view.Cell(r, 3)), std::string::npos);
    }
  }
}

TEST_F(PdfOutput, AllLedgersStartEveryAccountAtPageOne) {
  const std::string path = dir_.File("all.pdf");
  const PrintResult result =
      PrintReportToPdf(*book_, DefaultPrintOptions(""), AllDates(ReportKind::AllLedgers, "全勘定科目"), path);
  ASSERT_EQ(result.status, PrintStatus::Printed) << result.message;
  EXPECT_EQ(PdfPageCount(path), result.pages);
  int firstPages = 0;
  for (const std::string& page : testing::PdfPageTexts(path)) {
    const std::string text = WithoutBlanks(page);
    // Only the first "1頁" on a page is tested: on page 21 it sits after '2' and is rejected, so
    // only pages numbered 1 are counted.
    const std::size_t at = text.find("1頁");
    // "1頁" and not the end of "11頁" or "21頁".
    if (at != std::string::npos && (at == 0 || text[at - 1] < '0' || text[at - 1] > '9')) ++firstPages;
  }
  int accountsToOutput = 0;
  // The expected count comes from ForEachOutputLedger, so each account it outputs must have
  // exactly one page numbered 1.
  ForEachOutputLedger(*book_, AllDates(ReportKind::AllLedgers, ""), [&](const AccountRecord&, const ReportView&) {
    ++accountsToOutput;
    return true;
  });
  EXPECT_EQ(firstPages, accountsToOutput);
}

TEST_F(PdfOutput, TrialBalanceShowsEveryAccountAndAgreeingTotals) {
  ReportView view;
  const ReportRequest request = AllDates(ReportKind::TrialBalance, "合計残高試算表");
  BuildReport(*book_, request, view, {});
  int pages = 0;
  const std::string text = PrintAndCheck(request, "合計残高試算表", &pages);
  EXPECT_GE(pages, 1);
  EXPECT_NE(text.find(view.Caption()), std::string::npos);
  const std::string flat = WithoutBlanks(text);
  // The loop stops before the last row, which is checked separately below as the totals row.
  for (std::size_t r = 1; r < view.RowCount(); ++r) {
    EXPECT_NE(flat.find(view.Cell(r, 1)), std::string::npos) << view.Cell(r, 1);
    EXPECT_NE(text.find(view.Cell(r, 5)), std::string::npos) << view.Cell(r, 1);
  }
  const std::size_t total = view.RowCount();
  // The totals row's columns 3 and 4 must be equal in the view before the printed amount is looked
  // for.
  EXPECT_EQ(view.Cell(total, 3), view.Cell(total, 4));
  EXPECT_NE(text.find(view.Cell(total, 3)), std::string::npos);
}

TEST_F(PdfOutput, MonthlyTrendPrintsEveryMonthInBlocksWithPagesNumberedOn) {
  ReportView view;
  const ReportRequest request = AllDates(ReportKind::MonthlyTrend, "月次推移表");
  BuildReport(*book_, request, view, {});
  ASSERT_GE(view.ColumnCount(), 8u) << "the sample book spans several months";
  int pages = 0;  // PrintAndCheck finds "N頁" on page N: the blocks count on
  const std::string text = PrintAndCheck(request, "月次推移表", &pages);
  EXPECT_GE(pages, 2) << "a year of months is wider than one A4 page";
  // Every header from column 2 to the last must appear somewhere in the document, whichever page
  // block carries it.
  for (std::size_t c = 2; c < view.ColumnCount(); ++c) {
    EXPECT_NE(text.find(view.Column(c).header), std::string::npos) << view.Column(c).header;
  }
  const std::size_t profit = view.RowCount();
  EXPECT_NE(WithoutBlanks(text).find("当期純利益"), std::string::npos);
  // The last row's last column must be printed, so the final block reaches the right edge of the
  // view.
  EXPECT_NE(text.find(view.Cell(profit, view.ColumnCount() - 1)), std::string::npos);
}

}  // namespace
}  // namespace tallimo
