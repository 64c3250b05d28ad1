// Printed pages of a book with vouchers: 伝票番号 and 取引先 on the journal and the ledgers, and a
// full description carried on over the rows below at the report's size rather than shrunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/report_output.h"
#include "print/report_printers.h"
#include "print/tests/recording_surface.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "test_books.h"
#include "testsupport/missing_tool.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::kLongSaleDescription;
using testing::TenPointOptions;
using testing::VoucherFixtureBook;

std::vector<RecordedText> Starting(const RecordingSurface& surface, const std::string& prefix) {
  std::vector<RecordedText> found;
  for (const RecordedText& t : surface.Texts())
    if (t.text.rfind(prefix, 0) == 0) found.push_back(t);
  return found;
}

// Every text in the order printed: a spread cell prints a character at a time.
std::string Joined(const RecordingSurface& surface) {
  std::string all;
  for (const RecordedText& t : surface.Texts()) all += t.text;
  return all;
}

// The pieces a description is printed in: the first starting it, the others at the same x on the
// rows below, until they make it up; every piece at size.
std::vector<std::string> Pieces(const RecordingSurface& surface, const std::string& description, double size) {
  std::vector<std::string> pieces;
  const std::vector<RecordedText> first = Starting(surface, description.substr(0, 36));  // twelve characters
  EXPECT_EQ(first.size(), 1u);
  if (first.empty()) return pieces;
  std::string made;
  double y = first[0].y;
  while (made.size() < description.size()) {
    const RecordedText* next = nullptr;
    for (const RecordedText& t : surface.Texts())
      if (t.x == first[0].x && t.y == y && t.page == first[0].page) next = &t;
    if (next == nullptr) break;
    EXPECT_DOUBLE_EQ(next->size, size) << next->text;
    pieces.push_back(next->text);
    made += next->text;
    y += 4.5;  // the row height at 10 points
  }
  EXPECT_EQ(made, description);
  return pieces;
}

TEST(VoucherPages, TheJournalPrintsNumbersCounterpartiesAndWholeDescriptions) {
  const Book book = VoucherFixtureBook();
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  RecordingSurface surface;
  surface.SetScaleWidth(400);  // room for the whole table at 10 points
  PrintJournal(PrintJob{surface, book, TenPointOptions()}, view);
  EXPECT_NE(Joined(surface).find("伝票番号借方"), std::string::npos);
  EXPECT_NE(Joined(surface).find("適用取引先"), std::string::npos);
  EXPECT_EQ(Starting(surface, "株式会社サンプル商事").size(), 2u + 1u);  // two rows and the description
  EXPECT_EQ(Starting(surface, "4月分給与").size(), 2u);
  EXPECT_GE(Pieces(surface, kLongSaleDescription, 10).size(), 2u);
}

TEST(VoucherPages, TheLedgerPrintsSundriesNumbersAndCounterparties) {
  const Book book = VoucherFixtureBook();
  ReportView view;
  BuildAccountLedger(book, "売掛金", OpenStartDate(), OpenEndDate(), PeriodKind::AllDates, false, false, view);
  RecordingSurface surface;
  surface.SetScaleWidth(400);
  PrintAccountLedger(PrintJob{surface, book, TenPointOptions()}, view, "売掛金");
  EXPECT_NE(Joined(surface).find("伝票番号相手科目適用取引先借方貸方残高"), std::string::npos);
  EXPECT_NE(Joined(surface).find("4諸口"), std::string::npos);
  EXPECT_EQ(Starting(surface, "株式会社サンプル商事").size(), 2u + 1u);
  EXPECT_GE(Pieces(surface, kLongSaleDescription, 10).size(), 2u);
  EXPECT_EQ(surface.DocumentsSent(), 1);
}

// Through the real Qt surface at the default settings: A4, the columns fitted to the paper, every
// text there in full.
TEST(VoucherPages, PdfPagesHoldEveryTextOfTheVouchers) {
  if (!testing::HaveProgram("pdftotext"))
    TALLIMO_SKIP_MISSING_TOOL() << "poppler-utils (pdftotext) is not installed; scripts/setup.sh installs it";
  const Book book = VoucherFixtureBook();
  testing::TempDir dir;
  for (const auto& [kind, item] :
       {std::pair{ReportKind::Journal, ""}, std::pair{ReportKind::AccountLedger, "売掛金"}}) {
    ReportRequest request;
    request.kind = kind;
    request.item = item;
    request.outputMode = OutputMode::DirectPrint;
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
    const std::string path = dir.File(std::string(item) + "vouchers.pdf");
    const PrintResult result = PrintReportToPdf(book, DefaultPrintOptions(""), request, path);
    ASSERT_EQ(result.status, PrintStatus::Printed) << result.message;
    EXPECT_EQ(result.pages, 1);
    const std::string text = testing::WithoutBlanks(testing::PdfText(path));
    for (const char* expected : {"伝票番号", "取引先", "株式会社サンプル商事", "110,000"})
      EXPECT_NE(text.find(testing::WithoutBlanks(expected)), std::string::npos) << item << expected;
    // The long description, over two rows, each piece whole.
    EXPECT_NE(text.find("株式会社サンプル商事向け"), std::string::npos) << item;
    EXPECT_NE(text.find("四月納品分"), std::string::npos) << item;
  }
}

}  // namespace
}  // namespace tallimo
