// The journal report: one pass over the journal, copying the six visible columns.
// An entry whose stored date does not convert is left out rather than ending the report.
// Amounts keep their stored text; a text that reads as a number also carries its figure.
// A voucher with its lines kept is shown from them once, at its first row; its other rows, the
// pairs the plain format keeps it as, are passed over.
#include "reports/journal_report.h"

#include <string>

#include "core/book_tax.h"
#include "core/consumption_tax.h"
#include "core/journal_lines.h"
#include "core/money.h"
#include "core/voucher_rows.h"
#include "reports/aggregation.h"

namespace tallimo {

namespace {

void AddJournalColumns(ReportView& view, bool vouchers) {
  view.AddColumn("日付", Align::Left);
  view.AddColumn("借方", Align::Centre);
  view.AddColumn("借方金額", Align::Right);
  view.AddColumn("貸方", Align::Centre);
  view.AddColumn("貸方金額", Align::Right);
  view.AddColumn("適用", Align::Left, 3000);
  if (!vouchers) return;
  view.AddColumn("伝票番号", Align::Right);
  view.AddColumn("取引先", Align::Left, 2000);
}

std::string NumberText(VoucherNumber number) { return number == 0 ? std::string() : std::to_string(number); }

// True when some line or account of the book names a 税区分 of its own: only then can a line be
// reduced-rate or transitional (no default class is), so only then are the marks looked for.
bool UsesTaxClasses(const Book& book) {
  if (!book.extension.accountTax.empty()) return true;
  for (std::size_t i = 0; i < book.journal.size(); ++i) {
    const JournalRow row = book.journal[i];
    if (row.debitTax || row.creditTax) return true;
  }
  return false;
}

// What the journal says of a line, as the invoice rules ask the books to: ※ for a reduced-rate
// line, and for a purchase from a seller who is not registered the share deducted by its date
// ("80%控除対象").
void AppendMark(std::string& marks, TaxClass taxClass, const std::optional<Date>& date) {
  const TaxClassInfo& info = InfoOf(taxClass);
  std::string mark;
  if (info.rate == TaxRate::Reduced) mark = "※";
  if (info.transitional && date)
    mark.append(mark.empty() ? "" : " ").append(std::to_string(TransitionalDeductionPercent(*date))).append("%控除対象");
  if (mark.empty() || marks.find(mark) != std::string::npos) return;
  marks.append(marks.empty() ? "" : " ").append(mark);
}

// The 適用 with the row's marks after it.
std::string MarkedDescription(std::string_view description, const std::string& marks) {
  std::string text(description);
  if (!marks.empty()) text.append(text.empty() ? "" : "　").append(marks);
  return text;
}

// Writes the journal's rows for the report of one book.
class JournalWriter {
 public:
  JournalWriter(const Book& book, Date fromDate, Date toDate)
      : book_(book), vouchers_(UsesVoucherFeatures(book)), fromDate_(fromDate), toDate_(toDate) {
    if (UsesTaxClasses(book)) {
      classes_ = AccountTaxClasses(book);
      finder_.emplace(book.accounts);
    }
  }

  bool Vouchers() const { return vouchers_; }

  // The row at index, or for a voucher kept with its lines those lines when index is its first row.
  void Add(std::size_t index, ReportView& view) const {
    const JournalList& journal = book_.journal;
    const JournalRow entry = journal[index];
    const std::optional<Date> date = ParseStoredDate(entry.date);
    if (!date || *date < fromDate_ || *date > toDate_) return;
    if (!vouchers_) {
      MarkRow(entry, *date, AddPlainRow(entry, view), view);
      return;
    }
    const VoucherNumber number = journal.Voucher(index);
    if (number == 0 || !book_.extension.details.Contains(number)) {
      const std::size_t row = AddPlainRow(entry, view);
      view.SetCell(row, kVoucherNumberColumn, NumberText(number));
      if (!entry.counterparty.empty())
        view.SetCell(row, kCounterpartyColumn, CounterpartyName(book_.extension, std::string(entry.counterparty)));
      MarkRow(entry, *date, row, view);
      return;
    }
    if (index > 0 && journal.Voucher(index - 1) == number) return;  // shown at its first row
    AddLines(entry.date, number, *book_.extension.details.Find(number), view);
  }

 private:
  static std::size_t AddPlainRow(const JournalRow& entry, ReportView& view) {
    const std::size_t row = view.AddRow(entry.date);
    view.SetCell(row, 1, entry.debitAccount);
    view.SetCell(row, 2, entry.debitAmount, ParseMoney(entry.debitAmount));
    view.SetCell(row, 3, entry.creditAccount);
    view.SetCell(row, 4, entry.creditAmount, ParseMoney(entry.creditAmount));
    view.SetCell(row, 5, entry.description);
    return row;
  }

  // A plain row's marks after its 適用, for a book that uses tax classes.
  void MarkRow(const JournalRow& entry, const Date& date, std::size_t row, ReportView& view) const {
    if (!finder_) return;
    std::string marks;
    AppendMark(marks, LineTaxClass(classes_, finder_->Debit(entry), entry.debitTax), date);
    AppendMark(marks, LineTaxClass(classes_, finder_->Credit(entry), entry.creditTax), date);
    if (!marks.empty()) view.SetCell(row, 5, MarkedDescription(entry.description, marks));
  }

  // A voucher line's mark, for a book that uses tax classes.
  void AppendLineMark(std::string& marks, const VoucherLine& line, const std::optional<Date>& date) const {
    if (!finder_) return;
    AppendMark(marks, LineTaxClass(classes_, FindAccountIndex(book_.accounts, line.account), line.tax), date);
  }

  void AddLines(std::string_view date, VoucherNumber number, const VoucherDetail& lines, ReportView& view) const {
    const std::string numberText = NumberText(number);
    const std::optional<Date> day = ParseStoredDate(date);
    for (const LineRow& laid : LayLinesInRows(lines)) {
      const std::size_t row = view.AddRow(date);
      const VoucherLine* texts = nullptr;
      std::string marks;
      if (laid.debit) {
        const VoucherLine& line = lines.debit[*laid.debit];
        view.SetCell(row, 1, line.account);
        view.SetCell(row, 2, AmountText(line.amount), line.amount);
        texts = &line;
        AppendLineMark(marks, line, day);
      }
      if (laid.credit) {
        const VoucherLine& line = lines.credit[*laid.credit];
        view.SetCell(row, 3, line.account);
        view.SetCell(row, 4, AmountText(line.amount), line.amount);
        if (texts == nullptr) texts = &line;
        AppendLineMark(marks, line, day);
      }
      view.SetCell(row, 5, MarkedDescription(texts->description, marks));
      view.SetCell(row, kVoucherNumberColumn, numberText);
      view.SetCell(row, kCounterpartyColumn, CounterpartyName(book_.extension, texts->counterparty));
    }
  }

  const Book& book_;
  const bool vouchers_;
  const Date fromDate_;
  const Date toDate_;
  // Set only for a book that uses tax classes: every account's class, and the rows' accounts.
  std::vector<TaxClass> classes_;
  std::optional<EntryAccountFinder> finder_;
};

}  // namespace

void BuildJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view) {
  const JournalWriter writer(book, fromDate, toDate);
  AddJournalColumns(view, writer.Vouchers());
  for (std::size_t e = 0; e < book.journal.size(); ++e) writer.Add(e, view);
}

bool StreamJournalReport(const Book& book, Date fromDate, Date toDate, ReportView& view, std::size_t blockRows,
                         const std::function<bool(const ReportView& view)>& emit) {
  const JournalWriter writer(book, fromDate, toDate);
  AddJournalColumns(view, writer.Vouchers());
  if (!emit(view)) return false;
  for (std::size_t e = 0; e < book.journal.size(); ++e) {
    writer.Add(e, view);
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

void BuildJournalReport(const Book& book, std::span<const std::size_t> rows, Date fromDate, Date toDate,
                        ReportView& view) {
  const JournalWriter writer(book, fromDate, toDate);
  AddJournalColumns(view, writer.Vouchers());
  view.ReserveRows(rows.size());
  const JournalList& journal = book.journal;
  std::optional<std::size_t> shown;  // the first row of the voucher shown last
  for (const std::size_t e : rows) {
    if (e >= journal.size()) continue;
    // A voucher shown from its lines is shown once, from its first row, whichever rows were found.
    std::size_t at = e;
    if (writer.Vouchers() && book.extension.details.Contains(journal.Voucher(e))) at = VoucherRowsAt(journal, e).first;
    if (shown == at) continue;
    shown = at;
    writer.Add(at, view);
  }
}

}  // namespace tallimo
