/*
 * Builds the chart-of-accounts editor and keeps a working copy of the chart in its
 * AccountRowsModel, loaded from the book when it opens. Add, change and delete act only on that
 * copy and on taxClasses_, the user's 税区分 keyed by row number, while renames go to log_. Commit
 * checks the opening-balance sum, then writes rows, log and the non-default 税区分 to the book as one
 * history step and refills the main window's account selectors. The mode only picks the closing
 * buttons: 編集完了 for the menu, 完了 and 戻る for the wizard.
 */
#include "ui/dialogs/chart_of_accounts_editor.h"

#include "ui/controllers/journal_commands.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/dialogs/account_change_dialog.h"
#include "core/checked_money.h"
#include "core/consumption_tax.h"
#include "ui/models/account_rows_model.h"
#include "ui/widgets/class_combos.h"
#include "ui/platform/dialog_parts.h"
#include "ui/app/main_window.h"
#include "ui/models/journal_model.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {
using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;
using dialog::U;

ChartOfAccountsEditor::ChartOfAccountsEditor(MainWindow& main, EditorMode mode, QWidget* owner)
    : QDialog(owner, kToolWindow), main_(main), model_(new AccountRowsModel(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("勘定科目追加"));

  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setStretchLastSection(false);
  // Widths for the six visible columns; column 6 holds No. and is hidden, and column 7 gets its
  // width once the 税区分 column is set up below.
  const int widths[] = {50, 130, 50, 150, 110, 100};
  for (int column = 0; column < 6; ++column) list_->setColumnWidth(column, widths[column]);
  list_->setColumnHidden(6, true);  // No.
  list_->setMinimumSize(610, 360);
  connect(list_, &QTableView::doubleClicked, this, [this] { ChangeSelected(); });

  fields_ = BuildAccountFields(this);

  // 税区分: what the selected account's lines take when they name none.
  auto* taxLabel = new QLabel(U("税区分"), this);
  taxLabel->setObjectName(QStringLiteral("TaxClassLabel"));
  taxClass_ = new QComboBox(this);
  taxClass_->setObjectName(QStringLiteral("TaxClassCombo"));
  // Each item carries its class's enum value as data, so findData can find the item for a class.
  for (const TaxClassInfo& info : TaxClasses()) taxClass_->addItem(U(info.name), static_cast<int>(info.taxClass));
  // It stays disabled until a row is selected; ShowSelectedTaxClass switches it.
  taxClass_->setEnabled(false);
  taxLabel->setBuddy(taxClass_);
  // activated fires only on the user's choice, not on setCurrentIndex, so showing a row's class
  // never stores it as the user's own.
  connect(taxClass_, &QComboBox::activated, this,
          [this](int index) { SetSelectedTaxClass(static_cast<TaxClass>(taxClass_->itemData(index).toInt())); });
  // The model asks the editor for each row's 税区分 name, so the column follows taxClasses_ and the
  // defaults.
  model_->SetTaxClassOf([this](const AccountRow& row) { return U(InfoOf(TaxClassOf(row)).name); });
  list_->setColumnWidth(7, 130);
  list_->setMinimumSize(740, 360);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ChartOfAccountsEditor::ShowSelectedTaxClass);
  // A model reset can drop the selection, so the box is re-synced then as well.
  connect(model_, &QAbstractItemModel::modelReset, this, &ChartOfAccountsEditor::ShowSelectedTaxClass);

  QPushButton* add = Button(this, "Command4", "追加(&A)");
  QPushButton* change = Button(this, "Command3", "変更(&H)");
  QPushButton* remove = Button(this, "Command6", "削除(&D)");
  QPushButton* commit = Button(this, "Command1", "編集完了(&S)");
  QPushButton* finish = Button(this, "Command5", "完了(&E)");
  QPushButton* back = Button(this, "Command7", "戻る(&B)");
  QPushButton* cancel = Button(this, "Command2", "キャンセル(&C)");
  add->setDefault(true);
  connect(add, &QPushButton::clicked, this, &ChartOfAccountsEditor::Add);
  connect(change, &QPushButton::clicked, this, &ChartOfAccountsEditor::ChangeSelected);
  connect(remove, &QPushButton::clicked, this, &ChartOfAccountsEditor::DeleteSelected);
  connect(commit, &QPushButton::clicked, this, &ChartOfAccountsEditor::Commit);
  // Both closing buttons commit; only one of them is visible in either mode.
  connect(finish, &QPushButton::clicked, this, &ChartOfAccountsEditor::Commit);
  connect(back, &QPushButton::clicked, this, &ChartOfAccountsEditor::Back);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  commit->setVisible(mode == EditorMode::Menu);
  finish->setVisible(mode == EditorMode::Wizard);
  back->setVisible(mode == EditorMode::Wizard);

  auto* side = new QVBoxLayout;
  side->addWidget(fields_.frame);
  auto* taxRow = new QHBoxLayout;
  taxRow->addWidget(taxLabel);
  taxRow->addWidget(taxClass_, 1);
  side->addLayout(taxRow);
  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(add);
  rowButtons->addWidget(change);
  rowButtons->addWidget(remove);
  side->addLayout(rowButtons);
  side->addStretch();
  auto* closing = new QHBoxLayout;
  closing->addWidget(back);
  closing->addWidget(commit);
  closing->addWidget(finish);
  closing->addWidget(cancel);
  side->addLayout(closing);

  auto* top = new QHBoxLayout(this);
  top->addWidget(list_, 1);
  top->addLayout(side);
  // Load runs last because the model reset it causes calls ShowSelectedTaxClass, which needs list_
  // and taxClass_ built.
  Load();
}

void ChartOfAccountsEditor::Load() {
  // A fresh log: renames are counted from the chart as loaded.
  log_.clear();
  fields_.classes->Refill(ClassLevel::Class1);
  const Book& book = main_.State().book;
  taxClasses_.clear();
  model_->Change([&](std::vector<AccountRow>& rows) {
    rows = LoadAccountRows(book.accounts);
    for (const AccountRow& row : rows) {
      const auto own = book.extension.accountTax.find(row.code);
      // Only accounts with a stored 税区分 enter the map; the rest follow their default through
      // TaxClassOf.
      if (own != book.extension.accountTax.end()) taxClasses_[row.number] = own->second;
    }
  });
}

TaxClass ChartOfAccountsEditor::TaxClassOf(const AccountRow& row) const {
  const auto own = taxClasses_.find(row.number);
  // The default comes from the row's class1 and name, so changing either can change the class
  // shown for an account without its own choice.
  return own != taxClasses_.end() ? own->second : DefaultTaxClass(row.class1, row.name);
}

void ChartOfAccountsEditor::ShowSelectedTaxClass() {
  const std::optional<std::size_t> row = SelectedRow();
  taxClass_->setEnabled(row.has_value());
  if (!row) return;
  const TaxClass shown = TaxClassOf(model_->Rows()[*row]);
  // findData gives -1 when the class has no item, and index -1 leaves the box showing nothing.
  taxClass_->setCurrentIndex(taxClass_->findData(static_cast<int>(shown)));
}

void ChartOfAccountsEditor::SetSelectedTaxClass(TaxClass taxClass) {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row) return;
  taxClasses_[model_->Rows()[*row].number] = taxClass;
  // The column is refreshed first, then the box shows the stored choice.
  model_->RefreshTaxClasses();
  ShowSelectedTaxClass();
}

std::map<std::string, TaxClass> ChartOfAccountsEditor::AccountTaxToStore() const {
  std::map<std::string, TaxClass> stored;
  for (const AccountRow& row : model_->Rows()) {
    const auto own = taxClasses_.find(row.number);
    // A choice that is the default of the account's class and name is not kept: it follows the default.
    if (own != taxClasses_.end() && own->second != DefaultTaxClass(row.class1, row.name)) stored[row.code] = own->second;
  }
  return stored;
}

void ChartOfAccountsEditor::Refuse(const char* text) { main_.Prompts().Message(U(text), MessageIcon::None); }

std::optional<std::size_t> ChartOfAccountsEditor::SelectedRow() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  // Selection is single, so at most one row is selected.
  return static_cast<std::size_t>(rows.first().row());
}

void ChartOfAccountsEditor::Add() {
  const AccountInput input = fields_.Input();
  if (auto refusal = CheckNewAccount(model_->Rows(), input)) {
    main_.Prompts().Message(Q(*refusal), MessageIcon::None);
    return;
  }
  std::size_t at = 0;
  // AddAccountRow returns the position the new row took; selecting it shows its 税区分.
  model_->Change([&](std::vector<AccountRow>& rows) { at = AddAccountRow(rows, input); });
  list_->selectRow(static_cast<int>(at));
  // Code and name are cleared for the next account; the class choices are left as they were.
  fields_.openingBalance->setText(QStringLiteral("0"));
  fields_.code->clear();
  fields_.name->clear();
  fields_.code->setFocus();
}

void ChartOfAccountsEditor::ChangeSelected() {
  const std::optional<std::size_t> row = SelectedRow();
  // An empty list or no selection is refused with the same message.
  if (model_->Rows().empty() || !row) {
    Refuse(msg::kSelectItemToEdit);
    return;
  }
  AccountChangeDialog dialog(*this, *row, this);
  dialog.exec();
}

void ChartOfAccountsEditor::DeleteSelected() {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row) {
    Refuse(msg::kSelectToDelete);
    return;
  }
  const AccountRow chosen = model_->Rows()[*row];
  // The question comes before the journal check, so a refusal from the check is shown only after
  // the user said yes.
  if (main_.Prompts().Question(Q(chosen.name + msg::kDeleteQuestionSuffix), QuestionButtons::YesNo, Answer::Yes) !=
      Answer::Yes)
    return;
  // The check is made against the book's journal, not the working copy.
  if (auto refusal = CheckAccountDeletion(main_.State().book.journal, chosen)) {
    main_.Prompts().Message(Q(*refusal), MessageIcon::Error);
    return;
  }
  // A number freed may be given to the next account added: its class goes with the row.
  taxClasses_.erase(chosen.number);
  // The row is erased by its position in the working copy.
  model_->Change([&](std::vector<AccountRow>& rows) { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*row)); });
}

bool ChartOfAccountsEditor::Commit() {
  const AgreementSum agreement = OpeningBalanceAgreementSum(model_->Rows());
  // An out-of-range sum is refused outright and nothing is written.
  if (!agreement.outOfRangeAt.empty()) {
    main_.Prompts().Message(Q(SumOutOfRangeMessage(agreement.outOfRangeAt)), MessageIcon::Error);
    return false;
  }
  // The agreement question is asked only when AgreementQuestion gives one for the difference; No
  // keeps the editor open and returns false.
  if (auto question = AgreementQuestion(agreement.difference)) {
    if (main_.Prompts().Question(Q(*question), QuestionButtons::YesNo, Answer::Yes) != Answer::Yes) return false;
  }
  AppState& state = main_.State();
  // One step of the history: undo brings back the chart and the names the journal had.
  main_.History().CommitChart([&](Book& book) { CommitAccountRows(book, model_->Rows(), log_); },
                               AccountTaxToStore());
  std::vector<std::string> names;
  // The names come from the book after the commit, so the selectors list the committed chart in
  // its order.
  for (const AccountRecord& r : state.book.accounts) names.push_back(r.name);
  main_.RefillAccountSelectors(names);
  accept();
  return true;
}

void ChartOfAccountsEditor::Back() {
  // The editor is hidden, not closed, so its working copy and log are kept.
  if (onBack) onBack();
  hide();
}

}  // namespace tallimo
