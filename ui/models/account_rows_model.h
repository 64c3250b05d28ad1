// The chart-of-accounts editor's list: a table adapter over the editor's own rows (its working
// copy of the chart), seven columns with the No. column hidden, and an eighth, 税区分, when the
// owner says how to name a row's class.
#pragma once
#include <functional>
#include <vector>

#include <QString>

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
  // The 税区分 column's text of a row; the column is there once this is set.
  void SetTaxClassOf(std::function<QString(const AccountRow&)> taxClassOf) {
    beginResetModel();
    taxClassOf_ = std::move(taxClassOf);
    endResetModel();
  }
  // The 税区分 column says again what it shows.
  void RefreshTaxClasses();
  // Any change of the rows, announced as one reset.
  template <typename F>
  void Change(F&& change) {
    beginResetModel();
    change(rows_);
    endResetModel();
  }

 private:
  std::vector<AccountRow> rows_;
  std::function<QString(const AccountRow&)> taxClassOf_;
};

}  // namespace tallimo
