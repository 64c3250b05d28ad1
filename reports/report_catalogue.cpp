// The catalogue's rows. Adding a report: its builder, a row here, then its printer
// (print/report_printer_table.cpp), its writer (excel/sheet_writer_table.cpp) and its template.
#include "reports/report_catalogue.h"

#include <algorithm>

#include "reports/consumption_tax_report.h"
#include "reports/income_statement.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "reports/monthly_trend.h"
#include "reports/tax_summary.h"
#include "reports/trial_balance.h"

namespace tallimo {

namespace {

// The rows in the order ReportCatalogue hands out. The all-ledgers row has no builder, because
// WalkAllLedgers builds it account by account. Only the journal row has a streamer.
constexpr ReportEntry kCatalogue[] = {
    {ReportKind::Journal, "journal", kJournalTitle, kJournalTitle, DialogTarget::Journal, PeriodRule::AnyPeriod,
     ReportScope::Book, kJournalTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       BuildJournalReport(book, r.fromDate, r.toDate, view);
     },
     [](const Book& book, const ReportRequest& r, ReportView& view, std::size_t blockRows,
        const std::function<bool(const ReportView&)>& emit) {
       return StreamJournalReport(book, r.fromDate, r.toDate, view, blockRows, emit);
     }},
    {ReportKind::AccountLedger, "ledger", kLedgerTitle, nullptr, DialogTarget::Accounts, PeriodRule::AnyPeriod,
     ReportScope::OneAccount, kLedgerTemplate, 2,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       // The account whose ledger is built is the request's item, and this is the only builder
       // that also takes carryForward and printEmpty.
       BuildAccountLedger(book, r.item, r.fromDate, r.toDate, r.periodKind, r.carryForward, r.printEmpty, view);
     }},
    {ReportKind::IncomeStatement, "income-statement", kIncomeStatementTitle, kIncomeStatementTitle,
     DialogTarget::Statements, PeriodRule::AnyPeriod, ReportScope::Book, kIncomeStatementTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       // The trailing "nullptr, true" means there is no streamer and figuresOnly is set. The
       // balance sheet, trial balance and monthly trend rows do the same, while the two tax rows
       // leave figuresOnly false.
       BuildIncomeStatement(book, r.periodKind, r.fromDate, r.toDate, view);
     },
     nullptr, true},
    {ReportKind::BalanceSheet, "balance-sheet", kBalanceSheetTitle, kBalanceSheetTitle, DialogTarget::Statements,
     PeriodRule::AtDate, ReportScope::Book, kBalanceSheetTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning& warn) {
       // The only builder that passes warn on; every other lambda ignores it.
       BuildBalanceSheet(book, r.periodKind, r.fromDate, r.toDate, view, warn);
     },
     nullptr, true},
    {ReportKind::AllLedgers, "all-ledgers", kLedgerTitle, kAllLedgersItem, DialogTarget::Ledgers, PeriodRule::AnyPeriod,
     ReportScope::EveryAccount, kLedgerTemplate, 2, nullptr},
    {ReportKind::TrialBalance, "trial-balance", kTrialBalanceTitle, kTrialBalanceTitle, DialogTarget::Statements,
     PeriodRule::AnyPeriod, ReportScope::Book, kTrialBalanceTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       BuildTrialBalance(book, r.periodKind, r.fromDate, r.toDate, view);
     },
     nullptr, true},
    {ReportKind::MonthlyTrend, "monthly", kMonthlyTrendTitle, kMonthlyTrendTitle, DialogTarget::Statements,
     PeriodRule::AnyPeriod, ReportScope::Book, kMonthlyTrendTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       BuildMonthlyTrend(book, r.periodKind, r.fromDate, r.toDate, view);
     },
     nullptr, true},
    {ReportKind::TaxSummary, "tax-summary", kTaxSummaryTitle, kTaxSummaryTitle, DialogTarget::Statements,
     PeriodRule::AnyPeriod, ReportScope::Book, kTaxSummaryTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       BuildTaxSummary(book, r.periodKind, r.fromDate, r.toDate, view);
     }},
    {ReportKind::ConsumptionTax, "consumption-tax", kConsumptionTaxTitle, kConsumptionTaxTitle,
     DialogTarget::Statements, PeriodRule::AnyPeriod, ReportScope::Book, kConsumptionTaxTemplate, 1,
     [](const Book& book, const ReportRequest& r, ReportView& view, const ReportWarning&) {
       // The only builder that also takes the request's taxMethod.
       BuildConsumptionTaxReport(book, r.periodKind, r.fromDate, r.toDate, r.taxMethod, view);
     }},
};

}  // namespace

std::span<const ReportEntry> ReportCatalogue() { return kCatalogue; }

const ReportEntry* FindReport(ReportKind kind) {
  // A linear search over the rows; each kind appears in one row only, so the first match is the
  // row.
  const auto* found =
      std::find_if(std::begin(kCatalogue), std::end(kCatalogue), [&](const ReportEntry& e) { return e.kind == kind; });
  return found == std::end(kCatalogue) ? nullptr : found;
}

const ReportEntry& ReportEntryOf(ReportKind kind) {
  const ReportEntry* entry = FindReport(kind);
  // An unknown kind falls back to the ledger row, which is in the table, so the dereference always
  // finds a row. For example, a ReportKind cast from a stray integer gets the ledger's title,
  // template and OneAccount scope.
  return entry ? *entry : *FindReport(ReportKind::AccountLedger);
}

const ReportEntry* FindReportByCliName(std::string_view name) {
  for (const ReportEntry& e : kCatalogue) {
    // Comparing the string_view with the const char* compares contents exactly, so "Journal" finds
    // nothing.
    if (name == e.cliName) return &e;
  }
  return nullptr;
}

const ReportEntry* FindReportByItem(std::string_view item) {
  for (const ReportEntry& e : kCatalogue) {
    // The ledger row's item is nullptr and is skipped, so an account name never matches a row.
    // "全勘定科目" finds the all-ledgers row.
    if (e.item != nullptr && item == e.item) return &e;
  }
  return nullptr;
}

std::string ReportCliNames() {
  std::string names;
  // A separator goes before every name except the first, giving "journal, ledger,
  // income-statement, …". This relies on no cliName being empty.
  for (const ReportEntry& e : kCatalogue) names.append(names.empty() ? "" : ", ").append(e.cliName);
  return names;
}

std::string ReportFileStem(const ReportRequest& request) {
  const ReportEntry& entry = ReportEntryOf(request.kind);
  std::string stem = entry.title;
  // Only a one-account ledger appends its account: item 現金 gives "総勘定元帳_現金". The all-ledgers kind
  // shares the title, so its stem is plain "総勘定元帳". An unknown kind takes the ledger row here and
  // also gets the item appended.
  if (entry.scope == ReportScope::OneAccount) stem.append("_").append(request.item);
  return stem;
}

}  // namespace tallimo
