// One row per report kind; a kind added to the catalogue needs its writer here.
#include "excel/sheet_writer_table.h"

#include <algorithm>

namespace tallimo {

namespace {

// Each lambda adapts one writer function to the common SheetWriter signature and drops the
// arguments that writer does not take. Because none of them captures anything, each converts to
// the plain function pointer the row stores. Only AllLedgers reads the request instead of the view
// and sets printsLedgerSheets, so for it Excel印刷 prints each ledger sheet rather than the one
// sheet. AccountLedger also passes request.item on to its writer.
constexpr SheetWriterRow kWriters[] = {
    {ReportKind::Journal,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteJournalSheet(session, book, view, progress); }},
    {ReportKind::AccountLedger,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest& request, const ReportView& view,
        ProgressReporter& progress) { return WriteLedgerSheet(session, book, view, request.item, false, progress); }},
    {ReportKind::IncomeStatement,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteIncomeStatementSheet(session, book, view, progress); }},
    {ReportKind::BalanceSheet,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteBalanceSheetSheet(session, book, view, progress); }},
    {ReportKind::AllLedgers,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest& request, const ReportView&,
        ProgressReporter& progress) { return WriteAllLedgerSheets(session, book, request, progress); },
     true},
    {ReportKind::TrialBalance,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteTrialBalanceSheet(session, book, view, progress); }},
    {ReportKind::MonthlyTrend,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteMonthlyTrendSheet(session, book, view, progress); }},
    {ReportKind::TaxSummary,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteTaxSummarySheet(session, book, view, progress); }},
    {ReportKind::ConsumptionTax,
     [](SpreadsheetSession& session, const Book& book, const ReportRequest&, const ReportView& view,
        ProgressReporter& progress) { return WriteConsumptionTaxSheet(session, book, view, progress); }},
};

}  // namespace

// The span covers the whole array, so its size follows the rows above and there is no separate
// count to keep in step.
std::span<const SheetWriterRow> SheetWriterTable() { return kWriters; }

const SheetWriterRow* FindSheetWriter(ReportKind kind) {
  // A linear scan over the nine rows; if a kind were listed twice, the first row would be the one
  // found.
  const auto* found =
      std::find_if(std::begin(kWriters), std::end(kWriters), [&](const SheetWriterRow& r) { return r.kind == kind; });
  // find_if yields the end pointer when no row matches, and this turns it into nullptr so callers
  // never compare against the array.
  return found == std::end(kWriters) ? nullptr : found;
}

}  // namespace tallimo
