// The balance sheet builder. Groups follow the classification table cell by cell; a group's
// subtotal lands on whatever row was written last, as on the paper form.
#include "reports/balance_sheet.h"

#include <array>

#include "core/classification.h"
#include "core/money.h"

namespace tallimo {

namespace {

// Cells of a balance-sheet row: Text (項目1), then SubItems 1 to 5.
constexpr std::size_t kClass2Cell = 1;
constexpr std::size_t kClass3Cell = 2;
constexpr std::size_t kAccountCell = 3;
constexpr std::size_t kAmountCell = 4;
constexpr std::size_t kTotalCell = 5;

void AddCellRow(ReportView& view, std::size_t cell, const std::string& text) {
  const std::size_t row = view.AddRow("", RowKind::Group);
  view.SetCell(row, cell, text);
}

}  // namespace

Money ProfitCheck(const BalanceTotals& totals, const ReportWarning& warn) {
  const ClassificationTable& classes = Classes();
  std::array<Money, 7> sums{};  // by class-1 row 1..6; row 6 (法人税等) is never summed
  for (const BalanceTotal& t : totals) {
    for (int k1 = 1; k1 <= 5; ++k1) {
      if (t.class1 == classes.At(ClassCell{k1, 1, 1})) {
        sums[k1] = AddAmounts(sums[k1], t.balance, t.class1);
        break;
      }
    }
  }
  const Money byIncomeStatement = SubtractAmounts(SubtractAmounts(sums[4], sums[5], kNetProfit), sums[6], kNetProfit);
  const Money byBalanceSheet = SubtractAmounts(SubtractAmounts(sums[1], sums[2], kNetProfit), sums[3], kNetProfit);
  if (byIncomeStatement != byBalanceSheet && warn) warn(msg::kProfitMismatch);
  return byIncomeStatement;
}

void BuildBalanceSheet(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view,
                       const ReportWarning& warn) {
  view.AddColumn("項目1", Align::Left);
  view.AddColumn("項目2", Align::Left);
  view.AddColumn("項目3", Align::Left);
  view.AddColumn("科目", Align::Left);
  view.AddColumn("金額", Align::Right);
  view.AddColumn("合計", Align::Right);

  // The heading's latest journal date comes out of the same journal pass as the balances.
  std::pair<Date, Date> journalRange;
  const BalanceTotals totals = AggregateBalances(book, fromDate, toDate, journalRange);
  ThrowIfOutOfRange(totals);
  switch (periodKind) {
    case PeriodKind::FromFiscalStart:
    case PeriodKind::AnyPeriod:
      view.SetCaption(toDate.ToSlashText() + "現在");
      break;
    case PeriodKind::AllDates:
      // Without a dated entry there is no last date to stand at (the placeholder is 1899/12/30).
      if (journalRange.first <= journalRange.second) view.SetCaption(journalRange.second.ToSlashText() + "現在");
      break;
    default:
      break;
  }
  bool profitWarned = false;
  const Money netProfit = ProfitCheck(totals, [&](const std::string& message) {
    profitWarned = true;
    if (warn) warn(message);
  });

  const ClassificationTable& classes = Classes();
  std::array<Money, 4> classTotals{};  // by class-1 row 1..3
  for (int k1 = 1; k1 <= 3; ++k1) {
    const std::string& class1 = classes.At(k1, 1, 1);
    view.AddRow(class1 + "の部", RowKind::Heading);
    for (int k2 = 2; k2 <= 6 && !classes.At(k1, k2, 1).empty(); ++k2) {
      const std::string& class2 = classes.At(k1, k2, 1);
      AddCellRow(view, kClass2Cell, class2);
      for (int k3 = 2; k3 <= 4; ++k3) {
        const std::string& class3 = classes.At(k1, k2, k3);
        // A class 2 without class-3 rows is one group with an empty class 3.
        if (k3 > 2 && class3.empty()) break;
        Money subtotal = 0;
        if (class3 == classes.At(kRetainedProfitCell)) {
          // 繰越利益 gives way to this period's profit, which opens the group's subtotal.
          AddCellRow(view, kClass3Cell, "当期未処分利益");
          const std::size_t row = view.AddRow("");
          view.SetCell(row, kAccountCell, kNetProfit);
          view.SetAmount(row, kAmountCell, netProfit);
          subtotal = netProfit;
        } else if (!class3.empty()) {
          AddCellRow(view, kClass3Cell, class3);
        }
        for (const BalanceTotal& t : totals) {
          if (t.class1 != class1 || t.class2 != class2 || t.class3 != class3) continue;
          if (t.balance == 0 && t.postingCount == 0) continue;
          const std::size_t row = view.AddRow("");
          view.SetCell(row, kAccountCell, t.accountName);
          view.SetAmount(row, kAmountCell, t.balance);
          subtotal = AddAmounts(subtotal, t.balance, class3.empty() ? class2 : class3);
        }
        view.SetAmount(view.RowCount(), kTotalCell, subtotal);
        classTotals[k1] = AddAmounts(classTotals[k1], subtotal, class1 + "合計");
      }
    }
    const std::size_t row = view.AddRow("", RowKind::Total);
    view.SetCell(row, kClass3Cell, class1 + "合計");
    view.SetAmount(row, kTotalCell, classTotals[k1]);
  }
  const std::size_t row = view.AddRow("", RowKind::Total);
  const std::string lastTotal = classes.At(kLiabilitiesCell) + "および" + classes.At(kCapitalCell) + "合計";
  view.SetCell(row, kClass3Cell, lastTotal);
  const Money liabilitiesAndCapital = AddAmounts(classTotals[2], classTotals[3], lastTotal);
  view.SetAmount(row, kTotalCell, liabilitiesAndCapital);
  // A sheet that does not balance says so, even when the profit check found nothing.
  if (classTotals[1] != liabilitiesAndCapital && !profitWarned && warn)
    warn(TotalsDifferWarning(classTotals[1], liabilitiesAndCapital));
}

}  // namespace tallimo
