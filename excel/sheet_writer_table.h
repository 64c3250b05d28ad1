// The worksheet writer of each report kind: excel/'s row for every row of the report catalogue
// (reports/report_catalogue.h, which also names the template and its sheet).
#pragma once
#include <span>

#include "core/book.h"
#include "core/progress.h"
#include "excel/spreadsheet_session.h"
#include "excel/worksheet_writers.h"
#include "reports/report_view.h"

namespace tallimo {

// Writes the request's report, built in view, into the template's sheet the session stands on
// (every account's ledger is built account by account as it is written; view is not read).
using SheetWriter = OutputResult (*)(SpreadsheetSession& session, const Book& book, const ReportRequest& request,
                                     const ReportView& view, ProgressReporter& progress);

struct SheetWriterRow {
  ReportKind kind;
  SheetWriter write;
  // Excel印刷 prints every ledger sheet the writer made (PrintLedgerSheets), not the one sheet.
  bool printsLedgerSheets = false;
};

std::span<const SheetWriterRow> SheetWriterTable();

// The row of a kind; nullptr for a value that is no kind.
const SheetWriterRow* FindSheetWriter(ReportKind kind);

}  // namespace tallimo
