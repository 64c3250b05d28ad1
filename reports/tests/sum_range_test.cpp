// Issue 12: sums that leave the money range stopped nothing. Two entries of 922,337,203,685,477
// to 現金 gave a balance of 1,000,499, the balance sheet showed 現金 999,999, and all with no
// word. Every report now stops with a message naming the account or total instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/checked_money.h"
#include "reports/aggregation.h"
#include "reports/carry_forward.h"
#include "reports/monthly_trend.h"
#include "reports/report_runner.h"
#include "reports/report_tsv.h"
#include "fixture_books.h"

namespace tallimo {
namespace {

using testing::EntrySpec;
using testing::MakeBook;

// One entry of this amount fits in the money range. Two on the same side of an account do not.
constexpr const char* kLargest = "922,337,203,685,477";  // the largest whole amount

// Seven accounts, all opening at zero. Their order matters to the tests below, which read 現金 at
// index 0 and 普通預金 at index 1 and expect 現金 to come first in the all-ledgers walk.
std::vector<testing::AccountSpec> Chart() {
  return {{"現金", "資産", "流動資産", "", "111", 0},   {"普通預金", "資産", "流動資産", "", "112", 0},
          {"借入金", "負債", "流動負債", "", "211", 0}, {"資本金", "資本", "資本金", "", "311", 0},
          {"売上", "収益", "売上高", "", "411", 0},     {"雑収入", "収益", "営業外収益", "", "421", 0},
          {"仕入", "費用", "売上原価", "", "511", 0}};
}

// A balanced entry: the same amount on the debit and credit side, with the description 大口. The
// default amount is the largest that fits.
EntrySpec Entry(const char* date, const char* debit, const char* credit, const char* amount = kLargest) {
  return {date, debit, amount, credit, amount, "大口"};
}

// Every request covers all dates with carryForward set to 1. Only the kind and the item vary.
ReportRequest Request(ReportKind kind, const std::string& item = "") {
  ReportRequest r;
  r.kind = kind;
  r.item = item;
  r.periodKind = PeriodKind::AllDates;
  r.fromDate = OpenStartDate();
  r.toDate = OpenEndDate();
  r.carryForward = 1;
  return r;
}

struct RangeCase {
  const char* name;
  std::vector<EntrySpec> entries;
  ReportRequest request;
  // The name is the one SumOutOfRangeMessage must mention. An empty name means the report must
  // build.
  const char* namedInError;  // "" when the report must build
};

class SumRange : public ::testing::TestWithParam<RangeCase> {};

// A report that goes out of range must return the message and leave the view without rows, so no
// wrong figures can be shown.
TEST_P(SumRange, StopsWithTheNameOrBuilds) {
  const RangeCase& c = GetParam();
  const Book book = MakeBook(Chart(), c.entries);
  ReportView view;
  const ReportOutcome outcome = BuildReport(book, c.request, view, {});
  if (std::string(c.namedInError).empty()) {
    EXPECT_EQ(outcome.error, "");
    EXPECT_GT(view.RowCount(), 0u);
  } else {
    EXPECT_EQ(outcome.error, SumOutOfRangeMessage(c.namedInError));
    EXPECT_EQ(view.RowCount(), 0u) << "no figures are left to show";
  }
}

// Worked cases: two largest debits to 現金 take its balance out of range. Credit accounts that each
// take only one such entry stay in range, so the 売上 ledger builds. 現金 and 普通預金 each fit, but their
// 資産 class total does not. A debit to 現金 undone by a credit to 現金 leaves 0, so the balance sheet
// builds. The journal only lists texts and adds nothing up.
INSTANTIATE_TEST_SUITE_P(
    Reports, SumRange,
    ::testing::Values(RangeCase{"BalanceSheetOfTwoLargestCashEntries",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上")},
                                Request(ReportKind::BalanceSheet),
                                "現金"},
                      RangeCase{"IncomeStatementOfTwoLargestSales",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "普通預金", "売上")},
                                Request(ReportKind::IncomeStatement),
                                "売上"},
                      RangeCase{"LedgerRunningBalance",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "雑収入")},
                                Request(ReportKind::AccountLedger, "現金"),
                                "現金"},
                      RangeCase{"LedgerOfTheOtherSideIsSound",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "雑収入")},
                                Request(ReportKind::AccountLedger, "売上"),
                                ""},
                      // Each account fits; their class sum does not.
                      RangeCase{"ClassTotalOfTwoAccounts",
                                {Entry("2024/04/01", "現金", "借入金"), Entry("2024/04/02", "普通預金", "資本金")},
                                Request(ReportKind::BalanceSheet),
                                "資産"},
                      RangeCase{"SectionTotalOfTwoAccounts",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "普通預金", "雑収入")},
                                Request(ReportKind::IncomeStatement),
                                "営業外収益"},
                      RangeCase{"LargestAmountsThatFitStillBuild",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "仕入", "現金")},
                                Request(ReportKind::BalanceSheet),
                                ""},
                      RangeCase{"TrialBalanceDebitSum",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "雑収入")},
                                Request(ReportKind::TrialBalance),
                                "現金"},
                      // Each account's column fits; the total of the debit column does not.
                      RangeCase{"TrialBalanceDebitTotal",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "普通預金", "雑収入")},
                                Request(ReportKind::TrialBalance),
                                "借方合計"},
                      RangeCase{"MonthlyTrendOfOneMonth",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "普通預金", "売上")},
                                Request(ReportKind::MonthlyTrend),
                                "売上"},
                      // Each month fits; the account's total across the months does not.
                      RangeCase{"MonthlyTrendTotalAcrossMonths",
                                {Entry("2024/04/01", "借入金", "売上"), Entry("2024/05/01", "借入金", "売上")},
                                Request(ReportKind::MonthlyTrend),
                                "売上"},
                      RangeCase{"JournalShowsTheTextsAndSumsNothing",
                                {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上")},
                                Request(ReportKind::Journal),
                                ""}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// 10,000 entries of 99,999,999,999 add up to 999,999,999,990,000, which is past the largest whole
// amount. The sum must be caught however many steps it takes to get there.
TEST(SumRange, TenThousandEntriesOfNearlyOneHundredBillionStopTheBalanceSheet) {
  std::vector<EntrySpec> entries(10000, Entry("2024/05/01", "現金", "売上", "99,999,999,999"));
  const Book book = MakeBook(Chart(), entries);
  ReportView view;
  EXPECT_EQ(BuildReport(book, Request(ReportKind::BalanceSheet), view, {}).error, SumOutOfRangeMessage("現金"));
}

TEST(SumRange, TheBalanceInquiryMarksTheAccountWhoseBalanceLeftTheRange) {
  const Book book = MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上")});
  // The totals follow the chart's order, so index 0 is 現金 and index 1 is 普通預金.
  const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), OpenEndDate());
  EXPECT_TRUE(totals[0].outOfRange);   // 現金
  EXPECT_FALSE(totals[1].outOfRange);  // 普通預金
  // Up to the first day only one entry counts, so the balance equals the largest amount exactly
  // and is not marked.
  const BalanceTotals firstDay = AggregateBalances(book, OpenStartDate(), testing::D("2024/04/01"));
  EXPECT_FALSE(firstDay[0].outOfRange);
  EXPECT_EQ(firstDay[0].balance, *ParseMoney(kLargest));
}

// The whole book is checked before the walk starts. Even though the first account, 現金, is sound,
// the callback is never called.
TEST(SumRange, AllLedgersStopBeforeTheFirstAccountIsVisited) {
  // 現金 comes first and is sound; 普通預金 runs out of range further down the table.
  const Book book =
      MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上", "1"), Entry("2024/04/02", "普通預金", "売上"),
                         Entry("2024/04/03", "普通預金", "売上")});
  int visits = 0;
  // The comma expression counts the visit and returns true so the walk would continue.
  const ReportOutcome walked = ForEachOutputLedger(
      book, Request(ReportKind::AllLedgers), [&](const AccountRecord&, const ReportView&) { return ++visits, true; });
  EXPECT_EQ(walked.error, SumOutOfRangeMessage("普通預金"));
  EXPECT_EQ(visits, 0);
}

// The amounts' absolute sizes add up past the range, but every running balance fits, so the walk
// is not refused on sizes alone. The three accounts the entries touch are each visited.
TEST(SumRange, AllLedgersOfLargeButFittingAmountsAreWalked) {
  // Their sizes add up past the range, yet every running balance fits: checked, not refused.
  const Book book = MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "仕入", "現金")});
  int visits = 0;
  const ReportOutcome walked = ForEachOutputLedger(
      book, Request(ReportKind::AllLedgers), [&](const AccountRecord&, const ReportView&) { return ++visits, true; });
  EXPECT_EQ(walked.error, "");
  EXPECT_EQ(visits, 3);
}

// The book check asks only whether the all-accounts ledger would stop, and skips writing the
// ledgers unless the amounts' sizes come near the range's end; its answer is the walk's.
TEST(SumRange, TheLedgersSumCheckAnswersAsTheWalk) {
  // Starts the period in May, so the April entries reach the walk only as balances carried into
  // the period.
  ReportRequest fromMay = Request(ReportKind::AllLedgers);
  fromMay.fromDate = testing::D("2024/05/01");
  struct Case {
    const char* name;
    std::vector<EntrySpec> entries;
    ReportRequest request;
  };
  // The cases cover both outcomes: small amounts, out-of-range balances, balances that fit, one
  // account on both sides, balances carried in from before the period, and entries whose date or
  // amount cannot be read.
  const Case cases[] = {
      {"small_amounts",
       {Entry("2024/04/01", "現金", "売上", "1,000"), Entry("2024/04/02", "仕入", "現金", "500")},
       Request(ReportKind::AllLedgers)},
      {"an_account_down_the_table_leaves_the_range",
       {Entry("2024/04/01", "現金", "売上", "1"), Entry("2024/04/02", "普通預金", "売上"),
        Entry("2024/04/03", "普通預金", "売上")},
       Request(ReportKind::AllLedgers)},
      {"sizes_add_past_the_range_but_balances_fit",
       {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "仕入", "現金")},
       Request(ReportKind::AllLedgers)},
      {"one_account_on_both_sides",
       {Entry("2024/04/01", "現金", "現金"), Entry("2024/04/02", "現金", "現金")},
       Request(ReportKind::AllLedgers)},
      {"carried_balance_already_out_of_range",
       {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上"),
        Entry("2024/05/02", "現金", "売上", "1")},
       fromMay},
      {"large_amounts_only_before_the_period",
       {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "仕入", "現金"),
        Entry("2024/05/02", "現金", "売上", "1")},
       fromMay},
      {"unreadable_dates_and_amounts_count_as_nothing",
       {Entry("2024/13/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上", "x"),
        Entry("2024/04/03", "現金", "売上")},
       Request(ReportKind::AllLedgers)},
  };
  for (const Case& c : cases) {
    const Book book = MakeBook(Chart(), c.entries);
    // The visitor returns false. Only the walk's error and built flag are compared with the check,
    // not the visits.
    const ReportOutcome walked = WalkAllLedgers(book, c.request, [](const LedgerVisit&) { return false; });
    const ReportOutcome checked = CheckAllLedgerSums(book, c.request);
    EXPECT_EQ(checked.error, walked.error) << c.name;
    EXPECT_EQ(checked.built, walked.built) << c.name;
  }
  // Both kinds of answer are among the cases.
  EXPECT_EQ(CheckAllLedgerSums(MakeBook(Chart(), cases[1].entries), cases[1].request).error,
            SumOutOfRangeMessage("普通預金"));
  // Fitting large amounts give no message, so CheckAllLedgerSums cannot pass simply by always
  // answering with an error.
  EXPECT_EQ(CheckAllLedgerSums(MakeBook(Chart(), cases[2].entries), cases[2].request).error, "");
}

// The monthly figures carry the message in place of numbers and leave the month list empty. A
// sound book yields no message.
TEST(SumRange, TheTrendChartFiguresCarryTheMessageInsteadOfNumbers) {
  const Book book = MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "普通預金", "売上")});
  const MonthlyFigures figures = ComputeMonthlyFigures(book, PeriodKind::AllDates, OpenStartDate(), OpenEndDate());
  EXPECT_EQ(figures.error, SumOutOfRangeMessage("売上"));
  EXPECT_TRUE(figures.months.empty());
  const Book sound = MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上", "1,000")});
  EXPECT_EQ(ComputeMonthlyFigures(sound, PeriodKind::AllDates, OpenStartDate(), OpenEndDate()).error, "");
}

// Carrying forward checks the sums first and returns the message, writing nothing. Every opening
// balance stays at the zero the chart gave it.
TEST(SumRange, CarryingForwardAnOutOfRangeBalanceChangesNothing) {
  Book book = MakeBook(Chart(), {Entry("2024/04/01", "現金", "売上"), Entry("2024/04/02", "現金", "売上")});
  EXPECT_EQ(CarryForwardBalances(book), SumOutOfRangeMessage("現金"));
  for (const AccountRecord& a : book.accounts) EXPECT_EQ(a.openingBalance, 0) << a.name;
}

}  // namespace
}  // namespace tallimo
