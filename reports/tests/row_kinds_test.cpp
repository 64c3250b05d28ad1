// Typed report rows: each builder marks what every row is, and every amount cell carries the
// figure its text shows, so printers and spreadsheet writers need not guess from empty cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "reports/report_runner.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::D;

// One letter per row kind, so a report's shape reads as one short line.
char Letter(RowKind kind) {
  switch (kind) {
    case RowKind::Detail:
      return 'd';
    case RowKind::Heading:
      return 'H';
    case RowKind::Group:
      return 'g';
    case RowKind::OpeningBalance:
      return 'o';
    case RowKind::BroughtForward:
      return 'b';
    case RowKind::MonthClosing:
      return 'c';
    case RowKind::MonthTotal:
      return 'm';
    case RowKind::PeriodClosing:
      return 'C';
    case RowKind::PeriodTotal:
      return 'T';
    case RowKind::Profit:
      return 'p';
    case RowKind::Total:
      return 't';
    case RowKind::Blank:
      return '_';
  }
  return '?';
}

std::string Shape(const ReportView& view) {
  std::string shape;
  for (std::size_t row = 1; row <= view.RowCount(); ++row) shape.push_back(Letter(view.Kind(row)));
  return shape;
}

ReportRequest Request(ReportKind kind, const char* item = "", std::uint8_t carryForward = 0) {
  ReportRequest request;
  request.kind = kind;
  request.item = item;
  request.periodKind = PeriodKind::AllDates;
  request.fromDate = D("1900/01/01");
  request.toDate = D("9999/12/31");
  request.carryForward = carryForward;
  return request;
}

ReportRequest Through(ReportRequest request, const char* toDate) {
  request.toDate = D(toDate);
  return request;
}

struct ShapeCase {
  const char* name;
  std::function<Book()> book;
  ReportRequest request;
  const char* shape;
};

class RowKinds : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RowKinds, BuilderMarksEveryRow) {
  const ShapeCase& c = GetParam();
  ReportView view;
  ASSERT_TRUE(BuildReport(c.book(), c.request, view, {}).built);
  EXPECT_EQ(Shape(view), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowKinds,
    ::testing::Values(
        ShapeCase{"journal_entries_are_details", testing::IncomeExampleBook, Request(ReportKind::Journal), "ddd"},
        // 現金 of the ledger book: the opening line, then each month closed by 次月繰越 and its
        // totals and opened by 前月繰越; the period closes with 次期繰越 and its totals.
        ShapeCase{"ledger_months_and_period_close", testing::LedgerBook, Request(ReportKind::AccountLedger, "現金", 1),
                  "odd"
                  "cmbddd"
                  "cmbd"
                  "cmbd"
                  "cmbd"
                  "cmbddddd"
                  "cmbd"
                  "cmbdd"
                  "cmbd"
                  "CT"},
        ShapeCase{"ledger_without_period_close", testing::LedgerBook, Request(ReportKind::AccountLedger, "現金"),
                  "odd"
                  "cmbddd"
                  "cmbd"
                  "cmbd"
                  "cmbd"
                  "cmbddddd"
                  "cmbd"
                  "cmbdd"
                  "cmbd"},
        // 預金 in and out again in May: unlike an even month, which keeps its 次月繰越 row, a
        // period that ends even gets only its totals.
        ShapeCase{"ledger_even_period_closes_with_totals_only", testing::LedgerBook,
                  Through(Request(ReportKind::AccountLedger, "預金", 1), "2004/05/31"), "ddT"},
        ShapeCase{"income_statement_sections_and_profits", testing::IncomeExampleBook,
                  Request(ReportKind::IncomeStatement),
                  "HdHdp_Hdp_"
                  "HHp_"
                  "HHp"
                  "Hp"},
        ShapeCase{"balance_sheet_sections_groups_and_totals", testing::BalanceGroupsBook,
                  Request(ReportKind::BalanceSheet),
                  "Hgddggdgggt"
                  "Hgdgt"
                  "Hgdgggggggddggt"
                  "t"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every amount a reader may take as a number: right-aligned cells with text carry their figure,
// and a figure's text is its "#,##0" form (the journal keeps the text as it was stored).
TEST(RowKinds, AmountCellsCarryTheFigureTheirTextShows) {
  const Book book = testing::LedgerBook();
  const ReportRequest requests[] = {Request(ReportKind::Journal), Request(ReportKind::IncomeStatement),
                                    Request(ReportKind::BalanceSheet), Request(ReportKind::AccountLedger, "現金", 1),
                                    Request(ReportKind::AccountLedger, "買掛金", 1)};
  for (const ReportRequest& request : requests) {
    SCOPED_TRACE(static_cast<int>(request.kind));
    ReportView view;
    BuildReport(book, request, view, {});
    ASSERT_GT(view.RowCount(), 0u);
    for (std::size_t row = 1; row <= view.RowCount(); ++row) {
      for (std::size_t column = 0; column < view.ColumnCount(); ++column) {
        const std::string& text = view.Cell(row, column);
        const std::optional<Money> value = view.CellValue(row, column);
        if (view.Column(column).align == Align::Right && !text.empty()) {
          ASSERT_TRUE(value.has_value()) << "row " << row << " column " << column << ": " << text;
        }
        if (!value) continue;
        if (request.kind == ReportKind::Journal) {
          EXPECT_EQ(ParseMoney(text), value);
        } else {
          EXPECT_EQ(text, FormatMoney(*value));
        }
      }
    }
  }
}

TEST(RowKinds, JournalAmountThatIsNoNumberStaysTextWithoutFigure) {
  const Book book =
      testing::MakeBook({{"現金", "資産", "流動資産", "", "111", 0}, {"売上", "収益", "売上高", "", "411", 0}},
                        {{"2004/05/10", "現金", "abc", "売上", "12,000", ""}});
  ReportView view;
  BuildReport(book, Request(ReportKind::Journal), view, {});
  ASSERT_EQ(view.RowCount(), 1u);
  EXPECT_EQ(view.Cell(1, 2), "abc");
  EXPECT_FALSE(view.CellValue(1, 2).has_value());
  EXPECT_EQ(view.CellValue(1, 4), 12000 * kMoneyScale);
}

TEST(RowKinds, PlainAddRowIsADetailAndOutOfRangeReadsAsNothing) {
  ReportView view;
  view.AddColumn("a", Align::Left);
  view.AddColumn("b", Align::Right);
  const std::size_t row = view.AddRow("x");
  view.SetCell(row, 1, "1,000", 1000 * kMoneyScale);
  EXPECT_EQ(view.Kind(row), RowKind::Detail);
  EXPECT_EQ(view.CellValue(row, 1), 1000 * kMoneyScale);
  EXPECT_FALSE(view.CellValue(row, 0).has_value());
  EXPECT_FALSE(view.CellValue(row + 1, 1).has_value());
  EXPECT_FALSE(view.CellValue(row, 2).has_value());
  EXPECT_EQ(view.Kind(0), RowKind::Detail);
}

}  // namespace
}  // namespace tallimo
