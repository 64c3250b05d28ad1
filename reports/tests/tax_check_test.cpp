// The book check names lines whose 税区分 contradicts their account: a sales class on an expense
// account, a purchase class on a revenue account, by date, 伝票番号, account and class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/book_check.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::PutPair;
using testing::TLine;

std::vector<BookProblem> TaxProblems(const Book& book) {
  std::vector<BookProblem> found;
  for (const BookProblem& p : CheckBook(book, nullptr))
    if (p.kind == BookProblemKind::TaxClass) found.push_back(p);
  return found;
}

TEST(TaxClassCheck, SoundBooksHaveNoSuchProblem) {
  EXPECT_TRUE(TaxProblems(testing::MixedTaxBook()).empty());
  EXPECT_TRUE(TaxProblems(testing::VoucherFixtureBook()).empty());
  EXPECT_STREQ(BookProblemKindText(BookProblemKind::TaxClass), "税区分");
}

TEST(TaxClassCheck, NamesEachContradictingLine) {
  struct Case {
    const char* name;
    VoucherLine debit, credit;
    std::vector<std::string> words;  // each must be in the one message
  };
  const std::vector<Case> cases = {
      {"a sales class on an expense account",
       TLine("消耗品費", 1100, TaxClass::Sales10, 0, "誤り"),
       TLine("現金", 1100),
       {"2026/07/01", "伝票番号 11", "消耗品費", "課税売上10%"}},
      {"an exempt sale on an expense account",
       TLine("仕入高", 500, TaxClass::ExemptSales, 0, "誤り"),
       TLine("現金", 500),
       {"仕入高", "非課税売上"}},
      {"an export on an expense account",
       TLine("仕入高", 500, TaxClass::ExportSales, 0, "誤り"),
       TLine("現金", 500),
       {"仕入高", "輸出免税"}},
      {"a purchase class on a revenue account",
       TLine("現金", 1100),
       TLine("売上高", 1100, TaxClass::Purchase10Transitional, 0, "誤り"),
       {"売上高", "課対仕入10%(経過)"}},
      {"an exempt purchase on a revenue account",
       TLine("現金", 1100),
       TLine("受取利息", 1100, TaxClass::ExemptPurchase, 0, "誤り"),
       {"受取利息", "非課税仕入"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book book = testing::MixedTaxBook();
    PutPair(book, "2026/07/01", c.debit, c.credit);
    const std::vector<BookProblem> found = TaxProblems(book);
    ASSERT_EQ(found.size(), 1u);
    for (const std::string& word : c.words) EXPECT_NE(found[0].detail.find(word), std::string::npos) << found[0].detail;
  }
}

// A sales return on the sales account, a purchase on an asset, 対象外 anywhere: no contradiction.
TEST(TaxClassCheck, ReturnsAssetsAndOutsideLinesAreNoContradiction) {
  Book book = testing::EmptyTaxBook(TaxMethod::General);
  PutPair(book, "2026/07/01", TLine("売上高", 1100, std::nullopt, 0, "返品"), TLine("現金", 1100));
  PutPair(book, "2026/07/02", TLine("現金", 1100, TaxClass::Sales10, 0, "売却"), TLine("普通預金", 1100));
  PutPair(book, "2026/07/03", TLine("仕入高", 1100, TaxClass::NotSubject, 0, "振替"), TLine("現金", 1100));
  EXPECT_TRUE(TaxProblems(book).empty());
}

// A voucher whose one wrong line the journal keeps as several pairs is named once.
TEST(TaxClassCheck, ALineKeptAsSeveralPairsIsNamedOnce) {
  Book book = testing::EmptyTaxBook(TaxMethod::General);
  testing::PutVoucher(
      book, Voucher{"2026/07/01",
                    {{TLine("消耗品費", 3000, TaxClass::Sales10, 0, "誤り")},
                     {TLine("現金", 1000, std::nullopt, 0, "誤り"), TLine("普通預金", 2000, std::nullopt, 0, "誤り")}},
                    {}});
  EXPECT_EQ(TaxProblems(book).size(), 1u);
}

// An account whose own default contradicts its class is named at each of its lines.
TEST(TaxClassCheck, AnAccountsOwnDefaultIsCheckedToo) {
  Book book = testing::EmptyTaxBook(TaxMethod::General);
  book.extension.accountTax["721"] = TaxClass::Sales10;  // 消耗品費
  PutPair(book, "2026/07/01", TLine("消耗品費", 1100, std::nullopt, 0, "文具"), TLine("現金", 1100));
  ASSERT_EQ(TaxProblems(book).size(), 1u);
}

}  // namespace
}  // namespace tallimo
