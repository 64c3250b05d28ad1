// 消費税集計表 and 消費税の計算 built through the report catalogue, checked against the return's
// statutory formulas worked out here on their own (消費税法 29条 7.8 %, 6.24 % on reduced-rate
// goods, 地方税法 72条の83 22/78, 国税通則法 118条・119条 cuts) and the figures of the issue.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/money.h"
#include "reports/report_catalogue.h"
#include "reports/report_runner.h"
#include "reports/tax_totals.h"
#include "testsupport/tax_books.h"

namespace tallimo {
namespace {

using testing::EmptyTaxBook;
using testing::MixedTaxBook;
using testing::PutPair;
using testing::TLine;
using testing::WorkedFiguresBook;

// Builds one report for display over the given period. With method left as nullopt, the book's own
// tax method applies. A build that fails is reported through the error, and the view is returned
// anyway.
ReportView Build(const Book& book, ReportKind kind, std::optional<TaxMethod> method = std::nullopt,
                 PeriodKind periodKind = PeriodKind::AllDates, Date from = OpenStartDate(), Date to = OpenEndDate()) {
  ReportRequest request;
  request.kind = kind;
  request.outputMode = OutputMode::Display;
  request.periodKind = periodKind;
  request.fromDate = from;
  request.toDate = to;
  request.taxMethod = method;
  ReportView view;
  const ReportOutcome outcome = BuildReport(book, request, view, {});
  EXPECT_TRUE(outcome.built) << outcome.error;
  return view;
}

// The amount of the 消費税の計算 row with this label, in yen; nullopt when there is no such row.
std::optional<long long> Line(const ReportView& view, const std::string& label) {
  // Returns the first row whose label matches. Any later rows with the same label are never looked
  // at.
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    if (view.Cell(r, 0) != label) continue;
    const std::optional<Money> value = view.CellValue(r, 1);
    // A matching row with no amount, such as a note, reads as absent rather than zero.
    if (!value) return std::nullopt;
    // Integer division drops any fraction of a yen.
    return *value / kMoneyScale;
  }
  return std::nullopt;
}

// Note rows are the ones with no amount in column 1. Only those are searched for the text.
bool HasNoteContaining(const ReportView& view, const std::string& text) {
  for (std::size_t r = 1; r <= view.RowCount(); ++r)
    if (!view.CellValue(r, 1) && view.Cell(r, 0).find(text) != std::string::npos) return true;
  return false;
}

// The return by the statute, from tax-included sales by rate and the deduction.
struct Statute {
  long long base, tax, net, local, total;
};
// Worked with 5,500,000 of standard-rate sales: the base is 5,000,000 after cutting to the
// thousand, and the tax is 390,000. Take the 78,000 deduction: the net is 312,000, the local share
// 312,000 × 22 / 78 = 88,000, and the total 400,000.
Statute ReturnByStatute(long long sales10, long long sales8, long long deduction) {
  // Strips the tax from tax-included sales, then cuts the result down to whole thousands.
  const long long base10 = sales10 * 100 / 110 / 1000 * 1000;
  const long long base8 = sales8 * 100 / 108 / 1000 * 1000;
  const long long tax = base10 * 78 / 1000 + base8 * 624 / 10000;
  // The net tax is cut down to whole hundreds, and so is the local share computed from it.
  const long long net = (tax - deduction) / 100 * 100;
  const long long local = net * 22 / 78 / 100 * 100;
  return {base10 + base8, tax, net, local, net + local};
}

// The 差引税額 line and the local-tax base line must both show the same net figure.
void ExpectReturn(const ReportView& view, const Statute& s, long long deduction) {
  EXPECT_EQ(Line(view, "課税標準額"), s.base);
  EXPECT_EQ(Line(view, "消費税額"), s.tax);
  EXPECT_EQ(Line(view, "控除対象仕入税額"), deduction);
  EXPECT_EQ(Line(view, "差引税額"), s.net);
  EXPECT_EQ(Line(view, "地方消費税の課税標準となる消費税額"), s.net);
  EXPECT_EQ(Line(view, "譲渡割額"), s.local);
  EXPECT_EQ(Line(view, "消費税及び地方消費税の合計税額"), s.total);
}

// The seven return lines come first and in this order. A book kept under the general method names
// 本則 in its caption.
TEST(ConsumptionTaxReport, HeaderAndTheReturnsLabelsInOrder) {
  const ReportView view = Build(WorkedFiguresBook(TaxMethod::General), ReportKind::ConsumptionTax);
  ASSERT_EQ(view.ColumnCount(), 2u);
  EXPECT_EQ(view.Column(0).header, "項目");
  EXPECT_EQ(view.Column(1).header, "金額");
  const char* labels[] = {"課税標準額",
                          "消費税額",
                          "控除対象仕入税額",
                          "差引税額",
                          "地方消費税の課税標準となる消費税額",
                          "譲渡割額",
                          "消費税及び地方消費税の合計税額"};
  ASSERT_GE(view.RowCount(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(view.Cell(i + 1, 0), labels[i]);
  EXPECT_NE(view.Caption().find("本則"), std::string::npos) << view.Caption();
}

// The figures on 5,500,000 of standard-rate sales, each method through the report.
TEST(ConsumptionTaxReport, ReproducesTheWorkedFigures) {
  struct Case {
    const char* name;
    Book book;
    TaxMethod method;
    long long deduction;  // by the method's rule, worked out in the row
    long long deductionAsPublished;
    long long totalAsPublished;
  };
  // 5,000,000 × 78 / 1000 = 390,000.
  const long long tax = 5500000LL * 100 / 110 / 1000 * 1000 * 78 / 1000;  // 390,000
  // 1,100,000 × 78 / 1100 = 78,000.
  const long long qualified = 1100000LL * 78 / 1100;                      // 7.8/110 of the purchase
  // Each case's total follows from the statute's steps. For example, 20 % of the tax deducted
  // gives 312,000, a net of 78,000, a local share of 22,000 and a total of 100,000. The
  // transitional purchase at 80 % gives 62,400, a net of 327,600, a local share of 92,400 and a
  // total of 420,000. At 70 % it gives 54,600 and a total of 430,000.
  const Case cases[] = {
      {"2割特例: 80 % of the tax", WorkedFiguresBook(TaxMethod::TwentyPercent), TaxMethod::TwentyPercent,
       tax * 80 / 100, 312000, 100000},
      {"簡易 第5種: deemed 50 %", WorkedFiguresBook(TaxMethod::Simplified, 5), TaxMethod::Simplified, tax * 50 / 100,
       195000, 250000},
      {"本則, a qualified purchase", WorkedFiguresBook(TaxMethod::General, 0, "2026/09/15"), TaxMethod::General,
       qualified, 78000, 400000},
      {"本則, (経過) bought 2026/09/15: 80 %",
       WorkedFiguresBook(TaxMethod::General, 0, "2026/09/15", TaxClass::Purchase10Transitional), TaxMethod::General,
       1100000LL * 78 * 80 / (1100 * 100), 62400, 420000},
      {"本則, (経過) bought 2026/10/15: 70 %",
       WorkedFiguresBook(TaxMethod::General, 0, "2026/10/15", TaxClass::Purchase10Transitional), TaxMethod::General,
       1100000LL * 78 * 70 / (1100 * 100), 54600, 430000},
      {"3割特例: 70 % of the tax", WorkedFiguresBook(TaxMethod::ThirtyPercent), TaxMethod::ThirtyPercent,
       tax * 70 / 100, 273000, 150000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The book's own method, and the same asked for explicitly.
    for (const std::optional<TaxMethod> asked : {std::optional<TaxMethod>{}, std::optional<TaxMethod>{c.method}}) {
      const ReportView view = Build(c.book, ReportKind::ConsumptionTax, asked);
      // The deduction worked out by rule must match the published figure before the view is
      // checked against it.
      EXPECT_EQ(c.deduction, c.deductionAsPublished);
      ExpectReturn(view, ReturnByStatute(5500000, 0, c.deduction), c.deduction);
      EXPECT_EQ(Line(view, "消費税及び地方消費税の合計税額"), c.totalAsPublished);
      EXPECT_EQ(Line(view, "課税標準額"), 5000000);
      EXPECT_EQ(Line(view, "消費税額"), 390000);
    }
  }
}

TEST(ConsumptionTaxReport, AskedMethodOverridesTheBooks) {
  // Built with no method asked, the general rule deducts the qualified purchase's 78,000. An asked
  // method replaces the book's: 20 % gives 312,000. The simplified method, with this book's 第5種,
  // gives 50 % of 390,000, which is 195,000, and its caption names 簡易.
  const Book book = WorkedFiguresBook(TaxMethod::General, 5, "2026/09/15");
  EXPECT_EQ(Line(Build(book, ReportKind::ConsumptionTax), "控除対象仕入税額"), 78000);
  EXPECT_EQ(Line(Build(book, ReportKind::ConsumptionTax, TaxMethod::TwentyPercent), "控除対象仕入税額"), 312000);
  EXPECT_EQ(Line(Build(book, ReportKind::ConsumptionTax, TaxMethod::Simplified), "控除対象仕入税額"), 195000);
  EXPECT_NE(Build(book, ReportKind::ConsumptionTax, TaxMethod::Simplified).Caption().find("簡易"), std::string::npos);
}

// An exempt book still shows the general method's figures under a 本則 caption, adding a note that
// mentions 免税. Once a method is asked for, the note is left out.
TEST(ConsumptionTaxReport, AnExemptBookShowsTheGeneralFiguresWithANote) {
  const Book book = WorkedFiguresBook(TaxMethod::Exempt, 0, "2026/09/15");
  const ReportView view = Build(book, ReportKind::ConsumptionTax);
  ExpectReturn(view, ReturnByStatute(5500000, 0, 78000), 78000);
  EXPECT_TRUE(HasNoteContaining(view, "免税"));
  EXPECT_NE(view.Caption().find("本則"), std::string::npos);
  // Asked for a method, the book's exemption is no longer the subject.
  EXPECT_FALSE(HasNoteContaining(Build(book, ReportKind::ConsumptionTax, TaxMethod::General), "免税"));
}

// Returning 1,100,000 leaves 4,400,000 of sales: a base of 4,000,000, tax of 312,000 and, at 20 %,
// a deduction of 249,600.
TEST(ConsumptionTaxReport, ASalesReturnReducesThatRatesSales) {
  Book book = WorkedFiguresBook(TaxMethod::TwentyPercent);
  PutPair(book, "2026/09/10", TLine("売上高", 1100000, std::nullopt, 0, "返品"), TLine("売掛金", 1100000));
  const Statute s = ReturnByStatute(5500000 - 1100000, 0, 0);
  const ReportView view = Build(book, ReportKind::ConsumptionTax);
  EXPECT_EQ(Line(view, "課税標準額"), 4000000);
  EXPECT_EQ(Line(view, "消費税額"), s.tax);
  EXPECT_EQ(Line(view, "控除対象仕入税額"), s.tax * 80 / 100);
  // A purchase returned (credited) takes off its rate's purchases in the same way.
  Book general = WorkedFiguresBook(TaxMethod::General, 0, "2026/09/15");
  // The credited purchase return leaves 990,000 of purchases, so the deduction is 990,000 × 78 /
  // 1100 = 70,200.
  PutPair(general, "2026/09/20", TLine("買掛金", 110000), TLine("仕入高", 110000, std::nullopt, 0, "仕入戻し"));
  EXPECT_EQ(Line(Build(general, ReportKind::ConsumptionTax), "控除対象仕入税額"), (1100000 - 110000) * 78 / 1100);
}

// Each rate is cut on its own: 990,000 gives a base of 900,000 at 10 %, and 540,000 gives 500,000
// at 8 %. Their taxes are 70,200 and 31,200. The four deduction parts come to 23,400 + 12,480 +
// 3,120 + 1,638.
TEST(ConsumptionTaxReport, TwoRatesEachCutOnTheirOwn) {
  const Book book = MixedTaxBook();
  // Sales 10 %: 1,100,000 less the 110,000 return; 8 %: 540,000. Purchases 10 %: 330,000 qualified,
  // 55,000 (経過, 80 %) and 33,000 (経過, 70 %); 8 %: 216,000.
  const long long deduction =
      330000LL * 78 / 1100 + 216000LL * 624 / 10800 + 55000LL * 78 * 80 / 110000 + 33000LL * 78 * 70 / 110000;
  const ReportView view = Build(book, ReportKind::ConsumptionTax);
  ExpectReturn(view, ReturnByStatute(990000, 540000, deduction), deduction);
  EXPECT_EQ(Line(view, "課税標準額(10%)"), 900000);
  EXPECT_EQ(Line(view, "課税標準額(8%)"), 500000);
  EXPECT_EQ(Line(view, "消費税額(10%)"), 900000LL * 78 / 1000);
  EXPECT_EQ(Line(view, "消費税額(8%)"), 500000LL * 624 / 10000);
}

// Each sale of 1,100,000 carries 78,000 of tax. The line marked 1 takes 90 %, and the unmarked
// line falls back to the book's category 5 at 50 %. The deduction is 70,200 + 39,000 = 109,200
// against a tax of 156,000.
TEST(ConsumptionTaxReport, SimplifiedWeighsEachCategoryByItsTax) {
  Book book = EmptyTaxBook(TaxMethod::Simplified);
  book.extension.tax.category = 5;
  PutPair(book, "2026/06/01", TLine("売掛金", 1100000), TLine("売上高", 1100000, std::nullopt, 1, "卸売"));
  PutPair(book, "2026/06/02", TLine("売掛金", 1100000), TLine("売上高", 1100000, std::nullopt, 0, "役務"));
  const long long tax = 2000000LL * 78 / 1000;
  // Each category's tax (78,000 each) at its deemed rate: 90 % and 50 % (the book's default, 第5種).
  const long long deduction = 78000 * 90 / 100 + 78000 * 50 / 100;
  const ReportView view = Build(book, ReportKind::ConsumptionTax);
  ExpectReturn(view, ReturnByStatute(2200000, 0, deduction), deduction);
  EXPECT_EQ(Line(view, "消費税額"), tax);
}

// With no category anywhere, the whole 390,000 takes the lowest rate, 40 %, giving 156,000. A note
// states the uncategorized sales amount.
TEST(ConsumptionTaxReport, SimplifiedSalesWithoutACategoryTakeTheLowestRateAndSaySo) {
  const Book book = WorkedFiguresBook(TaxMethod::Simplified);  // no default 事業区分, none on the line
  const ReportView view = Build(book, ReportKind::ConsumptionTax);
  ExpectReturn(view, ReturnByStatute(5500000, 0, 390000 * 40 / 100), 390000 * 40 / 100);
  EXPECT_TRUE(HasNoteContaining(view, "事業区分のない課税売上 5,500,000円"));
  // The other methods need no category and say nothing of it.
  EXPECT_FALSE(HasNoteContaining(Build(book, ReportKind::ConsumptionTax, TaxMethod::General), "事業区分"));
}

// Only the lines dated within the period count: 1,100,000 and 540,000 of sales and no purchases.
// The caption shows the 自…至… range followed by the method in brackets.
TEST(ConsumptionTaxReport, OnlyThePeriodsLinesCount) {
  const Book book = MixedTaxBook();
  const ReportView view = Build(book, ReportKind::ConsumptionTax, std::nullopt, PeriodKind::AnyPeriod,
                                *Date::FromYmd(2026, 4, 1), *Date::FromYmd(2026, 4, 30));
  ExpectReturn(view, ReturnByStatute(1100000, 540000, 0), 0);
  EXPECT_EQ(view.Caption(), "自2026/04/01至2026/04/30（本則）");
}

TEST(ConsumptionTaxReport, SenAreCutFromTheTotalsAndNoted) {
  Book book = EmptyTaxBook(TaxMethod::General);
  VoucherLine sale = TLine("売上高", 0);
  sale.amount = 1100000 * kMoneyScale + 5000;  // 1,100,000.5
  VoucherLine receivable = TLine("売掛金", 0);
  receivable.amount = sale.amount;
  testing::PutVoucher(book, Voucher{"2026/06/01", {{receivable}, {sale}}, {}});
  TaxTotalsFacts facts;
  // TaxTotalsOf fills facts as it goes. Here it records that fractions of a yen were dropped.
  const TaxPeriodTotals totals = TaxTotalsOf(book, OpenStartDate(), OpenEndDate(), &facts);
  // The half yen is cut from the sales total, leaving 1,100,000. The report then adds a note
  // mentioning 1円未満.
  EXPECT_EQ(totals.sales[0], 1100000);
  EXPECT_TRUE(facts.fractionsCut);
  EXPECT_TRUE(HasNoteContaining(Build(book, ReportKind::ConsumptionTax), "1円未満"));
}

// --- 消費税集計表 ---

struct SummaryRow {
  // One row of the 消費税集計表 in whole yen. Rows for 小計 and for the totals have an empty code.
  std::string code, account, taxClass;
  long long included, net, tax;
};

// Every row of the view is converted. Cells without an amount read as 0.
std::vector<SummaryRow> Rows(const ReportView& view) {
  std::vector<SummaryRow> rows;
  for (std::size_t r = 1; r <= view.RowCount(); ++r) {
    const auto yen = [&](std::size_t c) { return view.CellValue(r, c).value_or(0) / kMoneyScale; };
    rows.push_back({view.Cell(r, 0), view.Cell(r, 1), view.Cell(r, 2), yen(3), yen(4), yen(5)});
  }
  return rows;
}

// Returns the first row matching both the account and the class, or nullptr. The pointer points
// into rows and is only valid while that vector lives.
const SummaryRow* Find(const std::vector<SummaryRow>& rows, const std::string& account, const std::string& taxClass) {
  for (const SummaryRow& row : rows)
    if (row.account == account && row.taxClass == taxClass) return &row;
  return nullptr;
}

// Worked taxes: 990,000 × 10 / 110 = 90,000, and 540,000 × 8 / 108 = 40,000. The transitional
// purchases count only their deductible share: 55,000 × 10 × 80 / 11,000 = 4,000 and 33,000 × 10 ×
// 70 / 11,000 = 2,100. The net column is always the included amount less the tax.
TEST(TaxSummary, HeaderAndRowsByAccountAndClassWithTheTaxByRate) {
  const ReportView view = Build(MixedTaxBook(), ReportKind::TaxSummary);
  const char* headers[] = {"コード", "勘定科目", "税区分", "税込金額", "税抜金額", "消費税額"};
  ASSERT_EQ(view.ColumnCount(), 6u);
  for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(view.Column(c).header, headers[c]);

  const std::vector<SummaryRow> rows = Rows(view);
  struct Expected {
    const char* account;
    const char* taxClass;
    long long included, tax;
  };
  const Expected expected[] = {
      // 1,100,000 less the 110,000 return; the tax 10/110 of what is left, cut to the yen.
      {"売上高", "課税売上10%", 990000, 990000 * 10 / 110},
      {"売上高", "課税売上8%(軽)", 540000, 540000 * 8 / 108},
      {"受取利息", "非課税売上", 1200, 0},
      {"仕入高", "課対仕入10%", 330000, 330000 * 10 / 110},
      {"仕入高", "課対仕入8%(軽)", 216000, 216000 * 8 / 108},
      // (経過): only the deductible part, by the date's percentage.
      {"消耗品費", "課対仕入10%(経過)・80%控除", 55000, 55000 * 10 * 80 / (110 * 100)},
      {"消耗品費", "課対仕入10%(経過)・70%控除", 33000, 33000 * 10 * 70 / (110 * 100)},
      {"給料手当", "対象外", 250000, 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(e.account) + " " + e.taxClass);
    const SummaryRow* row = Find(rows, e.account, e.taxClass);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->included, e.included);
    EXPECT_EQ(row->tax, e.tax);
    EXPECT_EQ(row->net, e.included - e.tax);
  }
  EXPECT_EQ(Find(rows, "売上高", "課税売上10%")->code, "411");
}

TEST(TaxSummary, SubtotalsPerClassAndTheSalesAndPurchaseTotals) {
  const std::vector<SummaryRow> rows = Rows(Build(MixedTaxBook(), ReportKind::TaxSummary));
  // Every group's 小計 sums the rows above it back to the last 小計.
  std::map<std::string, long long> included, tax;
  // Running sums over the account rows since the last 小計. Each 小計 must equal them, and then they
  // are reset.
  long long groupIncluded = 0, groupNet = 0, groupTax = 0;
  std::vector<std::string> order;
  for (const SummaryRow& row : rows) {
    if (row.account == "小計") {
      EXPECT_EQ(row.included, groupIncluded) << row.taxClass;
      EXPECT_EQ(row.net, groupNet) << row.taxClass;
      EXPECT_EQ(row.tax, groupTax) << row.taxClass;
      included[row.taxClass] = row.included;
      tax[row.taxClass] = row.tax;
      order.push_back(row.taxClass);
      groupIncluded = groupNet = groupTax = 0;
    } else if (!row.code.empty()) {
      groupIncluded += row.included;
      groupNet += row.net;
      groupTax += row.tax;
    }
  }
  // Both transitional rows share one 小計 under the plain (経過) class. The rows themselves carry
  // their percentage in the class text.
  EXPECT_EQ(order, (std::vector<std::string>{"課税売上10%", "課税売上8%(軽)", "非課税売上", "課対仕入10%",
                                             "課対仕入8%(軽)", "課対仕入10%(経過)", "対象外"}));
  const SummaryRow* sales = Find(rows, "売上合計", "");
  const SummaryRow* purchases = Find(rows, "仕入合計", "");
  ASSERT_NE(sales, nullptr);
  ASSERT_NE(purchases, nullptr);
  // The sales total includes the exempt 1,200 but takes tax only from the taxable classes. The
  // purchase total leaves out the 250,000 not subject to tax.
  EXPECT_EQ(sales->included, 990000 + 540000 + 1200);
  EXPECT_EQ(sales->tax, tax["課税売上10%"] + tax["課税売上8%(軽)"]);
  EXPECT_EQ(purchases->included, 330000 + 216000 + 55000 + 33000);
  EXPECT_EQ(purchases->tax, tax["課対仕入10%"] + tax["課対仕入8%(軽)"] + tax["課対仕入10%(経過)"]);
}

// Each account's tax-included rows add up to its movement in the trial balance of the period.
TEST(TaxSummary, EachAccountTiesToTheTrialBalance) {
  const Book book = MixedTaxBook();
  // Checked over the whole book and over May to October, so lines outside the period must drop out
  // of both reports alike.
  for (const auto& [from, to] : {std::pair{OpenStartDate(), OpenEndDate()},
                                 std::pair{*Date::FromYmd(2026, 5, 1), *Date::FromYmd(2026, 10, 31)}}) {
    const std::vector<SummaryRow> rows =
        Rows(Build(book, ReportKind::TaxSummary, std::nullopt, PeriodKind::AnyPeriod, from, to));
    const ReportView trial = Build(book, ReportKind::TrialBalance, std::nullopt, PeriodKind::AnyPeriod, from, to);
    for (std::size_t r = 1; r <= trial.RowCount(); ++r) {
      const std::string& code = trial.Cell(r, 0);
      // Trial-balance rows without a code are totals and have no account to tie to.
      if (code.empty()) continue;
      const std::string& name = trial.Cell(r, 1);
      const long long debit = *trial.CellValue(r, 3) / kMoneyScale;
      const long long credit = *trial.CellValue(r, 4) / kMoneyScale;
      const std::string class1 = book.accounts[static_cast<std::size_t>(FindAccountIndex(book.accounts, name))].class1;
      // Assets and expenses grow on the debit side, so their movement is debit less credit. All
      // other classes use credit less debit.
      const bool debitNormal = class1 == "資産" || class1 == "費用";
      long long summed = 0;
      for (const SummaryRow& row : rows)
        if (row.code == code) summed += row.included;
      EXPECT_EQ(summed, debitNormal ? debit - credit : credit - debit) << name;
    }
  }
}

// 税抜経理: the net line and its tax line carry the same class; the subtotal reads net + tax.
TEST(TaxSummary, ExcludingTaxTheTaxAccountsRowsAreAllTax) {
  Book book = EmptyTaxBook(TaxMethod::General);
  // Under 税抜経理 the net amount and its tax are booked to separate accounts, both tagged with the
  // sale's or purchase's class.
  book.extension.tax.excludingTax = true;
  testing::PutVoucher(book, Voucher{"2026/06/01",
                                    {{TLine("売掛金", 1100000)},
                                     {TLine("売上高", 1000000, TaxClass::Sales10, 0, "売上"),
                                      TLine("仮受消費税", 100000, TaxClass::Sales10, 0, "売上")}},
                                    {}});
  testing::PutVoucher(book, Voucher{"2026/06/05",
                                    {{TLine("仕入高", 300000, TaxClass::Purchase10, 0, "仕入"),
                                      TLine("仮払消費税", 30000, TaxClass::Purchase10, 0, "仕入")},
                                     {TLine("買掛金", 330000)}},
                                    {}});
  const std::vector<SummaryRow> rows = Rows(Build(book, ReportKind::TaxSummary));
  const SummaryRow* net = Find(rows, "売上高", "課税売上10%");
  const SummaryRow* taxLine = Find(rows, "仮受消費税", "課税売上10%");
  ASSERT_NE(net, nullptr);
  ASSERT_NE(taxLine, nullptr);
  // The sales account's row is all net, and the tax account's row is all tax.
  EXPECT_EQ((std::vector<long long>{net->included, net->net, net->tax}), (std::vector<long long>{1000000, 1000000, 0}));
  EXPECT_EQ((std::vector<long long>{taxLine->included, taxLine->net, taxLine->tax}),
            (std::vector<long long>{100000, 0, 100000}));
  const SummaryRow* subtotal = Find(rows, "小計", "課税売上10%");
  ASSERT_NE(subtotal, nullptr);
  // The subtotal puts them back together: 1,000,000 + 100,000 = 1,100,000, tax-included.
  EXPECT_EQ(subtotal->included, 1100000);
  EXPECT_EQ(subtotal->included, subtotal->net + subtotal->tax);
  const SummaryRow* paid = Find(rows, "仮払消費税", "課対仕入10%");
  ASSERT_NE(paid, nullptr);
  EXPECT_EQ(paid->tax, 30000);
  // The return reads the same tax-included totals as under 税込経理.
  const ReportView tax = Build(book, ReportKind::ConsumptionTax);
  // The return reads 1,100,000 tax-included, as under 税込経理: a base of 1,000,000 and a deduction of
  // 330,000 × 78 / 1100 = 23,400.
  ExpectReturn(tax, ReturnByStatute(1100000, 0, 330000LL * 78 / 1100), 330000LL * 78 / 1100);
}

// With no entries there are no class groups or 小計 rows, only the two total rows.
TEST(TaxSummary, ABookWithoutEntriesHasOnlyItsTotals) {
  const std::vector<SummaryRow> rows = Rows(Build(EmptyTaxBook(TaxMethod::General), ReportKind::TaxSummary));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].account, "売上合計");
  EXPECT_EQ(rows[1].account, "仕入合計");
}

// The catalogue finds each report both by its command-line name and by its title, and both lookups
// return the same entry.
TEST(TaxReports, TheCatalogueListsBothWithTheirNames) {
  const ReportEntry* summary = FindReportByCliName("tax-summary");
  const ReportEntry* tax = FindReportByCliName("consumption-tax");
  ASSERT_NE(summary, nullptr);
  ASSERT_NE(tax, nullptr);
  EXPECT_STREQ(summary->title, "消費税集計表");
  EXPECT_STREQ(tax->title, "消費税の計算");
  EXPECT_EQ(FindReportByItem("消費税集計表"), summary);
  EXPECT_EQ(FindReportByItem("消費税の計算"), tax);
}

}  // namespace
}  // namespace tallimo
