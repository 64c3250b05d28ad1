// The trial balance builder: one journal pass gathers, per account, the movements before the
// period and the raw debit and credit sums inside it, along with the journal's date range.
#include "reports/trial_balance.h"

#include <vector>

#include "core/classification.h"
#include "core/money.h"
#include "reports/aggregation.h"
#include "reports/report_span.h"

namespace tallimo {

namespace {

// Cell numbers follow the AddColumn order below, with the code column first and passed to AddRow
// as the row's label.
constexpr std::size_t kNameCell = 1;
constexpr std::size_t kCarriedCell = 2;
constexpr std::size_t kDebitCell = 3;
constexpr std::size_t kCreditCell = 4;
constexpr std::size_t kBalanceCell = 5;

// One accumulator per account, at the same index as in the account table.
struct AccountSums {
  Money carried = 0;  // opening balance plus the signed movements before the period
  Money debit = 0;    // inside the period, as posted
  Money credit = 0;
};

}  // namespace

void BuildTrialBalance(const Book& book, PeriodKind periodKind, Date fromDate, Date toDate, ReportView& view) {
  const AccountTable& accounts = book.accounts;
  // sums, debitSign and creditSign are all indexed like accounts, so the index the finder returns
  // for an entry addresses all three.
  std::vector<AccountSums> sums(accounts.size());
  std::vector<int> debitSign(accounts.size()), creditSign(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    sums[i].carried = accounts[i].openingBalance;
    // The signs are worked out once per account, not per journal row. They fold movements before
    // the period into carried, and debitSign also chooses the balance direction; 0 marks a class
    // with no normal side.
    debitSign[i] = SideSign(Side::Debit, accounts[i].class1);
    creditSign[i] = SideSign(Side::Credit, accounts[i].class1);
  }

  const EntryAccountFinder finder(accounts);
  StoredDateReader dates;
  // These start values let the first dated row set both ends of the range; with no dated rows they
  // pass to SpanOf unchanged.
  Date earliest = OpenEndDate();
  Date latest = kZeroDate;
  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const JournalRow entry = journal[e];
    // A row whose stored date cannot be read counts neither in the sums nor in the date range.
    const std::optional<Date> date = dates.Read(entry.date);
    if (!date) continue;
    // The range is taken before the toDate check, so it covers rows after the period too.
    if (*date < earliest) earliest = *date;
    if (*date > latest) latest = *date;
    if (*date > toDate) continue;
    // Before the period, a row changes carried, signed per account; inside the period, it adds the
    // unsigned amount to debit or credit.
    const bool before = *date < fromDate;
    // A negative index means no debit account was found for the row; its credit side is still
    // counted below.
    if (const std::int16_t d = finder.Debit(entry); d >= 0) {
      AccountSums& s = sums[static_cast<std::size_t>(d)];
      const Money amount = MoneyOrZero(entry.debitAmount);
      if (before) {
        const std::string& name = accounts[static_cast<std::size_t>(d)].name;
        s.carried = AddAmounts(s.carried, ApplySign(debitSign[static_cast<std::size_t>(d)], amount, name), name);
      } else {
        s.debit = AddAmounts(s.debit, amount, accounts[static_cast<std::size_t>(d)].name);
      }
    }
    if (const std::int16_t c = finder.Credit(entry); c >= 0) {
      AccountSums& s = sums[static_cast<std::size_t>(c)];
      const Money amount = MoneyOrZero(entry.creditAmount);
      if (before) {
        const std::string& name = accounts[static_cast<std::size_t>(c)].name;
        s.carried = AddAmounts(s.carried, ApplySign(creditSign[static_cast<std::size_t>(c)], amount, name), name);
      } else {
        s.credit = AddAmounts(s.credit, amount, accounts[static_cast<std::size_t>(c)].name);
      }
    }
  }

  view.SetCaption(SpanOf(periodKind, fromDate, toDate, {earliest, latest}).Caption());
  view.AddColumn("コード", Align::Left, 900);
  view.AddColumn("勘定科目", Align::Left, 2400);
  view.AddColumn("前期繰越", Align::Right);
  view.AddColumn("借方合計", Align::Right);
  view.AddColumn("貸方合計", Align::Right);
  view.AddColumn("残高", Align::Right);

  Money debitTotal = 0;
  Money creditTotal = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const AccountRecord& account = accounts[i];
    // The one empty record of a chart without accounts is no account.
    if (account.name.empty()) continue;
    const AccountSums& s = sums[i];
    const std::size_t row = view.AddRow(account.code, RowKind::Detail);
    view.SetCell(row, kNameCell, account.name);
    view.SetAmount(row, kCarriedCell, s.carried);
    view.SetAmount(row, kDebitCell, s.debit);
    view.SetAmount(row, kCreditCell, s.credit);
    // Debit-normal classes grow by debits, credit-normal ones by credits; others have no balance.
    const int sign = debitSign[i];
    // Example: a debit-normal account with carried 1000, debit 300 and credit 100 has movement 200
    // and balance 1200; a credit-normal one with the same sums has movement -200 and balance 800.
    if (sign != 0) {
      const Money movement = sign > 0 ? SubtractAmounts(s.debit, s.credit, account.name)
                                      : SubtractAmounts(s.credit, s.debit, account.name);
      view.SetAmount(row, kBalanceCell, AddAmounts(s.carried, movement, account.name));
    }
    // The totals add only the in-period sums of every named account, including classes with no
    // balance; carried and balance stay empty in the total row.
    debitTotal = AddAmounts(debitTotal, s.debit, "借方合計");
    creditTotal = AddAmounts(creditTotal, s.credit, "貸方合計");
  }
  const std::size_t row = view.AddRow("", RowKind::Total);
  view.SetCell(row, kNameCell, "合計");
  view.SetAmount(row, kDebitCell, debitTotal);
  view.SetAmount(row, kCreditCell, creditTotal);
}

}  // namespace tallimo
