/*
 * Builds a reversing voucher in two steps. ReversalDate picks the day, and ReversingVoucher then
 * swaps the original's debit and credit lines, dates them and stamps each line's 摘要.
 */
#include "core/reversing_voucher.h"

#include "core/closed_period.h"
#include "core/fiscal_year.h"

namespace tallimo {

std::string ReversalDescription(VoucherNumber original) { return "訂正: 伝票 " + std::to_string(original); }

std::optional<Date> ReversalDate(const Book& book, std::string_view originalDate, const Date& today) {
  // A closed original always goes to the first open day, whatever today is.
  if (ClosedPeriodMessage(book, originalDate)) return FirstOpenDay(book);
  const std::optional<FiscalYear> year = BookFiscalYear(book);
  // Today is taken when the book has no fiscal year or the year contains today, and today is not
  // closed.
  if ((!year || year->Contains(today)) && !ClosedPeriodMessage(book, today.ToSlashText())) return today;
  // This can be nullopt when the stored date does not parse.
  return ParseStoredDate(originalDate);
}

Voucher ReversingVoucher(const Book& book, std::size_t index, const Date& date) {
  const VoucherSpan span = VoucherRowsAt(book.journal, index);
  const Voucher original = VoucherAt(book, span);
  Voucher reversal;
  reversal.date = date.ToSlashText();
  reversal.lines.debit = original.lines.credit;
  reversal.lines.credit = original.lines.debit;
  const std::string description = ReversalDescription(book.journal.Voucher(span.first));
  // The original's own 摘要 on every line is replaced on both sides.
  for (auto* side : {&reversal.lines.debit, &reversal.lines.credit})
    for (VoucherLine& line : *side) line.description = description;
  return reversal;
}

}  // namespace tallimo
