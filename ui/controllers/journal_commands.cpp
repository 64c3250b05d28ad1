// The undo commands. A journal change is at most one row taken out and one row put in; undo
// replays it backwards at the same indexes, which hold because the stack undoes in order.
// A chart commit keeps both charts and the account columns of the entries it changed.
#include "ui/controllers/journal_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "book/journal_csv.h"
#include "ui/models/journal_model.h"

namespace tallimo {

class JournalEditCommand : public QUndoCommand {
 public:
  JournalEditCommand(BookHistory& history, const QString& text, std::optional<std::size_t> removeAt,
                     std::optional<JournalEntry> insert)
      : QUndoCommand(text), history_(history), removeAt_(removeAt), inserted_(std::move(insert)) {}

  void redo() override {
    JournalModel& model = history_.model_;
    if (removeAt_) removed_ = model.TakeEntry(*removeAt_);
    // The first time, the journal decides where the row goes; later, the same place again.
    if (inserted_) insertAt_ = model.PutEntry(*inserted_, insertAt_);
    history_.Touched();
    emit history_.rowTouched(inserted_ ? static_cast<int>(*insertAt_) : -1);
  }

  void undo() override {
    JournalModel& model = history_.model_;
    if (inserted_) model.TakeEntry(*insertAt_);
    if (removeAt_) model.PutEntry(*removed_, *removeAt_);
    history_.Touched();
    emit history_.rowTouched(removeAt_ ? static_cast<int>(*removeAt_) : -1);
  }

  std::optional<std::size_t> InsertedAt() const { return insertAt_; }

 private:
  BookHistory& history_;
  std::optional<std::size_t> removeAt_;
  std::optional<JournalEntry> removed_;
  std::optional<JournalEntry> inserted_;
  std::optional<std::size_t> insertAt_;
};

class ChartCommitCommand : public QUndoCommand {
 public:
  ChartCommitCommand(BookHistory& history, std::function<void()> commit)
      : QUndoCommand(QStringLiteral("勘定科目設定")), history_(history), commit_(std::move(commit)) {}

  void redo() override {
    Book& book = history_.book_;
    if (commit_) {
      // The first run: remember what the commit changes.
      before_ = book.accounts;
      std::vector<AccountSides> sides;
      sides.reserve(book.journal.size());
      for (std::size_t i = 0; i < book.journal.size(); ++i) sides.push_back(SidesOf(book.journal[i]));
      history_.model_.ResetAround(commit_);
      commit_ = nullptr;
      after_ = book.accounts;
      for (std::size_t i = 0; i < book.journal.size(); ++i) {
        AccountSides now = SidesOf(book.journal[i]);
        if (!(now == sides[i])) changed_.push_back({i, std::move(sides[i]), std::move(now)});
      }
    } else {
      history_.model_.ResetAround([&] { Apply(after_, false); });
    }
    history_.Touched();
    emit history_.accountsChanged();
  }

  void undo() override {
    history_.model_.ResetAround([&] { Apply(before_, true); });
    history_.Touched();
    emit history_.accountsChanged();
  }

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

  static AccountSides SidesOf(const JournalRow& e) {
    return {std::string(e.debitAccount), std::string(e.creditAccount), e.debitNo, e.creditNo};
  }

  void Apply(const AccountTable& accounts, bool useBefore) {
    Book& book = history_.book_;
    book.accounts = accounts;
    for (const ChangedEntry& c : changed_) {
      const AccountSides& s = useBefore ? c.before : c.after;
      book.journal.SetAccounts(c.index, s.debitAccount, s.creditAccount, s.debitNo, s.creditNo);
    }
  }

  BookHistory& history_;
  std::function<void()> commit_;
  AccountTable before_;
  AccountTable after_;
  std::vector<ChangedEntry> changed_;
};

// An import: rows merged in by date, taken out again by the positions they got.
class ImportCommand : public QUndoCommand {
 public:
  ImportCommand(BookHistory& history, std::vector<JournalEntry> entries)
      : QUndoCommand(QStringLiteral("取り込み")), history_(history), entries_(std::move(entries)) {}

  void redo() override {
    history_.model_.ResetAround([&] { indexes_ = AddImportedEntries(history_.book_, history_.session_, entries_); });
    history_.Touched();
    emit history_.rowTouched(indexes_.empty() ? -1 : static_cast<int>(indexes_.front()));
  }

  void undo() override {
    history_.model_.ResetAround([&] { RemoveImportedEntries(history_.book_, history_.session_, indexes_); });
    history_.Touched();
    emit history_.rowTouched(-1);
  }

  const std::vector<std::size_t>& Indexes() const { return indexes_; }

 private:
  BookHistory& history_;
  std::vector<JournalEntry> entries_;
  std::vector<std::size_t> indexes_;
};

BookHistory::BookHistory(Book& book, SessionSettings& session, JournalModel& model, QObject* parent)
    : QObject(parent), book_(book), session_(session), model_(model) {
  stack_.setObjectName(QStringLiteral("BookHistory"));
}

std::size_t BookHistory::AddEntry(JournalEntry entry) {
  auto* command = new JournalEditCommand(*this, QStringLiteral("追加"), std::nullopt, std::move(entry));
  stack_.push(command);
  return *command->InsertedAt();
}

std::size_t BookHistory::CorrectEntry(std::size_t index, JournalEntry entry) {
  auto* command = new JournalEditCommand(*this, QStringLiteral("訂正"), index, std::move(entry));
  stack_.push(command);
  return *command->InsertedAt();
}

void BookHistory::DeleteEntry(std::size_t index) {
  stack_.push(new JournalEditCommand(*this, QStringLiteral("削除"), index, std::nullopt));
}

std::vector<std::size_t> BookHistory::ImportEntries(std::vector<JournalEntry> entries) {
  auto* command = new ImportCommand(*this, std::move(entries));
  stack_.push(command);
  return command->Indexes();
}

void BookHistory::CommitChart(const std::function<void()>& commit) {
  stack_.push(new ChartCommitCommand(*this, commit));
}

void BookHistory::Undo() {
  if (!stack_.canUndo()) return;
  stack_.undo();
  AfterStep();
}

void BookHistory::Redo() {
  if (!stack_.canRedo()) return;
  stack_.redo();
  AfterStep();
}

void BookHistory::Touched() {
  session_.modified = 1;
  session_.unsavedChanges = true;
}

// Both flags follow the stack: back at the saved state nothing is left to save.
void BookHistory::AfterStep() {
  const bool clean = stack_.isClean();
  session_.modified = clean ? 0 : 1;
  session_.unsavedChanges = !clean;
}

void BookHistory::Restart() { stack_.clear(); }

void BookHistory::MarkSaved() {
  stack_.setClean();
  session_.unsavedChanges = false;
}

void BookHistory::MarkChangedOutside() {
  stack_.resetClean();
  session_.unsavedChanges = true;
}

}  // namespace tallimo
