// The in-memory book: chart of accounts, journal and company details, plus the account lookups.
// One Book value is owned by the main window (or the command-line tool) and passed by reference.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/messages.h"
#include "core/money.h"

namespace tallimo {

struct AccountRecord {
  std::string name;
  std::string class1;
  std::string class2;
  std::string class3;
  std::string code;
  Money openingBalance = 0;
  std::int16_t number = 0;
  friend bool operator==(const AccountRecord&, const AccountRecord&) = default;
};

inline constexpr std::size_t kMaxAccounts = 990;

// Never empty: a book without accounts holds exactly one empty record.
using AccountTable = std::vector<AccountRecord>;
void ResetAccountTable(AccountTable& table);
void RenumberAccounts(AccountTable& table);  // number = index

// Index of the first record whose name equals name exactly; -1 when none. Linear scan.
std::int16_t FindAccountIndex(const AccountTable& table, std::string_view name);

// Name -> first index, for the many lookups of opening a book or walking the journal.
class AccountNameIndex {
 public:
  explicit AccountNameIndex(const AccountTable& table);
  std::int16_t Find(std::string_view name) const;  // -1 when absent
 private:
  std::unordered_map<std::string_view, std::int16_t> map_;
};

// One journal entry: the nine columns of the journal list. Columns 8 and 9 are derived.
struct JournalEntry {
  std::string date;           // 1 "日付", "yyyy/mm/dd"
  std::string debitAccount;   // 2 "借方"
  std::string debitAmount;    // 3 "借方金額", as typed
  std::string creditAccount;  // 4 "貸方"
  std::string creditAmount;   // 5 "貸方金額", as typed
  std::string description;    // 6 "適用"
  std::string orderKey;       // 7 "優先番号": yyyymmdd + first three characters of the debit code
  std::int16_t debitNo = -1;  // 8 "借方No"
  std::int16_t creditNo = -1; // 9 "貸方No"

  // Column text by 1-based column number, as the journal list shows it.
  std::string Column(int column) const;
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

inline constexpr int kJournalColumnCount = 9;

// The journal in EntryOrderKey order; equal keys keep the order in which they were added.
// Rows are held by pointer so that an insertion moves pointers, not strings.
class JournalList {
 public:
  JournalList() = default;
  JournalList(const JournalList& other);
  JournalList& operator=(const JournalList& other);
  JournalList(JournalList&&) noexcept = default;
  JournalList& operator=(JournalList&&) noexcept = default;

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  void clear() { rows_.clear(); }
  void reserve(std::size_t n) { rows_.reserve(n); }

  // 0-based access for loops; At() is the 1-based position of the journal list.
  const JournalEntry& operator[](std::size_t index) const { return *rows_[index]; }
  JournalEntry& operator[](std::size_t index) { return *rows_[index]; }
  const JournalEntry& At(std::size_t position) const { return *rows_[position - 1]; }

  // Where Insert would place a row with this key: after every row whose key is <= it.
  // Views ask before the row arrives, so they can announce it.
  std::size_t InsertionIndex(const std::string& orderKey) const;
  // Places the row at InsertionIndex of its key; returns its 0-based index.
  std::size_t Insert(JournalEntry entry);
  // Appends without searching: for readers that already hold rows in order.
  // Falls back to Insert when the key would break the order.
  std::size_t Append(JournalEntry entry);
  // Removes the row at a 1-based position; false when out of range.
  bool RemoveAt(std::size_t position);
  // Puts a row back at a 0-based index (clamped to the end), where undo found it; the caller
  // keeps the key order.
  std::size_t InsertAt(std::size_t index, JournalEntry entry);

  friend bool operator==(const JournalList& a, const JournalList& b);

 private:
  std::vector<std::unique_ptr<JournalEntry>> rows_;
};

struct BasicInfo {
  std::string companyName;   // 会社名
  std::string fiscalPeriod;  // 決算期
  std::string fiscalYear;    // 年度
  friend bool operator==(const BasicInfo&, const BasicInfo&) = default;
};

// One field's bytes as the file held them. context tells fields with the same text apart: the
// account's code, the entry's 優先番号, empty in the header.
struct OriginalField {
  std::string context;
  std::string bytes;
};

struct Book {
  BasicInfo info;
  AccountTable accounts{AccountRecord{}};
  JournalList journal;
  // Texts the file held in bytes that do not read back as themselves (undefined bytes, a
  // character the code page spells twice): the text as shown -> the fields that showed it, so a
  // field the user leaves alone is written back exactly. Empty for almost every book.
  std::unordered_map<std::string, std::vector<OriginalField>> originalBytes;
  // A book counts as loaded while it has a company name.
  bool IsLoaded() const { return !info.companyName.empty(); }
};

// Recomputes columns 8 and 9 of every entry from the account names.
void RecomputeAccountNumbers(Book& book);

}  // namespace tallimo
