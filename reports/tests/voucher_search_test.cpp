// Search in a book with vouchers: a voucher is found by any of its lines (account, amount, full
// description) or its 取引先 (code, name or kana), and every row of it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/consumption_tax.h"
#include "reports/journal_search.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VoucherFixtureBook;

struct SearchCase {
  const char* name;
  JournalQuery query;
  // Expected rows in ascending order; an empty list means no match.
  std::vector<std::size_t> rows;  // journal rows found
};

JournalQuery Text(const char* text) {
  JournalQuery q;
  q.text = text;
  return q;
}
JournalQuery Account(const char* account) {
  JournalQuery q;
  q.account = account;
  return q;
}
JournalQuery Amount(long long yen) {
  JournalQuery q;
  // VoucherYen turns whole yen into the amount unit the query compares.
  q.amount = testing::VoucherYen(yen);
  return q;
}
JournalQuery Counterparty(const char* name) {
  JournalQuery q;
  q.counterparty = name;
  return q;
}

// Rows of the fixture: 0 deposit, 1 sale, 2–3 salary, 4–5 receipt, 6 petty cash.
TEST(VoucherSearch, FindsAVoucherByAnyLineAndGivesAllItsRows) {
  // The fee account and 109,340 sit on different lines of voucher 4. Both rows still match, as the
  // voucher is judged as a whole.
  JournalQuery feeAndBank = Account("支払手数料");
  feeAndBank.amount = testing::VoucherYen(109340);
  JournalQuery dated = Counterparty("C001");
  // The 05/01 bound leaves out the 04/10 sale to the same 取引先.
  dated.fromDate = ParseDate("2026/05/01");
  const std::vector<SearchCase> cases = {
      {"a line's account that no pair names on its own", Account("支払手数料"), {4, 5}},
      {"a line's amount that no pair carries", Amount(300000), {2, 3}},
      {"a second debit line's amount", Amount(660), {4, 5}},
      {"a second credit line's amount", Amount(270000), {2, 3}},
      {"the full description beyond the plain field", Text("四月納品分"), {1}},
      {"a credit line's description", Text("振込手数料"), {4, 5}},
      {"half-width kana finds the 取引先's name", Counterparty("ｻﾝﾌﾟﾙ"), {1, 4, 5}},
      {"the 取引先's code", Counterparty("C001"), {1, 4, 5}},
      {"the 取引先's kana", Counterparty("サンプルショウジ"), {1, 4, 5}},
      {"a 取引先 no line names", Counterparty("山田"), {}},
      {"criteria met by different lines of one voucher", feeAndBank, {4, 5}},
      {"a 取引先 and a date", dated, {4, 5}},
      {"a plain row as before", Text("小口"), {6}},
  };
  const Book book = VoucherFixtureBook();
  for (const SearchCase& c : cases) {
    JournalSearch search;
    search.SetQuery(c.query);
    // Find lists the rows in order. MatchesVoucher must then agree for every row, listed or not.
    EXPECT_EQ(search.Find(book), c.rows) << c.name;
    for (std::size_t i = 0; i < book.journal.size(); ++i) {
      const bool listed = std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end();
      EXPECT_EQ(search.MatchesVoucher(book, i), listed) << c.name << " row " << i;
    }
  }
}

TEST(VoucherSearch, ABookWithoutVouchersIsSearchedRowByRow) {
  Book book = testing::PlainPairsTwin();
  JournalSearch search;
  search.SetQuery(Amount(300000));
  // 300,000 is only a voucher line; no plain pair carries it.
  EXPECT_TRUE(search.Find(book).empty());  // no pair carries it
  search.SetQuery(Amount(270000));
  EXPECT_EQ(search.Find(book), (std::vector<std::size_t>{3}));
  // With no vouchers, searching the book and searching its journal agree.
  EXPECT_EQ(search.Find(book), search.Find(book.journal));
  search.SetQuery(Counterparty("C001"));
  // The twin has no 取引先 on its rows.
  EXPECT_TRUE(search.Find(book).empty());
}

JournalQuery Range(std::optional<long long> min, std::optional<long long> max) {
  JournalQuery q;
  // An empty optional leaves that end of the range open.
  if (min) q.amountMin = testing::VoucherYen(*min);
  if (max) q.amountMax = testing::VoucherYen(*max);
  return q;
}
JournalQuery Class(const char* name) {
  JournalQuery q;
  q.taxClass = TaxClassByName(name);
  return q;
}

// Every row the search finds, and each row asked alone, agree with the rows listed.
void ExpectFinds(const Book& book, const SearchCase& c) {
  JournalSearch search;
  search.SetQuery(c.query);
  EXPECT_EQ(search.Find(book), c.rows) << c.name;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const bool listed = std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end();
    EXPECT_EQ(search.MatchesVoucher(book, i), listed) << c.name << " row " << i;
  }
}

// Rows of the fixture: 0 deposit 200,000; 1 sale 110,000 to C001 (one row, no detail); 2–3 salary
// 300,000 less 30,000 withheld; 4–5 receipt 109,340 and fee 660 against 110,000 from C001; 6 petty
// cash 5,000.
TEST(VoucherSearch, AmountRangesTaxClassesAndCounterpartiesCombine) {
  // 200,000 lies in the range, and 現金 is credited on row 0.
  JournalQuery rangeAndAccount = Range(100000, 200000);
  rangeAndAccount.account = "現金";
  // The sale line is 110,000, above the 1,000 cap, so no line meets both criteria.
  JournalQuery classAndSmall = Class("課税売上10%");
  classAndSmall.amountMax = testing::VoucherYen(1000);
  // 109,340 lies in the range on the voucher of サンプル, so both receipt rows match.
  JournalQuery counterpartyAndRange = Range(109000, 109999);
  counterpartyAndRange.counterparty = "サンプル";
  JournalQuery rangeAndDates = Range(std::nullopt, 110000);
  // The dates leave out rows 0 and 6. Each voucher within them has a line of 110,000 or less, the
  // salary by its 30,000.
  rangeAndDates.fromDate = ParseDate("2026/04/05");
  rangeAndDates.toDate = ParseDate("2026/05/20");
  // The 660 fee line meets both the range and the text.
  JournalQuery rangeAndText = Range(600, 700);
  rangeAndText.text = "手数料";
  const std::vector<SearchCase> cases = {
      {"a range holding a line of either side", Range(100000, 110000), {1, 4, 5}},
      {"a lower bound alone", Range(250000, std::nullopt), {2, 3}},
      {"an upper bound alone finds a second debit line", Range(std::nullopt, 1000), {4, 5}},
      {"both bounds are inclusive", Range(5000, 5000), {6}},
      {"a range no line lies in", Range(1, 600), {}},
      {"a range and an account", rangeAndAccount, {0}},
      {"a 取引先 on a voucher kept as one row", Counterparty("C001"), {1, 4, 5}},
      {"a 取引先's name on a voucher kept as one row", Counterparty("株式会社サンプル"), {1, 4, 5}},
      {"a 取引先 and a range met by one line", counterpartyAndRange, {4, 5}},
      {"a range and dates", rangeAndDates, {1, 2, 3, 4, 5}},
      {"a range and a text", rangeAndText, {4, 5}},
      {"the class of a sales account", Class("課税売上10%"), {1}},
      {"the class of a fee, a second debit line", Class("課対仕入10%"), {4, 5}},
      {"a class no line has", Class("輸出免税"), {}},
      {"a class and a range no line of it meets", classAndSmall, {}},
  };
  const Book book = VoucherFixtureBook();
  for (const SearchCase& c : cases) ExpectFinds(book, c);
}

TEST(VoucherSearch, ALineOwnTaxClassOverridesItsAccounts) {
  Book book = VoucherFixtureBook();
  // A reduced-rate sale kept as one row, and a voucher of several lines whose fee line is exempt.
  VoucherLine sale = testing::VLine("売上高", 1080, "軽減税率の売上");
  // Its own class replaces the class it would take from 売上高.
  sale.tax = TaxClass::Sales8Reduced;
  // A voucher is given as a date, debit lines, credit lines and a 取引先; the 取引先 is empty here.
  testing::PutVoucher(book, {"2026/06/01", {{testing::VLine("現金", 1080, "軽減税率の売上")}, {sale}}, {}});
  VoucherLine fee = testing::VLine("支払手数料", 220, "手数料");
  fee.tax = TaxClass::ExemptPurchase;
  testing::PutVoucher(
      book, {"2026/06/02", {{testing::VLine("普通預金", 9780, "入金"), fee}, {testing::VLine("売掛金", 10000, "入金")}}, {}});
  // Rows 7 (the sale), 8–9 (the receipt with the exempt fee).
  const std::vector<SearchCase> cases = {
      {"a row's own class", Class("課税売上8%(軽)"), {7}},
      {"the account's class no longer finds the row", Class("課税売上10%"), {1}},
      {"a line's own class in a voucher of several lines", Class("非課税仕入"), {8, 9}},
      {"the other lines keep the account's class", Class("課対仕入10%"), {4, 5}},
  };
  for (const SearchCase& c : cases) ExpectFinds(book, c);
}

TEST(VoucherSearch, ARangeInAJournalWithoutVouchersReadsTheRows) {
  const Book book = testing::PlainPairsTwin();
  JournalSearch search;
  search.SetQuery(Range(270000, 300000));
  // The 300,000 salary is kept as pairs of 30,000 and 270,000, and only row 3's 270,000 falls in
  // the range.
  EXPECT_EQ(search.Find(book), (std::vector<std::size_t>{3}));  // the pairs of 300,000 carry 30,000 and 270,000
  EXPECT_EQ(search.Find(book), search.Find(book.journal));
  search.SetQuery(Range(std::nullopt, 700));
  // Only row 5's 660 fee is 700 or less.
  EXPECT_EQ(search.Find(book), (std::vector<std::size_t>{5}));
}

}  // namespace
}  // namespace tallimo
