// One row per report kind; a kind added to the catalogue needs its printer here.
#include "print/report_printer_table.h"

#include <algorithm>

#include "print/monthly_trend_printer.h"
#include "print/tax_report_printers.h"
#include "print/trial_balance_printer.h"
#include "reports/report_catalogue.h"
#include "reports/report_stream.h"

namespace tallimo {

namespace {

// Each row pairs a report kind with a printer for an already built view; the Journal row also has
// a streamed printer, and the rows that name none leave it null, so PrintReportToPdf builds those
// reports whole first.
constexpr ReportPrinterRow kPrinters[] = {
    {ReportKind::Journal,
     [](const PrintJob& job, const ReportRequest&, ReportView& view, ProgressReporter*) {
       return PrintJournal(job, view);
     },
     [](const PrintJob& job, const ReportRequest& request) {
       // The producer runs the catalogue's stream for the request into its own local view and
       // hands each block of up to kStreamBlockRows rows to emit, which PrintJournalBlocks prints.
       return PrintJournalBlocks(job, [&](const BlockSink& emit) {
         ReportView view;
         ReportEntryOf(request.kind).stream(job.book, request, view, kStreamBlockRows, emit);
       });
     }},
    {ReportKind::AccountLedger, [](const PrintJob& job, const ReportRequest& request, ReportView& view,
                                   ProgressReporter*) { return PrintAccountLedger(job, view, request.item, false); }},
    {ReportKind::IncomeStatement, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                     ProgressReporter*) { return PrintIncomeStatement(job, view); }},
    {ReportKind::BalanceSheet, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                  ProgressReporter*) { return PrintBalanceSheet(job, view); }},
    {ReportKind::AllLedgers, PrintAllLedgers},
    {ReportKind::TrialBalance, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                  ProgressReporter*) { return PrintTrialBalance(job, view); }},
    {ReportKind::MonthlyTrend, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                  ProgressReporter*) { return PrintMonthlyTrend(job, view); }},
    {ReportKind::TaxSummary, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                ProgressReporter*) { return PrintTaxSummary(job, view); }},
    {ReportKind::ConsumptionTax, [](const PrintJob& job, const ReportRequest&, ReportView& view,
                                    ProgressReporter*) { return PrintConsumptionTax(job, view); }},
};

}  // namespace

std::span<const ReportPrinterRow> ReportPrinterTable() { return kPrinters; }

// A linear search that returns the first row for the kind, or nullptr when the table has none.
const ReportPrinterRow* FindReportPrinter(ReportKind kind) {
  const auto* row = std::find_if(std::begin(kPrinters), std::end(kPrinters),
                                 [&](const ReportPrinterRow& r) { return r.kind == kind; });
  return row == std::end(kPrinters) ? nullptr : row;
}

PrintResult PrintReport(const PrintJob& job, const ReportRequest& request, ReportView& view,
                        ProgressReporter* progress) {
  const ReportPrinterRow* row = FindReportPrinter(request.kind);
  // A kind with no row in the table prints as one account's ledger for request.item.
  if (row == nullptr) return PrintAccountLedger(job, view, request.item, false);
  return row->print(job, request, view, progress);
}

}  // namespace tallimo
