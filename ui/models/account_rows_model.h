// The chart-of-accounts editor's list: a table adapter over the editor's own rows (its working
// copy of the chart), seven columns with the No. column hidden.
#pragma once
#include <vector>

#include <QAbstractTableModel>

#include "core/chart_of_accounts.h"

namespace tallimo {

class AccountRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit AccountRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<AccountRow>& Rows() const { return rows_; }
  // Any change of the rows, announced as one reset.
  template <typename F>
  void Change(F&& change) {
    beginResetModel();
    change(rows_);
    endResetModel();
  }

 private:
  std::vector<AccountRow> rows_;
};

}  // namespace tallimo
