// The edits. A journal change is at most one row taken out and one row put in; its revert
// replays it backwards at the same indexes, which hold because edits are reverted in order.
// A chart commit keeps both charts and the account columns of the entries it changed.
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "book/book_extension.h"
#include "book/journal_csv.h"
#include "core/clock.h"
#include "core/history_text.h"
#include "document/book_document.h"
#include "document/book_edit.h"

namespace tallimo {
namespace {

// The voucher some rows hold: its detail's lines when it keeps one, else a line a side per row.
Voucher VoucherOfRows(const JournalEntry* rows, std::size_t count, const VoucherDetail* detail) {
  Voucher voucher;
  // The caller must pass at least one row: the date and stamp come from the first row, and a
  // voucher's rows share them.
  voucher.date = rows[0].date;
  voucher.stamp = rows[0].stamp;
  // A stored detail replaces the rows' own lines entirely, because it holds what single rows
  // cannot.
  if (detail != nullptr) {
    voucher.lines = *detail;
    return voucher;
  }
  // Each row gives one debit line and one credit line, so a voucher of three rows becomes three
  // lines a side.
  for (std::size_t i = 0; i < count; ++i) {
    VoucherDetail row = LinesOfRow(rows[i].View());
    voucher.lines.debit.push_back(std::move(row.debit[0]));
    voucher.lines.credit.push_back(std::move(row.credit[0]));
  }
  return voucher;
}

// One of before and after must be given: the number and date come from after when present, else
// from before, and content is written only for the sides given.
HistoryEvent VoucherEvent(HistoryKind kind, const Voucher* before, const Voucher* after) {
  HistoryEvent event;
  event.kind = kind;
  const Voucher& about = after != nullptr ? *after : *before;
  event.voucher = about.stamp.voucher;
  event.date = about.date;
  if (before != nullptr) event.before = VoucherContent(*before);
  if (after != nullptr) event.after = VoucherContent(*after);
  return event;
}

// The lines of one list that the other lacks as they are: what a change of a table took out
// (before) and put in (after).
template <class Item, class Text>
void TableChange(const std::vector<Item>& before, const std::vector<Item>& after, Text text, HistoryEvent& event) {
  // Items are matched with operator==, so an item present in both lists is left out. For example,
  // before {A, B} and after {B, C} give before "A" and after "C". A repeat of an item that the
  // other list holds once is not reported.
  for (const Item& item : before)
    if (std::find(after.begin(), after.end(), item) == after.end()) event.before += (event.before.empty() ? "" : "\n") + text(item);
  for (const Item& item : after)
    if (std::find(before.begin(), before.end(), item) == before.end()) event.after += (event.after.empty() ? "" : "\n") + text(item);
}

std::string AccountText(const AccountRecord& a) {
  // Tab-separated, with the three classes joined by a full-width slash.
  return a.code + "\t" + a.name + "\t" + a.class1 + "／" + a.class2 + "／" + a.class3 + "\t" + MoneyToPlainText(a.openingBalance);
}

std::string CounterpartyText(const Counterparty& c) {
  return c.code + "\t" + c.name + "\t" + c.kana + "\t" + c.registration;
}

std::string InfoText(const BasicInfo& info) {
  return "会社名\t" + info.companyName + "\n決算期\t" + info.fiscalPeriod + "\n年度\t" + info.fiscalYear;
}

}  // namespace

// Runs once, against the book as it stands at the first Apply. A correction or deletion copies
// every row of the voucher that holds removeAt_, with that voucher's detail, and the pending row
// or voucher then takes over the removed rows' stamp.
void EntryEdit::Prepare(const Book& book) {
  prepared_ = true;
  RowStamp stamp;
  if (removeAt_) {
    const VoucherSpan span = VoucherRowsAt(book.journal, *removeAt_);
    removedFirst_ = span.first;
    for (std::size_t i = span.first; i < span.first + span.count; ++i) removed_.push_back(book.journal[i].ToEntry());
    // The stamp of the voucher's first row stands for the whole voucher.
    stamp = book.journal.Stamp(span.first);
    if (stamp.voucher != 0) {
      removedDetail_ = book.extension.details.Find(stamp.voucher);
    }
  }
  number_ = stamp.voucher;
  // With nothing pending the edit only deletes, and number_ stays the removed voucher's number.
  if (std::holds_alternative<std::monostate>(pending_)) return;
  // A new entry, or a replaced row that had no number, takes the book's next voucher number.
  if (stamp.voucher == 0) stamp.voucher = number_ = book.extension.nextVoucher;
  stamp.changedAt = NowSeconds();
  // A new entry is entered now. A correction keeps the old enteredAt, and one whose old stamp had
  // 0 keeps 0. For example, a corrected voucher entered at 1000 still reads 1000, with changedAt
  // set to now.
  if (!removeAt_ || stamp.enteredAt == 0) stamp.enteredAt = removeAt_ ? 0 : stamp.changedAt;
  if (JournalEntry* entry = std::get_if<JournalEntry>(&pending_)) {
    // One row as typed: the row keeps its full description, the file's extension what its field cannot.
    entry->stamp = stamp;
    inserted_.push_back(std::move(*entry));
  } else {
    Voucher& voucher = std::get<Voucher>(pending_);
    voucher.stamp = stamp;
    // A voucher becomes rows built against the chart, and its lines are kept as a detail only when
    // NeedsDetail says the rows cannot carry them.
    inserted_ = VoucherRows(voucher, book.accounts);
    if (NeedsDetail(voucher.lines)) insertedDetail_ = std::move(voucher.lines);
  }
  // The pending value has been moved from, and Prepare is never run again for this edit.
  pending_ = std::monostate{};
}

void EntryEdit::Apply(BookDocument& document) {
  if (!prepared_) Prepare(document.Contents());
  // Each TakeRow shifts the later rows down, so taking at the same index removes the voucher's
  // rows one after another.
  for (std::size_t i = 0; i < removed_.size(); ++i) document.TakeRow(removedFirst_);
  if (!removed_.empty()) document.SetDetail(removed_.front().stamp.voucher, std::nullopt);
  if (inserted_.empty()) return;
  // The first time, the journal decides where the rows go; later, the same place again.
  if (!insertAt_) insertAt_ = document.Contents().journal.InsertionIndex(inserted_.front().orderKey);
  for (std::size_t i = 0; i < inserted_.size(); ++i) document.InsertRow(inserted_[i], *insertAt_ + i);
  // A nullopt detail clears any detail left under the number.
  document.SetDetail(number_, insertedDetail_);
  document.UseVoucherNumber(number_);
}

void EntryEdit::Revert(BookDocument& document) {
  if (!inserted_.empty()) {
    // Taking the inserted rows out first puts the journal back as it was after the removal, which
    // is the state in which insertAt_ was chosen. Only then do the removed rows go back at
    // removedFirst_. Apply must have run, since insertAt_ is set there.
    for (std::size_t i = 0; i < inserted_.size(); ++i) document.TakeRow(*insertAt_);
    document.SetDetail(number_, std::nullopt);
  }
  for (std::size_t i = 0; i < removed_.size(); ++i) document.InsertRow(removed_[i], removedFirst_ + i);
  // The removed voucher gets back the detail it had, or none.
  if (!removed_.empty()) document.SetDetail(removed_.front().stamp.voucher, removedDetail_);
}

void ImportEdit::Prepare(const Book& book) {
  prepared_ = true;
  // Every imported voucher shares one time for both its entered and changed stamps.
  const std::uint32_t now = NowSeconds();
  VoucherNumber next = book.extension.nextVoucher;
  const ImportedRowMaker maker(book.accounts);
  for (Voucher& voucher : vouchers_) {
    // Numbers run on from the book's next one. For example, with next at 40, three vouchers get
    // 40, 41 and 42, and lastNumber_ becomes 42.
    voucher.stamp = RowStamp{next++, now, now};
    std::vector<JournalEntry> rows = maker.Rows(voucher);
    std::move(rows.begin(), rows.end(), std::back_inserter(entries_));
    if (NeedsDetail(voucher.lines)) details_.emplace_back(voucher.stamp.voucher, std::move(voucher.lines));
  }
  lastNumber_ = next - 1;
  // The vouchers' lines have been moved into entries_ and details_, which from here on are the
  // edit's whole content.
  vouchers_.clear();
}

void ImportEdit::Apply(BookDocument& document) {
  // A redo skips Prepare, because prepared_ is set or vouchers_ is empty.
  if (!prepared_ && !vouchers_.empty()) Prepare(document.Contents());
  document.ChangeWhole([&](Book& book) {
    // The indexes where the rows landed are kept for Revert and for RowAfterApply.
    indexes_ = AddImportedEntries(book, entries_);
    for (const auto& [number, detail] : details_) book.extension.details.Set(number, detail);
  });
  if (lastNumber_ != 0) document.UseVoucherNumber(lastNumber_);
  if (!added_.empty()) {
    // The master is read again on each apply, so a revert restores the list exactly as this apply
    // found it.
    before_ = document.Contents().extension.counterparties;
    std::vector<Counterparty> after = before_;
    after.insert(after.end(), added_.begin(), added_.end());
    document.ChangeCounterparties(after);
  }
}

void ImportEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) {
    RemoveImportedEntries(book, indexes_);
    for (const auto& entry : details_) book.extension.details.Erase(entry.first);
  });
  if (!added_.empty()) document.ChangeCounterparties(before_);
}

std::optional<std::size_t> ImportEdit::RowAfterApply() const {
  // No row was added, so there is nothing to point at.
  if (indexes_.empty()) return std::nullopt;
  return indexes_.front();
}

ChartEdit::AccountSides ChartEdit::SidesOf(const JournalRow& row) {
  return {std::string(row.debitAccount), std::string(row.creditAccount), row.debitNo, row.creditNo};
}

void ChartEdit::Apply(BookDocument& document) {
  // Only the first Apply runs the commit. The account columns of every row are captured before it
  // runs, and afterwards each row is compared with its own index, so the commit must keep the
  // journal's rows where they were. Only the rows that differ are stored.
  if (commit_) {
    // The first run: remember what the commit changes.
    document.ChangeWhole([&](Book& book) {
      before_ = book.accounts;
      std::vector<AccountSides> sides;
      sides.reserve(book.journal.size());
      for (std::size_t i = 0; i < book.journal.size(); ++i) sides.push_back(SidesOf(book.journal[i]));
      commit_(book);
      after_ = book.accounts;
      for (std::size_t i = 0; i < book.journal.size(); ++i) {
        AccountSides now = SidesOf(book.journal[i]);
        if (!(now == sides[i])) changed_.push_back({i, std::move(sides[i]), std::move(now)});
      }
    });
    // Clearing commit_ sends every redo through Put with after_.
    commit_ = nullptr;
  } else {
    document.ChangeWhole([&](Book& book) { Put(book, after_, false); });
  }
  document.AnnounceAccountsChanged();
}

void ChartEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { Put(book, before_, true); });
  document.AnnounceAccountsChanged();
}

// The whole chart is replaced, but only the recorded rows are rewritten, by index. This holds
// because edits are undone and redone in order, so the rows sit where they were at commit time.
void ChartEdit::Put(Book& book, const AccountTable& accounts, bool useBefore) const {
  book.accounts = accounts;
  for (const ChangedEntry& c : changed_) {
    const AccountSides& s = useBefore ? c.before : c.after;
    book.journal.SetAccounts(c.index, s.debitAccount, s.creditAccount, s.debitNo, s.creditNo);
  }
}

void CounterpartiesEdit::Apply(BookDocument& document) {
  // Captured on each apply, so a redo remembers the list it replaced.
  before_ = document.Contents().extension.counterparties;
  document.ChangeCounterparties(after_);
}

void CounterpartiesEdit::Revert(BookDocument& document) { document.ChangeCounterparties(before_); }

void WholeBookEdit::Apply(BookDocument& document) {
  // The seal is applied to a copy, so the outgoing book's own history is left untouched. The path,
  // event count and last hash are read before change_ replaces the book.
  HistoryLog from = document.Contents().extension.history;
  book_extension::SealHistory(from);  // the chain's last link, as the book's next save writes it
  fromPath_ = document.Path();
  fromEvents_ = from.size();
  fromLastHash_ = from.LastHash();
  document.ChangeWhole(change_);
}

void DetailsEdit::Apply(BookDocument& document) {
  before_ = document.Contents().info;
  document.ChangeDetails(after_);
}

void DetailsEdit::Revert(BookDocument& document) { document.ChangeDetails(before_); }

void EntryEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  std::optional<Voucher> out, in;
  if (!removed_.empty())
    out = VoucherOfRows(removed_.data(), removed_.size(), removedDetail_ ? &*removedDetail_ : nullptr);
  if (!inserted_.empty())
    in = VoucherOfRows(inserted_.data(), inserted_.size(), insertedDetail_ ? &*insertedDetail_ : nullptr);
  // Undone, what went in is taken out: the swap turns an Add into a Delete and reverses a
  // correction.
  if (reverted) std::swap(out, in);
  // Both sides make a correction, only a new side makes an addition, and only an old side makes a
  // deletion.
  const HistoryKind kind = out && in ? HistoryKind::Correct : in ? HistoryKind::Add : HistoryKind::Delete;
  if (!out && !in) return;
  events.push_back(VoucherEvent(kind, out ? &*out : nullptr, in ? &*in : nullptr));
}

void ImportEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  std::unordered_map<VoucherNumber, const VoucherDetail*> details;
  // The pointers point into details_, which stays unchanged for the whole call.
  for (const auto& [number, detail] : details_) details.emplace(number, &detail);
  // Each voucher imported is an event of its own, so it can be found by its number; undone, each
  // is a deletion.
  for (std::size_t first = 0; first < entries_.size();) {
    std::size_t end = first + 1;
    const VoucherNumber number = entries_[first].stamp.voucher;
    while (number != 0 && end < entries_.size() && entries_[end].stamp.voucher == number) ++end;
    const auto detail = details.find(number);
    const Voucher voucher = VoucherOfRows(&entries_[first], end - first, detail == details.end() ? nullptr : detail->second);
    events.push_back(reverted ? VoucherEvent(HistoryKind::Delete, &voucher, nullptr)
                              : VoucherEvent(HistoryKind::Import, nullptr, &voucher));
    first = end;
  }
}

void ChartEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  HistoryEvent event;
  event.kind = HistoryKind::Chart;
  // When the edit is undone, the lists trade places, so the event reads as the opposite change. No
  // event is recorded when the two charts hold the same lines.
  TableChange(reverted ? after_ : before_, reverted ? before_ : after_, AccountText, event);
  if (!event.before.empty() || !event.after.empty()) events.push_back(std::move(event));
}

void CounterpartiesEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  HistoryEvent event;
  event.kind = HistoryKind::Counterparties;
  TableChange(reverted ? after_ : before_, reverted ? before_ : after_, CounterpartyText, event);
  if (!event.before.empty() || !event.after.empty()) events.push_back(std::move(event));
}

void DetailsEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  // Saving equal details leaves no trace in the history.
  if (before_ == after_) return;
  HistoryEvent event;
  event.kind = HistoryKind::Company;
  event.before = InfoText(reverted ? after_ : before_);
  event.after = InfoText(reverted ? before_ : after_);
  events.push_back(std::move(event));
}

// Applies only when the new book starts without history. The event then links it to the previous
// book's file, event count and sealed last hash. Undo and redo record the same thing.
void WholeBookEdit::Record(const BookDocument& document, bool, std::vector<HistoryEvent>& events) const {
  if (!document.Contents().extension.history.empty()) return;  // the book kept its history
  HistoryEvent event;
  event.kind = HistoryKind::Origin;
  event.before = "前の帳簿\t" + fromPath_ + "\n操作履歴\t" + std::to_string(fromEvents_) + " 件\n最後の記録のハッシュ\t" + fromLastHash_;
  events.push_back(std::move(event));
}

}  // namespace tallimo
