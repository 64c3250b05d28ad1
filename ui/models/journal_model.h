// ListView1's model: a thin table adapter over the book's JournalList, which stays the only store.
// Every change of the journal made by the windows goes through here so views hear of it.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include <QAbstractTableModel>

#include "core/journal_entry.h"
#include "core/book.h"
#include "core/session.h"

namespace tallimo {

struct JournalColumn {
  const char* header;
  int widthTwips;
  Qt::Alignment alignment;
};

// The nine columns in order: header, design width in twips (0 hides), alignment.
extern const std::array<JournalColumn, kJournalColumnCount> kJournalColumns;

class JournalModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit JournalModel(Book& book, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // InsertJournalEntry with the view told: one row inserted for a new entry, a move
  // within the same row count for a correction, nothing when the check failed.
  InsertResult AddEntry(SessionSettings& session, std::size_t replacePosition, const EntryCheck& check);
  // DeleteJournalEntry at a 1-based position, announced as one removed row.
  bool DeleteEntry(SessionSettings& session, std::size_t position);
  // Any wholesale change (a book opened, New, a chart commit): one reset around it.
  void ResetAround(const std::function<void()>& change);

  // For undo and redo, which replay ready rows: a row put where the journal places its key
  // (nullopt) or at a 0-based index, and a row taken out. Each is announced as one row; the modified flag is
  // the caller's.
  std::size_t PutEntry(JournalEntry entry, std::optional<std::size_t> at = std::nullopt);
  JournalEntry TakeEntry(std::size_t index);

 private:
  Book& book_;
};

}  // namespace tallimo
