// Closing a period (締め) or reopening it: the book's 締め日 set to a new date or cleared, as an
// edit like any other, so it is undone, redone and saved with the rest.
#pragma once
#include <string>

#include "document/book_edit.h"

namespace tallimo {

class ClosingEdit final : public BookEdit {
 public:
  // through: the new 締め日 ("yyyy/mm/dd"), empty to leave no period closed. CloseThrough and
  // Reopen (core/closed_period.h) say whether the change may be made.
  explicit ClosingEdit(std::string through) : after_(std::move(through)) {}
  // A book-wide setting, as the company details are.
  EditKind Kind() const override { return EditKind::CompanyDetails; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  // 締め when the date moves on, 締め解除 when it moves back or is cleared; undone, the other way.
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

  const std::string& Before() const { return before_; }
  const std::string& After() const { return after_; }
  // True when the 締め日 moves back or is cleared (a reopening), false when it moves on.
  bool Reopens() const { return after_.empty() || (!before_.empty() && after_ < before_); }

 private:
  std::string before_;
  std::string after_;
};

}  // namespace tallimo
