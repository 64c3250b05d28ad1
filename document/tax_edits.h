// The edits of the book's consumption-tax data: its settings (課税方式, 経理方式, 事業区分), the
// 税区分 its accounts default to, and several edits made one step (a voucher with the accounts it
// needs added to the chart first).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tax_class.h"
#include "document/book_edit.h"

namespace tallimo {

// The book's tax settings replaced.
class TaxSettingsEdit final : public BookEdit {
 public:
  explicit TaxSettingsEdit(TaxSettings after) : after_(after) {}
  EditKind Kind() const override { return EditKind::CompanyDetails; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  TaxSettings before_;
  TaxSettings after_;
};

// The accounts' own 税区分 (by code) replaced.
class AccountTaxEdit final : public BookEdit {
 public:
  explicit AccountTaxEdit(std::map<std::string, TaxClass> after) : after_(std::move(after)) {}
  EditKind Kind() const override { return EditKind::ChartCommit; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  std::map<std::string, TaxClass> before_;
  std::map<std::string, TaxClass> after_;
};

// Edits applied in order and reverted in reverse, as one step. Its kind and rows are its last
// edit's (the voucher, when accounts were added for it).
class EditGroup final : public BookEdit {
 public:
  explicit EditGroup(std::vector<std::unique_ptr<BookEdit>> edits) : edits_(std::move(edits)) {}
  EditKind Kind() const override { return edits_.back()->Kind(); }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  std::optional<std::size_t> RowAfterApply() const override { return edits_.back()->RowAfterApply(); }
  std::optional<std::size_t> RowAfterRevert() const override { return edits_.back()->RowAfterRevert(); }
  // Each edit's events, in the order the edits were applied or reverted.
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;
  BookEdit& Last() { return *edits_.back(); }
  // True when one of the edits changed the chart: the account lists need refilling.
  bool ChangesChart() const;

 private:
  std::vector<std::unique_ptr<BookEdit>> edits_;
};

}  // namespace tallimo
