// Balance aggregation: opening balances always enter, ranges are inclusive, the sign rule
// applies per class, and every matching posting is counted.
#include <gtest/gtest.h>

#include "reports/aggregation.h"
#include "reports/tests/fixture_books.h"

namespace tallimo {
namespace {

using testing::D;
using testing::MakeBook;

// One yen in Money units; the expected figures below are written in yen and scaled by this.
constexpr Money kYen = kMoneyScale;

// 資産 account: opening 1,000, debited 500 on 2004/04/10, credited 200 on 2004/05/01.
Book AssetBook() {
  // The fourth row's debit account is not registered, yet its 300 credit still reaches 売上; 雑 is
  // posted on both sides of one row, and 休眠 is never posted.
  return MakeBook({{"現金", "資産", "流動資産", "", "111", 1000},
                   {"売上", "収益", "売上高", "", "411", 0},
                   {"雑", "その他", "", "", "900", 70},
                   {"休眠", "資産", "流動資産", "", "119", 0}},
                  {{"2004/04/10", "現金", "500", "売上", "500", ""},
                   {"2004/05/01", "売上", "100", "現金", "200", ""},
                   {"2004/05/01", "雑", "1,000", "雑", "1,000", "same account both sides"},
                   {"2004/05/02", "未登録", "9,999", "売上", "300", "unknown debit account"}});
}

// Expected whole-yen balance and posting count for 現金 (totals[0]) and 売上 (totals[1]).
struct RangeCase {
  const char* name;
  const char* from;
  const char* to;
  Money cash;
  int cashCount;
  Money sales;
  int salesCount;
};

class AggregationRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AggregationRange, OpeningPlusSignedPostingsInRange) {
  const RangeCase& c = GetParam();
  const BalanceTotals totals = AggregateBalances(AssetBook(), D(c.from), D(c.to));
  ASSERT_EQ(totals.size(), 4u);
  EXPECT_EQ(totals[0].accountName, "現金");
  EXPECT_EQ(totals[0].balance, c.cash * kYen);
  EXPECT_EQ(totals[0].postingCount, c.cashCount);
  EXPECT_EQ(totals[1].balance, c.sales * kYen);
  EXPECT_EQ(totals[1].postingCount, c.salesCount);
}

// open_ends: 現金 1,000 + 500 − 200 = 1,300 over 2 postings; 売上 500 + 300 − 100 = 700 over 3
// postings, credits less debits. one_day_later: 現金 keeps its opening, 1,000 − 200 = 800, and 売上 is
// −100. from_after_to matches no posting, so only the openings remain.
INSTANTIATE_TEST_SUITE_P(Ranges, AggregationRange,
                         ::testing::Values(RangeCase{"april_only", "2004/04/01", "2004/04/30", 1500, 1, 500, 1},
                                           RangeCase{"open_ends", "1900/01/01", "9999/12/31", 1300, 2, 700, 3},
                                           RangeCase{"one_day_later_start_keeps_opening", "2004/05/01", "2004/05/01",
                                                     800, 1, -100, 1},
                                           RangeCase{"ends_inclusive", "2004/04/10", "2004/05/01", 1300, 2, 400, 2},
                                           RangeCase{"before_first_entry", "1900/01/01", "2004/04/09", 1000, 0, 0, 0},
                                           RangeCase{"from_after_to", "2004/12/31", "2004/01/01", 1000, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// 雑 keeps its opening of 70 although 1,000 was posted on both of its sides; 休眠 shows zero and no
// postings.
TEST(Aggregation, UnknownClassKeepsOpeningButCountsPostings) {
  const BalanceTotals totals = AggregateBalances(AssetBook(), OpenStartDate(), OpenEndDate());
  EXPECT_EQ(totals[2].balance, 70 * kYen);
  EXPECT_EQ(totals[2].postingCount, 2);  // one entry, both sides on the same account
  EXPECT_EQ(totals[3].balance, 0);
  EXPECT_EQ(totals[3].postingCount, 0);
}

TEST(Aggregation, SameAccountOnBothSidesLeavesBalanceAndCountsTwo) {
  const Book book =
      MakeBook({{"現金", "資産", "流動資産", "", "111", 400}}, {{"2004/04/01", "現金", "1,000", "現金", "1,000", ""}});
  const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), OpenEndDate());
  EXPECT_EQ(totals[0].balance, 400 * kYen);
  EXPECT_EQ(totals[0].postingCount, 2);
}

// Both records are named 現金; every posting goes to the first one, and the second keeps only its
// opening 50.
TEST(Aggregation, DuplicateNamesAllGoToTheFirstRecord) {
  const Book book = MakeBook({{"現金", "資産", "流動資産", "", "111", 0}, {"現金", "資産", "流動資産", "", "112", 50}},
                             {{"2004/04/01", "現金", "1,000", "売上", "1,000", ""}});
  const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), OpenEndDate());
  EXPECT_EQ(totals[0].balance, 1000 * kYen);
  EXPECT_EQ(totals[1].balance, 50 * kYen);
  EXPECT_EQ(totals[1].postingCount, 0);
}

// A default Book has one account record with an empty name, and aggregation reports it.
TEST(Aggregation, EmptyBookHasItsOneEmptyRecord) {
  const BalanceTotals totals = AggregateBalances(Book{}, OpenStartDate(), OpenEndDate());
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].accountName, "");
  EXPECT_EQ(totals[0].balance, 0);
}

TEST(JournalDateRangeTest, EarliestAndLatestWhateverTheOrder) {
  Book book = MakeBook({{"現金", "資産", "流動資産", "", "111", 0}}, {});
  for (const char* date : {"2004/04/01", "2005/03/31", "2004/10/10"}) {
    JournalEntry e;
    e.date = date;
    // With empty keys the rows stay unsorted by date, so the range must come from a scan, not from
    // the first and last rows.
    book.journal.Append(e);  // empty keys: kept in the given order
  }
  const auto [earliest, latest] = JournalDateRange(book.journal);
  EXPECT_EQ(earliest, D("2004/04/01"));
  EXPECT_EQ(latest, D("2005/03/31"));
}

// With no rows, earliest comes back later than latest.
TEST(JournalDateRangeTest, EmptyJournalGivesOpenEndAndZeroDate) {
  const auto [earliest, latest] = JournalDateRange(JournalList{});
  EXPECT_EQ(earliest, D("9999/12/31"));
  EXPECT_EQ(latest, kZeroDate);
}

}  // namespace
}  // namespace tallimo
