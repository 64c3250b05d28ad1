// The balance sheet (貸借対照表): 資産, 負債 and 資本 grouped by the classification table with
// group subtotals and class totals, the period's net profit under 利益剰余金, and the profit check.
#pragma once
#include <functional>
#include <string>

#include "core/date.h"
#include "core/book.h"
#include "core/messages.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_view.h"

namespace tallimo {

// Receives a warning that does not stop the report; the window shows it in a box,
// the command-line tool writes it to stderr. May be empty.
using ReportWarning = std::function<void(const std::string& message)>;

// Net profit by the income statement (収益 − 費用 − 法人税等, the last always 0 here).
// When it differs from 資産 − 負債 − 資本, warn gets kProfitMismatch once. A class sum outside
// the money range throws SumOutOfRange, as the builders do (BuildReport catches it).
Money ProfitCheck(const BalanceTotals& totals, const ReportWarning& warn);

// The warning when 資産合計 and 負債および資本合計 differ; the figures print as they are.
inline std::string TotalsDifferWarning(Money assets, Money liabilitiesAndCapital) {
  return "資産合計 " + FormatMoney(assets) + " と負債および資本合計 " + FormatMoney(liabilitiesAndCapital) +
         " が一致しません。集計されない科目や期首残高がないか、tallimo-cli check で確かめてください。";
}

// Fills an empty view with the balance sheet for fromDate..toDate and sets its caption
// (toDate or, for AllDates, the latest journal date, followed by "現在"). When its two totals
// differ and the profit check did not say so already, warn gets TotalsDifferWarning.
void BuildBalanceSheet(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view,
                       const ReportWarning& warn);

}  // namespace tallimo
