// The monthly trend (月次推移表) of the income-statement accounts, and the monthly figures the
// trend chart draws: sales, expenses, net profit and the month-end cash and deposits.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/book.h"
#include "core/classification.h"
#include "core/date.h"
#include "core/money.h"
#include "reports/report_view.h"

namespace tallimo {

// The staged profits that close the trend, in order.
inline constexpr std::array<const char*, 4> kTrendProfitNames{kGrossProfit, kOperatingProfit, kOrdinaryProfit,
                                                              kNetProfit};

// Everything per month, signed as the income statement signs it.
struct MonthlyFigures {
  std::vector<Date> months;  // the first day of each month, every month of the span in order
  std::string caption;       // the span, "自…至…"
  // The rows: AccountTable indices of the 収益, 費用, 税金 and 法人税等 accounts in chart order,
  // and each one's movement per month.
  std::vector<std::size_t> accounts;
  std::vector<std::vector<Money>> amounts;
  std::array<std::vector<Money>, kTrendProfitNames.size()> profits;
  std::vector<Money> sales;     // the 売上高 group
  std::vector<Money> expenses;  // every 費用 account
  // Month-end balance of cash and the deposit accounts (assets named …現金 or …預金),
  // postings before the period included.
  std::vector<Money> cashAndDeposits;
  // Not empty: a sum left the money range, nothing else is filled in, and this says which.
  std::string error;
};

// The months run from the month of the span's first day to that of its last (for an open
// period the journal's first and last entry dates); a journal without entries has no months.
// A sum that leaves the money range gives figures with only error set.
MonthlyFigures ComputeMonthlyFigures(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate);

// "yyyy/mm" of a month's first day.
std::string MonthHeading(Date month);

// True for the asset accounts whose name ends in 現金 or 預金.
bool IsCashOrDeposit(const AccountRecord& account);

// Fills an empty view: コード, 勘定科目, one column per month ("2024/04"), 合計; one row per
// account, then the staged profits with an empty コード. The caption is the span.
void BuildMonthlyTrend(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view);

}  // namespace tallimo
