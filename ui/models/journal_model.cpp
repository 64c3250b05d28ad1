#include "ui/models/journal_model.h"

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

JournalModel::JournalModel(BookDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), book_(document.Contents()) {
  document_.AddObserver(this);
}

JournalModel::~JournalModel() { document_.RemoveObserver(this); }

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

void JournalModel::RowInserting(std::size_t index) {
  beginInsertRows({}, static_cast<int>(index), static_cast<int>(index));
}

void JournalModel::RowInserted(std::size_t) { endInsertRows(); }

void JournalModel::RowRemoving(std::size_t index) {
  beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
}

void JournalModel::RowRemoved(std::size_t) { endRemoveRows(); }

void JournalModel::BookResetting() { beginResetModel(); }

void JournalModel::BookReset() { endResetModel(); }

}  // namespace tallimo
