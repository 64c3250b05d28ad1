// The journal report: one pass over the journal, copying the six visible columns.
// An entry whose stored date does not convert is left out rather than ending the report.
// Amounts keep their stored text; a text that reads as a number also carries its figure.
#include "reports/journal_report.h"

#include "core/money.h"

namespace tallimo {

void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view) {
  view.AddColumn("日付", Align::Left);
  view.AddColumn("借方", Align::Centre);
  view.AddColumn("借方金額", Align::Right);
  view.AddColumn("貸方", Align::Centre);
  view.AddColumn("貸方金額", Align::Right);
  view.AddColumn("適用", Align::Left, 3000);

  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const JournalRow entry = journal[e];
    const std::optional<Date> date = ParseStoredDate(entry.date);
    if (!date || *date < fromDate || *date > toDate) continue;
    const std::size_t row = view.AddRow(std::string(entry.date));
    view.SetCell(row, 1, std::string(entry.debitAccount));
    view.SetCell(row, 2, std::string(entry.debitAmount), ParseMoney(entry.debitAmount));
    view.SetCell(row, 3, std::string(entry.creditAccount));
    view.SetCell(row, 4, std::string(entry.creditAmount), ParseMoney(entry.creditAmount));
    view.SetCell(row, 5, std::string(entry.description));
  }
}

}  // namespace tallimo
