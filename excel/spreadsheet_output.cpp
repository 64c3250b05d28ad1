/*
 * Turns a report request into a printed or saved workbook. OutputReportToSpreadsheet builds the
 * report into the view when the catalogue gives its kind a builder, then hands off to
 * WriteReportToSpreadsheet. That function checks the template file exists before asking the
 * factory for a session. FillAndOutput opens the template, selects the catalogue's sheet, runs the
 * kind's writer from the sheet writer table, and prints or saves; the session is quit afterwards
 * on every path.
 */
#include "excel/spreadsheet_output.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "excel/excel_messages.h"
#include "excel/sheet_writer_table.h"
#include "excel/template_location.h"
#include "reports/report_runner.h"

namespace tallimo {
namespace {

// Everything between opening the template and the finished print or save; the caller
// closes the application whatever this returns.
OutputResult FillAndOutput(SpreadsheetSession& session, const Book& book, const ReportRequest& request, OutputMode mode,
                           const std::string& fileName, const std::string& templatePath, const std::string& printerName,
                           ProgressReporter& progress, const ReportView& view, WorkbookFormat format) {
  const TemplateChoice choice = TemplateFor(request.kind);
  if (!session.OpenTemplate(templatePath)) return OutputResult::Failed(session.Failure());
  // SheetCount reports no failure of its own, so Ok() is asked before the count is trusted. Sheets
  // are numbered from 1: with 3 sheets, a choice of 3 passes and 4 fails.
  const int sheets = session.SheetCount();
  if (!session.Ok()) return OutputResult::Failed(session.Failure());
  if (sheets < choice.sheet) return OutputResult::Failed(msg::TemplateLacksSheet(templatePath, choice.sheet));
  session.SelectSheet(choice.sheet);

  const SheetWriterRow* writer = FindSheetWriter(request.kind);
  // A kind without a row in the writer table fails here, after the template is already open; the
  // caller still quits the session.
  if (writer == nullptr) return OutputResult::Failed(msg::kWriteFailed);
  const OutputResult written = writer->write(session, book, request, view, progress);
  if (!written.ok) return written;

  if (mode == OutputMode::ExcelPrint) {
    if (writer->printsLedgerSheets) {
      // The count of printed sheets is not used; failures of the print calls surface through the
      // final Ok() check.
      PrintLedgerSheets(session, printerName, progress);
    } else if (session.PrintSheet(session.CurrentSheet(), printerName)) {
      progress.SetDetailText(msg::kSentToPrinter);
    }
  } else {
    if (fileName.empty()) return OutputResult::Failed(msg::SaveFailed(fileName));
    if (session.SaveAs(fileName, format)) {
      progress.SetDetailText(msg::kFileSaved);
    } else if (!session.Ok()) {
      // The application says only that it failed; the file system tells why.
      return OutputResult::Failed(session.Failure(), WriteFailureReason(fileName));
    }
  }
  if (!session.Ok()) return OutputResult::Failed(session.Failure());
  return {};
}

}  // namespace

TemplateChoice TemplateFor(ReportKind kind) {
  const ReportEntry& entry = ReportEntryOf(kind);
  return {entry.templateFile, entry.templateSheet};
}

WorkbookFormat WorkbookFormatForFile(const std::string& fileName) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  // The unsigned char cast keeps tolower defined for bytes above 127. So "Book.XLSX" gives .xlsx,
  // while "book" or "book.csv" falls through to Xls.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".xlsx") return WorkbookFormat::Xlsx;
  if (extension == ".ods") return WorkbookFormat::Ods;
  return WorkbookFormat::Xls;
}

int PrintLedgerSheets(SpreadsheetSession& session, const std::string& printerName, ProgressReporter& progress) {
  progress.SetDetailText(msg::kPrinting);
  int printed = 0;
  const int sheets = session.SheetCount();
  // Sheet 1 is the contents, so ledger sheets start at 2; with 5 sheets, sheets 2 to 5 are tried.
  // The loop stops early at the first failed selection or session failure.
  for (int n = 2; n <= sheets && session.Ok(); ++n) {
    if (!session.SelectSheet(n)) break;
    // The first row's balance: a sheet without one is not worth paper.
    const std::optional<bool> empty = session.IsEmpty(kFirstReportRow, 7);
    // An unknown answer (no value) skips the sheet just as an empty cell does.
    if (empty.has_value() && !*empty && session.PrintSheet(n, printerName)) ++printed;
  }
  return printed;
}

OutputResult OutputReportToSpreadsheet(const Book& book, const ReportRequest& request, OutputMode mode,
                                       const std::string& fileName, const std::string& programDir,
                                       const std::string& printerName, ProgressReporter& progress,
                                       const SpreadsheetSessionFactory& makeSession, ReportView& view,
                                       const ReportWarning& warn, WorkbookFormat format) {
  // Only kinds with a builder are built here; a build error ends the output before any template or
  // office is touched.
  if (ReportEntryOf(request.kind).build != nullptr) {
    if (const ReportOutcome built = BuildReport(book, request, view, warn); !built.error.empty())
      return OutputResult::Failed(built.error);
  }
  OutputResult result = WriteReportToSpreadsheet(book, request, mode, fileName, programDir, printerName, progress,
                                                 makeSession, view, format);
  // For kinds without a builder the view is cleared, so it is empty on return for them.
  if (ReportEntryOf(request.kind).build == nullptr) view.Clear();
  return result;
}

OutputResult WriteReportToSpreadsheet(const Book& book, const ReportRequest& request, OutputMode mode,
                                      const std::string& fileName, const std::string& programDir,
                                      const std::string& printerName, ProgressReporter& progress,
                                      const SpreadsheetSessionFactory& makeSession, const ReportView& view,
                                      WorkbookFormat format) {
  if (mode != OutputMode::ExcelPrint && mode != OutputMode::ExcelSave) return {};

  progress.SetOkEnabled(false);
  progress.SetPercentText("");
  progress.SetCaption(msg::kProgressCaption);
  progress.SetDetailText(msg::kReadingTemplate);
  progress.Open();

  const TemplateChoice choice = TemplateFor(request.kind);
  const std::string templatePath = FindTemplate(programDir, choice.fileName);
  // The error_code overload makes an unreadable or absent path read as false instead of throwing.
  std::error_code error;
  // Checked before the application starts, so that a missing file costs no start-up.
  if (!std::filesystem::is_regular_file(templatePath, error))
    return OutputResult::Failed(msg::TemplateMissing(templatePath));

  progress.SetDetailText(msg::kStartingExcel);
  std::unique_ptr<SpreadsheetSession> session = makeSession ? makeSession() : nullptr;
  if (!session) return OutputResult::Failed(msg::kOfficeStartFailed);
  // A session that comes back already failed, as StartLibreOfficeSession's does, is reported with
  // its own message and never filled.
  OutputResult result = session->Ok() ? FillAndOutput(*session, book, request, mode, fileName, templatePath,
                                                      printerName, progress, view, format)
                                      : OutputResult::Failed(session->Failure());
  // Runs on every path once a session exists, whatever FillAndOutput returned.
  session->Quit();
  if (result.ok) {
    progress.SetOkEnabled(true);
    progress.SetHeadline(msg::kProgressDone);
  }
  return result;
}

}  // namespace tallimo
