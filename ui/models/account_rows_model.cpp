/*
 * Serves an account editor's rows to Qt item views, one row per AccountRow. Columns 0 to 6 show
 * the code, name, three class fields, balance text and number. A tax-class column 7 exists only
 * while a naming function is set, and RefreshTaxClasses repaints just that column when its answers
 * change.
 */
#include "ui/models/account_rows_model.h"

namespace tallimo {
namespace {
constexpr const char* kHeaders[] = {"コード", "勘定科目名", "所属1", "所属2", "所属３", "残高", "No.", "税区分"};
constexpr int kTaxClassColumn = 7;
}

int AccountRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AccountRowsModel::columnCount(const QModelIndex& parent) const {
  // Seven columns without the naming function and eight with it, so every section asked of
  // kHeaders stays in range.
  return parent.isValid() ? 0 : taxClassOf_ ? 8 : 7;
}

void AccountRowsModel::RefreshTaxClasses() {
  if (!taxClassOf_ || rows_.empty()) return;
  // Marks only column 7, from the first to the last row, as changed.
  emit dataChanged(index(0, kTaxClassColumn), index(rowCount() - 1, kTaxClassColumn), {Qt::DisplayRole});
}

QVariant AccountRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AccountRow& r = rows_[static_cast<std::size_t>(index.row())];
  // Only the balance column is right-aligned; alignment is answered before the display-role check.
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(index.column() == 5 ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0:
      return QString::fromStdString(r.code);
    case 1:
      return QString::fromStdString(r.name);
    case 2:
      return QString::fromStdString(r.class1);
    case 3:
      return QString::fromStdString(r.class2);
    case 4:
      return QString::fromStdString(r.class3);
    case 5:
      return QString::fromStdString(r.balanceText);
    case 6:
      return QString::number(r.number);
    case kTaxClassColumn:
      return taxClassOf_ ? taxClassOf_(r) : QVariant();
    default:
      return {};
  }
}

QVariant AccountRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(section == 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace tallimo
