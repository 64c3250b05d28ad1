/*
 * Edits a copy of the book's 取引先 list held in a CounterpartyRowsModel. Selecting a row fills the
 * four boxes, and 追加, 変更 and 削除 change only the copy. 更新 passes the copy to the history when it
 * differs from the book. CheckCounterparty refuses bad input before any row changes.
 * CounterpartyUses, which reads the book rather than the copy, blocks recoding or deleting a code
 * that a voucher detail line or a journal row names. Add keeps the rows ordered by code.
 */
#include "ui/dialogs/counterparty_editor.h"

#include <algorithm>
#include <map>
#include <set>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/controllers/journal_commands.h"
#include "ui/models/counterparty_rows_model.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/ui_fonts.h"
#include "ui/platform/ui_messages.h"
#include "ui/widgets/text_guard.h"

namespace tallimo {

using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;
using dialog::U;

namespace {

// Enough numbers to find the vouchers; the rest are only said to exist.
constexpr std::size_t kUsesListed = 3;

// Trimming means a code or name of spaces only reads as empty and is refused.
std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// The code alone when there is no name, otherwise the code, a space and the name.
std::string Shown(const Counterparty& c) { return c.name.empty() ? c.code : c.code + " " + c.name; }

}  // namespace

std::optional<std::string> CheckCounterparty(const std::vector<Counterparty>& rows, const Counterparty& input,
                                             std::optional<std::size_t> replacing) {
  // Code and name are required. フリガナ and 登録番号 may be empty.
  if (input.code.empty() || input.name.empty()) return std::string(msg::kCounterpartyCodeAndName);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Comparing i with the optional is never equal when replacing is nullopt, so every row is
    // checked. When a row is being replaced, its own code is not counted as a clash.
    if (i != replacing && rows[i].code == input.code) return std::string(msg::kCounterpartyCodeTaken);
  }
  // An empty 登録番号 passes. Only a typed one must have the right form.
  if (!input.registration.empty() && !IsRegistrationNumber(input.registration))
    return std::string(msg::kBadRegistrationNumber);
  return std::nullopt;
}

std::optional<std::string> CounterpartyUses(const Book& book, const std::string& code) {
  std::set<VoucherNumber> numbers;
  // Both sides of every stored voucher detail are searched. The set removes repeated numbers and
  // keeps them in ascending order.
  for (const VoucherDetails::Stored& stored : book.extension.details.InOrder()) {
    const VoucherDetail detail = book.extension.details.Read(stored);
    for (const std::vector<VoucherLine>* side : {&detail.debit, &detail.credit}) {
      if (std::any_of(side->begin(), side->end(), [&](const VoucherLine& l) { return l.counterparty == code; }))
        numbers.insert(stored.number);
    }
  }
  // Journal rows that name the code count too, by the voucher number of the row.
  for (std::size_t i = 0; i < book.journal.size(); ++i)
    if (book.journal[i].counterparty == code) numbers.insert(book.journal.Voucher(i));
  if (numbers.empty()) return std::nullopt;
  std::map<VoucherNumber, std::string> dates;
  // Only the smallest kUsesListed numbers get an entry, each starting with an empty date, e.g.
  // numbers {2, 5, 7, 9} give entries for 2, 5 and 7.
  for (auto it = numbers.begin(); it != numbers.end() && dates.size() < kUsesListed; ++it) dates[*it];
  // One pass over the journal finds the dates of the numbers listed.
  std::size_t found = 0;
  // Stops once every listed number has a date. The first journal row of a voucher gives its date,
  // and later rows of the same voucher are skipped.
  for (std::size_t i = 0; i < book.journal.size() && found < dates.size(); ++i) {
    const auto date = dates.find(book.journal.Voucher(i));
    if (date == dates.end() || !date->second.empty()) continue;
    date->second = std::string(book.journal[i].date);
    ++found;
  }
  std::string text;
  for (const auto& [number, date] : dates) {
    if (!text.empty()) text += "、";
    text += std::to_string(number);
    // A number found only in the details, with no journal row, is listed without a date.
    if (!date.empty()) text += "（" + date + "）";
  }
  // e.g. {2, 5, 7, 9}: three numbers are written, and the suffix says there are more.
  if (numbers.size() > dates.size()) text += msg::kCounterpartyUsedAtMore;
  return text;
}

CounterpartyEditor::CounterpartyEditor(const Book& book, BookHistory& history, Prompter& prompter, QWidget* owner)
    : QDialog(owner, kToolWindow),
      book_(book),
      history_(history),
      prompter_(prompter),
      model_(new CounterpartyRowsModel(this)) {
  setObjectName(QStringLiteral("CounterpartyEditor"));
  setWindowTitle(QStringLiteral("取引先の設定"));

  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("CounterpartyList"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  // Rows are sized to the font with a small margin.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Widths for the four columns. The last column also stretches to fill the table.
  const int widths[] = {70, 200, 160, 130};
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, widths[column]);
  list_->setMinimumSize(600, 360);
  // A new selection copies that row into the boxes.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CounterpartyEditor::ShowSelected);

  auto* frame = new QGroupBox(QStringLiteral("取引先"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* form = new QFormLayout(frame);
  auto box = [this, form](const char* name, const char* caption, int maxLength) {
    auto* line = new QLineEdit(this);
    line->setObjectName(U(name));
    line->setFont(InputFont());
    line->setMaxLength(maxLength);
    form->addRow(U(caption), line);
    return line;
  };
  code_ = box("CounterpartyCode", "コード", 10);
  name_ = box("CounterpartyName", "取引先名", 40);
  kana_ = box("CounterpartyKana", "フリガナ", 40);
  registration_ = box("CounterpartyRegistration", "登録番号", 14);
  registration_->setPlaceholderText(QStringLiteral("T＋13桁の数字"));
  // The code goes into the book as a reference from each line: kept to what every reader shows.
  new TextGuard(code_, 0);

  QPushButton* add = Button(this, "AddCounterparty", "追加(&A)");
  QPushButton* change = Button(this, "ChangeCounterparty", "変更(&H)");
  QPushButton* remove = Button(this, "DeleteCounterparty", "削除(&D)");
  QPushButton* commit = Button(this, "CommitCounterparties", "更新(&S)");
  QPushButton* cancel = Button(this, "CancelCounterparties", "キャンセル(&C)");
  connect(add, &QPushButton::clicked, this, &CounterpartyEditor::Add);
  connect(change, &QPushButton::clicked, this, &CounterpartyEditor::ChangeSelected);
  connect(remove, &QPushButton::clicked, this, &CounterpartyEditor::DeleteSelected);
  connect(commit, &QPushButton::clicked, this, &CounterpartyEditor::Commit);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(frame);
  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(add);
  rowButtons->addWidget(change);
  rowButtons->addWidget(remove);
  side->addLayout(rowButtons);
  side->addStretch();
  auto* closing = new QHBoxLayout;
  closing->addWidget(commit);
  closing->addWidget(cancel);
  side->addLayout(closing);
  auto* top = new QHBoxLayout(this);
  top->addWidget(list_, 1);
  top->addLayout(side);

  // The model starts as a copy of the book's list. book_ itself is only read.
  model_->Change([&](std::vector<Counterparty>& rows) { rows = book_.extension.counterparties; });
}

Counterparty CounterpartyEditor::Input() const {
  // Every box is trimmed before the check and before storing.
  return {Trimmed(code_->text()), Trimmed(name_->text()), Trimmed(kana_->text()), Trimmed(registration_->text())};
}

std::optional<std::size_t> CounterpartyEditor::SelectedRow() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  // Single selection means the first selected row is the only one.
  return static_cast<std::size_t>(rows.first().row());
}

void CounterpartyEditor::ShowSelected() {
  const std::optional<std::size_t> row = SelectedRow();
  // Clearing the selection leaves the boxes as they are.
  if (!row) return;
  const Counterparty& c = model_->Rows()[*row];
  code_->setText(Q(c.code));
  name_->setText(Q(c.name));
  kana_->setText(Q(c.kana));
  registration_->setText(Q(c.registration));
}

void CounterpartyEditor::Refuse(const std::string& text, MessageIcon icon) { prompter_.Message(Q(text), icon); }

void CounterpartyEditor::Add() {
  const Counterparty input = Input();
  if (auto refusal = CheckCounterparty(model_->Rows(), input, std::nullopt)) {
    Refuse(*refusal);
    return;
  }
  // The list runs by code, as the completion offers it.
  std::size_t at = 0;
  model_->Change([&](std::vector<Counterparty>& rows) {
    // upper_bound by code keeps the rows in code order, e.g. inserting A5 into A1, B2 places it at
    // index 1.
    const auto place = std::upper_bound(rows.begin(), rows.end(), input,
                                        [](const Counterparty& a, const Counterparty& b) { return a.code < b.code; });
    at = static_cast<std::size_t>(rows.insert(place, input) - rows.begin());
  });
  // Selecting the new row fills the boxes through ShowSelected. Clearing them afterwards leaves
  // them empty for the next entry.
  list_->selectRow(static_cast<int>(at));
  for (QLineEdit* box : {code_, name_, kana_, registration_}) box->clear();
  code_->setFocus();
}

void CounterpartyEditor::ChangeSelected() {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row) {
    Refuse(msg::kSelectItemToEdit);
    return;
  }
  const Counterparty input = Input();
  // Passing the row lets a changed row keep its own code.
  if (auto refusal = CheckCounterparty(model_->Rows(), input, row)) {
    Refuse(*refusal);
    return;
  }
  // Lines name their 取引先 by code: a code in use stays as it is.
  const Counterparty& before = model_->Rows()[*row];
  // Only a change of code is checked against use. Name, フリガナ and 登録番号 may change even while the
  // code is in use.
  if (input.code != before.code) {
    if (auto uses = CounterpartyUses(book_, before.code)) {
      Refuse(msg::kCounterpartyInUsePrefix + Shown(before) + msg::kCounterpartyInUseCannotRecode +
                 msg::kCounterpartyUsedAtPrefix + *uses + msg::kCounterpartyUsedAtSuffix,
             MessageIcon::Error);
      return;
    }
  }
  model_->Change([&](std::vector<Counterparty>& rows) { rows[*row] = input; });
  // Reselecting the row shows it as stored, trimmed.
  list_->selectRow(static_cast<int>(*row));
}

void CounterpartyEditor::DeleteSelected() {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row) {
    Refuse(msg::kSelectToDelete);
    return;
  }
  // A copy, so the name is still at hand for the question asked before the erase.
  const Counterparty chosen = model_->Rows()[*row];
  if (auto uses = CounterpartyUses(book_, chosen.code)) {
    Refuse(msg::kCounterpartyInUsePrefix + Shown(chosen) + msg::kCounterpartyInUseCannotDelete +
               msg::kCounterpartyUsedAtPrefix + *uses + msg::kCounterpartyUsedAtSuffix,
           MessageIcon::Error);
    return;
  }
  // The question names the 取引先 by name, and Yes is the default.
  if (prompter_.Question(Q(chosen.name + msg::kDeleteQuestionSuffix), QuestionButtons::YesNo, Answer::Yes) !=
      Answer::Yes)
    return;
  model_->Change(
      [&](std::vector<Counterparty>& rows) { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*row)); });
}

void CounterpartyEditor::Commit() {
  // The whole lists are compared, so an unchanged copy adds no history step. The dialog closes
  // either way.
  if (model_->Rows() != book_.extension.counterparties) history_.ChangeCounterparties(model_->Rows());
  accept();
}

}  // namespace tallimo
