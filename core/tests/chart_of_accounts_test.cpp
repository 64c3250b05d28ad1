/*
 * Checks the chart-of-accounts editor's row list, which stays apart from the book until it is
 * committed. Rows come from LoadAccountRows or AddAccountRow. CheckNewAccount, CheckAccountChange
 * and CheckAccountDeletion return an optional refusal message and are asked before AddAccountRow
 * or ApplyAccountChange act. ApplyAccountChange also records the old and new names in a RenameLog.
 * CommitAccountRows then rebuilds the book's accounts in list order and carries the logged renames
 * and new numbers into the journal. The opening-balance agreement sum and its question are checked
 * on the same rows.
 */
#include "core/chart_of_accounts.h"

#include <gtest/gtest.h>

#include "core/journal_entry.h"

namespace tallimo {
namespace {

// Builds an AccountInput in the dialog's field order: code, name, class levels 1 to 3, then the
// balance text as typed.
AccountInput Input(std::string code, std::string name, std::string c1, std::string c2, std::string c3,
                   std::string balance) {
  return {code, name, c1, c2, c3, balance};
}

// Lists the row codes in stored order, so one comparison checks the whole sort.
std::vector<std::string> Codes(const std::vector<AccountRow>& rows) {
  std::vector<std::string> codes;
  for (const auto& r : rows) codes.push_back(r.code);
  return codes;
}

// Rows are sorted by code as text, not as numbers: "010" < "10" < "100" < "20". The second row
// added, "100", ends third and carries number 2, one past the single existing number 1.
TEST(AccountRowsTest, AddKeepsCodeTextOrderAndNumbersFromTheLargest) {
  std::vector<AccountRow> rows;
  EXPECT_EQ(AddAccountRow(rows, Input("20", "売掛金", "資産", "流動資産", "", "0")), 0u);
  EXPECT_EQ(rows[0].number, 1);  // first row of an empty list
  AddAccountRow(rows, Input("100", "現金", "資産", "流動資産", "", "1,000"));
  AddAccountRow(rows, Input("010", "預金", "資産", "流動資産", "", "0"));
  AddAccountRow(rows, Input("10", "手形", "資産", "流動資産", "", "0"));
  EXPECT_EQ(Codes(rows), (std::vector<std::string>{"010", "10", "100", "20"}));
  EXPECT_EQ(rows[2].number, 2);
  EXPECT_EQ(rows[2].balanceText, "1,000");  // as typed
}

TEST(AccountRowsTest, AddRefusalsInTheirOrder) {
  std::vector<AccountRow> rows;
  AddAccountRow(rows, Input("100", "現金", "資産", "流動資産", "", "0"));
  struct Case {
    const char* name;
    AccountInput input;
    std::optional<std::string> message;
  };
  // Each case is checked on its own against the one-row list holding 100 現金; accepted cases are
  // not added, so they cannot collide with later ones. Codes compare as exact text, so 0100 does
  // not clash with 100, and the name 別名 is free.
  const Case cases[] = {
      {"accepted without class 3", Input("101", "小口現金", "資産", "流動資産", "", "0"), std::nullopt},
      {"empty class 2", Input("101", "小口現金", "資産", "", "", "0"), msg::kMissingInput},
      {"empty balance", Input("101", "小口現金", "資産", "流動資産", "", ""), msg::kMissingInput},
      {"class 3 required under 固定資産", Input("150", "建物", "資産", "固定資産", "", "0"), msg::kMissingInput},
      {"class 3 given under 固定資産", Input("150", "建物", "資産", "固定資産", "有形固定資産", "0"), std::nullopt},
      {"letters in code", Input("A10", "小口現金", "資産", "流動資産", "", "0"), msg::kAddNotNumeric},
      {"letters in balance", Input("101", "小口現金", "資産", "流動資産", "", "1万"), msg::kAddNotNumeric},
      // Issue 12: a balance too large for the program was refused as not half-width.
      {"balance too large", Input("101", "小口現金", "資産", "流動資産", "", "1,000,000,000,000,000"),
       msg::kAmountTooLarge},
      {"same name other code", Input("102", "現金", "資産", "流動資産", "", "0"), msg::kAddDuplicate},
      {"same code other name", Input("100", "別名", "資産", "流動資産", "", "0"), msg::kAddDuplicate},
      {"010 differs from 10", Input("0100", "別名", "資産", "流動資産", "", "0"), std::nullopt},
  };
  // The case name is streamed so that a failing expectation says which case failed.
  for (const Case& c : cases) EXPECT_EQ(CheckNewAccount(rows, c.input), c.message) << c.name;
}

// Issue 11: "普通預金 " was accepted beside "普通預金", and so was a name the book file stores
// as the same bytes; after a save and reopen the chart held the same name twice.
TEST(AccountRowsTest, NamesAreComparedAsTheBookWillReadThemBack) {
  std::vector<AccountRow> rows;
  AddAccountRow(rows, Input("110", "普通預金", "資産", "流動資産", "", "0"));
  AddAccountRow(rows, Input("120", "期日〜", "資産", "流動資産", "", "0"));  // U+301C
  // change: the same input given to the change dialog of the other of the two rows.
  struct Case {
    const char* name;
    AccountInput input;
    std::optional<std::string> add, change;
    // The row whose change dialog gets the input is the one not holding the clashing name, so the
    // clash is with a different row and is not excused as the row's own. For the wave-dash case
    // that is row 0, because 期日〜 with code 120 sorts to index 1.
    std::size_t other;
  };
  const Case cases[] = {
      {"trailing half-width blank", Input("111", "普通預金 ", "資産", "流動資産", "", "0"), msg::kAddDuplicate,
       msg::kChangeDuplicate, 1},
      {"leading half-width blank", Input("112", " 普通預金", "資産", "流動資産", "", "0"), msg::kAddDuplicate,
       msg::kChangeDuplicate, 1},
      {"blank around the code", Input(" 110 ", "当座預金", "資産", "流動資産", "", "0"), msg::kAddDuplicate,
       msg::kChangeDuplicate, 1},
      {"wave dash stored as the full-width tilde", Input("121", "期日～", "資産", "流動資産", "", "0"),  // U+FF5E
       msg::kAddDuplicate, msg::kChangeDuplicate, 0},
      {"only blanks is no name", Input("113", "   ", "資産", "流動資産", "", "0"), msg::kMissingInput,
       msg::kMissingInput, 1},
      {"a full-width blank is part of the name", Input("114", "普通預金　", "資産", "流動資産", "", "0"), std::nullopt,
       std::nullopt, 1},
  };
  // The same input is tried as a new account and as a change, so both checks must trim and compare
  // names alike.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckNewAccount(rows, c.input), c.add) << c.name;
    EXPECT_EQ(CheckAccountChange(rows, c.other, c.input), c.change) << c.name;
  }
  // What is stored carries no blanks, so a reopened book reads the same name back.
  const std::size_t at = AddAccountRow(rows, Input(" 130 ", " 定期預金 ", "資産", "流動資産", "", "0"));
  EXPECT_EQ(rows[at].name, "定期預金");
  EXPECT_EQ(rows[at].code, "130");
  RenameLog log;
  // ApplyAccountChange returns the row's index after resorting. The log keeps the trimmed name, so
  // the journal is renamed to exactly what the chart holds.
  const std::size_t moved = ApplyAccountChange(rows, at, Input("130", "定期預金2 ", "資産", "流動資産", "", "0"), log);
  EXPECT_EQ(rows[moved].name, "定期預金2");
  EXPECT_EQ(log.back().newName, "定期預金2");
}

// Issue 11: the 991st account was accepted by the editor and only the save then failed.
TEST(AccountRowsTest, The991stAccountIsRefusedWithTheLimitMessage) {
  // 989 rows plus the next one make 990, the largest count accepted here. Codes 1000 to 1988 and
  // names 科目0 to 科目988 keep every row distinct.
  std::vector<AccountRow> rows;
  for (int i = 0; i < 989; ++i)
    AddAccountRow(rows, Input(std::to_string(1000 + i), "科目" + std::to_string(i), "資産", "流動資産", "", "0"));
  const AccountInput the990th = Input("5000", "最後の科目", "資産", "流動資産", "", "0");
  EXPECT_EQ(CheckNewAccount(rows, the990th), std::nullopt);
  AddAccountRow(rows, the990th);
  // The 991st account is refused by CheckNewAccount itself, before anything is added.
  EXPECT_EQ(CheckNewAccount(rows, Input("5001", "余分な科目", "資産", "流動資産", "", "0")), msg::kTooManyAccounts);
}

TEST(AccountRowsTest, ChangeExcludesItsOwnRowAndLogsTheRename) {
  // Records hold name, class levels 1 to 3, code, opening balance and number. The stored
  // 10,000,000 reads back as "1,000", so the scale is 10,000 units per yen.
  AccountTable table{{"現金", "資産", "流動資産", "", "100", 10000000, 0}, {"売上", "収益", "売上高", "", "500", 0, 1}};
  std::vector<AccountRow> rows = LoadAccountRows(table);
  ASSERT_EQ(rows[0].balanceText, "1,000");
  // Row 0 is left out of its own duplicate check, so keeping code 100 and name 現金 passes, while
  // taking 売上's name or its code 500 is refused.
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("100", "現金", "資産", "流動資産", "", "2,000")), std::nullopt);
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("100", "売上", "資産", "流動資産", "", "0")), msg::kChangeDuplicate);
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("500", "現金", "資産", "流動資産", "", "0")), msg::kChangeDuplicate);
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("A10", "現金", "資産", "流動資産", "", "0")), msg::kChangeNotNumeric);
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("100", "現金", "資産", "流動資産", "", "x")), msg::kChangeNotNumeric);
  // 922,337,203,685,478 is one above the 922,337,203,685,477 that the agreement test stores, and
  // it is refused as too large, not as non-numeric.
  EXPECT_EQ(CheckAccountChange(rows, 0, Input("100", "現金", "資産", "流動資産", "", "922337203685478")),
            msg::kAmountTooLarge);

  RenameLog log;
  // Code 900 sorts after 500, so the row moves from index 0 to index 1 and keeps its number 0; the
  // commit test shows numbers being reassigned.
  const std::size_t at = ApplyAccountChange(rows, 0, Input("900", "小口現金", "資産", "流動資産", "", "2,000"), log);
  EXPECT_EQ(at, 1u);  // moved to its code's place
  EXPECT_EQ(rows[1].number, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].oldName, "現金");
  EXPECT_EQ(log[0].newName, "小口現金");
}

// Builds a three-account book whose journal holds a 現金/売上 entry and a 売上/現金 entry of 1,000 each;
// 資本金 stays unused for the deletion test.
Book BookWithJournal() {
  Book book;
  book.accounts = {{"現金", "資産", "流動資産", "", "100", 0, 0},
                   {"売上", "収益", "売上高", "", "500", 0, 1},
                   {"資本金", "資本", "資本金", "", "300", 0, 2}};
  for (auto [debit, credit] : {std::pair{"現金", "売上"}, std::pair{"売上", "現金"}}) {
    EntryTexts t{"2004/4/1", debit, "1,000", credit, "1,000", "x"};
    InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, t));
  }
  return book;
}

TEST(AccountRowsTest, DeleteIsRefusedForAccountsTheJournalUses) {
  const Book book = BookWithJournal();
  const std::vector<AccountRow> rows = LoadAccountRows(book.accounts);
  // The refusal message names the account.
  EXPECT_EQ(CheckAccountDeletion(book.journal, rows[0]), "現金は仕訳で使用されているので削除できません");
  ASSERT_EQ(rows[1].name, "資本金");  // listed by code: 100, 300, 500
  EXPECT_EQ(CheckAccountDeletion(book.journal, rows[1]), std::nullopt);
  // The journal is searched by account number, so a row renamed in the editor is still refused
  // while entries use it.
  AccountRow renamedButNumbered = rows[2];
  renamedButNumbered.name = "別名";  // still found by its number
  EXPECT_TRUE(CheckAccountDeletion(book.journal, renamedButNumbered).has_value());
}

TEST(AgreementTest, AsksWithTheSizeOfTheDifference) {
  std::vector<AccountRow> rows{{"1", "a", "資産", "流動資産", "", "1,000,000", 0},
                               {"2", "b", "資本", "資本金", "", "800,000", 1},
                               {"3", "c", "収益", "売上高", "", "0", 2}};
  // Assets of 1,000,000 against capital of 800,000 give +200,000 yen in money units; the revenue
  // row adds nothing. A positive difference asks about a larger debit side, a negative one about a
  // larger credit side, and zero asks nothing.
  const Money sum = OpeningBalanceAgreementSum(rows).difference;
  EXPECT_EQ(sum, 200000 * kMoneyScale);
  EXPECT_EQ(AgreementQuestion(sum),
            "借方（資産）が貸方（負債・資本）より200,000円多く貸借が一致していませんが、更新しますか？\r\n"
            "（新規作成時は前期利益が反映されていないので繰越利益等を確認してください。）");
  EXPECT_EQ(AgreementQuestion(-sum),
            "貸方（負債・資本）が借方（資産）より200,000円多く貸借が一致していませんが、更新しますか？\r\n"
            " （新規作成時は前期利益が反映されていないので繰越利益等を確認してください。）");
  EXPECT_EQ(AgreementQuestion(0), std::nullopt);
}

// Issue 12: the agreement sum wrapped round (undefined behaviour) on balances near the limit.
TEST(AgreementTest, ASumOutsideTheMoneyRangeNamesTheAccountWhereItLeftIt) {
  std::vector<AccountRow> rows{{"1", "a", "資産", "流動資産", "", "922,337,203,685,477", 0},
                               {"2", "b", "費用", "売上原価", "", "922,337,203,685,477", 1},
                               {"3", "c", "資本", "資本金", "", "922,337,203,685,477", 2}};
  // Asset a and expense b add on the same side; twice 922,337,203,685,477 yen leaves the money
  // range at b, so b's name is reported.
  EXPECT_EQ(OpeningBalanceAgreementSum(rows).outOfRangeAt, "b");
  rows[1].class1 = "負債";
  // With b as a liability the sum is 922,337,203,685,477 − 922,337,203,685,477 −
  // 922,337,203,685,477 = −922,337,203,685,477 yen, which is in range, so no account is named.
  const AgreementSum balanced = OpeningBalanceAgreementSum(rows);
  EXPECT_EQ(balanced.outOfRangeAt, "");
  EXPECT_EQ(balanced.difference, -922337203685477 * kMoneyScale);
}

TEST(CommitTest, RebuildsInListOrderAndCarriesRenamesIntoTheJournal) {
  Book book = BookWithJournal();
  std::vector<AccountRow> rows = LoadAccountRows(book.accounts);
  RenameLog log;
  // 現金 -> 小口現金 -> 手元現金, and its code moves it last.
  ApplyAccountChange(rows, 0, Input("100", "小口現金", "資産", "流動資産", "", "0"), log);
  ApplyAccountChange(rows, 0, Input("900", "手元現金", "資産", "流動資産", "", "1,234.5"), log);
  // Code 050 sorts first, so every earlier row moves down one place when committed.
  AddAccountRow(rows, Input("050", "普通預金", "資産", "流動資産", "", "0"));
  CommitAccountRows(book, rows, log);

  // The final order by code is 050 普通預金, 300 資本金, 500 売上, 900 手元現金, numbered 0 to 3. "1,234.5" is
  // stored as 12,345,000 at 10,000 units per yen.
  ASSERT_EQ(book.accounts.size(), 4u);
  EXPECT_EQ(book.accounts[0].name, "普通預金");
  EXPECT_EQ(book.accounts[3].name, "手元現金");
  EXPECT_EQ(book.accounts[3].openingBalance, 12345000);
  for (std::size_t i = 0; i < book.accounts.size(); ++i) EXPECT_EQ(book.accounts[i].number, static_cast<int>(i));
  EXPECT_EQ(book.journal[0].debitAccount, "手元現金");
  EXPECT_EQ(book.journal[0].debitNo, 3);
  EXPECT_EQ(book.journal[0].creditNo, 2);  // 売上 moved from 1 to 2
  EXPECT_EQ(book.journal[1].creditAccount, "手元現金");
}

TEST(CommitTest, AnEmptyListLeavesOneEmptyRecord) {
  Book book = BookWithJournal();
  // With no rows, one default record remains and the journal's account numbers become -1.
  CommitAccountRows(book, {}, {});
  ASSERT_EQ(book.accounts.size(), 1u);
  EXPECT_EQ(book.accounts[0], AccountRecord{});
  EXPECT_EQ(book.journal[0].debitNo, -1);
}

}  // namespace
}  // namespace tallimo
