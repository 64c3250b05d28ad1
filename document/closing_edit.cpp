/*
 * Sets or clears the book's 締め日 as an undoable book-wide change, and records it as a close or a
 * reopening according to which way the date moved.
 */
#include "document/closing_edit.h"

#include "document/book_document.h"

namespace tallimo {

void ClosingEdit::Apply(BookDocument& document) {
  // Read on each apply, so a redo restores the date this apply replaced.
  before_ = document.Contents().extension.closedThrough;
  // Views hear of it as of a book-wide change: what may be edited changed for every row.
  document.ChangeWhole([&](Book& book) { book.extension.closedThrough = after_; });
}

void ClosingEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { book.extension.closedThrough = before_; });
}

void ClosingEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  const std::string& from = reverted ? after_ : before_;
  const std::string& to = reverted ? before_ : after_;
  if (from == to) return;
  HistoryEvent event;
  // Dates are compared as text, which orders "yyyy/mm/dd" values the same way as the dates they
  // name. Going from empty to a date is a close, and clearing the date is a reopening, whose event
  // carries an empty date.
  event.kind = to.empty() || (!from.empty() && to < from) ? HistoryKind::Reopen : HistoryKind::Close;
  event.date = to;
  event.before = from.empty() ? std::string() : "締め日\t" + from;
  event.after = to.empty() ? std::string() : "締め日\t" + to;
  events.push_back(std::move(event));
}

}  // namespace tallimo
