// The 取引先 master window "取引先の設定": adds, changes and deletes 取引先 on its own copy of
// the master and hands it to the history on 更新, in the manner of the chart-of-accounts editor.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/book.h"
#include "core/voucher.h"
#include "ui/platform/prompter.h"

class QLineEdit;
class QTableView;

namespace tallimo {

class BookHistory;
class CounterpartyRowsModel;

// Why a 取引先 as typed cannot go into rows (in place of row replacing, when given): no code or
// no name, a code another row has, a 登録番号 that is not "T" and 13 digits. None when it can.
std::optional<std::string> CheckCounterparty(const std::vector<Counterparty>& rows, const Counterparty& input,
                                             std::optional<std::size_t> replacing);

// Where the book's vouchers name the code: "3（2004/01/05）、7（2004/01/09） ほか", the numbers of the
// first few with their dates; none when no voucher does.
std::optional<std::string> CounterpartyUses(const Book& book, const std::string& code);

class CounterpartyEditor : public QDialog {
  Q_OBJECT
 public:
  CounterpartyEditor(const Book& book, BookHistory& history, Prompter& prompter, QWidget* owner);

  void Add();
  void ChangeSelected();
  void DeleteSelected();
  // Hands the edited master to the history (when it differs) and closes.
  void Commit();

  CounterpartyRowsModel& Model() { return *model_; }
  std::optional<std::size_t> SelectedRow() const;

 private:
  Counterparty Input() const;
  void ShowSelected();
  void Refuse(const std::string& text, MessageIcon icon = MessageIcon::None);

  const Book& book_;
  BookHistory& history_;
  Prompter& prompter_;
  CounterpartyRowsModel* model_;
  QTableView* list_;
  QLineEdit* code_;
  QLineEdit* name_;
  QLineEdit* kana_;
  QLineEdit* registration_;
};

}  // namespace tallimo
