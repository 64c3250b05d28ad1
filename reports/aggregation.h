// Balance aggregation: per-account balances and posting counts over an inclusive date range,
// and the earliest and latest journal dates. Rebuilt for every question, never stored.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/classification.h"
#include "core/date.h"
#include "core/book.h"

namespace tallimo {

struct BalanceTotal {
  std::string accountName;
  std::string class1;
  std::string class2;
  std::string class3;
  Money balance = 0;
  std::int32_t postingCount = 0;
};

// Sums of amounts that a damaged or foreign book can push past the 64-bit range wrap
// around instead of being undefined; no book this program writes comes near it.
inline Money AddAmounts(Money a, Money b) {
  return static_cast<Money>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline Money SubtractAmounts(Money a, Money b) {
  return static_cast<Money>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// The sign rule as a factor, +1, -1 or 0, worked out once per account instead of per posting.
inline int SideSign(std::uint8_t side, std::string_view class1) {
  const Money s = SignedAmount(side, class1, 1);
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

// sign x amount, wrapping like AddAmounts: the same value as SignedAmount for that side and class.
inline Money ApplySign(int sign, Money amount) {
  if (sign == 0) return 0;
  return sign > 0 ? amount : static_cast<Money>(0 - static_cast<std::uint64_t>(amount));
}

// Position i describes AccountTable record i.
using BalanceTotals = std::vector<BalanceTotal>;

BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate);

// (earliest, latest); an empty journal gives (9999/12/31, the zero date).
std::pair<Date, Date> JournalDateRange(const JournalList& journal);

// Both of the above from one pass over the journal, for the statements' period headings.
BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate, std::pair<Date, Date>& journalRange);

// The first account of an entry's debit or credit name, -1 when none. The entry's stored
// account numbers serve as a hint checked against the name, so most look-ups hash nothing.
class EntryAccountFinder {
 public:
  explicit EntryAccountFinder(const AccountTable& accounts);
  std::int16_t Debit(const JournalEntry& entry) const { return Find(entry.debitAccount, entry.debitNo); }
  std::int16_t Credit(const JournalEntry& entry) const { return Find(entry.creditAccount, entry.creditNo); }

 private:
  std::int16_t Find(const std::string& name, std::int16_t hint) const;
  const AccountTable& accounts_;
  AccountNameIndex index_;
  std::vector<std::int16_t> firstOfName_;  // by index: the first index with the same name
};

// Converts stored date texts, reusing the last answer while consecutive entries share a date.
class StoredDateReader {
 public:
  std::optional<Date> Read(const std::string& text) {
    if (!hasLast_ || text != lastText_) {
      lastText_ = text;
      lastDate_ = ParseStoredDate(text);
      hasLast_ = true;
    }
    return lastDate_;
  }

 private:
  bool hasLast_ = false;
  std::string lastText_;
  std::optional<Date> lastDate_;
};

}  // namespace tallimo
