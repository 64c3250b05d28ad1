// The worksheet writers: each copies one report view into the current sheet of the open
// template workbook (header cells in rows 4 and 5, report rows from row 6), plus all ledgers.
#pragma once
#include <set>
#include <string>

#include "core/book.h"
#include "core/outcome.h"
#include "core/progress.h"
#include "excel/spreadsheet_session.h"
#include "reports/report_view.h"

namespace tallimo {

// How a spreadsheet step ended: the program's one outcome type (message and reason when !ok).
using OutputResult = Outcome;

inline constexpr int kFirstReportRow = 6;  // report row i goes to sheet row i + 5

// How amount cells show their numbers.
inline constexpr const char* kAmountFormat = "#,##0";

// Values go in blocks of this many rows, so a long report costs a few calls, not one per cell.
inline constexpr int kRowsPerBlock = 500;

// A4 company name, C4 the view's caption (the period); columns A to D.
OutputResult WriteIncomeStatementSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                       ProgressReporter& progress);
// A4 company name, D4 the period; section headings merged and centred across A to E, other
// rows shifted one column to the left.
OutputResult WriteBalanceSheetSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress);
// A4 company name; month and day as numbers in A and B, the rest in C to G.
OutputResult WriteJournalSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                               ProgressReporter& progress);
// A4 company name, D4 account code, E4 account name, A5 fiscal year; month and day as numbers,
// the closing rules under total rows. Inside the all-ledgers run it leaves the progress alone.
OutputResult WriteLedgerSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                              const std::string& accountName, bool insideAllLedgers, ProgressReporter& progress);
// A sheet name for an account: at most kSheetNameLength characters (as spreadsheets count them),
// and none of taken; a cut name that is taken ends in "(2)", "(3)" … instead.
inline constexpr std::size_t kSheetNameLength = 31;
std::string SheetNameFor(const std::string& accountName, const std::set<std::string>& taken);

// A4 company name, D4 the period; code, name and the four amounts in A to F, amounts as numbers.
OutputResult WriteTrialBalanceSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress);
// A4 company name, I4 the period; the headings of row 5 from the view (the months vary), then
// code, name and one amount per month and the total, amounts as numbers.
OutputResult WriteMonthlyTrendSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                    ProgressReporter& progress);
// 消費税集計表: A4 company name, D4 the period; code, name, 税区分 and the three amounts in A to F,
// amounts as numbers, the rule above every subtotal and total.
OutputResult WriteTaxSummarySheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                  ProgressReporter& progress);
// 消費税の計算: A4 company name, B4 the period and method; the return's lines in A and B, amounts as
// numbers; each note across A and B below them, unframed.
OutputResult WriteConsumptionTaxSheet(SpreadsheetSession& session, const Book& book, const ReportView& view,
                                      ProgressReporter& progress);
// One ledger sheet per account to output, copied from sheet 2 (the current sheet) and named
// after the account (see SheetNameFor), then the contents on sheet 1 with a link to every ledger sheet.
OutputResult WriteAllLedgerSheets(SpreadsheetSession& session, const Book& book, const ReportRequest& request,
                                  ProgressReporter& progress);

}  // namespace tallimo
