// The general ledger builder. Rows follow the hand-kept ledger: carried amounts go on the
// account's own side, each month closes on the smaller side so both sides add up to the larger.
#include "reports/ledger_report.h"

#include <optional>
#include <string>
#include <vector>

#include "core/classification.h"
#include "core/journal_lines.h"
#include "core/voucher_rows.h"
#include "core/money.h"
#include "reports/aggregation.h"

namespace tallimo {

namespace {

// Cells of a ledger row: Text, then SubItems 1 to 5.
constexpr std::size_t kCounterAccount = 1;
constexpr std::size_t kDescription = 2;
constexpr std::size_t kDebit = 3;
constexpr std::size_t kCredit = 4;
constexpr std::size_t kBalance = 5;

constexpr std::size_t kPrefetchAhead = 8;

// Carried amounts go in the 借方 column for 資産, 費用 and 法人税等 accounts, else in 貸方.
bool IsDebitSide(std::string_view class1) {
  const ClassificationTable& t = Classes();
  return class1 == t.At(kAssetsCell) || class1 == t.At(kExpensesCell) || class1 == t.At(kCorporateTaxCell);
}

struct MonthSection {
  Money debit = 0;
  Money credit = 0;
};

// How a section ends: the month with 次月繰越 on its last day, the period with 次期繰越.
struct SectionClose {
  std::string date;
  const char* label;
  RowKind closingKind;
  RowKind totalKind;
  // The month writes its closing row even when both sides are equal, with 0 in this column;
  // the period writes none then.
  std::optional<std::size_t> evenColumn;
};

// Closes a section on its smaller side: the closing row puts the running balance there, and the
// total row shows the larger side's sum on both sides, so the two columns add up.
void CloseSection(ReportView& view, const MonthSection& sums, Money running, const SectionClose& close) {
  std::optional<std::size_t> column;
  Money total = sums.debit;
  if (sums.debit > sums.credit) {
    column = kCredit;
  } else if (sums.credit > sums.debit) {
    column = kDebit;
    total = sums.credit;
  }
  if (column || close.evenColumn) {
    const std::size_t row = view.AddRow(close.date, close.closingKind);
    view.SetCell(row, kDescription, close.label);
    if (column)
      view.SetAmount(row, *column, running);
    else
      view.SetAmount(row, *close.evenColumn, 0);
  }
  const std::size_t row = view.AddRow("", close.totalKind);
  view.SetAmount(row, kDebit, total);
  view.SetAmount(row, kCredit, total);
}

void AddLedgerColumns(ReportView& view, bool vouchers) {
  view.AddColumn("日付", Align::Left);
  view.AddColumn("相手科目", Align::Centre);
  view.AddColumn("適用", Align::Left);
  view.AddColumn("借方", Align::Right);
  view.AddColumn("貸方", Align::Right);
  view.AddColumn("残高", Align::Right);
  if (!vouchers) return;
  view.AddColumn("伝票番号", Align::Right);
  view.AddColumn("取引先", Align::Left, 2000);
}

// One row the ledger writes for a posting: a side of a plain row, or a line of a voucher.
struct LedgerLine {
  bool debit = false;
  Money amount = 0;
  std::string_view counterAccount;
  std::string_view description;
  std::string_view counterparty;  // a code
};

// The first description a voucher's lines have, debit lines first.
std::string_view FirstDescription(const VoucherDetail& lines) {
  for (const auto* side : {&lines.debit, &lines.credit})
    for (const VoucherLine& line : *side)
      if (!line.description.empty()) return line.description;
  return {};
}

// The account's lines of a voucher, debit lines then credit lines.
void VoucherLedgerLines(const VoucherDetail& lines, std::string_view account, std::vector<LedgerLine>& out) {
  const std::string_view fallback = FirstDescription(lines);
  const auto side = [&](const std::vector<VoucherLine>& own, const std::vector<VoucherLine>& other, bool debit) {
    const std::string_view counter = other.size() == 1 ? std::string_view(other[0].account) : kSundryAccounts;
    for (const VoucherLine& line : own) {
      if (line.account != account) continue;
      out.push_back(
          {debit, line.amount, counter, line.description.empty() ? fallback : line.description, line.counterparty});
    }
  };
  side(lines.debit, lines.credit, true);
  side(lines.credit, lines.debit, false);
}

}  // namespace

LedgerPosting MakeLedgerPosting(std::size_t index, Date date, bool debited, bool credited) {
  LedgerPosting posting;
  posting.row = static_cast<std::uint32_t>(index);
  posting.date = date;
  posting.debited = debited;
  posting.credited = credited;
  return posting;
}

bool WriteAccountLedger(const JournalList& journal, const AccountRecord& account, Money carriedBalance,
                        std::int32_t carriedCount, std::span<const LedgerPosting> postings, PeriodKind periodKind,
                        bool carryForward, bool printEmpty, ReportView& view, const LedgerFlush* flush,
                        const BookExtension* vouchers) {
  AddLedgerColumns(view, vouchers != nullptr);

  const bool debitSide = IsDebitSide(account.class1);
  const std::size_t ownColumn = debitSide ? kDebit : kCredit;
  const std::size_t otherColumn = debitSide ? kCredit : kDebit;
  const int debitSign = SideSign(Side::Debit, account.class1);
  const int creditSign = SideSign(Side::Credit, account.class1);
  const int ownSign = debitSide ? debitSign : creditSign;

  Money running = 0;
  std::vector<MonthSection> sections(1);
  std::size_t section = 0;

  // Opening line: the opening balance at the fiscal start, or what was carried into a period.
  const bool fromStart = periodKind == PeriodKind::FromFiscalStart || periodKind == PeriodKind::AllDates;
  const char* openingLabel = nullptr;
  Money carried = 0;
  if (fromStart && account.openingBalance != 0) {
    openingLabel = "期首繰越";
    carried = account.openingBalance;
  } else if (periodKind == PeriodKind::AnyPeriod && (carriedCount >= 1 || carriedBalance != 0)) {
    openingLabel = "繰越";
    carried = carriedBalance;
  }
  if (openingLabel != nullptr) {
    const std::size_t row = view.AddRow("", RowKind::OpeningBalance);
    view.SetCell(row, kDescription, openingLabel);
    view.SetAmount(row, ownColumn, carried);
    running = ApplySign(ownSign, carried, account.name);
    (debitSide ? sections[0].debit : sections[0].credit) = running;
    view.SetAmount(row, kBalance, running);
  }

  int posted = 0;
  Date previous;
  std::vector<LedgerLine> lines;
  VoucherNumber lastVoucher = 0;
  for (std::size_t p = 0; p < postings.size(); ++p) {
    const LedgerPosting& posting = postings[p];
    if (flush != nullptr && view.RowCount() >= flush->blockRows) {
      flush->take(view);
      view.ClearRows();
    }
    // The rows lie scattered over the journal: ask for the ones a few postings on early.
    if (p + 2 * kPrefetchAhead < postings.size()) journal.PrefetchRow(postings[p + 2 * kPrefetchAhead].row);
    if (p + kPrefetchAhead < postings.size()) journal.PrefetchText(postings[p + kPrefetchAhead].row);
    const bool debited = posting.debited;
    const bool credited = posting.credited;
    if (!debited && !credited) continue;
    const JournalRow entry = journal[posting.row];

    // Month break: months compare by number only, so March of one year runs on into March of the next.
    if (posted > 0 && posting.date.Month() != previous.Month()) {
      const MonthSection closed = sections[section];
      CloseSection(
          view, closed, running,
          {previous.LastOfMonth().ToSlashText(), "次月繰越", RowKind::MonthClosing, RowKind::MonthTotal, otherColumn});

      sections.emplace_back();
      ++section;
      const std::size_t row = view.AddRow(posting.date.FirstOfMonth().ToSlashText(), RowKind::BroughtForward);
      view.SetCell(row, kDescription, "前月繰越");
      if (closed.debit == closed.credit) {
        view.SetAmount(row, ownColumn, 0);
        view.SetAmount(row, kBalance, 0);
      } else if (closed.debit > closed.credit) {
        view.SetAmount(row, kDebit, running);
        const Money v = ApplySign(debitSign, running, account.name);
        view.SetAmount(row, kBalance, v);
        sections[section].debit = v;
      } else {
        view.SetAmount(row, kCredit, running);
        const Money v = ApplySign(creditSign, running, account.name);
        view.SetAmount(row, kBalance, v);
        sections[section].credit = v;
      }
    }

    lines.clear();
    const VoucherNumber number = vouchers != nullptr ? journal.Voucher(posting.row) : 0;
    // A voucher's postings lie together: its lines go out at the first, the rest add nothing.
    if (number != 0 && number == lastVoucher) continue;
    const std::optional<VoucherDetail> detail = number == 0 ? std::nullopt : vouchers->details.Find(number);
    if (detail) {
      lastVoucher = number;
      VoucherLedgerLines(*detail, account.name, lines);
    } else {
      lastVoucher = 0;
      if (debited)
        lines.push_back({true, MoneyOrZero(entry.debitAmount), entry.creditAccount, entry.description, entry.counterparty});
      if (credited)
        lines.push_back(
            {false, MoneyOrZero(entry.creditAmount), entry.debitAccount, entry.description, entry.counterparty});
    }
    for (const LedgerLine& line : lines) {
      const std::size_t row = view.AddRow(entry.date);
      view.SetCell(row, kCounterAccount, line.counterAccount);
      view.SetCell(row, kDescription, line.description);
      view.SetAmount(row, line.debit ? kDebit : kCredit, line.amount);
      const int sign = line.debit ? debitSign : creditSign;
      running = AddAmounts(running, ApplySign(sign, line.amount, account.name), account.name);
      view.SetAmount(row, kBalance, running);
      Money& sum = line.debit ? sections[section].debit : sections[section].credit;
      sum = AddAmounts(sum, line.amount, account.name);
      if (vouchers != nullptr) {
        view.SetCell(row, kLedgerVoucherNumberColumn, number == 0 ? std::string() : std::to_string(number));
        if (!line.counterparty.empty())
          view.SetCell(row, kLedgerCounterpartyColumn, CounterpartyName(*vouchers, std::string(line.counterparty)));
      }
    }
    previous = posting.date;
    ++posted;
  }

  if (carryForward && (running != 0 || posted > 0)) {
    CloseSection(view, sections[section], running,
                 {"", "次期繰越", RowKind::PeriodClosing, RowKind::PeriodTotal, std::nullopt});
  }

  return posted > 0 || printEmpty || carriedBalance != 0;
}

bool BuildAccountLedger(const Book& book, std::string_view accountName, Date fromDate, Date toDate,
                        PeriodKind periodKind, bool carryForward, bool printEmpty, ReportView& view) {
  const std::int16_t index = FindAccountIndex(book.accounts, accountName);
  if (index < 0) {
    AddLedgerColumns(view, LedgerVouchers(book) != nullptr);
    return false;
  }
  const auto at = static_cast<std::size_t>(index);

  // Balance carried into the period: the opening balance plus every posting from the open start
  // to the day before fromDate (for periods from the open start, just the opening balance).
  const BalanceTotals before = AggregateBalances(book, OpenStartDate(), fromDate.AddDays(-1));
  if (before[at].outOfRange) throw SumOutOfRange(before[at].accountName);

  std::vector<LedgerPosting> postings;
  StoredDateReader dates;
  const JournalList& journal = book.journal;
  for (std::size_t e = 0; e < journal.size(); ++e) {
    const JournalRow entry = journal[e];
    if (entry.debitAccount != accountName && entry.creditAccount != accountName) continue;
    const std::optional<Date> date = dates.Read(entry.date);
    if (!date || *date < fromDate || *date > toDate) continue;
    postings.push_back(
        MakeLedgerPosting(e, *date, entry.debitAccount == accountName, entry.creditAccount == accountName));
  }
  return WriteAccountLedger(journal, book.accounts[at], before[at].balance, before[at].postingCount, postings,
                            periodKind, carryForward, printEmpty, view, nullptr, LedgerVouchers(book));
}

const BookExtension* LedgerVouchers(const Book& book) { return UsesVoucherFeatures(book) ? &book.extension : nullptr; }

}  // namespace tallimo
