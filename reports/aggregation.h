// Balance aggregation: per-account balances and posting counts over an inclusive date range,
// and the earliest and latest journal dates. Rebuilt for every question, never stored.
#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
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
  bool outOfRange = false;  // the balance left the money range; balance means nothing then
};

// A sum inside a report builder that left the money range, named after the account or total
// it belongs to. Thrown by the checked helpers below and caught where a report is asked for
// (report_runner), which turns it into SumOutOfRangeMessage; it never leaves reports/.
struct SumOutOfRange : std::exception {
  explicit SumOutOfRange(std::string_view what) : name(what) {}
  const char* what() const noexcept override { return "sum out of range"; }
  std::string name;
};

// a + b, a - b, sign x a: the result, or SumOutOfRange{name} when it leaves the money range.
inline Money AddAmounts(Money a, Money b, std::string_view name) {
  Money sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw SumOutOfRange(name);
  return sum;
}
inline Money SubtractAmounts(Money a, Money b, std::string_view name) {
  Money difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) throw SumOutOfRange(name);
  return difference;
}

// The sign rule as a factor, +1, -1 or 0, worked out once per account instead of per posting.
inline int SideSign(Side side, std::string_view class1) {
  const Money s = SignedAmount(side, class1, 1);
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

// sign x amount: the same value as SignedAmount for that side and class.
inline Money ApplySign(int sign, Money amount, std::string_view name) {
  if (sign == 0) return 0;
  return sign > 0 ? amount : SubtractAmounts(0, amount, name);
}

// Position i describes AccountTable record i.
using BalanceTotals = std::vector<BalanceTotal>;

// Never throws: an account whose balance leaves the money range is marked outOfRange.
BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate);

// The first total marked outOfRange as SumOutOfRange, for the builders.
void ThrowIfOutOfRange(const BalanceTotals& totals);

// (earliest, latest); an empty journal gives (9999/12/31, the zero date).
std::pair<Date, Date> JournalDateRange(const JournalList& journal);

// Both of the above from one pass over the journal, for the statements' period headings.
BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate, std::pair<Date, Date>& journalRange);

// The first account of an entry's debit or credit name, -1 when none. The entry's stored
// account numbers serve as a hint checked against the name, so most look-ups hash nothing.
class EntryAccountFinder {
 public:
  explicit EntryAccountFinder(const AccountTable& accounts);
  std::int16_t Debit(const JournalRow& entry) const { return Find(entry.debitAccount, entry.debitNo); }
  std::int16_t Credit(const JournalRow& entry) const { return Find(entry.creditAccount, entry.creditNo); }

 private:
  std::int16_t Find(std::string_view name, std::int16_t hint) const;
  const AccountTable& accounts_;
  AccountNameIndex index_;
  std::vector<std::int16_t> firstOfName_;  // by index: the first index with the same name
};

// Converts stored date texts, reusing the last answer while consecutive entries share a date.
class StoredDateReader {
 public:
  std::optional<Date> Read(std::string_view text) {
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
