// The Excel印刷 and Excel保存 outputs of a report: build it, fill a template workbook in the
// spreadsheet application, print or save it, and always close the application afterwards.
#pragma once
#include <string>

#include "core/book.h"
#include "core/progress.h"
#include "excel/libreoffice_session.h"
#include "excel/spreadsheet_session.h"
#include "excel/worksheet_writers.h"
#include "reports/balance_sheet.h"
#include "reports/report_catalogue.h"
#include "reports/report_view.h"

namespace tallimo {

// The template workbook of a report kind and the worksheet its writer fills (for all
// ledgers: the ledger sheet that is copied; sheet 1 is the contents), from the report catalogue.
struct TemplateChoice {
  const char* fileName;
  int sheet;
};
TemplateChoice TemplateFor(ReportKind kind);

// The format a chosen file name asks for by its extension (.xlsx, .ods, any case); Excel 97
// for .xls and anything else.
WorkbookFormat WorkbookFormatForFile(const std::string& fileName);

// Builds the request's report into view (empty on entry; every kind but all ledgers; it stays filled afterwards,
// and is empty after all ledgers) and, for ExcelPrint and ExcelSave, writes it into a copy of
// the template (beside programDir, else installed: FindTemplate) and prints it on printerName
// (the default printer when empty) or saves it as fileName in format. Other modes only build. Any failure ends the output at that point
// with a message; the application is closed in every case and no file is left half-written.
OutputResult OutputReportToSpreadsheet(const Book& book, const ReportRequest& request, OutputMode mode,
                                       const std::string& fileName, const std::string& programDir,
                                       const std::string& printerName, ProgressReporter& progress,
                                       const SpreadsheetSessionFactory& makeSession, ReportView& view,
                                       const ReportWarning& warn = {}, WorkbookFormat format = WorkbookFormat::Xls);

// The same for a report already built into view (every account's ledger is built as it is
// written); the report dialog builds, then hands the view here.
OutputResult WriteReportToSpreadsheet(const Book& book, const ReportRequest& request, OutputMode mode,
                                      const std::string& fileName, const std::string& programDir,
                                      const std::string& printerName, ProgressReporter& progress,
                                      const SpreadsheetSessionFactory& makeSession, const ReportView& view,
                                      WorkbookFormat format = WorkbookFormat::Xls);

// Prints every ledger sheet (2 onwards) whose first row shows a balance (G6 not empty).
// Returns how many sheets were printed; check the session for failures.
int PrintLedgerSheets(SpreadsheetSession& session, const std::string& printerName, ProgressReporter& progress);

}  // namespace tallimo
