// The journal report: one pass over the journal, copying the six visible columns.
// An entry whose stored date does not convert is left out rather than ending the report.
// Amounts keep their stored text; a text that reads as a number also carries its figure.
#include "reports/journal_report.h"

#include "core/money.h"

namespace tallimo {

namespace {

void AddJournalColumns(ReportView& view) {
  view.AddColumn("日付", Align::Left);
  view.AddColumn("借方", Align::Centre);
  view.AddColumn("借方金額", Align::Right);
  view.AddColumn("貸方", Align::Centre);
  view.AddColumn("貸方金額", Align::Right);
  view.AddColumn("適用", Align::Left, 3000);
}

void AddJournalRow(const JournalRow& entry, Date fromDate, Date toDate, ReportView& view) {
  const std::optional<Date> date = ParseStoredDate(entry.date);
  if (!date || *date < fromDate || *date > toDate) return;
  const std::size_t row = view.AddRow(entry.date);
  view.SetCell(row, 1, entry.debitAccount);
  view.SetCell(row, 2, entry.debitAmount, ParseMoney(entry.debitAmount));
  view.SetCell(row, 3, entry.creditAccount);
  view.SetCell(row, 4, entry.creditAmount, ParseMoney(entry.creditAmount));
  view.SetCell(row, 5, entry.description);
}

}  // namespace

void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view) {
  AddJournalColumns(view);
  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) AddJournalRow(journal[e], fromDate, toDate, view);
}

bool StreamJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view, std::size_t blockRows,
                         const std::function<bool(const ReportView& view)>& emit) {
  AddJournalColumns(view);
  if (!emit(view)) return false;
  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    AddJournalRow(journal[e], fromDate, toDate, view);
    if (view.RowCount() >= blockRows) {
      if (!emit(view)) return false;
      view.ClearRows();
    }
  }
  if (view.RowCount() > 0) {
    if (!emit(view)) return false;
    view.ClearRows();
  }
  return true;
}

void BuildJournalReport(const JournalList& journal, std::span<const std::size_t> rows, Date fromDate, Date toDate,
                        ReportView& view) {
  AddJournalColumns(view);
  view.ReserveRows(rows.size());
  for (const std::size_t e : rows) {
    if (e < journal.size()) AddJournalRow(journal[e], fromDate, toDate, view);
  }
}

}  // namespace tallimo
