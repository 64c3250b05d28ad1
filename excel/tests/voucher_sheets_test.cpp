// Workbooks of a book with vouchers: the journal and ledger sheets get 伝票番号 and 取引先 in H
// and I, headed in row 5 and framed with the rest.
#include <gtest/gtest.h>

#include "excel/tests/excel_test_support.h"
#include "excel/worksheet_writers.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "testsupport/spreadsheet_fake.h"
#include "testsupport/voucher_books.h"

namespace tallimo::testing {
namespace {

class VoucherSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    office->templates["template.xls"] = {"目次", "元帳"};
    ASSERT_TRUE(session.OpenTemplate("/programs/template.xls"));
  }
  std::string TextAt(int row, int column) { return CellText(session, row, column); }

  std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>();
  RecordingSession session{office};
  RecordingProgress progress;
  Book book = VoucherFixtureBook();
};

TEST_F(VoucherSheetTest, TheJournalSheetHasNumberAndCounterpartyAfterTheDescription) {
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  ASSERT_TRUE(WriteJournalSheet(session, book, view, progress).ok);
  EXPECT_EQ(TextAt(5, 8), "伝票番号");
  EXPECT_EQ(TextAt(5, 9), "取引先");
  // The salary's second row: the credit line alone.
  EXPECT_EQ(TextAt(9, 3), "");
  EXPECT_EQ(TextAt(9, 5), "普通預金");
  EXPECT_EQ(TextAt(9, 6), "270000");
  EXPECT_EQ(TextAt(9, 7), "4月分給与");
  EXPECT_EQ(TextAt(9, 8), "3");
  EXPECT_EQ(TextAt(7, 7), kLongSaleDescription);
  EXPECT_EQ(TextAt(7, 9), "株式会社サンプル商事");
  EXPECT_EQ(session.LookAt(12, 9)->right, LineKind::Hairline);
  EXPECT_EQ(session.LookAt(13, 1)->top, LineKind::None);
}

TEST_F(VoucherSheetTest, TheLedgerSheetHasNumberAndCounterpartyAfterTheBalance) {
  ReportView view;
  BuildAccountLedger(book, "売掛金", OpenStartDate(), OpenEndDate(), PeriodKind::AllDates, false, false, view);
  ASSERT_TRUE(WriteLedgerSheet(session, book, view, "売掛金", false, progress).ok);
  EXPECT_EQ(TextAt(5, 8), "伝票番号");
  EXPECT_EQ(TextAt(5, 9), "取引先");
  // Row 6 the sale, then the month's close (two rows), 前月繰越, and the receipt.
  EXPECT_EQ(TextAt(6, 3), "売上高");
  EXPECT_EQ(TextAt(6, 8), "2");
  EXPECT_EQ(TextAt(6, 9), "株式会社サンプル商事");
  EXPECT_EQ(TextAt(10, 3), "諸口");
  EXPECT_EQ(TextAt(10, 8), "4");
  EXPECT_EQ(session.LookAt(10, 9)->right, LineKind::Hairline);
}

}  // namespace
}  // namespace tallimo::testing
