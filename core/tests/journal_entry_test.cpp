/*
 * Tests for checking, placing and deleting journal entries and for looking up accounts by name.
 * ValidateJournalEntry turns the six entry texts into an EntryCheck that holds ordered messages
 * and, when the check passes, an entry with an order key. InsertJournalEntry stores a passed check
 * at the row its key selects, or replaces an existing row, and leaves the book untouched when the
 * check failed. The account lookups must agree with each other: AccountNameIndex gives the same
 * answers as the linear FindAccountIndex scan.
 */
#include "core/journal_entry.h"

#include <gtest/gtest.h>

namespace tallimo {
namespace {

// Four accounts in a fixed order. Their positions become debitNo and creditNo, and the fifth field
// is the code that follows the date in an order key.
AccountTable Chart() {
  AccountTable t;
  t.push_back({"現金", "資産", "流動資産", "", "101", 0, 0});
  t.push_back({"売上", "収益", "売上高", "", "520", 0, 1});
  t.push_back({"仕入", "費用", "売上原価", "", "1", 0, 2});
  t.push_back({"現金", "資産", "流動資産", "", "999", 0, 3});  // duplicate name: first wins
  return t;
}

// Arguments follow the entry form's order: date, debit account and amount, credit account and
// amount, then description.
EntryTexts Entry(std::string date, std::string debit, std::string debitAmount, std::string credit,
                 std::string creditAmount, std::string description) {
  return {date, debit, debitAmount, credit, creditAmount, description};
}

// An empty messages list means the check must pass; otherwise the messages must match exactly, in
// this order.
struct ValidationCase {
  const char* name;
  EntryTexts texts;
  std::vector<std::string> messages;
};

// Messages always come in the same order: missing field, date, debit account, credit account, not
// half-width, too large, amounts differ. The cases show that one bad field can add more than one
// message.
TEST(ValidateJournalEntryTest, CollectsEveryMessageInOrder) {
  const AccountTable chart = Chart();
  const ValidationCase cases[] = {
      {"valid", Entry("2004/1/5", "現金", "1,000", "売上", "1,000", "売上計上"), {}},
      {"zero and negative pass", Entry("2004/1/5", "現金", "-5", "売上", "-5", "x"), {}},
      {"empty description alone",
       Entry("2004/1/5", "現金", "1,000", "売上", "1,000", ""),
       {"すべての項目を入力してください。"}},
      {"bad date", Entry("2004/2/30", "現金", "1", "売上", "1", "x"), {"正しい日付が入力されていません。"}},
      {"empty debit gives two messages",
       Entry("2004/1/5", "", "1", "売上", "1", "x"),
       {"すべての項目を入力してください。", "「」は勘定科目のリストにありません。"}},
      {"trailing blank is not found",
       Entry("2004/1/5", "現金 ", "1", "売上", "1", "x"),
       {"「現金 」は勘定科目のリストにありません。"}},
      {"unknown credit",
       Entry("2004/1/5", "現金", "1", "雑収入", "1", "x"),
       {"「雑収入」は勘定科目のリストにありません。"}},
      {"not half-width",
       Entry("2004/1/5", "現金", "１０", "売上", "１０", "x"),
       {"金額は半角数字で入力してください。"}},
      // Issue 12: an amount too large for the program was refused as not half-width.
      {"too large has its own message",
       Entry("2004/1/5", "現金", "1,000,000,000,000,000", "売上", "1,000,000,000,000,000", "x"),
       {"金額が大きすぎます。"}},
      {"too large on one side only",
       Entry("2004/1/5", "現金", "922337203685478", "売上", "922337203685477", "x"),
       {"金額が大きすぎます。", "貸借の金額が異なります。"}},
      {"too large and not a number",
       Entry("2004/1/5", "現金", "99999999999999999999", "売上", "1a", "x"),
       {"金額は半角数字で入力してください。", "金額が大きすぎます。", "貸借の金額が異なります。"}},
      {"largest amount passes",
       Entry("2004/1/5", "現金", "922,337,203,685,477", "売上", "922,337,203,685,477", "x"),
       {}},
      {"texts compared, not values",
       Entry("2004/1/5", "現金", "1,000", "売上", "1000", "x"),
       {"貸借の金額が異なります。"}},
      {"everything wrong",
       Entry("", "", "", "他", "a", ""),
       {"すべての項目を入力してください。", "正しい日付が入力されていません。", "「」は勘定科目のリストにありません。",
        "「他」は勘定科目のリストにありません。", "金額は半角数字で入力してください。", "貸借の金額が異なります。"}},
  };
  // ok() is checked on its own, so a pass must mean no messages and a failure must mean at least
  // one.
  for (const ValidationCase& c : cases) {
    const EntryCheck check = ValidateJournalEntry(chart, c.texts);
    EXPECT_EQ(check.messages, c.messages) << c.name;
    EXPECT_EQ(check.ok(), c.messages.empty()) << c.name;
  }
}

// ResetAccountTable gives an empty book a single record whose name is empty. An empty account name
// therefore finds index 0, and only the missing-field message is left.
TEST(ValidateJournalEntryTest, EmptyNameMatchesTheEmptyRecordOfABookWithoutAccounts) {
  AccountTable empty;
  ResetAccountTable(empty);
  const EntryCheck check = ValidateJournalEntry(empty, Entry("2004/1/5", "", "1", "", "1", "x"));
  EXPECT_EQ(check.messages, std::vector<std::string>{"すべての項目を入力してください。"});
}

// Each key is the normalized date followed by the debit account's code. For 2004/1/5 with 仕入 (code
// "1") the key is "200401051", and with 現金 (code "101") it is "20040105101".
TEST(InsertJournalEntryTest, PlacesRowsByKeyAndKeepsEqualKeysInArrivalOrder) {
  Book book;
  book.accounts = Chart();
  // The lambda also checks that InsertionIndex predicts the row that InsertJournalEntry later
  // reports.
  auto add = [&](EntryTexts t) {
    const EntryCheck check = ValidateJournalEntry(book.accounts, t);
    // The journal answers beforehand where the row goes, and puts it exactly there.
    const std::size_t expected = book.journal.InsertionIndex(check.entry->orderKey);
    const InsertResult result = InsertJournalEntry(book, 0, check);
    EXPECT_EQ(result.index, expected) << t.description;
    return result;
  };
  ASSERT_TRUE(add(Entry("2004/1/5", "売上", "1", "現金", "1", "code 520")).stored);
  ASSERT_TRUE(add(Entry("2004/1/5", "現金", "1", "売上", "1", "code 101 first")).stored);
  ASSERT_TRUE(add(Entry("2004/1/5", "仕入", "1", "現金", "1", "code 1")).stored);
  // An earlier day goes to the front even though it arrives fourth, because its key starts with
  // 20040104.
  ASSERT_TRUE(add(Entry("2004/1/4", "売上", "1", "現金", "1", "earlier day")).stored);
  ASSERT_TRUE(add(Entry("2004/1/5", "現金", "1", "売上", "1", "code 101 second")).stored);

  std::vector<std::string> order;
  for (std::size_t i = 0; i < book.journal.size(); ++i) order.emplace_back(book.journal[i].description);
  // The keys are compared as strings: "200401051" sorts before "20040105101" because it is a
  // prefix that ends first. The two code-101 rows share a key and stay in the order they arrived.
  EXPECT_EQ(order,
            (std::vector<std::string>{"earlier day", "code 1", "code 101 first", "code 101 second", "code 520"}));
  EXPECT_EQ(book.journal[1].orderKey, "200401051");
  EXPECT_EQ(book.journal[2].orderKey, "20040105101");
  // The stored date is zero-padded, whatever form was typed.
  EXPECT_EQ(book.journal[2].date, "2004/01/05");
  // The account numbers are positions in the chart: 現金 is 0 and 売上 is 1.
  EXPECT_EQ(book.journal[2].debitNo, 0);
  EXPECT_EQ(book.journal[2].creditNo, 1);
  EXPECT_EQ(book.journal[2].Column(8), "0");
}

// The debit amount "1,000" and credit amount "1000" differ as texts, so the check fails and no row
// is added.
TEST(InsertJournalEntryTest, AFailedCheckChangesNothing) {
  Book book;
  book.accounts = Chart();
  const EntryTexts t = Entry("2004/1/5", "現金", "1,000", "売上", "1000", "x");
  const InsertResult r = InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, t));
  EXPECT_FALSE(r.stored);
  EXPECT_TRUE(book.journal.empty());
}

// A second argument of 0 adds a new row. A nonzero value names the 1-based row to replace, while
// result.index is 0-based.
TEST(InsertJournalEntryTest, ReplacingMovesTheRowToItsNewPosition) {
  Book book;
  book.accounts = Chart();
  for (auto date : {"2004/1/1", "2004/1/2", "2004/1/3"}) {
    const EntryTexts t = Entry(date, "現金", "1", "売上", "1", date);
    InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, t));
  }
  const EntryTexts moved = Entry("2004/1/9", "現金", "1", "売上", "1", "moved");
  // This replaces row 1 (2004/1/1) with a 2004/1/9 entry. The new entry sorts after the other two,
  // so it lands at index 2, which is At(3).
  const InsertResult r = InsertJournalEntry(book, 1, ValidateJournalEntry(book.accounts, moved));
  ASSERT_TRUE(r.stored);
  EXPECT_EQ(r.index, 2u);
  ASSERT_EQ(book.journal.size(), 3u);
  EXPECT_EQ(book.journal.At(1).description, "2004/1/2");
  EXPECT_EQ(book.journal.At(3).description, "moved");

  // DeleteJournalEntry takes the same 1-based position. Deleting row 2 removes 2004/1/3, and the
  // moved row becomes At(2).
  EXPECT_TRUE(DeleteJournalEntry(book, 2));
  ASSERT_EQ(book.journal.size(), 2u);
  EXPECT_EQ(book.journal.At(2).description, "moved");
  // A position past the end deletes nothing and returns false.
  EXPECT_FALSE(DeleteJournalEntry(book, 9));
}

// Stepping crosses month ends, including 2004's leap day, and pads the result. Text that is not a
// date comes back unchanged.
TEST(StepDateTextTest, StepsDatesAndLeavesOtherText) {
  EXPECT_EQ(StepDateText("2004/1/31", 1), "2004/02/01");
  EXPECT_EQ(StepDateText("2004/03/01", -1), "2004/02/29");
  EXPECT_EQ(StepDateText("abc", 1), "abc");
  EXPECT_EQ(StepDateText("", -1), "");
  // The test expects stepping back from 1900/01/01 to leave the text as it was.
  EXPECT_EQ(StepDateText("1900/01/01", -1), "1900/01/01");
}

// Matching is exact, so a trailing blank finds nothing. The duplicate 現金 at index 3 is never
// returned.
TEST(FindAccountIndexTest, FirstExactMatchWins) {
  const AccountTable chart = Chart();
  EXPECT_EQ(FindAccountIndex(chart, "現金"), 0);
  EXPECT_EQ(FindAccountIndex(chart, "仕入"), 2);
  EXPECT_EQ(FindAccountIndex(chart, "仕入 "), -1);
  EXPECT_EQ(FindAccountIndex(chart, ""), -1);
  AccountNameIndex index(chart);
  EXPECT_EQ(index.Find("現金"), 0);
  EXPECT_EQ(index.Find("なし"), -1);
  AccountTable empty;
  ResetAccountTable(empty);
  // On a reset table the empty name finds the empty record at 0, unlike the chart above, where it
  // gives -1.
  EXPECT_EQ(FindAccountIndex(empty, ""), 0);
}

// The index stands in for FindAccountIndex on every lookup of a large journal: a full chart of
// names that share long beginnings, differ only in their last byte or length, repeat, or are
// empty must give the same answer as the linear scan, for names present and absent.
TEST(FindAccountIndexTest, TheIndexAnswersAsTheScanOnAFullChart) {
  AccountTable chart;
  std::vector<std::string> asked;
  for (int i = 0; i < 990; ++i) {
    AccountRecord a;
    switch (i % 5) {
      case 0:
        a.name = "売掛金" + std::to_string(i);
        break;  // shares a 9-byte start
      case 1:
        // Empty names occur too: when i is 41, i % 5 is 1 and i % 41 is 0.
        a.name = std::string(static_cast<std::size_t>(i % 41), 'x');
        break;  // lengths 0..40, repeats
      case 2:
        a.name = "長い名前の勘定科目その" + std::to_string(i);
        break;  // differs after 24 bytes
      case 3:
        a.name = "科目" + std::to_string(i / 10);
        break;  // each name twice
      default:
        a.name = std::string("\0\0\0", 3) + std::to_string(i);
        break;  // zero bytes inside
    }
    a.number = static_cast<std::int16_t>(i);
    chart.push_back(a);
    // Each name is asked three ways: as it is, with a trailing blank, and cut in half. Halves can
    // split a multibyte character or equal another short name.
    asked.push_back(a.name);
    asked.push_back(a.name + " ");
    asked.push_back(a.name.substr(0, a.name.size() / 2));
  }
  asked.push_back("");
  asked.push_back("なし");
  const AccountNameIndex index(chart);
  std::size_t wrong = 0;
  for (const std::string& name : asked) {
    if (index.Find(name) != FindAccountIndex(chart, name)) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  // chart[13] is "科目1", which chart[18] repeats. The index must return 13, the first match, as the
  // scan does.
  EXPECT_EQ(index.Find(chart[13].name), FindAccountIndex(chart, chart[13].name));
  // An index built from an empty table finds nothing.
  EXPECT_EQ(AccountNameIndex(AccountTable{}).Find("現金"), -1);
}

}  // namespace
}  // namespace tallimo
