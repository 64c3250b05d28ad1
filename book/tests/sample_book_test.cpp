/*
 * Checks that the sample book's generator still produces the committed sample file byte for byte,
 * that the sample reads as one small company's fiscal year, and that the larger generated books
 * are fixed by their seed and survive a round trip through the file bytes. Two helpers are shared
 * by the tests: IsClassPath checks an account's three class names against the classification
 * table, and ExpectEntriesMadeByTheEntryPath re-runs every journal row through
 * ValidateJournalEntry. That second helper requires the rebuilt entry to equal the stored row, its
 * date to fall in the 2024/04/01 to 2025/03/31 year, and order keys never to decrease.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "book/book_file.h"
#include "book_test_support.h"
#include "core/classification.h"
#include "core/date.h"
#include "core/journal_entry.h"
#include "tools/book_generator.h"

namespace tallimo {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

// Turns a stored row back into the six texts the entry validator takes, in the order date, debit
// account, debit amount, credit account, credit amount, description.
EntryTexts TextsOf(const JournalRow& entry) {
  return EntryTexts{std::string(entry.date),          std::string(entry.debitAccount), std::string(entry.debitAmount),
                    std::string(entry.creditAccount), std::string(entry.creditAmount), std::string(entry.description)};
}

// True when the three texts name one path of the class table, class 3 given exactly
// when the class-2 row has class-3 rows.
bool IsClassPath(const AccountRecord& account) {
  const ClassificationTable& table = Classes();
  // The table's column 1 holds names: row k1 from 1 to 5 gives class 1, rows 2 to 6 give class 2,
  // and columns 2 to 4 of a class-2 row give class 3. Empty cells are skipped, so an empty class 2
  // or class 3 never matches.
  for (int k1 = 1; k1 <= 5; ++k1) {
    if (table.At(k1, 1, 1) != account.class1) continue;
    for (int k2 = 2; k2 <= 6; ++k2) {
      if (table.At(k1, k2, 1).empty() || table.At(k1, k2, 1) != account.class2) continue;
      // Once class 1 and class 2 match a row without class-3 rows, the answer is final: true only
      // if class 3 is empty, with no further rows tried.
      if (!HasClass3Rows(account.class1, account.class2)) return account.class3.empty();
      for (int k3 = 2; k3 <= 4; ++k3)
        if (!table.At(k1, k2, k3).empty() && table.At(k1, k2, k3) == account.class3) return true;
    }
  }
  // Reached when no class 1 and class 2 pair matched, or class 3 was not among the matched row's
  // cells.
  return false;
}

// Every row is what the entry window would have stored for its own texts, in key order.
void ExpectEntriesMadeByTheEntryPath(const Book& book) {
  const Date first = *Date::FromYmd(2024, 4, 1);
  const Date last = *Date::FromYmd(2025, 3, 31);
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow entry = book.journal[i];
    // The validator builds the entry from its texts alone. Equality with the stored row below
    // shows every stored field, derived ones included, is exactly what entry input would make.
    const EntryCheck check = ValidateJournalEntry(book.accounts, TextsOf(entry));
    ASSERT_TRUE(check.ok()) << "row " << i + 1 << ": " << ::testing::PrintToString(check.messages);
    EXPECT_EQ(*check.entry, entry) << "row " << i + 1;
    const Date date = *ParseStoredDate(entry.date);
    EXPECT_TRUE(date >= first && date <= last) << entry.date;
    if (i > 0) {
      // Keys must not decrease; equal keys in a row are allowed.
      EXPECT_LE(book.journal[i - 1].orderKey, entry.orderKey) << "row " << i + 1;
    }
  }
}

TEST(SampleBook, RegeneratedSampleEqualsTheCommittedFile) {
  const std::string committed = ReadBytes(TALLIMO_SAMPLE_BOOK);
  // An empty read means the committed file is missing, so the test stops here rather than
  // comparing against nothing.
  ASSERT_FALSE(committed.empty()) << "missing " << TALLIMO_SAMPLE_BOOK << "; run make-sample-book";
  ScratchDir dir;
  const SaveOutcome outcome = WriteBookFile(MakeSampleBook(), dir.File("sample.tlmo"));
  ASSERT_EQ(outcome.result, SaveResult::Saved) << outcome.reason;
  // Compared with == inside EXPECT_TRUE so a failure prints only the message, not both whole
  // files.
  EXPECT_TRUE(ReadBytes(dir.File("sample.tlmo")) == committed)
      << "examples/sample.tlmo differs from what MakeSampleBook makes; regenerate it with make-sample-book";
}

TEST(SampleBook, IsASmallCompanysYear) {
  const Book book = MakeSampleBook();
  EXPECT_EQ(book.info.companyName, "株式会社サンプル商事");
  EXPECT_GE(book.accounts.size(), 25U);
  EXPECT_LE(book.accounts.size(), 40U);
  EXPECT_GE(book.journal.size(), 200U);
  EXPECT_LE(book.journal.size(), 800U);

  std::set<std::string> classes;
  std::set<int> months;
  Money assets = 0, claims = 0;
  for (std::size_t i = 0; i < book.accounts.size(); ++i) {
    const AccountRecord& account = book.accounts[i];
    EXPECT_TRUE(IsClassPath(account)) << account.name;
    // Each account's number is its index in the chart, starting at 0.
    EXPECT_EQ(account.number, static_cast<std::int16_t>(i));
    EXPECT_EQ(account.code.size(), 3U) << account.name;
    // The size check above makes this string comparison act like a numeric range check; codes must
    // also rise strictly from one account to the next.
    EXPECT_TRUE(account.code >= "100" && account.code <= "899") << account.code;
    if (i > 0) {
      EXPECT_LT(book.accounts[i - 1].code, account.code);
    }
    // Only balance-sheet classes may carry an opening balance.
    if (!IsBalanceSheetClass(account.class1)) {
      EXPECT_EQ(account.openingBalance, 0) << account.name;
    }
    if (account.class1 == kAssets) assets += account.openingBalance;
    if (account.class1 == kLiabilities || account.class1 == kCapital) claims += account.openingBalance;
    classes.insert(account.class1);
  }
  // The opening balances balance: assets equal liabilities plus capital.
  EXPECT_EQ(assets, claims);
  EXPECT_EQ(classes, (std::set<std::string>{"資産", "負債", "資本", "収益", "費用"}));

  // Twelve distinct months means every month of the year has at least one entry.
  for (std::size_t i = 0; i < book.journal.size(); ++i) months.insert(ParseStoredDate(book.journal[i].date)->Month());
  EXPECT_EQ(months.size(), 12U);
  ExpectEntriesMadeByTheEntryPath(book);
}

TEST(LargeBook, RowsAreWhatTheEntryPathMakesAndTheSeedDecides) {
  // 60 accounts and 3000 entries from seed 7. Rerunning with the same seed must give the same
  // journal, and seed 8 a different one.
  const Book book = MakeLargeBook(60, 3000, 7);
  ASSERT_EQ(book.accounts.size(), 60U);
  ASSERT_EQ(book.journal.size(), 3000U);
  for (const AccountRecord& account : book.accounts) EXPECT_TRUE(IsClassPath(account)) << account.name;
  ExpectEntriesMadeByTheEntryPath(book);

  EXPECT_TRUE(MakeLargeBook(60, 3000, 7).journal == book.journal);
  EXPECT_FALSE(MakeLargeBook(60, 3000, 8).journal == book.journal);
}

TEST(LargeBook, LargestChartFitsTheFile) {
  // A 990-account chart is written to bytes and read back; the accounts and the journal must come
  // out equal.
  const Book book = MakeLargeBook(990, 2000, 1);
  std::string bytes;
  const SaveOutcome outcome = WriteBookBytes(book, bytes);
  ASSERT_EQ(outcome.result, SaveResult::Saved) << outcome.reason;
  Book reopened;
  ASSERT_TRUE(ReadBookBytes(bytes, reopened).ok);
  EXPECT_EQ(reopened.accounts, book.accounts);
  EXPECT_TRUE(reopened.journal == book.journal);
}

}  // namespace
}  // namespace tallimo
