/*
 * Holds the open book and routes every change through BookEdit objects. Apply and Revert run the
 * edit, append its history events, then move current_ to a state id the edit remembers.
 * HasUnsavedChanges is just current_ against saved_. Observers hear before and after each
 * structural change so views can prepare and refresh. The row, detail and counterparty helpers are
 * the primitives edits call.
 */
#include "document/book_document.h"

#include <algorithm>
#include <utility>

#include "book/book_extension.h"
#include "core/clock.h"

namespace tallimo {

// Observers are warned before the book is swapped and told after numbering. A fresh state id then
// becomes the saved one, so the new book starts clean and the numbering never counts as a change.
void BookDocument::Replace(Book book, std::string path) {
  Tell([](BookObserver& o) { o.BookResetting(); });
  book_ = std::move(book);
  // Room to grow, so adding entries never moves the whole list (a book read from a file has it).
  book_.journal.reserve(JournalRoomAfterOpen(book_.journal.size()));
  path_ = std::move(path);
  // Every row has its voucher number from the start, so that nothing written from here (a save,
  // the recovery copy, a backup) meets a row without one; a book from before numbering gets
  // them in journal order, and keeps them from its first save.
  NumberVouchers();
  Tell([](BookObserver& o) { o.BookReset(); });
  current_ = nextState_++;
  saved_ = current_;
  Tell([](BookObserver& o) { o.SavedStateChanged(); });
}

void BookDocument::Apply(BookEdit& edit) {
  // State ids are given once, at the first Apply, and a redo reuses them. For example, saved at 3
  // with an edit taking 3 to 4, reverting brings current_ back to 3 and the book is clean again.
  if (edit.stateAfter_ == 0) {
    edit.stateBefore_ = current_;
    edit.stateAfter_ = nextState_++;
  }
  edit.Apply(*this);
  RecordHistory(edit, false);
  StateMoved(edit.stateAfter_);
}

void BookDocument::Revert(BookEdit& edit) {
  edit.Revert(*this);
  RecordHistory(edit, true);
  StateMoved(edit.stateBefore_);
}

void BookDocument::ApplyForGood(BookEdit& edit) {
  edit.Apply(*this);
  RecordHistory(edit, false);
  // kNeverSaved matches no state id, so no undo can bring the book back to clean.
  saved_ = kNeverSaved;
  StateMoved(nextState_++);
}

void BookDocument::RecordHistory(const BookEdit& edit, bool reverted) {
  std::vector<HistoryEvent> events;
  edit.Record(*this, reverted, events);
  if (events.empty()) return;
  HistoryLog& history = book_.extension.history;
  const std::uint32_t now = NowSeconds();
  for (HistoryEvent& event : events) {
    // Sequence numbers continue from the history's size: a history of 10 events gives 11, 12 and
    // so on. All events of one edit share one time.
    event.sequence = history.size() + 1;
    event.at = now;
    history.Append(std::move(event));
  }
}

void BookDocument::MarkSaved() {
  saved_ = current_;
  Tell([](BookObserver& o) { o.SavedStateChanged(); });
}

BookFileIdentity::SaveStep BookDocument::Save(const std::string& path, FileQuestions& questions) {
  // Events already encoded are written back as they are: a save appends to the history.
  book_extension::SealHistory(book_.extension.history);
  const BookFileIdentity::SaveStep step = file_.Save(book_, path, questions);
  // Only a completed save adopts the path and marks the book clean; any other step leaves both as
  // they were.
  if (step == BookFileIdentity::SaveStep::Saved) {
    path_ = path;
    MarkSaved();
  }
  return step;
}

void BookDocument::MarkChangedOutside() {
  saved_ = kNeverSaved;
  Tell([](BookObserver& o) { o.SavedStateChanged(); });
}

void BookDocument::StateMoved(std::uint64_t to) {
  current_ = to;
  Tell([](BookObserver& o) { o.SavedStateChanged(); });
}

void BookDocument::AddObserver(BookObserver* observer) {
  // An observer added twice is kept once, so it is told once per change.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void BookDocument::RemoveObserver(BookObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::size_t BookDocument::InsertRow(const JournalEntry& entry, std::optional<std::size_t> at) {
  // The index is clamped to the journal size, so a position past the end appends.
  const std::size_t index = std::min(at ? *at : book_.journal.InsertionIndex(entry.orderKey), book_.journal.size());
  Tell([&](BookObserver& o) { o.RowInserting(index); });
  book_.journal.InsertAt(index, entry);
  Tell([&](BookObserver& o) { o.RowInserted(index); });
  return index;
}

JournalEntry BookDocument::TakeRow(std::size_t index) {
  JournalEntry entry = book_.journal[index].ToEntry();
  Tell([&](BookObserver& o) { o.RowRemoving(index); });
  book_.journal.RemoveAt(index + 1);
  Tell([&](BookObserver& o) { o.RowRemoved(index); });
  return entry;
}

void BookDocument::ChangeWhole(const std::function<void(Book&)>& change) {
  Tell([](BookObserver& o) { o.BookResetting(); });
  change(book_);
  Tell([](BookObserver& o) { o.BookReset(); });
}

void BookDocument::ChangeDetails(const BasicInfo& info) {
  book_.info = info;
  Tell([](BookObserver& o) { o.DetailsChanged(); });
}

void BookDocument::NumberVouchers() {
  JournalList& journal = book_.journal;
  VoucherNumber& next = book_.extension.nextVoucher;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    // Rows that already have a number keep it; only unnumbered rows take the next number, in
    // journal order.
    if (journal.Voucher(i) != 0) continue;
    RowStamp stamp = journal.Stamp(i);
    stamp.voucher = next++;
    journal.SetStamp(i, stamp);
  }
}

void BookDocument::SetDetail(VoucherNumber number, const std::optional<VoucherDetail>& detail) {
  if (number == 0) return;
  if (detail)
    book_.extension.details.Set(number, *detail);
  else
    book_.extension.details.Erase(number);
}

void BookDocument::ChangeCounterparties(const std::vector<Counterparty>& counterparties) {
  book_.extension.counterparties = counterparties;
  Tell([](BookObserver& o) { o.CounterpartiesChanged(); });
}

void BookDocument::UseVoucherNumber(VoucherNumber number) {
  // Only ever raises nextVoucher. For example, taking 9 when next is 5 makes it 10, while taking 3
  // leaves it at 5.
  if (number >= book_.extension.nextVoucher) book_.extension.nextVoucher = number + 1;
}

void BookDocument::AnnounceAccountsChanged() {
  Tell([](BookObserver& o) { o.AccountsChanged(); });
}

}  // namespace tallimo
