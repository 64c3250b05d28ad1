// The edits. A journal change is at most one row taken out and one row put in; its revert
// replays it backwards at the same indexes, which hold because edits are reverted in order.
// A chart commit keeps both charts and the account columns of the entries it changed.
#include <utility>

#include "book/journal_csv.h"
#include "document/book_document.h"
#include "document/book_edit.h"

namespace tallimo {

void EntryEdit::Apply(BookDocument& document) {
  if (removeAt_) removed_ = document.TakeRow(*removeAt_);
  // The first time, the journal decides where the row goes; later, the same place again.
  if (inserted_) insertAt_ = document.InsertRow(*inserted_, insertAt_);
}

void EntryEdit::Revert(BookDocument& document) {
  if (inserted_) document.TakeRow(*insertAt_);
  if (removeAt_) document.InsertRow(*removed_, *removeAt_);
}

void ImportEdit::Apply(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { indexes_ = AddImportedEntries(book, entries_); });
}

void ImportEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { RemoveImportedEntries(book, indexes_); });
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

void WholeBookEdit::Apply(BookDocument& document) { document.ChangeWhole(change_); }

void DetailsEdit::Apply(BookDocument& document) {
  before_ = document.Contents().info;
  document.ChangeDetails(after_);
}

void DetailsEdit::Revert(BookDocument& document) { document.ChangeDetails(before_); }

}  // namespace tallimo
