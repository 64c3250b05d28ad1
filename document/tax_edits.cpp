/*
 * Implements undoable edits of the book's tax settings and of the accounts' own tax classes, and a
 * group that runs several edits as one step. Each edit saves the current value in Apply, so Revert
 * is only meaningful after Apply has run, and both go through ChangeWhole. Record turns the saved
 * and new values into history text, swapping them when the edit was reverted.
 */
#include "document/tax_edits.h"

#include "core/consumption_tax.h"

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
  // Later edits are undone first, so each Revert meets the state its own Apply left.
  for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit) (*edit)->Revert(document);
}

bool EditGroup::ChangesChart() const {
  return std::any_of(edits_.begin(), edits_.end(),
                     [](const std::unique_ptr<BookEdit>& edit) { return edit->Kind() == EditKind::ChartCommit; });
}

namespace {

std::string SettingsText(const TaxSettings& t) {
  // Category 0 leaves the 事業区分 value empty; otherwise 5, for example, gives 第5種.
  return std::string("課税方式\t") + TaxMethodName(t.method) + "\n経理方式\t" + (t.excludingTax ? "税抜経理" : "税込経理") +
         "\n事業区分\t" + (t.category == 0 ? std::string() : "第" + std::to_string(t.category) + "種");
}

std::string ClassesText(const std::map<std::string, TaxClass>& classes) {
  std::string out;
  // One code and class name per line, tab-separated, in the map's code order; an empty map gives
  // an empty string.
  for (const auto& [code, tax] : classes) out += (out.empty() ? "" : "\n") + code + "\t" + InfoOf(tax).name;
  return out;
}

}  // namespace

void TaxSettingsEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  // Unchanged values record nothing. When reverted, the roles swap, so the event reads from the
  // after value back to the before value.
  if (before_ == after_) return;
  HistoryEvent event;
  event.kind = HistoryKind::Company;
  event.before = SettingsText(reverted ? after_ : before_);
  event.after = SettingsText(reverted ? before_ : after_);
  events.push_back(std::move(event));
}

void AccountTaxEdit::Record(const BookDocument&, bool reverted, std::vector<HistoryEvent>& events) const {
  if (before_ == after_) return;
  HistoryEvent event;
  event.kind = HistoryKind::Chart;
  event.before = ClassesText(reverted ? after_ : before_);
  event.after = ClassesText(reverted ? before_ : after_);
  events.push_back(std::move(event));
}

void EditGroup::Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const {
  if (reverted) {
    for (auto it = edits_.rbegin(); it != edits_.rend(); ++it) (*it)->Record(document, true, events);
  } else {
    for (const auto& edit : edits_) edit->Record(document, false, events);
  }
}

}  // namespace tallimo
