// The in-memory book: chart of accounts, journal and company details, plus the account lookups.
// One Book value is owned by the main window (or the command-line tool) and passed by reference.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/large_memory.h"
#include "core/text_arena.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/voucher.h"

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

// Name -> first index, for the many lookups of opening a book or walking the journal: two per
// entry, so an open table of its own, probed from a hash of whole words, rather than a map of
// nodes. Reads the table's names, which must outlive it.
class AccountNameIndex {
 public:
  explicit AccountNameIndex(const AccountTable& table);
  std::int16_t Find(std::string_view name) const;  // -1 when absent
  // The hash the index takes a name's slot from: its top bits depend on every byte.
  static std::uint64_t Hash(std::string_view name);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view name;
    std::int16_t index = -1;  // -1: empty
  };
  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t mask_ = 0;
  int shift_ = 60;  // a name's first slot is its hash's top bits, which every byte of it moves
};

struct JournalRow;

// What a row carries besides its nine columns: the voucher (伝票番号; 0 for a row that has none
// yet, from a book before numbering or written by another program) it belongs to and when that voucher
// was entered and last changed (seconds since 1970 UTC; 0 when unknown). Not part of a row's
// content: two rows with the same columns are the same entry to every report.
struct RowStamp {
  VoucherNumber voucher = 0;
  std::uint32_t enteredAt = 0;
  std::uint32_t changedAt = 0;
  friend bool operator==(const RowStamp&, const RowStamp&) = default;
};

// One journal entry: the nine columns of the journal list. Columns 8 and 9 are derived.
// The value that is typed, checked, imported and kept for undo; the journal itself holds its
// rows more compactly and shows them as JournalRow.
struct JournalEntry {
  std::string date;            // 1 "日付", "yyyy/mm/dd"
  std::string debitAccount;    // 2 "借方"
  std::string debitAmount;     // 3 "借方金額", as typed
  std::string creditAccount;   // 4 "貸方"
  std::string creditAmount;    // 5 "貸方金額", as typed
  std::string description;     // 6 "適用", in full (the file's field keeps what fits 30 bytes)
  std::string orderKey;        // 7 "優先番号": yyyymmdd + first three characters of the debit code
  std::int16_t debitNo = -1;   // 8 "借方No"
  std::int16_t creditNo = -1;  // 9 "貸方No"
  RowStamp stamp;
  // Beyond the columns, kept in the file's extension: the 取引先 code of the row's lines, each
  // line's 税区分 (none: the account's default) and the 事業区分 of its sales line (0: the book's).
  std::string counterparty;
  std::optional<TaxClass> debitTax;
  std::optional<TaxClass> creditTax;
  std::uint8_t category = 0;

  // Column text by 1-based column number, as the journal list shows it.
  std::string Column(int column) const;
  // The entry seen as a row, for code that reads rows of either kind.
  JournalRow View() const;
  // The nine columns; the stamp is compared by SameStamp.
  friend bool operator==(const JournalEntry& a, const JournalEntry& b);
};

// A journal row as the list holds it: views of the list's own text, valid until the list next
// changes. ToEntry() makes an entry of its own, to edit or to keep.
struct JournalRow {
  std::string_view date;
  std::string_view debitAccount;
  std::string_view debitAmount;
  std::string_view creditAccount;
  std::string_view creditAmount;
  std::string_view description;
  std::string_view orderKey;
  std::int16_t debitNo = -1;
  std::int16_t creditNo = -1;
  RowStamp stamp;
  std::string_view counterparty;
  std::optional<TaxClass> debitTax;
  std::optional<TaxClass> creditTax;
  std::uint8_t category = 0;

  std::string Column(int column) const;
  JournalEntry ToEntry() const;
  // The nine columns, as for entries.
  friend bool operator==(const JournalRow& a, const JournalRow& b) {
    return a.date == b.date && a.debitAccount == b.debitAccount && a.debitAmount == b.debitAmount &&
           a.creditAccount == b.creditAccount && a.creditAmount == b.creditAmount && a.description == b.description &&
           a.orderKey == b.orderKey && a.debitNo == b.debitNo && a.creditNo == b.creditNo;
  }
  friend bool operator==(const JournalRow& row, const JournalEntry& entry) { return row == entry.View(); }
};

inline JournalRow JournalEntry::View() const {
  return {date,    debitAccount, debitAmount, creditAccount, creditAmount, description, orderKey,
          debitNo, creditNo,     stamp,       counterparty,  debitTax,     creditTax,   category};
}

inline bool operator==(const JournalEntry& a, const JournalEntry& b) { return a.View() == b.View(); }

inline constexpr int kJournalColumnCount = 9;

// Rows for a journal of this many entries read from a file, with room for those a user adds
// after: the list then never moves whole while typing. Room never written costs no memory.
inline std::size_t JournalRoomAfterOpen(std::size_t entries) { return entries + entries / 2 + 1024; }

// The journal in EntryOrderKey order; equal keys keep the order in which they were added.
// Each row is a few numbers and the place of its texts in one arena, so a million rows cost
// their text and forty bytes each, and an insertion moves the small rows, not strings.
class JournalList {
 public:
  JournalList() = default;
  JournalList(const JournalList& other);
  JournalList& operator=(const JournalList& other);
  JournalList(JournalList&& other) noexcept;
  JournalList& operator=(JournalList&& other) noexcept;

  std::size_t size() const { return rows_->size(); }
  bool empty() const { return rows_->empty(); }
  void clear();
  void reserve(std::size_t n);

  // 0-based access for loops; At() is the 1-based position of the journal list.
  // Const, so that assigning to a field of the copy does not compile as if it changed the row.
  const JournalRow operator[](std::size_t index) const { return ViewOf((*rows_)[index]); }
  const JournalRow At(std::size_t position) const { return ViewOf((*rows_)[position - 1]); }
  std::string_view OrderKey(std::size_t index) const { return Text((*rows_)[index], kOrderKeyField); }
  // Ask the processor for a row, and later for its text, ahead of use: for walks that jump about.
  void PrefetchRow(std::size_t index) const { __builtin_prefetch(&(*rows_)[index]); }
  void PrefetchText(std::size_t index) const { __builtin_prefetch((*rows_)[index].text); }

  // Where Insert would place a row with this key: after every row whose key is <= it.
  // Views ask before the row arrives, so they can announce it.
  std::size_t InsertionIndex(std::string_view orderKey) const;
  // Places the row at InsertionIndex of its key; returns its 0-based index.
  std::size_t Insert(const JournalRow& row);
  std::size_t Insert(const JournalEntry& entry) { return Insert(entry.View()); }
  // Appends without searching: for readers that already hold rows in order.
  // Falls back to Insert when the key would break the order.
  std::size_t Append(const JournalRow& row);
  std::size_t Append(const JournalEntry& entry) { return Append(entry.View()); }
  // Appends even when the key breaks the order, for a reader that sorts once at the end;
  // true when the order still holds.
  bool AppendUnsorted(const JournalRow& row);
  // Moves every row of other to the end, in its order (a reader's later half).
  void AppendAll(JournalList&& other);
  // Orders the rows by key, equal keys keeping their order. formerPlaces, when given, gets
  // for each row the index it had before.
  void SortByKey(std::vector<std::size_t>* formerPlaces = nullptr);
  // Removes the row at a 1-based position; false when out of range.
  bool RemoveAt(std::size_t position);
  // Puts a row back at a 0-based index (clamped to the end), where undo found it; the caller
  // keeps the key order.
  std::size_t InsertAt(std::size_t index, const JournalEntry& entry);
  // Puts entry in place of the row at a 0-based index; the caller keeps the key order.
  void Replace(std::size_t index, const JournalEntry& entry);
  // The same, for a reader that knows whether the file's field holds the description.
  void Replace(std::size_t index, const JournalEntry& entry, bool descriptionFits);
  // Replace with a copy of the row after edit(JournalEntry&) changed it.
  template <class Edit>
  void Change(std::size_t index, Edit edit) {
    JournalEntry entry = (*this)[index].ToEntry();
    edit(entry);
    Replace(index, entry);
  }
  // Changes the accounts of the row at a 0-based index; its key and place stay.
  void SetAccounts(std::size_t index, std::string_view debitAccount, std::string_view creditAccount,
                   std::int16_t debitNo, std::int16_t creditNo);
  void SetAccountNumbers(std::size_t index, std::int16_t debitNo, std::int16_t creditNo) {
    Row& row = OwnRows()[index];
    row.debitNo = debitNo;
    row.creditNo = creditNo;
  }
  const RowStamp& Stamp(std::size_t index) const { return (*rows_)[index].stamp; }
  VoucherNumber Voucher(std::size_t index) const { return (*rows_)[index].stamp.voucher; }
  void SetStamp(std::size_t index, const RowStamp& stamp) { OwnRows()[index].stamp = stamp; }
  // Whether the file's 30-byte field holds the row's description as it is; when not, the file's
  // extension keeps it in full.
  bool DescriptionFits(std::size_t index) const { return (*rows_)[index].descriptionFits; }
  // How many rows have a description the file's field cannot hold.
  std::size_t RowsWithFullDescriptions() const { return wideRows_; }
  // For a reader whose descriptions come from the file's own fields: they fit as they are, and a
  // million rows need not each be asked.
  void SetDescriptionsFromFile(bool fromFile) { descriptionsFromFile_ = fromFile; }
  void SetTaxes(std::size_t index, std::optional<TaxClass> debitTax, std::optional<TaxClass> creditTax,
                std::uint8_t category) {
    Row& row = OwnRows()[index];
    row.debitTax = debitTax;
    row.creditTax = creditTax;
    row.category = category;
  }

  // Compares the rows' columns; SameStamps compares what rows carry beyond them (stamps, 取引先,
  // 税区分, 事業区分).
  friend bool operator==(const JournalList& a, const JournalList& b);
  friend bool SameStamps(const JournalList& a, const JournalList& b);

 private:
  static constexpr int kTextFields = 8;
  static constexpr int kOrderKeyField = 6;
  static constexpr int kCounterpartyField = 7;
  struct Row {
    const char* text = nullptr;
    std::uint32_t ends[kTextFields] = {};  // where each text ends, counted from text
    std::int16_t debitNo = -1;
    std::int16_t creditNo = -1;
    RowStamp stamp;
    std::optional<TaxClass> debitTax;
    std::optional<TaxClass> creditTax;
    std::uint8_t category = 0;
    bool descriptionFits = true;
  };
  static std::string_view Text(const Row& row, int field) {
    const std::uint32_t begin = field == 0 ? 0 : row.ends[field - 1];
    return {row.text + begin, row.ends[field] - begin};
  }
  static JournalRow ViewOf(const Row& row);
  Row Store(const JournalRow& row, bool descriptionFits);
  Row Store(const JournalRow& row);  // asks whether the description fits
  // Rewrites every row into a new arena when removed and replaced text outweighs the rest.
  void CompactIfWasteful();

  using RowVector = std::vector<Row, LargeAllocator<Row>>;
  // Rows shared with the copies made of the list (a book check's, beside the window) until one
  // of them changes: a million rows are then copied only by a change made while a copy lives.
  static std::shared_ptr<RowVector> NoRows();
  RowVector& OwnRows();
  std::shared_ptr<RowVector> rows_ = NoRows();
  TextArena text_;
  std::size_t liveTextBytes_ = 0;
  std::size_t wideRows_ = 0;
  bool descriptionsFromFile_ = false;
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
  // Vouchers, counterparties and full texts: kept where the plain format leaves room.
  BookExtension extension;
  // Texts the file held in bytes that do not read back as themselves (undefined bytes, a
  // character the code page spells twice): the text as shown -> the fields that showed it, so a
  // field the user leaves alone is written back exactly. Empty for almost every book.
  std::unordered_map<std::string, std::vector<OriginalField>> originalBytes;
  // A book counts as loaded while it has a company name.
  bool IsLoaded() const { return !info.companyName.empty(); }
};

// Empties the journal and what belongs to its vouchers (details, numbering, the closing date,
// the history); the chart, the company details, the tax settings and the counterparty master
// stay. For a book that starts a new year.
void ClearJournal(Book& book);

// Recomputes columns 8 and 9 of every entry from the account names.
void RecomputeAccountNumbers(Book& book);

}  // namespace tallimo
