// Search in a book with vouchers: a voucher is found by any of its lines (account, amount, full
// description) or its 取引先 (code, name or kana), and every row of it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/journal_search.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VoucherFixtureBook;

struct SearchCase {
  const char* name;
  JournalQuery query;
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
  JournalQuery feeAndBank = Account("支払手数料");
  feeAndBank.amount = testing::VoucherYen(109340);
  JournalQuery dated = Counterparty("C001");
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
  EXPECT_TRUE(search.Find(book).empty());  // no pair carries it
  search.SetQuery(Amount(270000));
  EXPECT_EQ(search.Find(book), (std::vector<std::size_t>{3}));
  EXPECT_EQ(search.Find(book), search.Find(book.journal));
  search.SetQuery(Counterparty("C001"));
  EXPECT_TRUE(search.Find(book).empty());
}

}  // namespace
}  // namespace tallimo
