// The book's undo history: adding, correcting and deleting journal entries and committing the
// chart of accounts as QUndoStack commands, and the modified flag kept in step with it.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

#include "core/book.h"
#include "core/session.h"

namespace tallimo {

class JournalModel;

// Every change of the history goes through here; the windows never push commands themselves.
// Undoing back to the last saved (or opened) state clears the modified flag, moving away from
// it sets the flag again. A change the history does not hold (company details) makes no
// earlier state count as saved any more.
class BookHistory : public QObject {
  Q_OBJECT
 public:
  BookHistory(Book& book, SessionSettings& session, JournalModel& model, QObject* parent = nullptr);

  QUndoStack& Stack() { return stack_; }

  // Each returns the 0-based journal index where the entry now stands.
  std::size_t AddEntry(JournalEntry entry);
  std::size_t CorrectEntry(std::size_t index, JournalEntry entry);
  void DeleteEntry(std::size_t index);
  // Imported rows as one step; their journal indexes, ascending.
  std::vector<std::size_t> ImportEntries(std::vector<JournalEntry> entries);
  // Runs commit (which replaces the chart and renames accounts in the journal) as one step.
  void CommitChart(const std::function<void()>& commit);

  void Undo();
  void Redo();

  void Restart();    // a book opened or a new one begun: the history ends
  void MarkSaved();  // the book on disk is the current state
  void MarkChangedOutside();

 signals:
  // After a command ran either way: the journal row to select (-1 when none) ...
  void rowTouched(int row);
  // ... and, for a chart commit, that the account lists need refilling.
  void accountsChanged();

 private:
  friend class JournalEditCommand;
  friend class ChartCommitCommand;
  friend class ImportCommand;
  void Touched();
  void AfterStep();

  Book& book_;
  SessionSettings& session_;
  JournalModel& model_;
  QUndoStack stack_;
};

}  // namespace tallimo
