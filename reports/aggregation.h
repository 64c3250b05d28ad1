// Balance aggregation: per-account balances and posting counts over an inclusive date range,
// and the earliest and latest journal dates. Rebuilt for every question, never stored.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/ledger.h"

namespace tallimo {

struct BalanceTotal {
  std::string accountName;
  std::string class1;
  std::string class2;
  std::string class3;
  Money balance = 0;
  std::int32_t postingCount = 0;
};

// Position i describes AccountTable record i.
using BalanceTotals = std::vector<BalanceTotal>;

BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate);

// (earliest, latest); an empty journal gives (9999/12/31, the zero date).
std::pair<Date, Date> JournalDateRange(const JournalList& journal);

}  // namespace tallimo
