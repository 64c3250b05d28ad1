// Running a report through its catalogue row, and the all-accounts ledger walk. The walk buckets the period's postings
// by account in one journal pass, so it costs one pass instead of one per account.
#include "reports/report_runner.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <new>
#include <system_error>
#include <span>
#include <vector>

#include "core/checked_money.h"
#include "core/large_memory.h"
#include "reports/aggregation.h"
#include "reports/ledger_report.h"
#include "reports/report_catalogue.h"

namespace tallimo {

namespace {

ReportOutcome Stopped(const SumOutOfRange& e) { return ReportOutcome{false, SumOutOfRangeMessage(e.name)}; }

}  // namespace

ReportOutcome BuildReport(const Book& book, const ReportRequest& request, ReportView& view, const ReportWarning& warn) {
  const ReportEntry* entry = FindReport(request.kind);
  if (entry == nullptr || entry->build == nullptr) return ReportOutcome{};
  try {
    entry->build(book, request, view, warn);
    return ReportOutcome{true, {}};
  } catch (const SumOutOfRange& e) {
    // Never a wrapped or half-built figure: the view is left empty.
    view.Clear();
    view.SetCaption("");
    return Stopped(e);
  }
}

namespace {

// The postings of every account's ledger for a request, found in one journal pass, and the
// check that no ledger's sum leaves the money range; then any account's ledger on request.
class AllLedgers {
 public:
  AllLedgers(const Book& book, const ReportRequest& request)
      : book_(book),
        request_(request),
        before_(AggregateBalances(book, OpenStartDate(), request.fromDate.AddDays(-1))),
        vouchers_(LedgerVouchers(book)) {
    const AccountTable& accounts = book.accounts;
    // Postings of the period by account, in journal order. A posting belongs to the first record
    // of its name, the one BuildAccountLedger would use; an entry naming one account on both
    // sides is listed once, and the ledger writes its two rows.
    // All postings lie in one array, account after account: a first pass counts them, so the
    // second writes each where it belongs and nothing grows or moves.
    const EntryAccountFinder finder(accounts);
    const JournalList& journal = book.journal;
    const auto eachPosting = [&](const auto& post) {
      StoredDateReader dates;
      for (std::size_t e = 0; e < journal.size(); ++e) {
        const JournalRow entry = journal[e];
        const std::optional<Date> date = dates.Read(entry.date);
        if (!date || *date < request.fromDate || *date > request.toDate) continue;
        const std::int16_t d = finder.Debit(entry);
        const std::int16_t c = finder.Credit(entry);
        // The sides an account's ledger writes are those naming its first record.
        if (d >= 0) post(static_cast<std::size_t>(d), entry, e, *date, true, c == d);
        if (c >= 0 && c != d) post(static_cast<std::size_t>(c), entry, e, *date, false, true);
      }
    };
    // Every sum of a ledger is made of the carried balance and the posted amounts, so when their
    // sizes add up within the range no sum can leave it; only a ledger that fails this test is
    // written out in advance (CheckSums) to see whether one really does.
    std::vector<CheckedMoney> bounds;
    bounds.reserve(accounts.size());
    for (const BalanceTotal& b : before_) bounds.emplace_back(b.balance < 0 ? -b.balance : b.balance);
    std::vector<std::size_t> ends(accounts.size() + 1, 0);
    eachPosting([&](std::size_t account, const JournalRow& entry, std::size_t, Date, bool debited, bool credited) {
      ++ends[account + 1];
      if (debited) bounds[account] += std::abs(MoneyOrZero(entry.debitAmount));
      if (credited) bounds[account] += std::abs(MoneyOrZero(entry.creditAmount));
    });
    surelyFit_.resize(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) surelyFit_[i] = !bounds[i].OutOfRange();
    for (std::size_t i = 1; i < ends.size(); ++i) ends[i] += ends[i - 1];
    // Every place is written exactly once, so the room is left uninitialised until then.
    room_ = AllocateLarge(ends.back() * sizeof(LedgerPosting));
    auto* const postings = static_cast<LedgerPosting*>(room_.get());
    std::vector<std::size_t> next(ends.begin(), ends.end() - 1);
    eachPosting([&](std::size_t account, const JournalRow&, std::size_t e, Date date, bool debited, bool credited) {
      new (&postings[next[account]++]) LedgerPosting(MakeLedgerPosting(e, date, debited, credited));
    });
    byAccount_.resize(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i)
      byAccount_[i] = std::span<const LedgerPosting>(postings + ends[i], ends[i + 1] - ends[i]);
    const AccountNameIndex index(accounts);
    owners_.resize(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const std::int16_t first = index.Find(accounts[i].name);
      owners_[i] = first >= 0 ? static_cast<std::size_t>(first) : i;
    }
  }

  // Checked for every account before the first is visited, so that nothing is output at all.
  ReportOutcome CheckSums() const {
    const AccountTable& accounts = book_.accounts;
    ReportView view;
    try {
      for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (before_[i].outOfRange) throw SumOutOfRange(accounts[i].name);
        if (surelyFit_[i]) continue;
        view.Clear();
        WriteAccountLedger(book_.journal, accounts[i], before_[i].balance, before_[i].postingCount, byAccount_[i],
                           request_.periodKind, request_.carryForward, request_.printEmpty, view, nullptr, vouchers_);
      }
    } catch (const SumOutOfRange& e) {
      return Stopped(e);
    }
    return ReportOutcome{true, {}};
  }

  // Account i's ledger into view; whether it is to be output. Safe on several threads at once,
  // each with a view of its own. With flush, a long ledger goes out in blocks (see
  // WriteAccountLedger) and the view keeps the rows after the last.
  LedgerVisit Visit(std::size_t i, ReportView& view, const LedgerFlush* flush = nullptr) const {
    const AccountTable& accounts = book_.accounts;
    const std::size_t owner = owners_[i];
    view.Clear();
    const bool toOutput = WriteAccountLedger(book_.journal, accounts[owner], before_[owner].balance,
                                             before_[owner].postingCount, byAccount_[owner], request_.periodKind,
                                             request_.carryForward, request_.printEmpty, view, flush, vouchers_);
    return LedgerVisit{i, accounts.size(), &accounts[i], toOutput, &view};
  }

  // What WriteAccountLedger will answer for account i, known before it writes: every posting
  // gathered names the account on a side.
  bool ToOutput(std::size_t i) const {
    const std::size_t owner = owners_[i];
    return !byAccount_[owner].empty() || request_.printEmpty || before_[owner].balance != 0;
  }

  std::size_t PostingCount(std::size_t i) const { return byAccount_[owners_[i]].size(); }

 private:
  const Book& book_;
  const ReportRequest& request_;
  const BalanceTotals before_;
  const BookExtension* const vouchers_;  // the book's vouchers, when it uses them
  LargeMemory room_;
  std::vector<std::span<const LedgerPosting>> byAccount_;
  std::vector<std::size_t> owners_;  // the first record of each account's name, whose ledger it shows
  std::vector<bool> surelyFit_;      // no sum of the account's ledger can leave the money range
};

}  // namespace

ReportOutcome WalkAllLedgers(const Book& book, const ReportRequest& request,
                             const std::function<bool(const LedgerVisit& visit)>& visit) {
  const AllLedgers ledgers(book, request);
  if (ReportOutcome checked = ledgers.CheckSums(); !checked.error.empty()) return checked;
  ReportView view;
  for (std::size_t i = 0; i < book.accounts.size(); ++i) {
    if (!visit(ledgers.Visit(i, view))) break;
  }
  return ReportOutcome{true, {}};
}

ReportOutcome RenderAllLedgers(const Book& book, const ReportRequest& request, const LedgerRender& render,
                               const std::function<bool(std::string& text)>& emit) {
  const AllLedgers ledgers(book, request);
  if (ReportOutcome checked = ledgers.CheckSums(); !checked.error.empty()) return checked;

  // Accounts in runs of about equal postings; two runs at a time, one on each thread, then
  // their texts in order. Enough runs that the two of a pair are near in size.
  const std::size_t accounts = book.accounts.size();
  std::size_t postings = 0;
  for (std::size_t i = 0; i < accounts; ++i) postings += ledgers.PostingCount(i);
  const std::size_t perRun = std::max<std::size_t>(postings / kLedgerRuns, 1);
  std::vector<std::size_t> runEnds;
  std::vector<bool> large;  // a run that one ledger makes far larger than the rest
  for (std::size_t i = 0, inRun = 0; i < accounts; ++i) {
    inRun += ledgers.PostingCount(i) + 1;
    if (inRun >= perRun || i + 1 == accounts) {
      runEnds.push_back(i + 1);
      large.push_back(inRun > 2 * perRun);
      inRun = 0;
    }
  }
  ReportView views[2];
  std::string texts[2];
  // The first run of a pair is rendered on this thread and comes next in order, so its text goes
  // out whenever it has grown to a few hundred kilobytes; only the second's is held until then.
  bool stopped = false;
  const auto rendered = [&](int slot) {
    if (slot != 0 || texts[0].size() < kLedgerEmitBytes) return;
    if (!emit(texts[0])) stopped = true;
    texts[0].clear();
  };
  const auto renderRun = [&](std::size_t run, int slot) {
    texts[slot].clear();
    for (std::size_t i = run == 0 ? 0 : runEnds[run - 1]; i < runEnds[run] && !(slot == 0 && stopped); ++i) {
      // A long ledger is rendered a block of rows at a time, so that no view holds it whole.
      bool continued = false;
      const LedgerFlush flush{kLedgerBlockRows, [&](const ReportView& block) {
                                LedgerVisit v{i, accounts, &book.accounts[i], ledgers.ToOutput(i), &block, continued};
                                render(v, texts[slot]);
                                continued = true;
                                rendered(slot);
                              }};
      LedgerVisit last = ledgers.Visit(i, views[slot], &flush);
      last.continued = continued;
      render(last, texts[slot]);
      rendered(slot);
    }
  };
  for (std::size_t run = 0; run < runEnds.size();) {
    // A large run is never the second of a pair, whose text waits whole for the first's.
    const bool pair = run + 1 < runEnds.size() && !large[run + 1];
    std::future<void> second;
    if (pair) {
      try {
        second = std::async(std::launch::async, renderRun, run + 1, 1);
      } catch (const std::system_error&) {
        // no thread to be had: the second run waits its turn below
      }
    }
    renderRun(run, 0);
    if (second.valid()) {
      second.get();
    } else if (pair && !stopped) {
      renderRun(run + 1, 1);
    }
    if (stopped || !emit(texts[0])) break;
    if (pair && !emit(texts[1])) break;
    run += pair ? 2 : 1;
  }
  return ReportOutcome{true, {}};
}

ReportOutcome CheckAllLedgerSums(const Book& book, const ReportRequest& request) {
  const AccountTable& accounts = book.accounts;
  const BalanceTotals before = AggregateBalances(book, OpenStartDate(), request.fromDate.AddDays(-1));
  // The bound LedgerSumsSurelyFit takes, for every account at once: the sizes of the carried
  // balance and of the amounts its postings carry. Sizes add up to the same in any order.
  std::vector<CheckedMoney> bounds;
  bounds.reserve(accounts.size());
  for (const BalanceTotal& b : before) bounds.emplace_back(b.balance < 0 ? -b.balance : b.balance);
  const EntryAccountFinder finder(accounts);
  const JournalList& journal = book.journal;
  StoredDateReader dates;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const JournalRow entry = journal[e];
    const std::optional<Date> date = dates.Read(entry.date);
    if (!date || *date < request.fromDate || *date > request.toDate) continue;
    // As WalkAllLedgers posts: the debit to the debited account's ledger, the credit to the
    // credited one's, both to the same ledger when one account is on both sides.
    if (const std::int16_t d = finder.Debit(entry); d >= 0)
      bounds[static_cast<std::size_t>(d)] += std::abs(MoneyOrZero(entry.debitAmount));
    if (const std::int16_t c = finder.Credit(entry); c >= 0)
      bounds[static_cast<std::size_t>(c)] += std::abs(MoneyOrZero(entry.creditAmount));
  }
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    // Only then may a sum leave the range: the ledgers are written out to see which.
    if (before[i].outOfRange || bounds[i].OutOfRange())
      return WalkAllLedgers(book, request, [](const LedgerVisit&) { return false; });
  }
  return ReportOutcome{true, {}};
}

ReportOutcome ForEachOutputLedger(
    const Book& book, const ReportRequest& request,
    const std::function<bool(const AccountRecord& account, const ReportView& view)>& output) {
  return WalkAllLedgers(book, request,
                        [&](const LedgerVisit& v) { return !v.toOutput || output(*v.account, *v.view); });
}

}  // namespace tallimo
