// The chart-of-accounts editor's working copy: rows sorted by code text, the checks of
// adding, changing and deleting, the opening-balance agreement test and the commit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/messages.h"

namespace tallimo {

struct AccountRow {
  std::string code;         // コード
  std::string name;         // 勘定科目名
  std::string class1;       // 所属1
  std::string class2;       // 所属2
  std::string class3;       // 所属３
  std::string balanceText;  // 残高, as typed or as loaded ("#,##0")
  std::int16_t number = 0;  // No.: the account number within one editing run
  friend bool operator==(const AccountRow&, const AccountRow&) = default;
};

// One accepted change of the change dialog; the commit reads number and newName.
struct RenameEntry {
  std::int16_t number = 0;
  std::string oldName;
  std::int16_t numberAgain = 0;
  std::string newName;
};
using RenameLog = std::vector<RenameEntry>;

// What the add and change dialogs collect.
struct AccountInput {
  std::string code;
  std::string name;
  std::string class1;
  std::string class2;
  std::string class3;
  std::string balanceText;
};

// Rows for every record whose name and code are both non-empty, in table order,
// balances formatted "#,##0", numbers = the records' numbers.
std::vector<AccountRow> LoadAccountRows(const AccountTable& table);

// Inserts at the row's sorted place (ascending code text, after equal codes); returns its index.
std::size_t InsertAccountRowSorted(std::vector<AccountRow>& rows, AccountRow row);

// Codes and names lose leading and trailing half-width blanks, as the book file would lose the
// trailing ones: what the editor stores is what a reopened book reads back.
AccountInput TrimmedAccountInput(const AccountInput& input);
// Names the book file would store as the same bytes (〜 U+301C and ～ U+FF5E, say) count as one.
bool SameStoredName(const std::string& a, const std::string& b);

// nullopt when the new account may be added, else the message to show. The 991st account is
// refused with the book's limit message. Input is compared after TrimmedAccountInput.
std::optional<std::string> CheckNewAccount(const std::vector<AccountRow>& rows, const AccountInput& input);
// Adds the (trimmed) row with number = largest number + 1 (1 for an empty list); returns its index.
std::size_t AddAccountRow(std::vector<AccountRow>& rows, const AccountInput& input);

// For the change dialog on the row at index (0-based).
std::optional<std::string> CheckAccountChange(const std::vector<AccountRow>& rows, std::size_t index,
                                              const AccountInput& input);
// Logs the rename, writes the row back and moves it to its sorted place; returns its new index.
std::size_t ApplyAccountChange(std::vector<AccountRow>& rows, std::size_t index, const AccountInput& input,
                               RenameLog& log);

// nullopt when no journal entry uses the row (by name or by number), else the refusal.
std::optional<std::string> CheckAccountDeletion(const JournalList& journal, const AccountRow& row);

struct AgreementSum {
  Money difference = 0;      // debit side minus credit side
  std::string outOfRangeAt;  // not empty: the sum left the money range at this account's row
};
// Sum of SignedAmount(Side::Debit, class1, balance) over the rows: debit side minus credit side.
AgreementSum OpeningBalanceAgreementSum(const std::vector<AccountRow>& rows);
// The question asked before committing when the sum is not 0.
std::optional<std::string> AgreementQuestion(Money sum);

// Rebuilds the table from the rows in order, applies the rename log with the journal's old
// numbers, renumbers the journal. The caller refills its account lists and sets "Henkou".
void CommitAccountRows(Book& book, const std::vector<AccountRow>& rows, const RenameLog& log);

}  // namespace tallimo
