// The reversing voucher: the original's lines mirrored with their amounts, 取引先 and 税区分, each
// line's 摘要 naming the original, dated in the open period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reversing_voucher.h"
#include "testsupport/voucher_books.h"

namespace tallimo {
namespace {

using testing::VLine;
using testing::VoucherFixtureBook;

TEST(ReversingVoucher, MirrorsEveryLineAndNamesTheOriginal) {
  Book book = VoucherFixtureBook();
  // Rows 4–5: the receipt, 普通預金 109,340 (C001) + 支払手数料 660 / 売掛金 110,000 (C001), number 4.
  const Voucher reversal = ReversingVoucher(book, 5, *ParseDate("2026/06/01"));
  EXPECT_EQ(reversal.date, "2026/06/01");
  EXPECT_EQ(reversal.stamp.voucher, 0u);
  VoucherLine receivable = VLine("売掛金", 110000, "訂正: 伝票 4", "C001");
  VoucherLine bank = VLine("普通預金", 109340, "訂正: 伝票 4", "C001");
  VoucherLine fee = VLine("支払手数料", 660, "訂正: 伝票 4");
  EXPECT_EQ(reversal.lines.debit, std::vector<VoucherLine>{receivable});
  EXPECT_EQ(reversal.lines.credit, (std::vector<VoucherLine>{bank, fee}));

  // A voucher kept as one row, with a line's own 税区分: the class goes with its line.
  VoucherLine sale = VLine("売上高", 1080, "軽減税率の売上");
  sale.tax = TaxClass::Sales8Reduced;
  testing::PutVoucher(book, {"2026/06/10", {{VLine("現金", 1080, "軽減税率の売上")}, {sale}}, {}});
  const std::size_t last = book.journal.size() - 1;
  const Voucher mirrored = ReversingVoucher(book, last, *ParseDate("2026/06/11"));
  ASSERT_EQ(mirrored.lines.debit.size(), 1u);
  ASSERT_EQ(mirrored.lines.credit.size(), 1u);
  EXPECT_EQ(mirrored.lines.debit[0].account, "売上高");
  EXPECT_EQ(mirrored.lines.debit[0].tax, TaxClass::Sales8Reduced);
  EXPECT_EQ(mirrored.lines.credit[0].account, "現金");
  EXPECT_EQ(mirrored.lines.credit[0].description, "訂正: 伝票 6");
  // The original and its reversal together leave every account as it was.
  Money debit = 0, credit = 0;
  for (const VoucherLine& line : mirrored.lines.debit) debit += line.amount;
  for (const VoucherLine& line : mirrored.lines.credit) credit += line.amount;
  EXPECT_EQ(debit, credit);
}

TEST(ReversingVoucher, IsDatedInTheOpenPeriod) {
  Book book = VoucherFixtureBook();  // its fiscal year runs from its first entry, 2026/04/01
  struct Case {
    const char* name;
    const char* closedThrough;
    const char* original;
    const char* today;
    const char* date;
  };
  const std::vector<Case> cases = {
      {"a closed original: the day after the 締め日", "2026/04/30", "2026/04/10", "2026/06/15", "2026/05/01"},
      {"an open original: today", "2026/04/30", "2026/05/20", "2026/06/15", "2026/06/15"},
      {"no period closed: today", "", "2026/04/10", "2026/06/15", "2026/06/15"},
      {"today closed itself: the original's date", "2026/06/30", "2026/07/05", "2026/06/15", "2026/07/05"},
  };
  for (const Case& c : cases) {
    book.extension.closedThrough = c.closedThrough;
    EXPECT_EQ(ReversalDate(book, c.original, *ParseDate(c.today)), ParseDate(c.date)) << c.name;
  }
}

}  // namespace
}  // namespace tallimo
