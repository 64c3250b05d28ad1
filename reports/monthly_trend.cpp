// The monthly trend builder. One journal pass files each posting under its account and month;
// months are counted from the span's first month, so a posting costs an index, not a search.
#include "reports/monthly_trend.h"

#include <algorithm>
#include <cstdio>

#include "core/classification.h"
#include "core/checked_money.h"
#include "reports/aggregation.h"
#include "reports/report_span.h"

namespace tallimo {

namespace {

constexpr std::size_t kNameCell = 1;
constexpr std::size_t kFirstMonthCell = 2;

int MonthNumber(Date date) { return date.Year() * 12 + date.Month() - 1; }

Date MonthStart(int monthNumber) { return *Date::FromYmd(monthNumber / 12, monthNumber % 12 + 1, 1); }

bool IsTrendClass(std::string_view class1) {
  return class1 == kRevenue || class1 == kExpenses || class1 == kTaxes || class1 == kCorporateTax;
}

// The income statement's groups as the staged profits take them: the class-2 cell, whether
// it adds to profit, and the stage it closes (-1 for none).
struct ProfitGroup {
  int k1;
  int k2;
  int sign;
  int stage;
};
constexpr ProfitGroup kProfitGroups[] = {
    {4, 2, +1, -1}, {5, 2, -1, 0},  {5, 3, -1, 1},  {4, 3, +1, -1},
    {5, 4, -1, 2},  {4, 4, +1, -1}, {5, 5, -1, -1}, {6, 2, -1, 3},
};
constexpr int kSalesGroup = 0;
// What a cash sum that leaves the money range is called in the message.
constexpr const char* kCashName = "現金預金";

}  // namespace

std::string MonthHeading(Date month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d", month.Year(), month.Month());
  return text;
}

bool IsCashOrDeposit(const AccountRecord& account) {
  if (account.class1 != kAssets) return false;
  // 現金 and 小口現金, 普通預金 and 定期預金; not 預り金 or 預金利息.
  return account.name.ends_with("現金") || account.name.ends_with("預金");
}

namespace {

// Throws SumOutOfRange; BuildMonthlyTrend lets it reach the report runner.
MonthlyFigures SumMonthlyFigures(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate) {
  const AccountTable& accounts = book.accounts;
  const JournalList& journal = book.journal;
  MonthlyFigures figures;

  const std::pair<Date, Date> journalRange = JournalDateRange(journal);
  const ReportSpan span = SpanOf(periodKind, fromDate, toDate, journalRange);
  figures.caption = span.Caption();
  // A journal without a dated entry has no months, whatever the period.
  const bool anyEntry = journalRange.first <= journalRange.second && span.first <= span.last;

  // Which accounts the pass files postings for: rows, profit groups, cash and deposits.
  const ClassificationTable& classes = Classes();
  std::vector<int> group(accounts.size(), -1);
  std::vector<int> row(accounts.size(), -1);
  std::vector<bool> cash(accounts.size(), false);
  std::vector<int> debitSign(accounts.size()), creditSign(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const AccountRecord& a = accounts[i];
    debitSign[i] = SideSign(Side::Debit, a.class1);
    creditSign[i] = SideSign(Side::Credit, a.class1);
    for (std::size_t g = 0; g < std::size(kProfitGroups); ++g) {
      if (a.class2 == classes.At(kProfitGroups[g].k1, kProfitGroups[g].k2, 1)) {
        group[i] = static_cast<int>(g);
        break;
      }
    }
    if (!a.name.empty() && IsTrendClass(a.class1)) {
      row[i] = static_cast<int>(figures.accounts.size());
      figures.accounts.push_back(i);
    }
    cash[i] = IsCashOrDeposit(a);
  }

  // An open end of a range (1900/01/01, 9999/12/31) stands for the journal's own end, not for
  // thousands of empty months.
  const Date firstShown = span.first == OpenStartDate() ? std::max(span.first, journalRange.first) : span.first;
  const Date lastShown = span.last == OpenEndDate() ? std::min(span.last, journalRange.second) : span.last;
  std::size_t monthCount = 0;
  int firstMonth = 0;
  if (anyEntry && firstShown <= lastShown) {
    firstMonth = MonthNumber(firstShown);
    monthCount = static_cast<std::size_t>(MonthNumber(lastShown) - firstMonth + 1);
    for (std::size_t m = 0; m < monthCount; ++m) figures.months.push_back(MonthStart(firstMonth + static_cast<int>(m)));
  }
  // Movements by account and month, for the accounts the report or the chart reads.
  std::vector<std::vector<Money>> byAccount(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (row[i] >= 0 || group[i] >= 0 || cash[i]) byAccount[i].assign(monthCount, 0);
  }
  Money cashCarried = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (cash[i]) cashCarried = AddAmounts(cashCarried, accounts[i].openingBalance, kCashName);
  }

  if (monthCount > 0) {
    const EntryAccountFinder finder(accounts);
    StoredDateReader dates;
    std::optional<std::string_view> lastText;
    std::size_t month = 0;
    bool inPeriod = false;
    bool beforePeriod = false;
    auto post = [&](std::int16_t index, std::string_view amountText, const std::vector<int>& signs) {
      if (index < 0) return;
      const auto i = static_cast<std::size_t>(index);
      if (byAccount[i].empty()) return;
      const Money amount = ApplySign(signs[i], MoneyOrZero(amountText), accounts[i].name);
      if (inPeriod) {
        byAccount[i][month] = AddAmounts(byAccount[i][month], amount, accounts[i].name);
      } else if (beforePeriod && cash[i]) {
        cashCarried = AddAmounts(cashCarried, amount, kCashName);
      }
    };
    for (std::size_t e = 0; e < journal.size(); ++e) {
      const JournalRow entry = journal[e];
      // Consecutive entries mostly share a date: work out its month once.
      if (!lastText || entry.date != *lastText) {
        lastText = entry.date;
        const std::optional<Date> date = dates.Read(entry.date);
        inPeriod = date && *date >= firstShown && *date <= lastShown;
        beforePeriod = date && *date < firstShown;
        if (inPeriod) month = static_cast<std::size_t>(MonthNumber(*date) - firstMonth);
      }
      if (!inPeriod && !beforePeriod) continue;
      post(finder.Debit(entry), entry.debitAmount, debitSign);
      post(finder.Credit(entry), entry.creditAmount, creditSign);
    }
  }

  for (const std::size_t i : figures.accounts) figures.amounts.push_back(byAccount[i]);
  for (auto& stage : figures.profits) stage.assign(monthCount, 0);
  figures.sales.assign(monthCount, 0);
  figures.expenses.assign(monthCount, 0);
  figures.cashAndDeposits.assign(monthCount, 0);
  std::vector<std::array<Money, std::size(kProfitGroups)>> groupSums(monthCount);
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (byAccount[i].empty()) continue;
    for (std::size_t m = 0; m < monthCount; ++m) {
      if (group[i] >= 0) {
        Money& sum = groupSums[m][static_cast<std::size_t>(group[i])];
        sum = AddAmounts(sum, byAccount[i][m], accounts[i].class2);
      }
      if (accounts[i].class1 == kExpenses)
        figures.expenses[m] = AddAmounts(figures.expenses[m], byAccount[i][m], kExpenses);
    }
  }
  Money cashRunning = cashCarried;
  for (std::size_t m = 0; m < monthCount; ++m) {
    Money profit = 0;
    for (std::size_t g = 0; g < std::size(kProfitGroups); ++g) {
      const ProfitGroup& pg = kProfitGroups[g];
      // A sum that leaves the range is named after the profit stage it is on its way to.
      int next = -1;
      for (std::size_t h = g; h < std::size(kProfitGroups) && next < 0; ++h) next = kProfitGroups[h].stage;
      const char* stage = kTrendProfitNames[next < 0 ? kTrendProfitNames.size() - 1 : static_cast<std::size_t>(next)];
      profit =
          pg.sign > 0 ? AddAmounts(profit, groupSums[m][g], stage) : SubtractAmounts(profit, groupSums[m][g], stage);
      if (pg.stage >= 0) figures.profits[static_cast<std::size_t>(pg.stage)][m] = profit;
    }
    figures.sales[m] = groupSums[m][kSalesGroup];
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      if (cash[i]) cashRunning = AddAmounts(cashRunning, byAccount[i][m], kCashName);
    }
    figures.cashAndDeposits[m] = cashRunning;
  }
  return figures;
}

}  // namespace

MonthlyFigures ComputeMonthlyFigures(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate) {
  try {
    return SumMonthlyFigures(book, periodKind, fromDate, toDate);
  } catch (const SumOutOfRange& e) {
    MonthlyFigures stopped;
    stopped.error = SumOutOfRangeMessage(e.name);
    return stopped;
  }
}

void BuildMonthlyTrend(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view) {
  const MonthlyFigures figures = SumMonthlyFigures(book, periodKind, fromDate, toDate);
  view.SetCaption(figures.caption);
  view.AddColumn("コード", Align::Left, 900);
  view.AddColumn("勘定科目", Align::Left, 2400);
  for (const Date month : figures.months) view.AddColumn(MonthHeading(month), Align::Right);
  view.AddColumn("合計", Align::Right);
  const std::size_t totalCell = kFirstMonthCell + figures.months.size();

  auto writeAmounts = [&](std::size_t row, const std::vector<Money>& amounts, const std::string& name) {
    Money total = 0;
    for (std::size_t m = 0; m < amounts.size(); ++m) {
      view.SetAmount(row, kFirstMonthCell + m, amounts[m]);
      total = AddAmounts(total, amounts[m], name);
    }
    view.SetAmount(row, totalCell, total);
  };
  for (std::size_t r = 0; r < figures.accounts.size(); ++r) {
    const AccountRecord& account = book.accounts[figures.accounts[r]];
    const std::size_t row = view.AddRow(account.code, RowKind::Detail);
    view.SetCell(row, kNameCell, account.name);
    writeAmounts(row, figures.amounts[r], account.name);
  }
  for (std::size_t p = 0; p < kTrendProfitNames.size(); ++p) {
    const std::size_t row = view.AddRow("", RowKind::Profit);
    view.SetCell(row, kNameCell, kTrendProfitNames[p]);
    writeAmounts(row, figures.profits[p], kTrendProfitNames[p]);
  }
}

}  // namespace tallimo
