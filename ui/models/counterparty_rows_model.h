// The 取引先 master window's list: a table adapter over the window's own rows (its working copy
// of the master): コード, 取引先名, フリガナ and 登録番号.
#pragma once
#include <vector>

#include <QAbstractTableModel>

#include "core/voucher.h"

namespace tallimo {

class CounterpartyRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CounterpartyRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<Counterparty>& Rows() const { return rows_; }
  // Any change of the rows, announced as one reset.
  template <typename F>
  void Change(F&& change) {
    beginResetModel();
    change(rows_);
    endResetModel();
  }

 private:
  std::vector<Counterparty> rows_;
};

}  // namespace tallimo
