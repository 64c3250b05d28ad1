// The trial balance and the monthly trend agree with the other reports on the same book:
// balances with the balance inquiry, profits with the income statement, sums with each other.
#include <gtest/gtest.h>

#include <string>

#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/income_statement.h"
#include "reports/monthly_trend.h"
#include "reports/tests/fixture_books.h"
#include "reports/trial_balance.h"

namespace tallimo {
namespace {

using testing::D;

struct PeriodCase {
  const char* name;
  PeriodKind kind;
  const char* from;
  const char* to;
};

// Four periods: the whole date range, up to the end of 2004, a span across the year end, and a
// year before the first entry. The last case checks that a period with no entries still agrees
// across reports.
const PeriodCase kPeriods[] = {
    {"all_dates", PeriodKind::AllDates, "1900/01/01", "9999/12/31"},
    {"to_date", PeriodKind::FromFiscalStart, "1900/01/01", "2004/12/31"},
    {"range", PeriodKind::AnyPeriod, "2004/05/01", "2005/01/31"},
    {"range_before_any_entry", PeriodKind::AnyPeriod, "2003/01/01", "2003/12/31"},
};

class TrendReportsPeriod : public ::testing::TestWithParam<PeriodCase> {};

// A foreign book can hold a date that does not convert; every report leaves that entry out.
Book LedgerBookWithUndatedEntry() {
  Book book = testing::LedgerBook();
  JournalEntry entry = book.journal[0].ToEntry();
  // Month 13 and day 45 make no valid date. The row copies journal row 0, so it posts to the same
  // accounts, and 999,999 on both sides is large enough to show in every figure compared below if
  // any report counted it.
  entry.date = "2004/13/45";
  entry.debitAmount = entry.creditAmount = "999,999";
  book.journal.Append(entry);
  // Runs after the append, so whatever it derives from the journal also covers the added row.
  RecomputeAccountNumbers(book);
  return book;
}

TEST_P(TrendReportsPeriod, TrialBalanceRowsMatchBalanceInquiryAndTotalsAgree) {
  const PeriodCase& p = GetParam();
  const Book book = LedgerBookWithUndatedEntry();
  ReportView view;
  // The report is built for the case's period; the two aggregations below are the balance inquiry
  // it is checked against.
  BuildTrialBalance(book, p.kind, D(p.from), D(p.to), view);
  const BalanceTotals atEnd = AggregateBalances(book, OpenStartDate(), D(p.to));
  // Balances up to the day before the period starts give the opening column. For
  // range_before_any_entry they run to 2002/12/31.
  const BalanceTotals before = AggregateBalances(book, OpenStartDate(), D(p.from).AddDays(-1));

  // One header row, then one row per account. Account i therefore sits on row i + 1.
  ASSERT_EQ(view.RowCount(), book.accounts.size() + 1);
  for (std::size_t i = 0; i < book.accounts.size(); ++i) {
    const std::size_t row = i + 1;
    SCOPED_TRACE(book.accounts[i].name);
    EXPECT_EQ(view.Cell(row, 0), book.accounts[i].code);
    EXPECT_EQ(view.Cell(row, 2), FormatMoney(before[i].balance));
    // Column 5 shows the closing balance only where SideSign for the debit side of the account's
    // class1 is nonzero; any other account leaves it blank.
    const bool normalSide = SideSign(Side::Debit, book.accounts[i].class1) != 0;
    EXPECT_EQ(view.Cell(row, 5), normalSide ? FormatMoney(atEnd[i].balance) : "");
  }
  // The totals row is the last row, one past the account rows counted above.
  const std::size_t total = view.RowCount();
  EXPECT_EQ(view.Cell(total, 1), "合計");
  EXPECT_EQ(view.Cell(total, 3), view.Cell(total, 4)) << "debits and credits of a sound book agree";
}

TEST_P(TrendReportsPeriod, MonthlyProfitsAddUpToTheIncomeStatement) {
  const PeriodCase& p = GetParam();
  const Book book = LedgerBookWithUndatedEntry();
  ReportView statement;
  BuildIncomeStatement(book, p.kind, D(p.from), D(p.to), statement);
  Money statementProfit = 0;
  for (std::size_t row = 1; row <= statement.RowCount(); ++row) {
    // The net profit row is found by its label in column 0, and its amount is read from column 3.
    if (statement.Cell(row, 0) == "当期純利益") statementProfit = *ParseMoney(statement.Cell(row, 3));
  }
  const MonthlyFigures figures = ComputeMonthlyFigures(book, p.kind, D(p.from), D(p.to));
  Money trendProfit = 0;
  // The last row of profits holds the profit of each month, so its sum covers the whole period.
  for (const Money m : figures.profits.back()) trendProfit += m;
  EXPECT_EQ(trendProfit, statementProfit);
  EXPECT_EQ(figures.caption, statement.Caption());
}

// Each instance is named after the case, for example Periods/TrendReportsPeriod.all_dates/….
INSTANTIATE_TEST_SUITE_P(Periods, TrendReportsPeriod, ::testing::ValuesIn(kPeriods),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonthlyFigures, CashAndDepositsAreMonthEndBalancesOfCashAndDepositAccounts) {
  const Book book = testing::LedgerBook();  // 現金 and 預金 count; 休眠 and 買掛金 do not
  const MonthlyFigures figures = ComputeMonthlyFigures(book, PeriodKind::AnyPeriod, D("2004/04/01"), D("2004/12/31"));
  // 2004/04 through 2004/12 is nine months.
  ASSERT_EQ(figures.months.size(), 9u);
  for (std::size_t m = 0; m < figures.months.size(); ++m) {
    const Date monthEnd = figures.months[m].LastOfMonth();
    // Balances run from the open start to each month end, so carried balances are included.
    // totals[0] and totals[1] are the first two accounts in the fixture's order.
    const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), monthEnd);
    EXPECT_EQ(figures.cashAndDeposits[m], totals[0].balance + totals[1].balance) << MonthHeading(figures.months[m]);
  }
}

TEST(MonthlyFigures, SalesAndExpensesFollowTheirGroups) {
  const Book book = testing::IncomeLossBook();
  const MonthlyFigures figures = ComputeMonthlyFigures(book, PeriodKind::AllDates, OpenStartDate(), OpenEndDate());
  ASSERT_EQ(figures.months.size(), 5u);  // 2004/09 to 2005/01
  // Multiplies whole yen into Money's units.
  const Money k = kMoneyScale;
  // One entry per month from 2004/09; months with no postings hold 0.
  EXPECT_EQ(figures.sales, (std::vector<Money>{50000 * k, 300000 * k, 0, 0, 0}));
  EXPECT_EQ(figures.expenses, (std::vector<Money>{0, 300000 * k, 120000 * k, 0, 10000 * k}));
}

TEST(MonthlyFigures, AnOpenEndStopsAtTheLastEntryInsteadOfTheYear9999) {
  const Book book = testing::IncomeExampleBook();
  // Taken literally, OpenEndDate would make months run to 9999. The figures stop with the month of
  // the book's last entry instead.
  const MonthlyFigures figures = ComputeMonthlyFigures(book, PeriodKind::AnyPeriod, D("2004/04/01"), OpenEndDate());
  ASSERT_EQ(figures.months.size(), 2u);
  EXPECT_EQ(MonthHeading(figures.months.front()), "2004/04");
  EXPECT_EQ(MonthHeading(figures.months.back()), "2004/05");
}

// A foreign book can hold a record without a name; it is no row and no expense.
TEST(MonthlyFigures, ANamelessRecordIsNoRowAndCountsNowhere) {
  Book book = testing::IncomeExampleBook();
  // An expense record with code 599 and an empty name. It is renumbered so it sits among the
  // accounts like any other.
  book.accounts.push_back(AccountRecord{"", "費用", "", "", "599", 0, 0});
  RenumberAccounts(book.accounts);
  const MonthlyFigures figures = ComputeMonthlyFigures(book, PeriodKind::AllDates, OpenStartDate(), OpenEndDate());
  // The nameless record does not count among the accounts here.
  EXPECT_EQ(figures.accounts.size(), 3u);
  // A single month, with expenses of 400,000, as without the added record.
  EXPECT_EQ(figures.expenses, (std::vector<Money>{400000 * kMoneyScale}));
}

TEST(MonthlyFigures, CashOrDepositByNameAndClass) {
  EXPECT_TRUE(IsCashOrDeposit({"現金", "資産", "流動資産", "", "111", 0, 0}));
  EXPECT_TRUE(IsCashOrDeposit({"普通預金", "資産", "流動資産", "", "112", 0, 0}));
  // 預金利息 contains 預金 but is revenue, so the name alone is not enough.
  EXPECT_FALSE(IsCashOrDeposit({"預金利息", "収益", "営業外収益", "", "421", 0, 0}));
  EXPECT_FALSE(IsCashOrDeposit({"預り金", "負債", "流動負債", "", "211", 0, 0}));
  // 小口現金 still counts because it contains 現金 and is an asset.
  EXPECT_TRUE(IsCashOrDeposit({"小口現金", "資産", "流動資産", "", "113", 0, 0}));
}

}  // namespace
}  // namespace tallimo
