// The two consumption-tax sheets against the in-memory workbook: the summary's cells and rules,
// the return's figures as numbers and its notes written out in lines under the framed figures.
#include <gtest/gtest.h>

#include "excel/sheet_writer_table.h"
#include "excel/tests/excel_test_support.h"
#include "excel/worksheet_writers.h"
#include "reports/report_runner.h"
#include "testsupport/spreadsheet_fake.h"
#include "testsupport/tax_books.h"

namespace tallimo::testing {
namespace {

// Each test opens a one-sheet template in a RecordingSession, so the writer under test fills
// "sheet". The book starts as MixedTaxBook and can be replaced before Build is called.
class TaxSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    office->templates["template.xls"] = {"sheet"};
    ASSERT_TRUE(session.OpenTemplate("/programs/template.xls"));
  }
  // Builds the report over all dates and fails the test if nothing was built. The view is returned
  // by value and passed to the writer together with the book.
  ReportView Build(ReportKind kind) {
    ReportRequest request;
    request.kind = kind;
    request.periodKind = PeriodKind::AllDates;
    request.fromDate = OpenStartDate();
    request.toDate = OpenEndDate();
    ReportView view;
    EXPECT_TRUE(BuildReport(book, request, view, {}).built);
    return view;
  }
  std::string TextAt(int row, int column) { return CellText(session, row, column); }

  std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>();
  RecordingSession session{office};
  RecordingProgress progress;
  Book book = MixedTaxBook();
};

// The summary puts the company name in A4 and the caption in D4, then writes each view row in
// columns A..F.
TEST_F(TaxSheetTest, TheSummaryWritesEveryCellWithAmountsAsNumbersAndRulesAboveEachSubtotal) {
  const ReportView view = Build(ReportKind::TaxSummary);
  ASSERT_TRUE(FindSheetWriter(ReportKind::TaxSummary)->write(session, book, {}, view, progress).ok);
  EXPECT_EQ(TextAt(4, 1), book.info.companyName);
  EXPECT_EQ(TextAt(4, 4), view.Caption());
  // View rows are 1-based and sheet rows start five rows lower, so view row 1 lands in row 6.
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    const int row = static_cast<int>(r) + 5;
    for (int column = 1; column <= 6; ++column) {
      const std::optional<Money> value = view.CellValue(r, static_cast<std::size_t>(column - 1));
      // Cells with an amount become numbers in whole units, i.e. the Money value divided by
      // kMoneyScale, formatted "#,##0". For example, 1500 * kMoneyScale reads back as "1500".
      // Every other cell copies the view's text.
      if (value) {
        EXPECT_TRUE(IsNumber(session.ValueAt(row, column))) << row << "," << column;
        EXPECT_EQ(TextAt(row, column), std::to_string(*value / kMoneyScale));
        EXPECT_EQ(session.LookAt(row, column)->numberFormat, "#,##0");
      } else {
        EXPECT_EQ(TextAt(row, column), view.Cell(r, static_cast<std::size_t>(column - 1))) << row << "," << column;
      }
    }
    const LineKind top = session.LookAt(row, 1)->top;
    // The check runs both ways: total rows get a thin top rule, and no other row does.
    EXPECT_EQ(top == LineKind::Thin, view.Kind(r) == RowKind::Total) << view.Cell(r, 1);
  }
}

TEST_F(TaxSheetTest, TheReturnFramesItsFiguresAndWritesItsNotesInLinesBelow) {
  book = WorkedFiguresBook(TaxMethod::Simplified);  // a note on sales without a 事業区分
  const ReportView view = Build(ReportKind::ConsumptionTax);
  ASSERT_TRUE(FindSheetWriter(ReportKind::ConsumptionTax)->write(session, book, {}, view, progress).ok);
  EXPECT_EQ(TextAt(4, 2), view.Caption());
  std::size_t figures = 0;
  while (figures < view.RowCount() && view.CellValue(figures + 1, 1)) ++figures;
  ASSERT_GE(figures, 7u);
  for (std::size_t r = 1; r <= figures; ++r) {
    const int row = static_cast<int>(r) + 5;
    EXPECT_EQ(TextAt(row, 1), view.Cell(r, 0));
    EXPECT_TRUE(IsNumber(session.ValueAt(row, 2))) << view.Cell(r, 0);
    EXPECT_EQ(TextAt(row, 2), std::to_string(*view.CellValue(r, 1) / kMoneyScale));
    // The figure cells carry a hairline right edge as part of the frame. The note lines below must
    // not.
    EXPECT_EQ(session.LookAt(row, 2)->right, LineKind::Hairline);
  }
  // The notes, each cut into lines no wider than the two columns, read back whole.
  std::string notes, written;
  for (std::size_t r = figures + 1; r <= view.RowCount(); ++r) notes += view.Cell(r, 0);
  // Reads the written note lines from the row after the last figure down to the first empty cell
  // in column A, joining them so they can be compared with the view's notes.
  for (int row = static_cast<int>(figures) + 6; !TextAt(row, 1).empty(); ++row) {
    written += TextAt(row, 1);
    EXPECT_EQ(session.LookAt(row, 1)->left, LineKind::None) << "notes stand outside the frame";
    // size() counts bytes, so the bound allows at most 42 three-byte UTF-8 characters. For
    // example, 42 kana take 126 bytes, which is under 127.
    EXPECT_LT(TextAt(row, 1).size(), 3u * 42 + 1) << TextAt(row, 1);
  }
  EXPECT_FALSE(notes.empty());
  EXPECT_EQ(written, notes);
}

}  // namespace
}  // namespace tallimo::testing
