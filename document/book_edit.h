// A change of the book as an object: checked before it is made, applied, and reverted by the
// inverse it recorded while applying. Every change to an open book is one of these and passes
// through BookDocument, which keeps the one unsaved state and tells the views.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/book.h"
#include "core/history.h"
#include "core/voucher_rows.h"

namespace tallimo {

class BookDocument;

enum class EditKind {
  AddEntry,
  CorrectEntry,
  DeleteEntry,
  Import,
  ChartCommit,
  CompanyDetails,
  WholeBook,
  Counterparties
};

class BookEdit {
 public:
  virtual ~BookEdit() = default;
  virtual EditKind Kind() const = 0;
  // Applies the change; the first time it also records what Revert needs.
  virtual void Apply(BookDocument& document) = 0;
  virtual void Revert(BookDocument& document) = 0;
  // The journal row a window would select after Apply or Revert (0-based); nullopt for none.
  virtual std::optional<std::size_t> RowAfterApply() const { return std::nullopt; }
  virtual std::optional<std::size_t> RowAfterRevert() const { return std::nullopt; }
  // The events the change leaves in the book's history once applied, or once undone (reverted):
  // an undo is a change like any other. Their numbers and times are the document's to give.
  virtual void Record(const BookDocument& /*document*/, bool /*reverted*/, std::vector<HistoryEvent>& /*events*/) const {}

 private:
  friend class BookDocument;
  // The document's state ids before and after this edit, set at the first Apply.
  std::uint64_t stateBefore_ = 0;
  std::uint64_t stateAfter_ = 0;
};

// A new voucher, a correction (the whole voucher out, its corrected form in, wherever its key
// places it) or a deletion of a whole voucher, with its detail. A voucher comes either as one
// entry that ValidateJournalEntry made ready (the entry panel) or as a checked Voucher (the
// 振替伝票 grid, the import). On its first Apply the new form gets its stamp: the number it had, or
// the book's next one, the time it was first entered, and now as the time of its change.
class EntryEdit final : public BookEdit {
 public:
  static EntryEdit Add(JournalEntry entry) { return EntryEdit(EditKind::AddEntry, std::nullopt, std::move(entry)); }
  static EntryEdit Correct(std::size_t index, JournalEntry entry) {
    return EntryEdit(EditKind::CorrectEntry, index, std::move(entry));
  }
  static EntryEdit Delete(std::size_t index) { return EntryEdit(EditKind::DeleteEntry, index, std::monostate{}); }
  static EntryEdit AddVoucher(Voucher voucher) {
    return EntryEdit(EditKind::AddEntry, std::nullopt, std::move(voucher));
  }
  // index: any row of the voucher to replace.
  static EntryEdit CorrectVoucher(std::size_t index, Voucher voucher) {
    return EntryEdit(EditKind::CorrectEntry, index, std::move(voucher));
  }

  EditKind Kind() const override { return kind_; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  std::optional<std::size_t> RowAfterApply() const override { return insertAt_; }
  std::optional<std::size_t> RowAfterRevert() const override {
    return removed_.empty() ? removeAt_ : std::optional<std::size_t>(removedFirst_);
  }
  // Where the voucher's first row stands after Apply: 0-based.
  std::optional<std::size_t> InsertedAt() const { return insertAt_; }
  // The voucher's number after Apply (the removed one's for a deletion).
  VoucherNumber Number() const { return number_; }
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;
  // The rows taken out by a correction or deletion, and those put in, once applied.
  const std::vector<JournalEntry>& RemovedRows() const { return removed_; }
  const std::vector<JournalEntry>& InsertedRows() const { return inserted_; }

 private:
  EntryEdit(EditKind kind, std::optional<std::size_t> removeAt, std::variant<std::monostate, JournalEntry, Voucher> put)
      : kind_(kind), removeAt_(removeAt), pending_(std::move(put)) {}
  // The first Apply: what goes out, and the rows and detail that come in.
  void Prepare(const Book& book);

  EditKind kind_;
  std::optional<std::size_t> removeAt_;
  std::variant<std::monostate, JournalEntry, Voucher> pending_;
  bool prepared_ = false;
  VoucherNumber number_ = 0;
  std::size_t removedFirst_ = 0;
  std::vector<JournalEntry> removed_;
  std::optional<VoucherDetail> removedDetail_;
  std::vector<JournalEntry> inserted_;
  std::optional<VoucherDetail> insertedDetail_;
  std::optional<std::size_t> insertAt_;
};

// Ready entries merged into the journal by their keys as one change; undone by the places
// they got. Built from checked vouchers (a CSV import), the first Apply gives each the book's
// next number and now as its times, keeps the detail of those that need one, and adds the 取引先
// the vouchers name that the master lacks; undone, the rows, the details and the additions go,
// and the numbers stay used.
class ImportEdit final : public BookEdit {
 public:
  explicit ImportEdit(std::vector<JournalEntry> entries) : entries_(std::move(entries)) {}
  ImportEdit(std::vector<Voucher> vouchers, std::vector<Counterparty> newCounterparties)
      : vouchers_(std::move(vouchers)), added_(std::move(newCounterparties)), voucherCount_(vouchers_.size()) {}
  EditKind Kind() const override { return EditKind::Import; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  std::optional<std::size_t> RowAfterApply() const override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;
  // The journal indexes the entries got, ascending.
  const std::vector<std::size_t>& Indexes() const { return indexes_; }
  std::size_t EntryCount() const { return entries_.size(); }
  // The vouchers imported (for entries, one per entry) and the 取引先 added.
  std::size_t VoucherCount() const { return voucherCount_ ? *voucherCount_ : entries_.size(); }
  std::size_t CounterpartyCount() const { return added_.size(); }

 private:
  // The first Apply of vouchers: their rows, numbers and details.
  void Prepare(const Book& book);

  std::vector<JournalEntry> entries_;
  std::vector<Voucher> vouchers_;
  std::vector<Counterparty> added_;
  std::vector<Counterparty> before_;
  std::vector<std::pair<VoucherNumber, VoucherDetail>> details_;
  std::vector<std::size_t> indexes_;
  std::optional<std::size_t> voucherCount_;  // for an edit of vouchers
  bool prepared_ = false;
  VoucherNumber lastNumber_ = 0;
};

// A chart commit: commit (which replaces the chart and renames accounts in the journal) runs
// once; later the edit replays both charts and the account columns of the rows it changed.
class ChartEdit final : public BookEdit {
 public:
  explicit ChartEdit(std::function<void(Book&)> commit) : commit_(std::move(commit)) {}
  EditKind Kind() const override { return EditKind::ChartCommit; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  struct AccountSides {
    std::string debitAccount;
    std::string creditAccount;
    std::int16_t debitNo = -1;
    std::int16_t creditNo = -1;
    friend bool operator==(const AccountSides&, const AccountSides&) = default;
  };
  struct ChangedEntry {
    std::size_t index;
    AccountSides before;
    AccountSides after;
  };
  static AccountSides SidesOf(const JournalRow& row);
  void Put(Book& book, const AccountTable& accounts, bool useBefore) const;

  std::function<void(Book&)> commit_;
  AccountTable before_;
  AccountTable after_;
  std::vector<ChangedEntry> changed_;
};

// The 取引先 master replaced by an edited one (the master window's 更新, or an import's additions).
class CounterpartiesEdit final : public BookEdit {
 public:
  explicit CounterpartiesEdit(std::vector<Counterparty> after) : after_(std::move(after)) {}
  EditKind Kind() const override { return EditKind::Counterparties; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  std::vector<Counterparty> before_;
  std::vector<Counterparty> after_;
};

// The company details (会社名, 決算期, 年度) replaced.
class DetailsEdit final : public BookEdit {
 public:
  explicit DetailsEdit(BasicInfo info) : after_(std::move(info)) {}
  EditKind Kind() const override { return EditKind::CompanyDetails; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument& document) override;
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  BasicInfo before_;
  BasicInfo after_;
};

// A change of the whole book that is never undone: the new-year wizard's carried-forward chart
// with its journal emptied, or the wizard abandoned. Applied with ApplyForGood.
class WholeBookEdit final : public BookEdit {
 public:
  explicit WholeBookEdit(std::function<void(Book&)> change) : change_(std::move(change)) {}
  EditKind Kind() const override { return EditKind::WholeBook; }
  void Apply(BookDocument& document) override;
  void Revert(BookDocument&) override {}
  // A book whose history the change emptied (a new year) starts its own, naming the book it came
  // from and the last link of that book's history.
  void Record(const BookDocument& document, bool reverted, std::vector<HistoryEvent>& events) const override;

 private:
  std::function<void(Book&)> change_;
  std::string fromPath_;
  std::string fromLastHash_;
  std::size_t fromEvents_ = 0;
};

}  // namespace tallimo
