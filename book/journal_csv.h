// The journal as CSV: exported for tax accountants, imported from them and from bank data.
// Import is all or nothing: every line is checked as the entry panel checks an entry, and
// a file with any bad line adds nothing.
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

namespace tallimo {

enum class CsvEncoding { Utf8, Cp932 };

struct CsvPeriod {
  Date from;
  Date to;
};

struct CsvExport {
  bool ok = false;
  std::string bytes;    // the whole file on success
  std::string message;  // why not, otherwise
};

// One row per entry in journal order: the stored date and names, the amounts as plain numbers
// (1500000, 1234.5, -2500), the description. Without a period every entry goes out; with one,
// the entries whose date converts and lies inside it, as the reports choose them. UTF-8 files
// start with a byte-order mark so that spreadsheet programs read them right.
CsvExport ExportJournalCsv(const JournalList& journal, CsvEncoding encoding,
                           const std::optional<CsvPeriod>& period = std::nullopt);

struct CsvLineError {
  std::size_t line = 0;  // 1-based line of the file, the header being line 1
  std::string message;
  std::string Text() const;  // "N行目: message"
};

struct CsvImport {
  std::vector<JournalEntry> entries;  // ready rows in file order; empty when any line is bad
  std::vector<CsvLineError> errors;   // in line order, one per bad line
  CsvEncoding encoding = CsvEncoding::Utf8;
  bool ok() const { return errors.empty(); }
};

// Reads UTF-8 (with or without a byte-order mark) or code page 932, whichever the bytes are.
// Amounts may be written with or without thousands separators; they are stored with them,
// decimals kept. Each line passes the entry panel's checks, with its messages, and the limits
// of the book file's fields, or is reported.
CsvImport ReadJournalCsv(const AccountTable& accounts, std::string_view bytes);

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
