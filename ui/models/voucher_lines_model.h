// The 振替伝票 grid's rows as typed: each row holds a debit line and a credit line side by side,
// with the 摘要 and 取引先 both lines of the row share. An empty row always waits at the end, so
// rows are added as the user types. Each line has its 税区分, filled from its account when the
// account is chosen and changed by the user at will; in a 税抜経理 book the amounts are typed tax
// included and each line shows its tax, worked out or typed from the invoice; the row's 事業区分
// is for the simplified method.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/money.h"
#include "core/tax_class.h"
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
  kDebitTaxClassColumn,   // 借方税区分
  kCreditTaxClassColumn,  // 貸方税区分
  kDebitTaxColumn,        // 借方消費税: 税抜経理 only; empty while the tax is worked out
  kCreditTaxColumn,       // 貸方消費税
  kCategoryColumn,        // 事業区分: "第1種" … "第6種", or empty for the book's
  kVoucherColumnCount
};

// What a line carries beside the texts the voucher check reads.
struct VoucherLineTax {
  std::optional<TaxClass> taxClass;  // none while the cell is empty
  std::optional<Money> typedTax;     // the tax typed from the invoice (税抜経理)
  std::uint8_t category = 0;
};
struct VoucherTaxes {
  std::vector<VoucherLineTax> debit;
  std::vector<VoucherLineTax> credit;
};

// What the grid asks of the book: the 税区分 an account's lines take (none for a text the chart
// does not know), and whether a 取引先 code is one without a 登録番号.
struct VoucherTaxLookups {
  std::function<std::optional<TaxClass>(const QString& account)> accountClass;
  std::function<bool(const QString& code)> unregistered;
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
  void SetTaxLookups(VoucherTaxLookups lookups) { lookups_ = std::move(lookups); }
  // 税抜経理: amounts are tax included and the tax columns show each line's tax.
  void SetExcludingTax(bool excluding) { excludingTax_ = excluding; }
  bool ExcludingTax() const { return excludingTax_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The voucher's lines laid out in rows: a debit and a credit line share a row when they say
  // the same 摘要 and 取引先, else each has a row of its own. Every side keeps its order.
  // Each line's 税区分 is shown as it is kept (a line without its own shows its account's) and
  // counts as chosen. typedTax: for 税抜経理, the tax typed from an invoice, by line, when known.
  void Load(const VoucherDetail& lines, const std::vector<std::optional<Money>>& debitTypedTax = {},
            const std::vector<std::optional<Money>>& creditTypedTax = {});
  void Clear();
  // Takes a row out (the waiting empty row stays).
  void RemoveRow(int row);

  // The lines as the voucher check takes them: a row's debit pair, when typed, is a debit line
  // and its credit pair a credit line, both with the row's 摘要 and 取引先; a row with only a
  // 摘要 or 取引先 counts as an incomplete debit line, so the check names it.
  VoucherTexts Texts(const std::string& date) const;
  // The 税区分, typed tax and 事業区分 of the lines Texts gives, in the same order.
  VoucherTaxes Taxes() const;
  // The tax a line shows: typed, else worked out from its amount and class (税抜経理; 0 else).
  Money LineTax(int row, bool debit) const;
  VoucherTotals Totals() const;
  const std::vector<Row>& Rows() const { return rows_; }

 signals:
  // A line's 税区分 was turned to its (経過) class because its 取引先 has no 登録番号.
  void transitionalSuggested(int row, bool debit, const QString& counterparty, const QString& taxClass);

 private:
  // How a line's 税区分 came to be: from its account, turned to (経過) by the grid, or chosen.
  enum class ClassOrigin : std::uint8_t { Account, Suggested, Chosen };
  struct Origins {
    ClassOrigin debit = ClassOrigin::Account;
    ClassOrigin credit = ClassOrigin::Account;
  };
  void SetCell(int row, int column, const QString& text);
  // The account of a side changed: its class is the account's again.
  void TakeAccountClass(int row, bool debit);
  // A purchase line whose 取引先 has no 登録番号 takes the (経過) class, unless the user chose its class.
  void SuggestTransitional(int row, bool debit);
  ClassOrigin& OriginOf(int row, bool debit);
  static bool IsEmpty(const Row& row);
  // Keeps exactly one empty row at the end.
  void KeepOneEmptyRowAtEnd();

  std::function<QString(const QString&)> counterpartyName_;
  VoucherTaxLookups lookups_;
  bool excludingTax_ = false;
  std::vector<Row> rows_;
  std::vector<Origins> origins_;  // one per row
};

}  // namespace tallimo
