/*
 * Serves a counterparty list's rows to Qt item views, one row per Counterparty, in the four
 * columns named by kHeaders.
 */
#include "ui/models/counterparty_rows_model.h"

namespace tallimo {

namespace {

constexpr int kColumns = 4;
constexpr const char* kHeaders[kColumns] = {"コード", "取引先名", "フリガナ", "登録番号"};

}  // namespace

int CounterpartyRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CounterpartyRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CounterpartyRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  const Counterparty& row = rows_[static_cast<std::size_t>(index.row())];
  // Column order here must match kHeaders.
  const std::string* fields[kColumns] = {&row.code, &row.name, &row.kana, &row.registration};
  return QString::fromStdString(*fields[index.column()]);
}

QVariant CounterpartyRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
    return QString::fromUtf8(kHeaders[section]);
  // Vertical headers and other roles fall back to the base model's defaults.
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace tallimo
