// The printer of each report kind: print/'s row for every row of the report catalogue
// (reports/report_catalogue.h), and PrintReport that picks one.
#pragma once
#include <span>

#include "print/progress_reporter.h"
#include "print/report_printers.h"
#include "reports/report_view.h"

namespace tallimo {

// Prints the request's report, built in view (for every account's ledger: built account by
// account as it prints, leaving view empty). progress may be null.
using ReportPrinter = PrintResult (*)(const PrintJob& job, const ReportRequest& request, ReportView& view,
                                      ProgressReporter* progress);

// Builds and prints the request's report a block of rows at a time as the book is read, for the
// kinds whose catalogue row has a streamer: the same pages, holding one block.
using StreamedPrinter = PrintResult (*)(const PrintJob& job, const ReportRequest& request);

struct ReportPrinterRow {
  ReportKind kind;
  ReportPrinter print;
  StreamedPrinter streamed = nullptr;
};

std::span<const ReportPrinterRow> ReportPrinterTable();

// The printer of request.kind; a value that is no kind prints the ledger of request.item.
PrintResult PrintReport(const PrintJob& job, const ReportRequest& request, ReportView& view,
                        ProgressReporter* progress);

// The row of a kind; nullptr for a value that is no kind.
const ReportPrinterRow* FindReportPrinter(ReportKind kind);

}  // namespace tallimo
