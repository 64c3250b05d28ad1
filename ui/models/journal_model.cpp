#include "ui/models/journal_model.h"

#include <algorithm>

namespace tallimo {

const std::array<JournalColumn, kJournalColumnCount> kJournalColumns{{
    {"日付", 1400, Qt::AlignLeft | Qt::AlignVCenter},
    {"借方", 1300, Qt::AlignHCenter | Qt::AlignVCenter},
    {"借方金額", 1200, Qt::AlignRight | Qt::AlignVCenter},
    {"貸方", 1300, Qt::AlignHCenter | Qt::AlignVCenter},
    {"貸方金額", 1200, Qt::AlignRight | Qt::AlignVCenter},
    {"適用", 3000, Qt::AlignLeft | Qt::AlignVCenter},
    {"優先番号", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"借方No", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"貸方No", 0, Qt::AlignLeft | Qt::AlignVCenter},
}};

JournalModel::JournalModel(Book& book, QObject* parent) : QAbstractTableModel(parent), book_(book) {}

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(book_.journal.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kJournalColumnCount; }

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kJournalColumnCount) return {};
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(book_.journal[static_cast<std::size_t>(index.row())].Column(index.column() + 1));
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(kJournalColumns[index.column()].alignment);
  return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kJournalColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return QString::fromUtf8(kJournalColumns[section].header);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(kJournalColumns[section].alignment);
  return {};
}

InsertResult JournalModel::AddEntry(SessionSettings& session, std::size_t replacePosition, const EntryCheck& check) {
  if (!check.ok()) return InsertJournalEntry(book_, session, replacePosition, check);

  if (replacePosition != 0) {
    // A correction keeps the row count: one row leaves, one arrives somewhere else.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    const InsertResult result = InsertJournalEntry(book_, session, replacePosition, check);
    if (result.stored) {
      const int from = static_cast<int>(replacePosition) - 1;
      const int to = static_cast<int>(result.index);
      QModelIndexList after;
      after.reserve(before.size());
      for (const QModelIndex& index : before) {
        int row = index.row();
        if (row == from) {
          row = to;
        } else if (from < to && row > from && row <= to) {
          --row;
        } else if (to < from && row >= to && row < from) {
          ++row;
        }
        after << createIndex(row, index.column());
      }
      changePersistentIndexList(before, after);
    }
    emit layoutChanged();
    return result;
  }

  // The journal says where the row will go, so the view hears of exactly that row.
  const auto row = static_cast<int>(book_.journal.InsertionIndex(check.entry->orderKey));
  beginInsertRows({}, row, row);
  const InsertResult result = InsertJournalEntry(book_, session, 0, check);
  endInsertRows();
  return result;
}

bool JournalModel::DeleteEntry(SessionSettings& session, std::size_t position) {
  if (position == 0 || position > book_.journal.size()) return DeleteJournalEntry(book_, session, position);
  const int row = static_cast<int>(position) - 1;
  beginRemoveRows({}, row, row);
  const bool removed = DeleteJournalEntry(book_, session, position);
  endRemoveRows();
  return removed;
}

void JournalModel::ResetAround(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

std::size_t JournalModel::PutEntry(JournalEntry entry, std::optional<std::size_t> at) {
  const std::size_t index = std::min(at ? *at : book_.journal.InsertionIndex(entry.orderKey), book_.journal.size());
  beginInsertRows({}, static_cast<int>(index), static_cast<int>(index));
  book_.journal.InsertAt(index, std::move(entry));
  endInsertRows();
  return index;
}

JournalEntry JournalModel::TakeEntry(std::size_t index) {
  JournalEntry entry = book_.journal[index].ToEntry();
  beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
  book_.journal.RemoveAt(index + 1);
  endRemoveRows();
  return entry;
}

}  // namespace tallimo
