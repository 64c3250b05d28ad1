/*
 * Sums the whole book, then makes the closing balance of each balance-sheet-class account its new
 * opening balance.
 */
#include "reports/carry_forward.h"

#include "core/checked_money.h"
#include "core/classification.h"
#include "reports/aggregation.h"

namespace tallimo {

std::optional<std::string> CarryForwardBalances(Book& book) {
  const BalanceTotals totals = AggregateBalances(book, OpenStartDate(), OpenEndDate());
  for (std::size_t i = 0; i < totals.size() && i < book.accounts.size(); ++i)
    if (totals[i].outOfRange && IsBalanceSheetClass(book.accounts[i].class1))
      return SumOutOfRangeMessage(totals[i].accountName);
  // Writes only after the check above finds none out of range, so a failure leaves the book
  // unchanged.
  for (std::size_t i = 0; i < totals.size() && i < book.accounts.size(); ++i)
    if (IsBalanceSheetClass(book.accounts[i].class1)) book.accounts[i].openingBalance = totals[i].balance;
  return std::nullopt;
}

}  // namespace tallimo
