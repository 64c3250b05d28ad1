// The journal's CSV commands in the ファイル menu: 仕訳のエクスポート(CSV)… writes the journal to a
// file, 仕訳のインポート(CSV)… adds a file's entries, all of them as one step or none.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "core/book.h"
#include "core/voucher_rows.h"

class QDialog;

namespace tallimo {

class MainWindow;

// What an import added: enough to take it back out as one step.
struct ImportedEntries {
  std::vector<std::size_t> indexes;  // the rows' 0-based positions after the import, ascending
  std::size_t vouchers = 0;
  std::size_t counterparties = 0;  // added to the master
};

class JournalCsvCommands : public QObject {
  Q_OBJECT
 public:
  explicit JournalCsvCommands(MainWindow& window);
  // Puts the two items into the ファイル menu, above 印刷設定.
  void Install();

  void ExportCommand();
  // The vouchers the search bar finds, written as the export writes them.
  void ExportFoundCommand();
  void ImportCommand();
  // The import of a chosen file: added, or refused with the list of bad lines.
  void ImportFile(const QString& path);

  // The step an import makes: one command of the undo history, announced to the journal
  // list as one change.
  ImportedEntries AddEntries(std::vector<JournalEntry> entries);
  // The same for checked vouchers, numbered by the book, with the 取引先 they add.
  ImportedEntries AddVouchers(std::vector<Voucher> vouchers, std::vector<Counterparty> newCounterparties);

  // The list of bad lines of the last refused import, while it is open.
  QDialog* RefusalWindow() const { return refusal_; }

 private:
  void ShowRefusal(const std::vector<std::string>& lines);

  MainWindow& window_;
  QPointer<QDialog> refusal_;
};

}  // namespace tallimo
