// The window's undo history: each QUndoCommand wraps one edit of the book document, so undo
// and redo are the document's own revert and apply, and the unsaved state stays the document's.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include <QObject>
#include <QUndoStack>

#include "core/book.h"
#include "core/date.h"
#include "core/chart_of_accounts.h"
#include "core/tax_class.h"
#include "document/book_document.h"

namespace tallimo {

// Every change of the book made from a window goes through here; the windows never push
// commands themselves nor change the book any other way.
class BookHistory : public QObject {
  Q_OBJECT
 public:
  explicit BookHistory(BookDocument& document, QObject* parent = nullptr);

  QUndoStack& Stack() { return stack_; }
  BookDocument& Document() { return document_; }

  // Each returns the 0-based journal index where the entry now stands.
  std::size_t AddEntry(JournalEntry entry);
  std::size_t CorrectEntry(std::size_t index, JournalEntry entry);
  // Deletes the whole voucher the row at index belongs to.
  void DeleteEntry(std::size_t index);
  // A voucher of the 振替伝票 window, new or in place of the voucher the row at index belongs
  // to; each returns where its first row now stands.
  std::size_t AddVoucher(Voucher voucher);
  std::size_t CorrectVoucher(std::size_t index, Voucher voucher);
  // The reversing voucher (反対仕訳) of the voucher the row at index belongs to, dated in the open
  // period (ReversalDate), added as a voucher; where its first row now stands. Rows from before
  // numbering are numbered first, so the reversal can name its original.
  std::size_t AddReversal(std::size_t index, const Date& today);
  // The 締め日 set to through, or cleared with an empty one, as one step.
  void ChangeClosing(std::string through);
  // As those, with the accounts the voucher names that the chart lacks added first, in the same
  // step: undone, the voucher and the accounts go together.
  std::size_t AddVoucher(Voucher voucher, std::vector<AccountInput> newAccounts);
  std::size_t CorrectVoucher(std::size_t index, Voucher voucher, std::vector<AccountInput> newAccounts);
  // The 取引先 master replaced as one step.
  void ChangeCounterparties(std::vector<Counterparty> counterparties);
  // Imported rows as one step; their journal indexes, ascending.
  std::vector<std::size_t> ImportEntries(std::vector<JournalEntry> entries);
  // Imported vouchers and the 取引先 they add to the master as one step.
  const ImportEdit& ImportVouchers(std::vector<Voucher> vouchers, std::vector<Counterparty> newCounterparties);
  // Runs commit (which replaces the chart and renames accounts in the journal) as one step.
  void CommitChart(std::function<void(Book&)> commit);
  // As CommitChart, with the accounts' own 税区分 replaced in the same step.
  void CommitChart(std::function<void(Book&)> commit, std::map<std::string, TaxClass> accountTax);
  // The book's consumption-tax settings, as a step that undo takes back.
  void ChangeTaxSettings(TaxSettings settings);
  // The company details: a change of the book the history does not undo.
  void ChangeDetails(BasicInfo info);
  // A wholesale change that is never undone (the new-year wizard).
  void ChangeForGood(std::function<void(Book&)> change);

  void Undo();
  void Redo();
  // A book opened or a new one begun: the history ends.
  void Restart();

 signals:
  // After a command ran either way: the journal row to select (-1 when none) ...
  void rowTouched(int row);
  // ... and, for a chart commit, that the account lists need refilling.
  void accountsChanged();

 private:
  friend class EditCommand;
  BookEdit& Push(std::unique_ptr<BookEdit> edit, const char* text);

  BookDocument& document_;
  QUndoStack stack_;
};

}  // namespace tallimo
