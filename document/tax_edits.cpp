#include "document/tax_edits.h"

#include <algorithm>

#include "document/book_document.h"

namespace tallimo {

void TaxSettingsEdit::Apply(BookDocument& document) {
  before_ = document.Contents().extension.tax;
  document.ChangeWhole([&](Book& book) { book.extension.tax = after_; });
}

void TaxSettingsEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { book.extension.tax = before_; });
}

void AccountTaxEdit::Apply(BookDocument& document) {
  before_ = document.Contents().extension.accountTax;
  document.ChangeWhole([&](Book& book) { book.extension.accountTax = after_; });
}

void AccountTaxEdit::Revert(BookDocument& document) {
  document.ChangeWhole([&](Book& book) { book.extension.accountTax = before_; });
}

void EditGroup::Apply(BookDocument& document) {
  for (const std::unique_ptr<BookEdit>& edit : edits_) edit->Apply(document);
}

void EditGroup::Revert(BookDocument& document) {
  for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit) (*edit)->Revert(document);
}

bool EditGroup::ChangesChart() const {
  return std::any_of(edits_.begin(), edits_.end(),
                     [](const std::unique_ptr<BookEdit>& edit) { return edit->Kind() == EditKind::ChartCommit; });
}

}  // namespace tallimo
