// The 振替伝票 window: a date and a grid of debit and credit lines, with the running totals and
// their difference. 追加 enters the grid as a new voucher; opened on a voucher of the journal,
// 訂正 replaces that whole voucher and 削除 deletes it. Every change goes through the history.
// Each line carries its 税区分; a 税抜経理 book's lines are typed tax included and kept as their net
// and tax lines, the tax accounts added to the chart when it lacks them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/chart_of_accounts.h"
#include "core/voucher_rows.h"
#include "ui/app/app_state.h"
#include "ui/platform/prompter.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tallimo {

class BookHistory;
class VoucherLinesModel;

// True when the entry panel can show the voucher as it is: one row, one line a side with the
// same 摘要 on both, no 取引先 and no 税区分 or 事業区分 of their own. Any other voucher is corrected
// in the 振替伝票 window.
bool FitsEntryPanel(const Voucher& voucher);

// 消費税の精算仕訳: the year-end settlement of a 税抜経理 book proposed in the 振替伝票 window for the
// user to check and add; a message instead when the book is not 税抜経理 or has nothing to settle.
void OfferTaxSettlement(AppState& state, BookHistory& history, Prompter& prompter, QWidget* owner);

class VoucherWindow : public QDialog {
  Q_OBJECT
 public:
  // voucherRow: a 0-based journal row of the voucher to correct, or none for a new one. It stays
  // valid because the window is modal.
  VoucherWindow(AppState& state, BookHistory& history, Prompter& prompter, std::optional<std::size_t> voucherRow,
                QWidget* owner);

  void Add();
  void Correct();
  void Delete();
  // 反対仕訳を作成: the reversing voucher of the voucher shown, added to the book.
  void Reverse();
  void RemoveCurrentLine();
  // A voucher the program worked out, shown for the user to check and add; the accounts it names
  // that the chart lacks are added with it.
  void Propose(const Voucher& voucher);

  VoucherLinesModel& Lines() { return *lines_; }
  // "借方合計 … 貸方合計 … 差額 …" as the label shows it.
  QString TotalsText() const;
  // What the window last said about the lines' 税区分 (the (経過) class it chose, the accounts added).
  QString TaxNoteText() const;
  // Closing on lines typed and not yet in the book asks first (いいえ by default).
  void reject() override;

 private:
  // The grid checked as a voucher; shows every message and gives none when it does not pass.
  std::optional<Voucher> CheckedVoucher();
  // The voucher's lines as they show in the grid: tax included in a 税抜経理 book.
  void LoadLines(const VoucherDetail& lines);
  bool ConfirmInFiscalYear(const std::string& date);
  // Tells the refusal when either date lies in the closed period.
  bool RefusedAsClosed(const std::string& before, const std::string& after);
  void ShowTotals();
  void StartNew();

  AppState& state_;
  BookHistory& history_;
  Prompter& prompter_;
  std::optional<std::size_t> voucherRow_;
  bool typed_ = false;  // the grid changed since it was loaded or emptied
  // Accounts the chart lacks that the next voucher may name: they are added with it.
  std::vector<std::string> addable_;
  std::vector<AccountInput> newAccounts_;  // those the checked voucher needs
  VoucherLinesModel* lines_ = nullptr;
  QLineEdit* date_ = nullptr;             // VoucherDate
  QLabel* number_ = nullptr;              // VoucherNumber
  QTableView* grid_ = nullptr;            // VoucherGrid
  QLabel* totals_ = nullptr;              // VoucherTotals
  QLabel* taxNote_ = nullptr;             // TaxNote
  QPushButton* addButton_ = nullptr;      // AddVoucher
  QPushButton* correctButton_ = nullptr;  // CorrectVoucher
  QPushButton* deleteButton_ = nullptr;   // DeleteVoucher
  QPushButton* reverseButton_ = nullptr;  // ReverseVoucher
};

}  // namespace tallimo
