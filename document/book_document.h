// The open book as a document: the book, the file it belongs to, and the one unsaved state,
// which follows the edits made to it. Every change of an open book is a BookEdit applied here,
// so views hear of it through their observers and the unsaved state cannot drift from the book.
// The window's undo stack and the command-line import both change the book this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/book.h"
#include "document/book_edit.h"
#include "document/book_file_identity.h"
#include "document/book_observer.h"

namespace tallimo {

class BookDocument {
 public:
  BookDocument() { book_.journal.reserve(JournalRoomAfterOpen(0)); }
  BookDocument(const BookDocument&) = delete;
  BookDocument& operator=(const BookDocument&) = delete;

  const Book& Contents() const { return book_; }
  // The file the book was read from or last saved to; empty for a book never saved.
  const std::string& Path() const { return path_; }

  // A book opened, begun or restored: it replaces the one held, and has no unsaved changes
  // until it is changed (a restored copy is marked changed by the caller).
  void Replace(Book book, std::string path);
  void SetPath(std::string path) { path_ = std::move(path); }

  // The hold on the file: lock, stamp, read-only state, backups, recovery copy.
  BookFileIdentity& File() { return file_; }
  const BookFileIdentity& File() const { return file_; }
  // Saves the book to path through its file identity; once saved, path is the book's and the
  // book is clean.
  BookFileIdentity::SaveStep Save(const std::string& path, FileQuestions& questions);

  // An edit, the first time or again after it was reverted; and its undo. Edits are applied
  // and reverted in stack order.
  void Apply(BookEdit& edit);
  void Revert(BookEdit& edit);
  // An edit that is never undone: no earlier state counts as saved any more.
  void ApplyForGood(BookEdit& edit);

  bool HasUnsavedChanges() const { return current_ != saved_; }
  // The file now holds the book as it stands.
  void MarkSaved();
  // The book differs from its file in a way no undo brings back (a restored recovery copy).
  void MarkChangedOutside();

  // Gives every row without a voucher number (a book from before numbering, rows written by
  // another program) its own, in journal order, before a save writes them. Not an edit: the
  // numbers are the file's bookkeeping, and the unsaved state stays as it is.
  void NumberVouchers();

  // Observers are not owned; each removes itself before it goes.
  void AddObserver(BookObserver* observer);
  void RemoveObserver(BookObserver* observer);

  // ---- For edits only: the changes themselves, announced to the observers. ----
  // Puts a row where the journal's order places its key (at == nullopt) or back at a 0-based
  // index; returns where it went.
  std::size_t InsertRow(const JournalEntry& entry, std::optional<std::size_t> at = std::nullopt);
  JournalEntry TakeRow(std::size_t index);
  // Any larger change of the journal or the chart, announced as the whole book.
  void ChangeWhole(const std::function<void(Book&)>& change);
  void ChangeDetails(const BasicInfo& info);
  // The detail kept for a voucher number: set, or dropped with nullopt. Number 0 is ignored.
  void SetDetail(VoucherNumber number, const std::optional<VoucherDetail>& detail);
  void ChangeCounterparties(const std::vector<Counterparty>& counterparties);
  // A number is taken: the next voucher gets a higher one, even when this edit is undone.
  void UseVoucherNumber(VoucherNumber number);
  void AnnounceAccountsChanged();

 private:
  static constexpr std::uint64_t kNeverSaved = UINT64_MAX;
  template <class Call>
  void Tell(Call call) {
    for (BookObserver* observer : observers_) call(*observer);
  }
  void StateMoved(std::uint64_t to);
  // Appends the events of an edit just applied or reverted to the book's history.
  void RecordHistory(const BookEdit& edit, bool reverted);

  Book book_;
  std::string path_;
  BookFileIdentity file_;
  // Each state of the book an edit leads to has an id; the saved state is the id the file holds.
  std::uint64_t current_ = 0;
  std::uint64_t saved_ = 0;
  std::uint64_t nextState_ = 1;
  std::vector<BookObserver*> observers_;
};

}  // namespace tallimo
