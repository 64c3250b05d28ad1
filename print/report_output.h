// The report outputs that need no spreadsheet: OutputReport's Display and DirectPrint modes,
// and a report written straight to a PDF file for the command-line tool.
#pragma once
#include <string>

#include "core/book.h"
#include "core/session.h"
#include "print/print_devices.h"
#include "print/progress_reporter.h"
#include "print/report_printer_table.h"
#include "print/report_printers.h"
#include "reports/balance_sheet.h"
#include "reports/report_view.h"

namespace tallimo {

// Builds the request's report into the empty view (kind 4 builds nothing here) and, for
// DirectPrint, prints it on the current device with PrintReport. Display prints nothing.
// The spreadsheet modes are not handled here and leave the view empty.
// progress is used by the all-accounts ledger only and may be null.
PrintResult OutputReport(const Book& book, const RunState& run, const ReportRequest& request, OutputMode mode,
                         ReportView& view, const PrintDevices& devices, ProgressReporter* progress,
                         const ReportWarning& warn);

// The file name the PDF device's save dialog suggests: the report's title, and for one
// account's ledger "総勘定元帳_<account>.pdf".
std::string PdfPresetName(const ReportRequest& request);

// The report of any kind, all-accounts ledger included, through the page engine into an A4 PDF
// at pdfPath. Makes an offscreen QGuiApplication when the program has none.
PrintResult PrintReportToPdf(const Book& book, const PrintOptions& printOptions, const ReportRequest& request,
                             const std::string& pdfPath, const ReportWarning& warn = {});

}  // namespace tallimo
