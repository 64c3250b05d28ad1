/*
 * Checks that CarryForwardBalances turns each balance-sheet account's closing balance into its new
 * opening, while the revenue and expense openings stay as stored.
 */
#include "reports/carry_forward.h"

#include <gtest/gtest.h>

#include "core/journal_entry.h"

namespace tallimo {
namespace {

TEST(CarryForwardBalancesTest, BalanceSheetClassesTakeTheirClosingBalances) {
  Book book;
  book.accounts = {{"現金", "資産", "流動資産", "", "101", 100000 * kMoneyScale, 0},
                   {"借入金", "負債", "固定負債", "", "301", 50000 * kMoneyScale, 1},
                   {"売上", "収益", "売上高", "", "501", 7 * kMoneyScale, 2},
                   {"給料", "費用", "販売費および一般管理費", "", "601", 0, 3}};
  const EntryTexts entries[] = {{"2004/04/01", "現金", "50,000", "売上", "50,000", "売上"},
                                {"2004/05/01", "給料", "30,000", "現金", "30,000", "給料"},
                                {"2004/06/01", "借入金", "10,000", "現金", "10,000", "返済"}};
  // Each entry is validated against the accounts before it is inserted.
  for (const EntryTexts& e : entries) InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, e));

  CarryForwardBalances(book);
  EXPECT_EQ(book.accounts[0].openingBalance, 110000 * kMoneyScale);  // 100,000 + 50,000 - 30,000 - 10,000
  // The liability falls from 50,000 to 40,000 by the 10,000 repayment debited to it.
  EXPECT_EQ(book.accounts[1].openingBalance, 40000 * kMoneyScale);
  EXPECT_EQ(book.accounts[2].openingBalance, 7 * kMoneyScale);  // revenue keeps what was stored
  EXPECT_EQ(book.accounts[3].openingBalance, 0);
}

}  // namespace
}  // namespace tallimo
