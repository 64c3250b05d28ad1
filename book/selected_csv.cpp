#include "book/selected_csv.h"

#include <algorithm>

namespace tallimo {

CsvExport ExportSelectedCsv(const Book& book, const std::vector<std::size_t>& rows, CsvEncoding encoding) {
  // A book of the chosen vouchers alone, with the master their 取引先 are named from; the export's
  // own writer then writes them. Rows not yet numbered take the numbers the whole book's export
  // gives them (from the book's next number, in journal order), so the two files agree.
  Book chosen;
  chosen.info = book.info;
  chosen.accounts = book.accounts;
  chosen.extension.counterparties = book.extension.counterparties;
  chosen.extension.nextVoucher = book.extension.nextVoucher;
  const JournalList& journal = book.journal;
  VoucherNumber highest = 0;
  for (std::size_t i = 0; i < journal.size(); ++i) highest = std::max(highest, journal.Voucher(i));
  VoucherNumber nextFree = std::max<VoucherNumber>(book.extension.nextVoucher, highest + 1);
  std::size_t walked = 0;  // rows before this one have had their numbers counted
  chosen.journal.reserve(rows.size());
  for (const std::size_t i : rows) {
    if (i >= journal.size()) continue;
    for (; walked < i; ++walked)
      if (journal.Voucher(walked) == 0) ++nextFree;
    JournalEntry entry = journal[i].ToEntry();
    if (entry.stamp.voucher == 0) entry.stamp.voucher = nextFree++;
    walked = i + 1;
    const VoucherNumber number = entry.stamp.voucher;
    if (std::optional<VoucherDetail> detail = book.extension.details.Find(number))
      chosen.extension.details.Set(number, std::move(*detail));
    chosen.journal.Append(entry);
  }
  chosen.extension.nextVoucher = std::max(chosen.extension.nextVoucher, nextFree);
  return ExportJournalCsv(chosen, encoding);
}

}  // namespace tallimo
