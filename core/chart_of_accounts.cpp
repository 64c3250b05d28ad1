/*
 * Keeps the account editor's working list sorted by code text and guards each edit. Each Check
 * function returns a message or nullopt; AddAccountRow and ApplyAccountChange do not check again.
 * A change records the row's number and new name in a rename log. CommitAccountRows rebuilds the
 * book's table from the rows, renames journal accounts through that log by number, and then
 * recomputes account numbers.
 */
#include "core/chart_of_accounts.h"

#include <algorithm>

#include "core/checked_money.h"
#include "core/classification.h"
#include "core/cp932.h"
#include "core/messages.h"
#include "core/money.h"

namespace tallimo {
namespace {

// Callers pass trimmed input, so a code or name of blanks alone counts as missing.
bool MissingInput(const AccountInput& in) {
  if (in.balanceText.empty() || in.code.empty() || in.name.empty() || in.class1.empty() || in.class2.empty())
    return true;
  // An account under a class-2 row that has class-3 rows would be listed nowhere on the
  // balance sheet without its class 3, so the class 3 is required there.
  return in.class3.empty() && HasClass3Rows(in.class1, in.class2);
}

// Only half-width spaces are removed, from both ends; an all-blank text becomes empty, for example
// "  売上 " becomes "売上".
std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Trims again, so a row built from raw dialog input holds exactly the text the checks compared.
AccountRow RowFrom(const AccountInput& raw, std::int16_t number) {
  const AccountInput in = TrimmedAccountInput(raw);
  return {in.code, in.name, in.class1, in.class2, in.class3, in.balanceText, number};
}

// A clash is an equal code text, or a name that would be stored as the same bytes.
bool Clashes(const AccountRow& row, const AccountInput& in) {
  return row.code == in.code || SameStoredName(row.name, in.name);
}

}  // namespace

// Records with an empty name or code are skipped. The stable sort keeps table order among equal
// codes.
std::vector<AccountRow> LoadAccountRows(const AccountTable& table) {
  std::vector<AccountRow> rows;
  rows.reserve(table.size());
  for (const AccountRecord& r : table) {
    if (r.name.empty() || r.code.empty()) continue;
    rows.push_back({r.code, r.name, r.class1, r.class2, r.class3, FormatMoney(r.openingBalance), r.number});
  }
  // Tables written by this program are already in code order; keep the list sorted regardless.
  std::stable_sort(rows.begin(), rows.end(), [](const AccountRow& a, const AccountRow& b) { return a.code < b.code; });
  return rows;
}

std::size_t InsertAccountRowSorted(std::vector<AccountRow>& rows, AccountRow row) {
  // upper_bound puts the row after any equal codes. Codes compare as text, so "100" sorts before
  // "20".
  auto pos = std::upper_bound(rows.begin(), rows.end(), row.code,
                              [](const std::string& code, const AccountRow& r) { return code < r.code; });
  const auto index = static_cast<std::size_t>(pos - rows.begin());
  rows.insert(pos, std::move(row));
  return index;
}

AccountInput TrimmedAccountInput(const AccountInput& input) {
  AccountInput out = input;
  out.code = TrimBlanks(input.code);
  out.name = TrimBlanks(input.name);
  return out;
}

bool SameStoredName(const std::string& a, const std::string& b) {
  // Equal text matches at once; otherwise both names are converted to CP932. A name that fails
  // conversion matches only itself.
  if (a == b) return true;
  const std::optional<std::string> storedA = Utf8ToCp932(a);
  const std::optional<std::string> storedB = Utf8ToCp932(b);
  return storedA && storedB && *storedA == *storedB;
}

std::optional<std::string> CheckNewAccount(const std::vector<AccountRow>& rows, const AccountInput& raw) {
  const AccountInput in = TrimmedAccountInput(raw);
  if (MissingInput(in)) return std::string(msg::kMissingInput);
  // A too-large balance passes this test on purpose, so the next line gives the specific too-large
  // message rather than the not-numeric one.
  if (!IsNumberText(in.code) || !(IsNumberText(in.balanceText) || IsTooLargeNumberText(in.balanceText)))
    return std::string(msg::kAddNotNumeric);
  if (IsTooLargeNumberText(in.balanceText)) return std::string(msg::kAmountTooLarge);
  // Every row is compared, including rows added earlier in the same editing run.
  for (const AccountRow& r : rows)
    if (Clashes(r, in)) return std::string(msg::kAddDuplicate);
  // Refused here rather than at the save, which could then never succeed.
  if (rows.size() >= kMaxAccounts) return std::string(msg::kTooManyAccounts);
  return std::nullopt;
}

std::size_t AddAccountRow(std::vector<AccountRow>& rows, const AccountInput& in) {
  // The number is the largest plus one, not the row count, so a number freed by a deletion is not
  // reused. For example, numbers 1, 2 and 5 give 6.
  std::int16_t largest = 0;
  for (const AccountRow& r : rows) largest = std::max(largest, r.number);
  return InsertAccountRowSorted(rows, RowFrom(in, static_cast<std::int16_t>(largest + 1)));
}

std::optional<std::string> CheckAccountChange(const std::vector<AccountRow>& rows, std::size_t index,
                                              const AccountInput& raw) {
  const AccountInput in = TrimmedAccountInput(raw);
  if (MissingInput(in)) return std::string(msg::kMissingInput);
  if (!IsNumberText(in.code) || !(IsNumberText(in.balanceText) || IsTooLargeNumberText(in.balanceText)))
    return std::string(msg::kChangeNotNumeric);
  if (IsTooLargeNumberText(in.balanceText)) return std::string(msg::kAmountTooLarge);
  // The changed row itself is skipped, so keeping its own code or name is no clash.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i != index && Clashes(rows[i], in)) return std::string(msg::kChangeDuplicate);
  return std::nullopt;
}

std::size_t ApplyAccountChange(std::vector<AccountRow>& rows, std::size_t index, const AccountInput& in,
                               RenameLog& log) {
  // Copied before the erase below. The row keeps its old number, which the commit uses to find the
  // journal rows to rename.
  const AccountRow old = rows.at(index);
  log.push_back({old.number, old.name, old.number, TrimmedAccountInput(in).name});
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  return InsertAccountRowSorted(rows, RowFrom(in, old.number));
}

std::optional<std::string> CheckAccountDeletion(const JournalList& journal, const AccountRow& row) {
  for (std::size_t i = 0; i < journal.size(); ++i) {
    // Either side matching by name or by number is enough, so a row whose name and number disagree
    // is still caught.
    const JournalRow e = journal[i];
    if (e.debitAccount == row.name || e.creditAccount == row.name || e.debitNo == row.number ||
        e.creditNo == row.number)
      return row.name + msg::kUsedInJournalSuffix;
  }
  return std::nullopt;
}

AgreementSum OpeningBalanceAgreementSum(const std::vector<AccountRow>& rows) {
  CheckedMoney sum;
  for (const AccountRow& r : rows) {
    // Each balance is read as a debit-side figure, so debit-normal classes add and credit-normal
    // ones subtract. For example, 資産 1,000 and 資本 1,000 sum to 0.
    sum += SignedAmount(Side::Debit, r.class1, MoneyOrZero(r.balanceText));
    // The sum stops at the first row that leaves the range; it returns difference 0 and that row's
    // name.
    if (sum.OutOfRange()) return AgreementSum{0, r.name};
  }
  return AgreementSum{sum.Value(), {}};
}

std::optional<std::string> AgreementQuestion(Money sum) {
  if (sum == 0) return std::nullopt;
  // The absolute value is formatted, and the sign chooses which side is named in the question.
  const std::string d = FormatMoney(sum < 0 ? -sum : sum);
  if (sum < 0) return msg::kCreditsExceedPrefix + d + msg::kAgreementQuestionMiddle + " " + msg::kAgreementQuestionNote;
  return msg::kDebitsExceedPrefix + d + msg::kAgreementQuestionMiddle + msg::kAgreementQuestionNote;
}

void CommitAccountRows(Book& book, const std::vector<AccountRow>& rows, const RenameLog& log) {
  AccountTable table;
  table.reserve(rows.size());
  for (const AccountRow& r : rows)
    table.push_back({r.name, r.class1, r.class2, r.class3, r.code, MoneyOrZero(r.balanceText), 0});
  // An empty chart still leaves one default-constructed record in the table.
  if (table.empty()) table.emplace_back();
  RenumberAccounts(table);
  book.accounts = std::move(table);

  // Renames travel by the numbers the journal held before this commit.
  if (!log.empty()) {
    for (std::size_t i = 0; i < book.journal.size(); ++i) {
      const JournalRow e = book.journal[i];
      std::string_view debitAccount = e.debitAccount;
      std::string_view creditAccount = e.creditAccount;
      // If the log holds the same number more than once, the later entry wins, because the loop
      // keeps overwriting.
      for (const RenameEntry& r : log) {
        if (e.debitNo == r.number) debitAccount = r.newName;
        if (e.creditNo == r.number) creditAccount = r.newName;
      }
      // Only journal rows whose names actually change are written back.
      if (debitAccount != e.debitAccount || creditAccount != e.creditAccount)
        book.journal.SetAccounts(i, debitAccount, creditAccount, e.debitNo, e.creditNo);
    }
  }
  RecomputeAccountNumbers(book);
}

}  // namespace tallimo
