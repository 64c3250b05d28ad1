#include "document/closing_edit.h"

#include "document/book_document.h"

namespace tallimo {

void ClosingEdit::Apply(BookDocument& document) {
  before_ = document.Contents().extension.closedThrough;
  // Views hear of it as of a book-wide change: what may be edited changed for every row.
  document.ChangeWhole([&](Book& book) { book.extension.closedThrough = after_; });
}

void ClosingEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { book.extension.closedThrough = before_; });
}

}  // namespace tallimo
