// Every report of the fixture books as TSV, compared byte for byte with the checked-in goldens.
// TALLIMO_REGENERATE_GOLDENS=1 rewrites them; review the diff before keeping it.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "reports/balance_sheet.h"
#include "reports/income_statement.h"
#include "reports/journal_report.h"
#include "reports/ledger_report.h"
#include "reports/monthly_trend.h"
#include "reports/report_tsv.h"
#include "reports/tests/fixture_books.h"
#include "reports/consumption_tax_report.h"
#include "reports/tax_summary.h"
#include "reports/trial_balance.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::D;

// The name is both the test's name and the golden file's stem, so it must be unique.
struct GoldenCase {
  const char* name;
  std::function<void(ReportView&)> build;
};

// Turns the date texts into Dates with D and passes 0 as BuildAccountLedger's seventh argument.
void Ledger(const Book& book, const char* account, PeriodKind kind, const char* from, const char* to,
            std::uint8_t carryForward, ReportView& view) {
  BuildAccountLedger(book, account, D(from), D(to), kind, carryForward, 0, view);
}

constexpr auto kAll = PeriodKind::AllDates;
constexpr auto kToDate = PeriodKind::FromFiscalStart;
constexpr auto kRange = PeriodKind::AnyPeriod;

const GoldenCase kCases[] = {
    {"balance_sheet_example",
     [](ReportView& v) {
       // Opening cash of 1,000,000 against capital of 1,000,000, so the openings balance; the next
       // case lowers capital to 900,000 and leaves them 100,000 apart.
       BuildBalanceSheet(testing::CashSaleBook(1000000), kAll, D("1900/01/01"), D("9999/12/31"), v, {});
     }},
    {"balance_sheet_profit_mismatch",
     [](ReportView& v) {
       BuildBalanceSheet(testing::CashSaleBook(900000), kAll, D("1900/01/01"), D("9999/12/31"), v, {});
     }},
    {"balance_sheet_groups_to_date",
     [](ReportView& v) {
       // Ending at 2005/03/31 leaves out the fixture's 2005/04/10 entry.
       BuildBalanceSheet(testing::BalanceGroupsBook(), kToDate, D("1900/01/01"), D("2005/03/31"), v, {});
     }},
    {"balance_sheet_empty_book",
     [](ReportView& v) { BuildBalanceSheet(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), v, {}); }},
    {"income_statement_example",
     [](ReportView& v) {
       BuildIncomeStatement(testing::IncomeExampleBook(), kAll, D("1900/01/01"), D("9999/12/31"), v);
     }},
    {"income_statement_to_date",
     [](ReportView& v) {
       // Ending at 2004/05/20 keeps the sale and the purchase but not the wages of 2004/05/25.
       BuildIncomeStatement(testing::IncomeExampleBook(), kToDate, D("1900/01/01"), D("2004/05/20"), v);
     }},
    {"income_statement_loss_in_range",
     [](ReportView& v) {
       // The range drops the 2004/09/30 sale and the 2005/01/04 wages that lie either side of it.
       BuildIncomeStatement(testing::IncomeLossBook(), kRange, D("2004/10/01"), D("2004/12/31"), v);
     }},
    {"income_statement_empty_book",
     [](ReportView& v) { BuildIncomeStatement(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    {"journal_range",
     [](ReportView& v) { BuildJournalReport(testing::LedgerBook(), D("2004/12/10"), D("2005/01/15"), v); }},
    {"journal_empty_book", [](ReportView& v) { BuildJournalReport(Book{}, D("1900/01/01"), D("9999/12/31"), v); }},
    {"ledger_opening_only",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "現金", kToDate, "1900/01/01", "2004/01/31", 1, v); }},
    {"ledger_all_dates",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "現金", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    {"ledger_breaks_across_years",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "現金", kRange, "2004/11/01", "2005/04/30", 1, v); }},
    {"ledger_same_account_entry",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "現金", kRange, "2004/12/01", "2004/12/31", 0, v); }},
    {"ledger_march_to_march",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "受取手数料", kAll, "1900/01/01", "9999/12/31", 0, v); }},
    {"ledger_balanced_month_then_negative",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "預金", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    {"ledger_credit_side_negative",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "買掛金", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    {"ledger_unknown_class",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "雑勘定", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    {"ledger_corporate_tax_class",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "法人税", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    {"ledger_period_without_entries",
     [](ReportView& v) { Ledger(testing::LedgerBook(), "現金", kRange, "2006/01/01", "2006/12/31", 1, v); }},
    {"ledger_empty_book", [](ReportView& v) { Ledger(Book{}, "", kAll, "1900/01/01", "9999/12/31", 1, v); }},
    // Carried balances, a negative 買掛金, the idle 休眠 and two classes without a normal side.
    {"trial_balance_range",
     [](ReportView& v) { BuildTrialBalance(testing::LedgerBook(), kRange, D("2004/05/01"), D("2004/12/31"), v); }},
    {"trial_balance_all_dates",
     [](ReportView& v) { BuildTrialBalance(testing::LedgerBook(), kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    {"trial_balance_to_date",
     [](ReportView& v) {
       BuildTrialBalance(testing::BalanceGroupsBook(), kToDate, D("1900/01/01"), D("2005/03/31"), v);
     }},
    {"trial_balance_empty_book",
     [](ReportView& v) { BuildTrialBalance(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    {"monthly_trend_all_dates",
     [](ReportView& v) { BuildMonthlyTrend(testing::IncomeLossBook(), kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    // Across a year end, with an idle month (2005/02) and the corporate-tax class.
    {"monthly_trend_range",
     [](ReportView& v) { BuildMonthlyTrend(testing::LedgerBook(), kRange, D("2004/11/15"), D("2005/03/10"), v); }},
    {"monthly_trend_to_date_past_entries",
     [](ReportView& v) {
       BuildMonthlyTrend(testing::IncomeExampleBook(), kToDate, D("1900/01/01"), D("2004/07/31"), v);
     }},
    {"monthly_trend_empty_book",
     [](ReportView& v) { BuildMonthlyTrend(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    // Two rates, a sales return, (経過) lines either side of 2026/10/01, exempt and outside lines.
    {"tax_summary_all_dates",
     [](ReportView& v) { BuildTaxSummary(testing::MixedTaxBook(), kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    {"tax_summary_range",
     [](ReportView& v) { BuildTaxSummary(testing::MixedTaxBook(), kRange, D("2026/05/01"), D("2026/09/30"), v); }},
    {"tax_summary_empty_book",
     [](ReportView& v) { BuildTaxSummary(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), v); }},
    {"consumption_tax_general",
     [](ReportView& v) {
       BuildConsumptionTaxReport(testing::MixedTaxBook(), kAll, D("1900/01/01"), D("9999/12/31"), std::nullopt, v);
     }},
    {"consumption_tax_simplified_without_category",
     [](ReportView& v) {
       // The same book as consumption_tax_general, but with TaxMethod::Simplified given instead of
       // std::nullopt.
       BuildConsumptionTaxReport(testing::MixedTaxBook(), kAll, D("1900/01/01"), D("9999/12/31"),
                                 TaxMethod::Simplified, v);
     }},
    {"consumption_tax_exempt_book",
     [](ReportView& v) { BuildConsumptionTaxReport(Book{}, kAll, D("1900/01/01"), D("9999/12/31"), std::nullopt, v); }},
};

// Lets gtest print a case by its name rather than by the bytes of its std::function.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// TALLIMO_GOLDEN_DIR is a macro the build must define, or this file does not compile.
std::string GoldenPath(const std::string& name) { return std::string(TALLIMO_GOLDEN_DIR) + "/" + name + ".tsv"; }

class GoldenReport : public ::testing::TestWithParam<GoldenCase> {};

// Builds the report, renders it as TSV and compares it with the file named after the case.
TEST_P(GoldenReport, MatchesCheckedInTsv) {
  const GoldenCase& c = GetParam();
  ReportView view;
  c.build(view);
  const std::string actual = ReportToTsv(view);
  const std::string path = GoldenPath(c.name);

  const char* regenerate = std::getenv("TALLIMO_REGENERATE_GOLDENS");
  // Only the exact value "1" rewrites; any other value compares as usual.
  if (regenerate != nullptr && std::string(regenerate) == "1") {
    // The temporary stream is flushed and closed at the end of the statement, before the skip.
    std::ofstream(path, std::ios::binary) << actual;
    // Skipping instead of passing means a regeneration run compares nothing and reports every case
    // as skipped.
    GTEST_SKIP() << "rewrote " << path;
  }
  // Binary mode on both read and write, so line endings are compared exactly as stored.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden " << path << " (TALLIMO_REGENERATE_GOLDENS=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "report differs from " << path;
}

// gtest needs each generated name to be made of letters, digits and underscores, which the case
// names follow.
INSTANTIATE_TEST_SUITE_P(Reports, GoldenReport, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallimo
