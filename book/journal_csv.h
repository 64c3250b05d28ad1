// The journal as CSV: exported for tax accountants, imported from them and from bank data.
// Import is all or nothing: every line is checked as the entry panel checks an entry, and
// a file with any bad line adds nothing. A voucher of several lines is written a row per line
// (or per debit and credit line that share their 摘要 and 取引先) under its 伝票番号; rows with the
// same 伝票番号 and date read back as one voucher.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/book.h"
#include "core/date.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/voucher_rows.h"

namespace tallimo {

enum class CsvEncoding { Utf8, Cp932 };

struct CsvPeriod {
  Date from;
  Date to;
};

struct CsvExport {
  bool ok = false;
  std::string bytes;         // the whole file on success
  std::string message;       // why not, otherwise
  std::size_t vouchers = 0;  // the vouchers written
};

// The header every export writes; an import also takes its first six or first eight columns alone
// (the headers of older exports), whose lines then take their accounts' 税区分.
inline constexpr const char* kCsvHeader =
    "日付,借方科目,借方金額,貸方科目,貸方金額,摘要,伝票番号,取引先,借方税区分,貸方税区分,事業区分";

// The vouchers in journal order under kCsvHeader: a row per entry with the stored date and names,
// the amounts as plain numbers (1500000, 1234.5, -2500), the description, the 伝票番号, no
// 取引先, each side's 税区分 by name (the line's own, else its account's; with a journal alone only
// a line's own) and the row's 事業区分 (第1種 … 第6種, empty for the book's default); a voucher kept with its lines, a row per line or per debit and credit line that share
// their 摘要 (in full) and 取引先 (its name; its code when another 取引先 has that name, or a code
// is that name). A row not yet numbered gets the number the book's next save would give it. Without a
// period every entry goes out; with one, the entries whose date converts and lies inside it, as
// the reports choose them. UTF-8 files start with a byte-order mark so that spreadsheet programs
// read them right.
CsvExport ExportJournalCsv(const Book& book, CsvEncoding encoding,
                           const std::optional<CsvPeriod>& period = std::nullopt);
// The same for a journal alone: rows only, numbered after the highest number they carry.
CsvExport ExportJournalCsv(const JournalList& journal, CsvEncoding encoding,
                           const std::optional<CsvPeriod>& period = std::nullopt);

struct CsvLineError {
  std::size_t line = 0;  // 1-based line of the file, the header being line 1
  std::string message;
  std::string Text() const;  // "N行目: message"
};

struct CsvImport {
  // The checked vouchers in file order (by their first line), unnumbered; empty when any line is bad.
  std::vector<Voucher> vouchers;
  // The file lines of each voucher, 1-based.
  std::vector<std::vector<std::size_t>> voucherLines;
  // The journal rows of the vouchers, unnumbered, voucher after voucher (see ImportedRows).
  std::vector<JournalEntry> entries;
  // 取引先 the file names that the book's master lacks, with the codes the vouchers use for them.
  std::vector<Counterparty> newCounterparties;
  std::vector<CsvLineError> errors;  // in line order, one per bad line or voucher
  CsvEncoding encoding = CsvEncoding::Utf8;
  bool ok() const { return errors.empty(); }
};

// Reads UTF-8 (with or without a byte-order mark) or code page 932, whichever the bytes are.
// Amounts may be written with or without thousands separators; they are stored with them,
// decimals kept. A file with the six columns of old has a voucher per line, and each line passes
// the entry panel's checks, with its messages, and the limits of the book file's fields, or is
// reported. Under kCsvHeader a line may leave its debit or its credit pair empty; lines with the
// same 伝票番号 and date are one voucher, checked as the 振替伝票 window checks one (a 伝票番号 on
// lines of several dates is refused, naming them); lines without a 伝票番号 are a voucher each.
// A 取引先 is found by its code, else by its name; an unknown one is added with a new code.
// A 税区分 is read by its name (empty: the account's), and kept on the line only when it is not the
// account's anyway; a 事業区分 goes to the row's sales line. An unknown one refuses the line.
CsvImport ReadJournalCsv(const AccountTable& accounts, const BookExtension& extension, std::string_view bytes);
// The same for a book without 取引先.
CsvImport ReadJournalCsv(const AccountTable& accounts, std::string_view bytes);

// The journal rows an imported voucher takes: VoucherRows, with amounts grouped as the entry
// panel stores them ("1,234.5"), and the voucher's stamp.
std::vector<JournalEntry> ImportedRows(const Voucher& voucher, const AccountTable& accounts);

// The same for many vouchers of one chart: a voucher of one line a side that needs no detail,
// which almost every line of a file is, is made without building anything per voucher.
class ImportedRowMaker {
 public:
  explicit ImportedRowMaker(const AccountTable& accounts) : accounts_(accounts), index_(accounts) {}
  std::vector<JournalEntry> Rows(const Voucher& voucher) const;

 private:
  const AccountTable& accounts_;
  const AccountNameIndex index_;
};

// For each voucher of an import, whether the journal already holds every row of it (see
// FindDuplicateEntries).
std::vector<bool> FindDuplicateVouchers(const JournalList& journal, const CsvImport& import);
// The file lines of the vouchers marked.
std::size_t LinesOf(const CsvImport& import, const std::vector<bool>& marked);
// Keeps only the vouchers not marked (their rows and lines with them, and the new 取引先 only
// they named).
void DropVouchers(CsvImport& import, const std::vector<bool>& marked);

// What an import's summary adds when it brought 取引先 into the master: "取引先をN件追加しました。",
// or nothing.
std::string CounterpartiesAddedText(std::size_t added);

// For each row, whether the journal already holds an entry equal to it: the same date, accounts,
// amounts (by value) and description. An edited export imported again would otherwise add every
// entry a second time.
std::vector<bool> FindDuplicateEntries(const JournalList& journal, const std::vector<JournalEntry>& entries);

// Adds the rows as 追加 adds them: each at its key's place, equal keys after those already
// there and in file order. Kept on its own so that an import is one edit of the book. Returns the 0-based indexes the rows took, ascending.
std::vector<std::size_t> AddImportedEntries(Book& book, std::vector<JournalEntry> entries);

// Takes out rows that AddImportedEntries added (its answer), the undo of an import.
void RemoveImportedEntries(Book& book, const std::vector<std::size_t>& indexes);

}  // namespace tallimo
