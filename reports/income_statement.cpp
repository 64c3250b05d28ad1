// The income statement builder. Accounts are chosen by their class-2 text alone; a staged
// profit of exactly 0 is left out together with its spacer row.
#include "reports/income_statement.h"

#include <array>

#include "core/classification.h"
#include "core/money.h"
#include "reports/aggregation.h"

namespace tallimo {

namespace {

constexpr std::size_t kAccountCell = 1;
constexpr std::size_t kAmountCell = 2;
constexpr std::size_t kTotalCell = 3;

struct Section {
  int k1;
  int k2;
  int sign;           // how the section's total enters the staged profits
  const char* stage;  // stage row after the section, nullptr for none
  bool spacer;        // blank row after the stage row
};

// In output order.
constexpr std::array<Section, 8> kSections{{
    {4, 2, +1, nullptr, false},           // 売上高
    {5, 2, -1, kGrossProfit, true},       // 売上原価
    {5, 3, -1, kOperatingProfit, true},   // 販売費および一般管理費
    {4, 3, +1, nullptr, false},           // 営業外収益
    {5, 4, -1, kOrdinaryProfit, true},    // 営業外費用
    {4, 4, +1, nullptr, false},           // 特別利益
    {5, 5, -1, kProfitBeforeTax, false},  // 特別損失
    {6, 2, -1, kNetProfit, false},        // 法人税等
}};

}  // namespace

void BuildIncomeStatement(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view) {
  // The heading's journal dates come out of the same journal pass as the balances.
  std::pair<Date, Date> journalRange;
  const BalanceTotals totals = AggregateBalances(book, fromDate, toDate, journalRange);
  ThrowIfOutOfRange(totals);
  const auto [earliest, latest] = journalRange;

  // A journal without a dated entry has no first or last date: the caption leaves it out
  // rather than print the placeholders 9999/12/31 and 1899/12/30.
  const bool noDates = earliest > latest;
  switch (periodKind) {
    case PeriodKind::FromFiscalStart:
      view.SetCaption((noDates ? std::string() : "自" + earliest.ToSlashText()) + "至" + toDate.ToSlashText());
      break;
    case PeriodKind::AnyPeriod:
      view.SetCaption("自" + fromDate.ToSlashText() + "至" + toDate.ToSlashText());
      break;
    case PeriodKind::AllDates:
      view.SetCaption(noDates ? std::string() : "自" + earliest.ToSlashText() + "至" + latest.ToSlashText());
      break;
    default:
      break;
  }

  view.AddColumn("項目", Align::Left, 3000);
  view.AddColumn("科目", Align::Left);
  view.AddColumn("金額", Align::Right);
  view.AddColumn("合計", Align::Right);

  const ClassificationTable& classes = Classes();
  Money profit = 0;
  for (const Section& section : kSections) {
    const std::string& name = classes.At(section.k1, section.k2, 1);
    view.AddRow(name, RowKind::Heading);
    Money sectionTotal = 0;
    for (const BalanceTotal& t : totals) {
      if (t.class2 != name || (t.balance == 0 && t.postingCount <= 0)) continue;
      const std::size_t row = view.AddRow("");
      view.SetCell(row, kAccountCell, t.accountName);
      view.SetAmount(row, kAmountCell, t.balance);
      sectionTotal = AddAmounts(sectionTotal, t.balance, name);
    }
    view.SetAmount(view.RowCount(), kTotalCell, sectionTotal);

    // A staged profit is named after its stage; the sections without one add into the next.
    // Both arms as views: a mixed conditional would make a temporary string the view outlives.
    const std::string_view stage = section.stage != nullptr ? std::string_view(section.stage) : std::string_view(name);
    profit = section.sign > 0 ? AddAmounts(profit, sectionTotal, stage) : SubtractAmounts(profit, sectionTotal, stage);
    if (section.stage != nullptr && profit != 0) {
      const std::size_t row = view.AddRow(section.stage, RowKind::Profit);
      view.SetAmount(row, kTotalCell, profit);
      if (section.spacer) view.AddRow("", RowKind::Blank);
    }
  }
}

}  // namespace tallimo
