// The report catalogue: one row per report kind with everything the rest of the program asks of
// a kind — its command-line name, its title, where the report dialog lists it, its period rule,
// whether it is per account, its template workbook and sheet, and its builder. The printers and
// the worksheet writers keep their own tables keyed by the same kind (print/report_printer_table,
// excel/sheet_writer_table), since this layer cannot know them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/book.h"
#include "reports/balance_sheet.h"
#include "reports/report_view.h"

namespace tallimo {

// The titles: printed over every page, the print queue's document name, the dialog's items, the
// PDF file names.
inline constexpr const char* kJournalTitle = "仕訳帳";
inline constexpr const char* kLedgerTitle = "総勘定元帳";
inline constexpr const char* kBalanceSheetTitle = "貸借対照表";
inline constexpr const char* kIncomeStatementTitle = "損益計算書";
inline constexpr const char* kTrialBalanceTitle = "合計残高試算表";
inline constexpr const char* kMonthlyTrendTitle = "月次推移表";
inline constexpr const char* kTaxSummaryTitle = "消費税集計表";
inline constexpr const char* kConsumptionTaxTitle = "消費税の計算";
// The dialog's item for the ledgers of every account.
inline constexpr const char* kAllLedgersItem = "全勘定科目";

// The template workbooks, found beside the program or installed (excel/template_location).
inline constexpr const char* kLedgerTemplate = "tlmoprintfile.xls";
inline constexpr const char* kIncomeStatementTemplate = "plfile.xls";
inline constexpr const char* kBalanceSheetTemplate = "bsfile.xls";
inline constexpr const char* kJournalTemplate = "siwake.xls";
inline constexpr const char* kTrialBalanceTemplate = "tbfile.xls";
inline constexpr const char* kMonthlyTrendTemplate = "mtfile.xls";
inline constexpr const char* kTaxSummaryTemplate = "taxsummary.xls";
inline constexpr const char* kConsumptionTaxTemplate = "taxreturn.xls";

// Which periods a report takes.
enum class PeriodRule : std::uint8_t {
  AnyPeriod,  // every date, up to a date, or a range
  AtDate,     // stands at a date: every date or up to a date, never a range
};

// What a report covers.
enum class ReportScope : std::uint8_t {
  Book,          // the whole book: one report
  OneAccount,    // the ledger of the account the request names
  EveryAccount,  // a ledger per account, built account by account as it is written
};

// Under which of the report dialog's targets the kind is listed (one account's ledger is
// listed as the account names instead).
enum class DialogTarget : std::uint8_t { Accounts, Statements, Journal, Ledgers };

// Fills an empty view with the request's report. A sum that leaves the money range throws
// SumOutOfRange; BuildReport turns it into the message.
using ReportBuilder = void (*)(const Book& book, const ReportRequest& request, ReportView& view,
                               const ReportWarning& warn);

// The same a block of rows at a time (see StreamJournalReport): for the kinds whose reports grow
// with the book, so that writing them costs a block's memory.
using ReportStreamer = bool (*)(const Book& book, const ReportRequest& request, ReportView& view, std::size_t blockRows,
                                const std::function<bool(const ReportView& view)>& emit);

struct ReportEntry {
  ReportKind kind;
  const char* cliName;  // tallimo-cli report BOOK <cliName>
  const char* title;    // see the titles above
  const char* item;     // the report dialog's item; nullptr: the account names
  DialogTarget target;
  PeriodRule periodRule;
  ReportScope scope;
  const char* templateFile;
  int templateSheet;                // the sheet the writer fills (for every account: the sheet that is copied)
  ReportBuilder build;              // nullptr for EveryAccount: see report_runner's WalkAllLedgers
  ReportStreamer stream = nullptr;  // nullptr: built whole (reports/report_stream.h)
  // Only the accounts' figures: the rows' dates, accounts and amounts, which the plain records
  // hold whole, so the book's voucher data need not be read for it.
  bool figuresOnly = false;
};

// Every kind, in the order the command line lists them and the dialog offers them.
std::span<const ReportEntry> ReportCatalogue();

// The row of a kind; nullptr for a value that is no kind.
const ReportEntry* FindReport(ReportKind kind);
// The row of a kind, one account's ledger for a value that is no kind.
const ReportEntry& ReportEntryOf(ReportKind kind);
// By command-line name; nullptr when none has it.
const ReportEntry* FindReportByCliName(std::string_view name);
// By the report dialog's item; nullptr for any other text (an account's name).
const ReportEntry* FindReportByItem(std::string_view item);

// The command-line names, comma separated: "journal, ledger, …".
std::string ReportCliNames();

// The name a report's file takes without its extension: the title, and for one account's
// ledger "総勘定元帳_<account>".
std::string ReportFileStem(const ReportRequest& request);

}  // namespace tallimo
