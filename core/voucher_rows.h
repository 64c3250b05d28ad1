// A voucher and the journal rows it is kept as: building the rows of a voucher, and reading a
// voucher back from the rows (and the detail, when the book keeps one).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/voucher.h"

namespace tallimo {

// The value that is typed, checked, imported and kept for undo.
struct Voucher {
  std::string date;  // "yyyy/mm/dd"
  VoucherDetail lines;
  RowStamp stamp;
  friend bool operator==(const Voucher&, const Voucher&) = default;
};

// A voucher as typed: the date and each side's lines. Lines left wholly empty are skipped.
struct VoucherLineTexts {
  std::string account;
  std::string amount;
  std::string description;
  std::string counterparty;  // a code, or empty
};
struct VoucherTexts {
  std::string date;
  std::vector<VoucherLineTexts> debit;
  std::vector<VoucherLineTexts> credit;
};

struct VoucherCheck {
  std::optional<Voucher> voucher;
  std::vector<std::string> messages;  // every fault, in the order of the checks
  Money difference = 0;               // debit total - credit total of the lines that read
  bool ok() const { return voucher.has_value(); }
};

// Every check of a voucher: the date, at least one line a side, each line's account (in the
// chart), amount, description (at most 64 characters, any the program can show) and
// counterparty (in the master), and that the sides balance.
VoucherCheck ValidateVoucher(const AccountTable& accounts, const BookExtension& extension, const VoucherTexts& texts);

// The rows a voucher takes in the journal, from its first (0-based) row.
struct VoucherSpan {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The rows of the voucher the row at index belongs to: its neighbours with the same number.
// A row without a number is a voucher of its own.
VoucherSpan VoucherRowsAt(const JournalList& journal, std::size_t index);

// The voucher of the rows in span: its lines from the book's detail when it keeps one for the
// number, else one debit and one credit line per row.
Voucher VoucherAt(const Book& book, VoucherSpan span);

// The lines of a single row, as a voucher of its own would have them.
VoucherDetail LinesOfRow(const JournalRow& row);

// A row's amount text as the journal writes it: "#,##0", with decimals only when it has some.
std::string AmountText(Money amount);

// The journal rows of a balanced voucher (empty when it does not balance), every one with the
// voucher's stamp and the order key of its first debit line, so they stay together in the
// journal. A pair's description and 取引先 are its debit line's, or its credit line's when that
// is empty; each side keeps its line's 税区分. Accounts unknown to the chart get number -1.
std::vector<JournalEntry> VoucherRows(const Voucher& voucher, const AccountTable& accounts);

// True when the voucher has several lines on a side: reports then show it line by line.
bool IsCompound(const VoucherDetail& lines);

// True when the book holds any voucher that a plain entry cannot show (several lines, a
// description longer than the plain field) or keeps counterparties: reports then show 伝票番号 and
// 取引先.
bool UsesVoucherFeatures(const Book& book);

}  // namespace tallimo
