// The book check: the damage a book can hold that the reports pass over in silence (an entry
// whose date does not read, an amount that is no number, a name missing from the chart …),
// each named with the file record it stands in. The command line and the window share it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/book_file_facts.h"

namespace tallimo {

enum class BookProblemKind : std::uint8_t {
  Date,           // a date that does not read or lies outside 1900/01/01–9999/12/31
  Amount,         // an amount that is no number or does not fit the money type
  AmountsDiffer,  // debit and credit amounts of one entry differ
  UnknownName,    // an entry names an account the chart does not hold
  DuplicateName,  // two account records of one name (the later one is never posted to)
  DuplicateCode,  // two account records of one code
  UnknownClass,   // an account's classes are not in the classification table
  Encoding,       // a field whose bytes are not code page 932
  Counts,         // the header's counts and the file size disagree
  SumRange,       // a balance or total that leaves the money range
  Uncounted,      // an account whose entries every statement counts as 0 (class 法人税等)
  Opening,        // an opening balance on an income-statement account, added to every period
  Totals,         // the balance sheet's two totals differ
  Control,        // a text holding a control character (line end, tab, NUL …)
  Extension,      // the extension (voucher details, counterparties) is damaged or no longer fits the entries
  TaxClass,       // a line's 税区分 contradicts its account: a sales class on an expense, a purchase class on a revenue
};

struct BookProblem {
  std::size_t record = 0;  // 1-based file record; 0 for a total of the whole book
  BookProblemKind kind = BookProblemKind::Date;
  std::string detail;  // for the user
  friend bool operator==(const BookProblem&, const BookProblem&) = default;
};

// The kind as the user reads it: 日付, 金額, 貸借不一致 …
const char* BookProblemKindText(BookProblemKind kind);

// "レコード 1001<TAB>日付<TAB>detail", or "-" in place of the record for whole-book totals.
std::string BookProblemLine(const BookProblem& problem);

// Every problem of the book, by record. facts (may be null) adds what only the file shows:
// counts against the size, undecodable bytes and where each entry stood; without them an
// entry's record is taken from its journal position.
std::vector<BookProblem> CheckBook(const Book& book, const BookFileFacts* facts);

// What the file's header and size say when the reader refused the file: the counts problem,
// if that is why. Empty when the counts and size agree or the counts do not read.
std::vector<BookProblem> CheckFileCounts(const BookFileFacts& facts);

}  // namespace tallimo
