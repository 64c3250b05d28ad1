/*
 * Holds the 振替伝票 grid as rows of eleven text cells and converts them to and from a voucher's debit
 * and credit lines. Load lays a kept voucher into rows, and Clear empties the grid. Edits arrive
 * through setData: it normalises the text, refills a line's 税区分 from its account, may turn that
 * class to (経過) for an unregistered 取引先, and keeps one empty row at the end. Beside rows_,
 * origins_ records per row how each side's class was set; the two vectors always grow and shrink
 * together. Texts, Taxes and Totals read the rows back, and Texts and Taxes list their lines in
 * the same order.
 */
#include "ui/models/voucher_lines_model.h"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "core/consumption_tax.h"
#include "core/tax_entry.h"

namespace tallimo {

namespace {

// Indexed by VoucherColumn, so this order must follow the enum.
constexpr const char* kHeaders[kVoucherColumnCount] = {
    "借方科目", "借方金額",   "貸方科目",   "貸方金額",   "摘要",    "取引先",
    "借方税区分", "貸方税区分", "借方消費税", "貸方消費税", "事業区分"};

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsAmountColumn(int column) {
  return column == kDebitAmountColumn || column == kCreditAmountColumn || column == kDebitTaxColumn ||
         column == kCreditTaxColumn;
}

QString ClassText(std::optional<TaxClass> taxClass) {
  return taxClass ? QString::fromUtf8(InfoOf(*taxClass).name) : QString();
}

std::optional<TaxClass> ClassOfText(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return TaxClassByName(text.toStdString());
}

// Categories 1 to kBusinessCategories become text such as 第3種. Zero or an out-of-range value
// becomes empty text, which CategoryOfText reads back as 0.
QString CategoryText(int category) {
  if (category < 1 || category > kBusinessCategories) return {};
  return QStringLiteral("第") + QString::number(category) + QStringLiteral("種");
}

// "第3種" or "3" is 3; empty is 0; anything else -1.
int CategoryOfText(const QString& text) {
  if (text.isEmpty()) return 0;
  QString digits = text;
  // Strips the marks only when both are present. 第3 alone fails toInt and gives -1.
  if (digits.startsWith(QStringLiteral("第")) && digits.endsWith(QStringLiteral("種"))) digits = digits.mid(1, digits.size() - 2);
  bool read = false;
  const int category = digits.toInt(&read);
  return read && category >= 1 && category <= kBusinessCategories ? category : -1;
}

}  // namespace

VoucherLinesModel::VoucherLinesModel(std::function<QString(const QString&)> counterpartyName, QObject* parent)
    : QAbstractTableModel(parent), counterpartyName_(std::move(counterpartyName)), rows_(1), origins_(1) {}

int VoucherLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int VoucherLinesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kVoucherColumnCount;
}

Money VoucherLinesModel::LineTax(int row, bool debit) const {
  // Tax is shown only in a 税抜経理 book and only for a class that carries tax. Otherwise, and for a
  // row out of range, the result is 0.
  if (!excludingTax_ || row < 0 || row >= rowCount()) return 0;
  const Row& cells = rows_[static_cast<std::size_t>(row)];
  const std::optional<TaxClass> taxClass = ClassOfText(cells[debit ? kDebitTaxClassColumn : kCreditTaxClassColumn]);
  if (!taxClass || !CarriesTax(*taxClass)) return 0;
  const QString& typed = cells[debit ? kDebitTaxColumn : kCreditTaxColumn];
  // A typed tax takes precedence over the worked one. Typed text that does not read counts as 0;
  // it does not fall back to the computed tax.
  if (!typed.isEmpty()) return ParseMoney(typed.toStdString()).value_or(0);
  const std::optional<Money> amount = ParseMoney(cells[debit ? kDebitAmountColumn : kCreditAmountColumn].toStdString());
  // With no readable amount there is no tax. Otherwise IncludedTax works the tax out of the
  // tax-included amount for the class.
  return amount ? IncludedTax(*amount, *taxClass) : 0;
}

QVariant VoucherLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  const Row& cells = rows_[static_cast<std::size_t>(index.row())];
  const QString& text = cells[static_cast<std::size_t>(column)];
  const bool taxColumn = column == kDebitTaxColumn || column == kCreditTaxColumn;
  const bool debitTax = column == kDebitTaxColumn;
  // EditRole gives the raw cell, so an editor sees the 取引先 code and an empty tax cell, not the
  // values DisplayRole adds.
  if (role == Qt::EditRole) return text;
  // A long 摘要 or 取引先 shows whole where the cell cuts it.
  if (role == Qt::ToolTipRole && (column == kLineDescriptionColumn || column == kCounterpartyColumn))
    return data(index, Qt::DisplayRole);
  // 税抜経理: an amount says how it splits.
  if (role == Qt::ToolTipRole && excludingTax_ && (column == kDebitAmountColumn || column == kCreditAmountColumn)) {
    const Money tax = LineTax(index.row(), column == kDebitAmountColumn);
    const std::optional<Money> amount = ParseMoney(text.toStdString());
    // No tooltip appears when the amount does not read or the line has no tax. For an amount of
    // 11000 with tax 1000, the tooltip splits it into 10000 and 1000.
    if (!amount || tax == 0) return {};
    return QStringLiteral("税抜 ") + Q(AmountText(*amount - tax)) + QStringLiteral("　消費税 ") + Q(AmountText(tax));
  }
  if (role == Qt::DisplayRole) {
    // A 取引先 is typed and kept as its code; the grid says whom it means.
    if (column == kCounterpartyColumn && !text.isEmpty() && counterpartyName_) {
      const QString name = counterpartyName_(text);
      if (!name.isEmpty()) return text + QStringLiteral("  ") + name;
    }
    // The tax worked out shows where none was typed.
    if (taxColumn && text.isEmpty()) {
      const Money tax = LineTax(index.row(), debitTax);
      return tax == 0 ? QString() : Q(AmountText(tax));
    }
    return text;
  }
  // A tax worked out is grey; one typed from the invoice stands out as typed.
  if (role == Qt::ForegroundRole && taxColumn && text.isEmpty()) return QBrush(QColor(0x70, 0x70, 0x70));
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue((IsAmountColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kVoucherColumnCount)
    return QString::fromUtf8(kHeaders[section]);
  // Row headers count from 1.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

VoucherLinesModel::ClassOrigin& VoucherLinesModel::OriginOf(int row, bool debit) {
  // Expects a row within origins_. Callers pass rows already checked against rowCount.
  Origins& origins = origins_[static_cast<std::size_t>(row)];
  return debit ? origins.debit : origins.credit;
}

void VoucherLinesModel::SetCell(int row, int column, const QString& text) {
  QString& cell = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (cell == text) return;
  cell = text;
  // Announces only the one cell, and only when its text really differs, so follow-up writes of the
  // same text signal nothing.
  emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
}

bool VoucherLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  const int row = index.row();
  const int column = index.column();
  QString text = value.toString();
  // The 摘要 keeps its spaces as typed; every other cell is trimmed.
  if (column != kLineDescriptionColumn) text = text.trimmed();
  // Amounts read as the book writes them, so 300000 and 300,000 are one amount.
  if (IsAmountColumn(column)) text = Q(ReformatAmountText(text.toStdString()));
  if (column == kDebitTaxClassColumn || column == kCreditTaxClassColumn) {
    // An unknown class name is refused. Emptying the cell hands the class back to the account, and
    // any named class counts as the user's choice.
    if (!text.isEmpty() && !ClassOfText(text)) return false;
    // The user's choice stands until the line's account changes.
    OriginOf(row, column == kDebitTaxClassColumn) = text.isEmpty() ? ClassOrigin::Account : ClassOrigin::Chosen;
  }
  if (column == kCategoryColumn) {
    const int category = CategoryOfText(text);
    // A category that is not a number or is out of range is refused. A bare digit is stored in the
    // 第n種 form.
    if (category < 0) return false;
    text = CategoryText(category);
  }
  // An unchanged cell is still accepted, but the follow-up steps below are skipped.
  if (rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == text) return true;
  SetCell(row, column, text);
  if (column == kDebitAccountColumn || column == kCreditAccountColumn) {
    // The order matters: the account's class is set first, so SuggestTransitional tests that fresh
    // class against the 取引先.
    TakeAccountClass(row, column == kDebitAccountColumn);
    SuggestTransitional(row, column == kDebitAccountColumn);
  }
  if (column == kCounterpartyColumn) {
    // The 取引先 belongs to both sides of the row, so both lines are checked.
    SuggestTransitional(row, true);
    SuggestTransitional(row, false);
  }
  // The tax shown follows the amount and the class.
  if (excludingTax_ && column != kDebitTaxColumn && column != kCreditTaxColumn)
    emit dataChanged(this->index(row, kDebitTaxColumn), this->index(row, kCreditTaxColumn), {Qt::DisplayRole});
  // Typing into the waiting last row makes it non-empty, which appends a new empty row.
  KeepOneEmptyRowAtEnd();
  return true;
}

void VoucherLinesModel::TakeAccountClass(int row, bool debit) {
  const QString& account = rows_[static_cast<std::size_t>(row)][debit ? kDebitAccountColumn : kCreditAccountColumn];
  std::optional<TaxClass> taxClass;
  if (!account.isEmpty() && lookups_.accountClass) taxClass = lookups_.accountClass(account);
  // Resetting the origin to Account lets a later SuggestTransitional turn the class again. With no
  // account or no lookup, the class cell is left empty.
  OriginOf(row, debit) = ClassOrigin::Account;
  SetCell(row, debit ? kDebitTaxClassColumn : kCreditTaxClassColumn, ClassText(taxClass));
  // A tax typed for the line's former account is not the new one's.
  SetCell(row, debit ? kDebitTaxColumn : kCreditTaxColumn, QString());
}

void VoucherLinesModel::SuggestTransitional(int row, bool debit) {
  ClassOrigin& origin = OriginOf(row, debit);
  // A class the user chose is never turned.
  if (origin == ClassOrigin::Chosen) return;
  const Row& cells = rows_[static_cast<std::size_t>(row)];
  const int classColumn = debit ? kDebitTaxClassColumn : kCreditTaxClassColumn;
  const std::optional<TaxClass> now = ClassOfText(cells[classColumn]);
  // An empty or unknown class leaves nothing to turn.
  if (!now) return;
  const QString& counterparty = cells[kCounterpartyColumn];
  const bool unregistered = !counterparty.isEmpty() && lookups_.unregistered && lookups_.unregistered(counterparty);
  // A Suggested class whose 取引先 no longer counts as unregistered goes back to the account's class.
  if (origin == ClassOrigin::Suggested && !unregistered) {
    // The 取引先 changed to one with a 登録番号 (or went): the account's class again.
    TakeAccountClass(row, debit);
    return;
  }
  const std::optional<TaxClass> transitional = TransitionalClassOf(*now);
  // The class turns only when the 取引先 is unregistered and the class has a (経過) counterpart. An
  // Account class with a registered 取引先 stays as it is.
  if (!unregistered || !transitional) return;
  origin = ClassOrigin::Suggested;
  SetCell(row, classColumn, ClassText(transitional));
  // Emitted after the cell is set, carrying the display name of the new class.
  emit transitionalSuggested(row, debit, counterparty, ClassText(transitional));
}

bool VoucherLinesModel::IsEmpty(const Row& row) {
  return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

void VoucherLinesModel::KeepOneEmptyRowAtEnd() {
  // A last row holding any text gets a fresh empty row after it. Otherwise trailing empty rows are
  // trimmed: with rows 3 to 5 empty out of rows 0 to 5, last walks from 5 down to 3, rows 4 and 5
  // are removed, and row 3 waits. The last > 0 test keeps at least one row.
  if (!IsEmpty(rows_.back())) {
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.emplace_back();
    origins_.emplace_back();
    endInsertRows();
    return;
  }
  // Rows emptied at the end are not kept beyond the one waiting.
  int last = rowCount() - 1;
  while (last > 0 && IsEmpty(rows_[static_cast<std::size_t>(last - 1)])) --last;
  if (last < rowCount() - 1) {
    beginRemoveRows({}, last + 1, rowCount() - 1);
    rows_.resize(static_cast<std::size_t>(last) + 1);
    origins_.resize(rows_.size());
    endRemoveRows();
  }
}

void VoucherLinesModel::Load(const VoucherDetail& lines, const std::vector<std::optional<Money>>& debitTypedTax,
                             const std::vector<std::optional<Money>>& creditTypedTax) {
  beginResetModel();
  rows_.clear();
  // A line's own class wins. A line without one shows its account's class, or nothing when no
  // lookup is set.
  auto classOf = [this](const VoucherLine& line) -> std::optional<TaxClass> {
    if (line.tax) return line.tax;
    if (lookups_.accountClass) return lookups_.accountClass(Q(line.account));
    return std::nullopt;
  };
  auto typed = [](const std::vector<std::optional<Money>>& taxes, std::size_t i) {
    // Typed tax is matched by the line's index within its side. A missing entry or a shorter
    // vector leaves the cell empty.
    return i < taxes.size() && taxes[i] ? Q(AmountText(*taxes[i])) : QString();
  };
  auto put = [&](Row& row, const VoucherLine& line, bool debit, std::size_t i) {
    row[debit ? kDebitAccountColumn : kCreditAccountColumn] = Q(line.account);
    row[debit ? kDebitAmountColumn : kCreditAmountColumn] = Q(AmountText(line.amount));
    row[debit ? kDebitTaxClassColumn : kCreditTaxClassColumn] = ClassText(classOf(line));
    row[debit ? kDebitTaxColumn : kCreditTaxColumn] = typed(debit ? debitTypedTax : creditTypedTax, i);
    row[kLineDescriptionColumn] = Q(line.description);
    row[kCounterpartyColumn] = Q(line.counterparty);
    // Category 0 leaves the cell empty, so the book's own 事業区分 applies.
    if (line.category != 0) row[kCategoryColumn] = CategoryText(line.category);
  };
  const std::size_t count = std::max(lines.debit.size(), lines.credit.size());
  for (std::size_t i = 0; i < count; ++i) {
    const VoucherLine* debit = i < lines.debit.size() ? &lines.debit[i] : nullptr;
    const VoucherLine* credit = i < lines.credit.size() ? &lines.credit[i] : nullptr;
    // The debit and credit lines at one index share a row only when 摘要, 取引先 and 事業区分 all match.
    // Otherwise the debit row comes first, then the credit row. Two debits and one matching credit
    // give the rows D0+C0, then D1.
    if (debit && credit && debit->description == credit->description && debit->counterparty == credit->counterparty &&
        debit->category == credit->category) {
      Row row;
      put(row, *debit, true, i);
      put(row, *credit, false, i);
      rows_.push_back(std::move(row));
      continue;
    }
    if (debit) {
      Row row;
      put(row, *debit, true, i);
      rows_.push_back(std::move(row));
    }
    if (credit) {
      Row row;
      put(row, *credit, false, i);
      rows_.push_back(std::move(row));
    }
  }
  // The waiting empty row. Its origins stay Account, so a class filled into it follows the
  // account.
  rows_.emplace_back();
  // A kept voucher's classes are what the user settled on: the grid does not turn them.
  origins_.assign(rows_.size(), Origins{ClassOrigin::Chosen, ClassOrigin::Chosen});
  origins_.back() = Origins{};
  endResetModel();
}

void VoucherLinesModel::Clear() {
  beginResetModel();
  rows_.assign(1, Row{});
  origins_.assign(1, Origins{});
  endResetModel();
}

void VoucherLinesModel::RemoveRow(int row) {
  // The last row is the waiting empty one and cannot be removed. Negative rows are rejected too.
  if (row < 0 || row >= rowCount() - 1) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  origins_.erase(origins_.begin() + row);
  endRemoveRows();
}

VoucherTexts VoucherLinesModel::Texts(const std::string& date) const {
  VoucherTexts texts;
  texts.date = date;
  for (const Row& row : rows_) {
    const std::string description = row[kLineDescriptionColumn].toStdString();
    const std::string counterparty = row[kCounterpartyColumn].toStdString();
    // A side counts as present when its account or its amount is typed.
    const bool debit = !row[kDebitAccountColumn].isEmpty() || !row[kDebitAmountColumn].isEmpty();
    const bool credit = !row[kCreditAccountColumn].isEmpty() || !row[kCreditAmountColumn].isEmpty();
    // A row with text only in its 摘要, 取引先 or other cells becomes an incomplete debit line. The
    // empty waiting row yields nothing.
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

VoucherTaxes VoucherLinesModel::Taxes() const {
  VoucherTaxes taxes;
  for (const Row& row : rows_) {
    const bool debit = !row[kDebitAccountColumn].isEmpty() || !row[kDebitAmountColumn].isEmpty();
    const bool credit = !row[kCreditAccountColumn].isEmpty() || !row[kCreditAmountColumn].isEmpty();
    // An unreadable category, which CategoryOfText reports as -1, is stored as 0.
    const auto category = static_cast<std::uint8_t>(std::max(0, CategoryOfText(row[kCategoryColumn])));
    auto line = [&](bool debitSide) {
      VoucherLineTax tax;
      tax.taxClass = ClassOfText(row[debitSide ? kDebitTaxClassColumn : kCreditTaxClassColumn]);
      const QString& typed = row[debitSide ? kDebitTaxColumn : kCreditTaxColumn];
      // A typed tax is passed on only in a 税抜経理 book. Text that does not read leaves typedTax
      // empty.
      if (excludingTax_ && !typed.isEmpty()) tax.typedTax = ParseMoney(typed.toStdString());
      tax.category = category;
      return tax;
    };
    // The same lines as Texts, in the same order.
    if (debit || (!credit && !IsEmpty(row))) taxes.debit.push_back(line(true));
    if (credit) taxes.credit.push_back(line(false));
  }
  return taxes;
}

VoucherTotals VoucherLinesModel::Totals() const {
  VoucherTotals totals;
  for (const Row& row : rows_) {
    // Empty amount cells are skipped. Text that does not read clears allRead, and the other
    // amounts still add up.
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
