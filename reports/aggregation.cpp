// Balance aggregation over the journal: one pass, accounts found through the entries' own
// account numbers or a name index. Stored dates and amounts were checked on entry; a text
// that still fails to convert is skipped (dates) or counts 0 (amounts). A balance that leaves
// the money range is marked, never wrapped.
#include "reports/aggregation.h"

namespace tallimo {

EntryAccountFinder::EntryAccountFinder(const AccountTable& accounts)
    : accounts_(accounts), index_(accounts), firstOfName_(accounts.size()) {
  for (std::size_t i = 0; i < accounts.size(); ++i) firstOfName_[i] = index_.Find(accounts[i].name);
}

std::int16_t EntryAccountFinder::Find(std::string_view name, std::int16_t hint) const {
  // Duplicate names (only a foreign book file can hold them) all lead to the first record,
  // the one FindAccountIndex would name.
  if (hint >= 0 && static_cast<std::size_t>(hint) < accounts_.size() &&
      accounts_[static_cast<std::size_t>(hint)].name == name) {
    return firstOfName_[static_cast<std::size_t>(hint)];
  }
  return index_.Find(name);
}

namespace {

BalanceTotals Aggregate(const Book& book, Date fromDate, Date toDate, std::pair<Date, Date>* journalRange) {
  const AccountTable& accounts = book.accounts;
  BalanceTotals totals(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const AccountRecord& a = accounts[i];
    totals[i] = BalanceTotal{a.name, a.class1, a.class2, a.class3, a.openingBalance, 0};
  }
  if (fromDate > toDate && journalRange == nullptr) return totals;

  const EntryAccountFinder finder(accounts);
  // The sign rule is +amount, -amount or 0 by class and side: work it out once per account.
  std::vector<int> debitSign(accounts.size()), creditSign(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    debitSign[i] = SideSign(Side::Debit, accounts[i].class1);
    creditSign[i] = SideSign(Side::Credit, accounts[i].class1);
  }
  Date earliest = OpenEndDate();
  Date latest = kZeroDate;
  StoredDateReader dates;
  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const JournalRow entry = journal[e];
    const std::optional<Date> date = dates.Read(entry.date);
    if (!date) continue;
    if (*date < earliest) earliest = *date;
    if (*date > latest) latest = *date;
    if (*date < fromDate || *date > toDate) continue;
    // A stored amount is never the most negative value, so its sign flips without overflow.
    if (const std::int16_t d = finder.Debit(entry); d >= 0) {
      BalanceTotal& t = totals[static_cast<std::size_t>(d)];
      const Money amount = MoneyOrZero(entry.debitAmount) * debitSign[static_cast<std::size_t>(d)];
      t.outOfRange |= __builtin_add_overflow(t.balance, amount, &t.balance);
      ++t.postingCount;
    }
    if (const std::int16_t c = finder.Credit(entry); c >= 0) {
      BalanceTotal& t = totals[static_cast<std::size_t>(c)];
      const Money amount = MoneyOrZero(entry.creditAmount) * creditSign[static_cast<std::size_t>(c)];
      t.outOfRange |= __builtin_add_overflow(t.balance, amount, &t.balance);
      ++t.postingCount;
    }
  }
  if (journalRange != nullptr) *journalRange = {earliest, latest};
  return totals;
}

}  // namespace

void ThrowIfOutOfRange(const BalanceTotals& totals) {
  for (const BalanceTotal& t : totals)
    if (t.outOfRange) throw SumOutOfRange(t.accountName);
}

BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate) {
  return Aggregate(book, fromDate, toDate, nullptr);
}

BalanceTotals AggregateBalances(const Book& book, Date fromDate, Date toDate, std::pair<Date, Date>& journalRange) {
  return Aggregate(book, fromDate, toDate, &journalRange);
}

std::pair<Date, Date> JournalDateRange(const JournalList& journal) {
  Date earliest = OpenEndDate();
  Date latest = kZeroDate;
  StoredDateReader dates;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const std::optional<Date> date = dates.Read(journal[e].date);
    if (!date) continue;
    if (*date < earliest) earliest = *date;
    if (*date > latest) latest = *date;
  }
  return {earliest, latest};
}

}  // namespace tallimo
