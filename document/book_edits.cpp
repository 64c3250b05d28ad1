// The edits. A journal change is at most one row taken out and one row put in; its revert
// replays it backwards at the same indexes, which hold because edits are reverted in order.
// A chart commit keeps both charts and the account columns of the entries it changed.
#include <iterator>
#include <utility>

#include "book/journal_csv.h"
#include "core/clock.h"
#include "document/book_document.h"
#include "document/book_edit.h"

namespace tallimo {

void EntryEdit::Prepare(const Book& book) {
  prepared_ = true;
  RowStamp stamp;
  if (removeAt_) {
    const VoucherSpan span = VoucherRowsAt(book.journal, *removeAt_);
    removedFirst_ = span.first;
    for (std::size_t i = span.first; i < span.first + span.count; ++i) removed_.push_back(book.journal[i].ToEntry());
    stamp = book.journal.Stamp(span.first);
    if (stamp.voucher != 0) {
      const auto found = book.extension.details.find(stamp.voucher);
      if (found != book.extension.details.end()) removedDetail_ = found->second;
    }
  }
  number_ = stamp.voucher;
  if (std::holds_alternative<std::monostate>(pending_)) return;
  if (stamp.voucher == 0) stamp.voucher = number_ = book.extension.nextVoucher;
  stamp.changedAt = NowSeconds();
  if (!removeAt_ || stamp.enteredAt == 0) stamp.enteredAt = removeAt_ ? 0 : stamp.changedAt;
  if (JournalEntry* entry = std::get_if<JournalEntry>(&pending_)) {
    // One row as typed; a description the plain field cannot hold goes whole into the detail.
    if (!FitsPlainDescription(entry->description)) {
      VoucherDetail lines = LinesOfRow(entry->View());
      insertedDetail_ = std::move(lines);
      entry->description = PlainDescription(entry->description);
    }
    entry->stamp = stamp;
    inserted_.push_back(std::move(*entry));
  } else {
    Voucher& voucher = std::get<Voucher>(pending_);
    voucher.stamp = stamp;
    inserted_ = VoucherRows(voucher, book.accounts);
    if (NeedsDetail(voucher.lines)) insertedDetail_ = std::move(voucher.lines);
  }
  pending_ = std::monostate{};
}

void EntryEdit::Apply(BookDocument& document) {
  if (!prepared_) Prepare(document.Contents());
  for (std::size_t i = 0; i < removed_.size(); ++i) document.TakeRow(removedFirst_);
  if (!removed_.empty()) document.SetDetail(removed_.front().stamp.voucher, std::nullopt);
  if (inserted_.empty()) return;
  // The first time, the journal decides where the rows go; later, the same place again.
  if (!insertAt_) insertAt_ = document.Contents().journal.InsertionIndex(inserted_.front().orderKey);
  for (std::size_t i = 0; i < inserted_.size(); ++i) document.InsertRow(inserted_[i], *insertAt_ + i);
  document.SetDetail(number_, insertedDetail_);
  document.UseVoucherNumber(number_);
}

void EntryEdit::Revert(BookDocument& document) {
  if (!inserted_.empty()) {
    for (std::size_t i = 0; i < inserted_.size(); ++i) document.TakeRow(*insertAt_);
    document.SetDetail(number_, std::nullopt);
  }
  for (std::size_t i = 0; i < removed_.size(); ++i) document.InsertRow(removed_[i], removedFirst_ + i);
  if (!removed_.empty()) document.SetDetail(removed_.front().stamp.voucher, removedDetail_);
}

void ImportEdit::Prepare(const Book& book) {
  prepared_ = true;
  const std::uint32_t now = NowSeconds();
  VoucherNumber next = book.extension.nextVoucher;
  const ImportedRowMaker maker(book.accounts);
  for (Voucher& voucher : vouchers_) {
    voucher.stamp = RowStamp{next++, now, now};
    std::vector<JournalEntry> rows = maker.Rows(voucher);
    std::move(rows.begin(), rows.end(), std::back_inserter(entries_));
    if (NeedsDetail(voucher.lines)) details_.emplace_back(voucher.stamp.voucher, std::move(voucher.lines));
  }
  lastNumber_ = next - 1;
  vouchers_.clear();
}

void ImportEdit::Apply(BookDocument& document) {
  if (!prepared_ && !vouchers_.empty()) Prepare(document.Contents());
  document.ChangeWhole([&](Book& book) {
    indexes_ = AddImportedEntries(book, entries_);
    for (const auto& [number, detail] : details_) book.extension.details[number] = detail;
  });
  if (lastNumber_ != 0) document.UseVoucherNumber(lastNumber_);
  if (!added_.empty()) {
    before_ = document.Contents().extension.counterparties;
    std::vector<Counterparty> after = before_;
    after.insert(after.end(), added_.begin(), added_.end());
    document.ChangeCounterparties(after);
  }
}

void ImportEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) {
    RemoveImportedEntries(book, indexes_);
    for (const auto& entry : details_) book.extension.details.erase(entry.first);
  });
  if (!added_.empty()) document.ChangeCounterparties(before_);
}

std::optional<std::size_t> ImportEdit::RowAfterApply() const {
  if (indexes_.empty()) return std::nullopt;
  return indexes_.front();
}

ChartEdit::AccountSides ChartEdit::SidesOf(const JournalRow& row) {
  return {std::string(row.debitAccount), std::string(row.creditAccount), row.debitNo, row.creditNo};
}

void ChartEdit::Apply(BookDocument& document) {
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

void ChartEdit::Put(Book& book, const AccountTable& accounts, bool useBefore) const {
  book.accounts = accounts;
  for (const ChangedEntry& c : changed_) {
    const AccountSides& s = useBefore ? c.before : c.after;
    book.journal.SetAccounts(c.index, s.debitAccount, s.creditAccount, s.debitNo, s.creditNo);
  }
}

void CounterpartiesEdit::Apply(BookDocument& document) {
  before_ = document.Contents().extension.counterparties;
  document.ChangeCounterparties(after_);
}

void CounterpartiesEdit::Revert(BookDocument& document) { document.ChangeCounterparties(before_); }

void WholeBookEdit::Apply(BookDocument& document) { document.ChangeWhole(change_); }

void DetailsEdit::Apply(BookDocument& document) {
  before_ = document.Contents().info;
  document.ChangeDetails(after_);
}

void DetailsEdit::Revert(BookDocument& document) { document.ChangeDetails(before_); }

}  // namespace tallimo
