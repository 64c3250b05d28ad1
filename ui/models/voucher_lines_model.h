// The 振替伝票 grid's rows as typed: each row holds a debit line and a credit line side by side,
// with the 摘要 and 取引先 both lines of the row share. An empty row always waits at the end, so
// rows are added as the user types.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/money.h"
#include "core/voucher.h"
#include "core/voucher_rows.h"

namespace tallimo {

enum VoucherColumn : int {
  kDebitAccountColumn = 0,
  kDebitAmountColumn,
  kCreditAccountColumn,
  kCreditAmountColumn,
  kLineDescriptionColumn,
  kCounterpartyColumn,
  kVoucherColumnCount
};

// Both sides' totals of the amounts that read, and whether every amount typed reads.
struct VoucherTotals {
  Money debit = 0;
  Money credit = 0;
  bool allRead = true;
  Money Difference() const { return debit - credit; }
};

class VoucherLinesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Row = std::array<QString, kVoucherColumnCount>;
  // counterpartyName: the name shown beside a 取引先 code, empty for an unknown code.
  explicit VoucherLinesModel(std::function<QString(const QString&)> counterpartyName, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The voucher's lines laid out in rows: a debit and a credit line share a row when they say
  // the same 摘要 and 取引先, else each has a row of its own. Every side keeps its order.
  void Load(const VoucherDetail& lines);
  void Clear();
  // Takes a row out (the waiting empty row stays).
  void RemoveRow(int row);

  // The lines as the voucher check takes them: a row's debit pair, when typed, is a debit line
  // and its credit pair a credit line, both with the row's 摘要 and 取引先; a row with only a
  // 摘要 or 取引先 counts as an incomplete debit line, so the check names it.
  VoucherTexts Texts(const std::string& date) const;
  VoucherTotals Totals() const;
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  static bool IsEmpty(const Row& row);
  // Keeps exactly one empty row at the end.
  void KeepOneEmptyRowAtEnd();

  std::function<QString(const QString&)> counterpartyName_;
  std::vector<Row> rows_;
};

}  // namespace tallimo
