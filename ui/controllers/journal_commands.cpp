// The undo commands: one per edit of the document, run forwards by redo and backwards by undo.
#include "ui/controllers/journal_commands.h"

#include <QUndoCommand>
#include <utility>

#include "core/reversing_voucher.h"
#include "document/closing_edit.h"
#include "core/tax_entry.h"
#include "document/tax_edits.h"

namespace tallimo {

// Owns one edit and runs it through the history's document: redo applies and undo reverts.
// Friendship gives it document_ and lets it emit the history's signals.
class EditCommand : public QUndoCommand {
 public:
  EditCommand(BookHistory& history, std::unique_ptr<BookEdit> edit, const char* text)
      : QUndoCommand(QString::fromUtf8(text)), history_(history), edit_(std::move(edit)) {}

  // QUndoStack::push calls redo at once, so the first apply also happens here.
  void redo() override {
    history_.document_.Apply(*edit_);
    Announce(edit_->RowAfterApply());
  }

  void undo() override {
    history_.document_.Revert(*edit_);
    Announce(edit_->RowAfterRevert());
  }

  BookEdit& Edit() { return *edit_; }

 private:
  // A missing row becomes -1. The accounts signal fires for a chart commit and for a group that
  // contains a chart change, such as a voucher added together with new accounts.
  void Announce(std::optional<std::size_t> row) {
    emit history_.rowTouched(row ? static_cast<int>(*row) : -1);
    auto* group = dynamic_cast<EditGroup*>(edit_.get());
    if (edit_->Kind() == EditKind::ChartCommit || (group != nullptr && group->ChangesChart()))
      emit history_.accountsChanged();
  }

  BookHistory& history_;
  std::unique_ptr<BookEdit> edit_;
};

BookHistory::BookHistory(BookDocument& document, QObject* parent) : QObject(parent), document_(document) {
  stack_.setObjectName(QStringLiteral("BookHistory"));
}

BookEdit& BookHistory::Push(std::unique_ptr<BookEdit> edit, const char* text) {
  // The returned edit is owned by the command, which the stack owns. The reference stays valid
  // only while the stack keeps the command: Restart, or a push after an undo, deletes it.
  auto* command = new EditCommand(*this, std::move(edit), text);
  stack_.push(command);  // runs redo, which applies the edit
  return command->Edit();
}

std::size_t BookHistory::AddEntry(JournalEntry entry) {
  // The cast matches the type just pushed; InsertedAt is read after the push has run the apply
  // that sets it.
  auto& edit = static_cast<EntryEdit&>(Push(std::make_unique<EntryEdit>(EntryEdit::Add(std::move(entry))), "追加"));
  return *edit.InsertedAt();
}

std::size_t BookHistory::CorrectEntry(std::size_t index, JournalEntry entry) {
  auto& edit =
      static_cast<EntryEdit&>(Push(std::make_unique<EntryEdit>(EntryEdit::Correct(index, std::move(entry))), "訂正"));
  return *edit.InsertedAt();
}

void BookHistory::DeleteEntry(std::size_t index) {
  // No index comes back: the deleted voucher's rows are gone.
  Push(std::make_unique<EntryEdit>(EntryEdit::Delete(index)), "削除");
}

std::size_t BookHistory::AddVoucher(Voucher voucher) {
  auto& edit =
      static_cast<EntryEdit&>(Push(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(std::move(voucher))), "追加"));
  return *edit.InsertedAt();
}

std::size_t BookHistory::CorrectVoucher(std::size_t index, Voucher voucher) {
  auto& edit = static_cast<EntryEdit&>(
      Push(std::make_unique<EntryEdit>(EntryEdit::CorrectVoucher(index, std::move(voucher))), "訂正"));
  return *edit.InsertedAt();
}

std::size_t BookHistory::AddReversal(std::size_t index, const Date& today) {
  // Voucher number 0 marks rows from before numbering. The whole journal is numbered directly on
  // the document, outside the undo history, so undoing the reversal leaves the numbers.
  if (document_.Contents().journal.Voucher(index) == 0) document_.NumberVouchers();
  const Book& book = document_.Contents();
  // When ReversalDate finds no date, the reversal is dated today.
  const std::optional<Date> date = ReversalDate(book, book.journal[index].date, today);
  return AddVoucher(ReversingVoucher(book, index, date.value_or(today)));
}

void BookHistory::ChangeClosing(std::string through) {
  // Clearing the date, or moving it before the current closedThrough (compared as strings), is
  // labelled as a reopening. Moving it later is labelled as a closing.
  const bool reopens = through.empty() || through < document_.Contents().extension.closedThrough;
  Push(std::make_unique<ClosingEdit>(std::move(through)), reopens ? "締めの解除" : "締め");
}

std::size_t BookHistory::AddVoucher(Voucher voucher, std::vector<AccountInput> newAccounts) {
  // Without new accounts there is no group, and this is the same step as the plain overload.
  if (newAccounts.empty()) return AddVoucher(std::move(voucher));
  std::vector<std::unique_ptr<BookEdit>> edits;
  // The chart edit comes first, so the accounts exist when the voucher is applied. Last() is the
  // entry edit, which holds the insertion index.
  edits.push_back(std::make_unique<ChartEdit>([accounts = std::move(newAccounts)](Book& book) { AddAccounts(book, accounts); }));
  edits.push_back(std::make_unique<EntryEdit>(EntryEdit::AddVoucher(std::move(voucher))));
  auto& group = static_cast<EditGroup&>(Push(std::make_unique<EditGroup>(std::move(edits)), "追加"));
  return *static_cast<EntryEdit&>(group.Last()).InsertedAt();
}

std::size_t BookHistory::CorrectVoucher(std::size_t index, Voucher voucher, std::vector<AccountInput> newAccounts) {
  // Same pattern as AddVoucher: chart edit first, then the corrected voucher, in one group.
  if (newAccounts.empty()) return CorrectVoucher(index, std::move(voucher));
  std::vector<std::unique_ptr<BookEdit>> edits;
  edits.push_back(std::make_unique<ChartEdit>([accounts = std::move(newAccounts)](Book& book) { AddAccounts(book, accounts); }));
  edits.push_back(std::make_unique<EntryEdit>(EntryEdit::CorrectVoucher(index, std::move(voucher))));
  auto& group = static_cast<EditGroup&>(Push(std::make_unique<EditGroup>(std::move(edits)), "訂正"));
  return *static_cast<EntryEdit&>(group.Last()).InsertedAt();
}

void BookHistory::ChangeCounterparties(std::vector<Counterparty> counterparties) {
  Push(std::make_unique<CounterpartiesEdit>(std::move(counterparties)), "取引先の設定");
}

std::vector<std::size_t> BookHistory::ImportEntries(std::vector<JournalEntry> entries) {
  auto& edit = static_cast<ImportEdit&>(Push(std::make_unique<ImportEdit>(std::move(entries)), "取り込み"));
  return edit.Indexes();
}

const ImportEdit& BookHistory::ImportVouchers(std::vector<Voucher> vouchers,
                                              std::vector<Counterparty> newCounterparties) {
  return static_cast<ImportEdit&>(
      Push(std::make_unique<ImportEdit>(std::move(vouchers), std::move(newCounterparties)), "取り込み"));
}

void BookHistory::CommitChart(std::function<void(Book&)> commit) {
  Push(std::make_unique<ChartEdit>(std::move(commit)), "勘定科目設定");
}

void BookHistory::CommitChart(std::function<void(Book&)> commit, std::map<std::string, TaxClass> accountTax) {
  // Unchanged tax classes need no AccountTaxEdit, so the chart commit is pushed on its own.
  if (accountTax == document_.Contents().extension.accountTax) {
    CommitChart(std::move(commit));
    return;
  }
  std::vector<std::unique_ptr<BookEdit>> edits;
  edits.push_back(std::make_unique<ChartEdit>(std::move(commit)));
  edits.push_back(std::make_unique<AccountTaxEdit>(std::move(accountTax)));
  Push(std::make_unique<EditGroup>(std::move(edits)), "勘定科目設定");
}

void BookHistory::ChangeTaxSettings(TaxSettings settings) {
  // Equal settings push nothing, so no undo step is made.
  if (settings == document_.Contents().extension.tax) return;
  Push(std::make_unique<TaxSettingsEdit>(settings), "消費税の設定");
}

void BookHistory::ChangeDetails(BasicInfo info) {
  DetailsEdit edit(std::move(info));
  // Applied directly to the document, outside the stack. Steps already on the stack stay and can
  // still be undone.
  document_.ApplyForGood(edit);
}

void BookHistory::ChangeForGood(std::function<void(Book&)> change) {
  WholeBookEdit edit(std::move(change));
  document_.ApplyForGood(edit);
}

void BookHistory::Undo() {
  // Calls with nothing to undo or redo do nothing.
  if (stack_.canUndo()) stack_.undo();
}

void BookHistory::Redo() {
  if (stack_.canRedo()) stack_.redo();
}

// Deletes every command and its edit, so references returned by Push, such as the ImportEdit from
// ImportVouchers, no longer point at anything.
void BookHistory::Restart() { stack_.clear(); }

}  // namespace tallimo
