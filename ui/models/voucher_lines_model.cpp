#include "ui/models/voucher_lines_model.h"

#include <algorithm>

namespace tallimo {

namespace {

constexpr const char* kHeaders[kVoucherColumnCount] = {"借方科目", "借方金額", "貸方科目",
                                                       "貸方金額", "摘要",     "取引先"};

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsAmountColumn(int column) { return column == kDebitAmountColumn || column == kCreditAmountColumn; }

}  // namespace

VoucherLinesModel::VoucherLinesModel(std::function<QString(const QString&)> counterpartyName, QObject* parent)
    : QAbstractTableModel(parent), counterpartyName_(std::move(counterpartyName)), rows_(1) {}

int VoucherLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int VoucherLinesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kVoucherColumnCount;
}

QVariant VoucherLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const QString& text = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  if (role == Qt::EditRole) return text;
  // A long 摘要 or 取引先 shows whole where the cell cuts it.
  if (role == Qt::ToolTipRole && (index.column() == kLineDescriptionColumn || index.column() == kCounterpartyColumn))
    return data(index, Qt::DisplayRole);
  if (role == Qt::DisplayRole) {
    // A 取引先 is typed and kept as its code; the grid says whom it means.
    if (index.column() == kCounterpartyColumn && !text.isEmpty() && counterpartyName_) {
      const QString name = counterpartyName_(text);
      if (!name.isEmpty()) return text + QStringLiteral("  ") + name;
    }
    return text;
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue((IsAmountColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kVoucherColumnCount)
    return QString::fromUtf8(kHeaders[section]);
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool VoucherLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  QString text = value.toString();
  if (index.column() != kLineDescriptionColumn) text = text.trimmed();
  // Amounts read as the book writes them, so 300000 and 300,000 are one amount.
  if (IsAmountColumn(index.column())) text = Q(ReformatAmountText(text.toStdString()));
  QString& cell = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  if (cell == text) return true;
  cell = text;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  KeepOneEmptyRowAtEnd();
  return true;
}

bool VoucherLinesModel::IsEmpty(const Row& row) {
  return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

void VoucherLinesModel::KeepOneEmptyRowAtEnd() {
  if (!IsEmpty(rows_.back())) {
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.emplace_back();
    endInsertRows();
    return;
  }
  // Rows emptied at the end are not kept beyond the one waiting.
  int last = rowCount() - 1;
  while (last > 0 && IsEmpty(rows_[static_cast<std::size_t>(last - 1)])) --last;
  if (last < rowCount() - 1) {
    beginRemoveRows({}, last + 1, rowCount() - 1);
    rows_.resize(static_cast<std::size_t>(last) + 1);
    endRemoveRows();
  }
}

void VoucherLinesModel::Load(const VoucherDetail& lines) {
  beginResetModel();
  rows_.clear();
  auto debitRow = [](const VoucherLine& line) {
    Row row;
    row[kDebitAccountColumn] = Q(line.account);
    row[kDebitAmountColumn] = Q(AmountText(line.amount));
    row[kLineDescriptionColumn] = Q(line.description);
    row[kCounterpartyColumn] = Q(line.counterparty);
    return row;
  };
  auto creditRow = [](const VoucherLine& line) {
    Row row;
    row[kCreditAccountColumn] = Q(line.account);
    row[kCreditAmountColumn] = Q(AmountText(line.amount));
    row[kLineDescriptionColumn] = Q(line.description);
    row[kCounterpartyColumn] = Q(line.counterparty);
    return row;
  };
  const std::size_t count = std::max(lines.debit.size(), lines.credit.size());
  for (std::size_t i = 0; i < count; ++i) {
    const VoucherLine* debit = i < lines.debit.size() ? &lines.debit[i] : nullptr;
    const VoucherLine* credit = i < lines.credit.size() ? &lines.credit[i] : nullptr;
    if (debit && credit && debit->description == credit->description && debit->counterparty == credit->counterparty) {
      Row row = debitRow(*debit);
      row[kCreditAccountColumn] = Q(credit->account);
      row[kCreditAmountColumn] = Q(AmountText(credit->amount));
      rows_.push_back(std::move(row));
      continue;
    }
    if (debit) rows_.push_back(debitRow(*debit));
    if (credit) rows_.push_back(creditRow(*credit));
  }
  rows_.emplace_back();
  endResetModel();
}

void VoucherLinesModel::Clear() {
  beginResetModel();
  rows_.assign(1, Row{});
  endResetModel();
}

void VoucherLinesModel::RemoveRow(int row) {
  if (row < 0 || row >= rowCount() - 1) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

VoucherTexts VoucherLinesModel::Texts(const std::string& date) const {
  VoucherTexts texts;
  texts.date = date;
  for (const Row& row : rows_) {
    const std::string description = row[kLineDescriptionColumn].toStdString();
    const std::string counterparty = row[kCounterpartyColumn].toStdString();
    const bool debit = !row[kDebitAccountColumn].isEmpty() || !row[kDebitAmountColumn].isEmpty();
    const bool credit = !row[kCreditAccountColumn].isEmpty() || !row[kCreditAmountColumn].isEmpty();
    if (debit || (!credit && !IsEmpty(row))) {
      texts.debit.push_back(
          {row[kDebitAccountColumn].toStdString(), row[kDebitAmountColumn].toStdString(), description, counterparty});
    }
    if (credit) {
      texts.credit.push_back(
          {row[kCreditAccountColumn].toStdString(), row[kCreditAmountColumn].toStdString(), description, counterparty});
    }
  }
  return texts;
}

VoucherTotals VoucherLinesModel::Totals() const {
  VoucherTotals totals;
  for (const Row& row : rows_) {
    for (int column : {static_cast<int>(kDebitAmountColumn), static_cast<int>(kCreditAmountColumn)}) {
      const QString& text = row[static_cast<std::size_t>(column)];
      if (text.isEmpty()) continue;
      const std::optional<Money> amount = ParseMoney(text.toStdString());
      if (!amount) {
        totals.allRead = false;
        continue;
      }
      (column == kDebitAmountColumn ? totals.debit : totals.credit) += *amount;
    }
  }
  return totals;
}

}  // namespace tallimo
