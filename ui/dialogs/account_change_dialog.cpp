/*
 * Edits one row of the chart editor's working copy. The constructor fills the shared account
 * fields from the row; Change checks the input against the editor's rows and, only when accepted,
 * applies it through the model, recording renames in the editor's log, and closes. The book itself
 * changes only when the editor commits.
 */
#include "ui/dialogs/account_change_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/classification.h"
#include "ui/models/account_rows_model.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/widgets/class_combos.h"
#include "ui/platform/dialog_parts.h"
#include "ui/app/main_window.h"

namespace tallimo {
using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;

AccountChangeDialog::AccountChangeDialog(ChartOfAccountsEditor& editor, std::size_t row, QWidget* owner)
    : QDialog(owner, kToolWindow), editor_(editor), row_(row) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("勘定科目変更"));
  fields_ = BuildAccountFields(this);
  QPushButton* change = Button(this, "Command1", "変更(&H)");
  QPushButton* cancel = Button(this, "Command2", "キャンセル(&C)");
  change->setDefault(true);
  connect(change, &QPushButton::clicked, this, &AccountChangeDialog::Change);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change);
  buttons->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addWidget(fields_.frame);
  top->addLayout(buttons);

  // at() throws when row_ is past the end, so the caller must pass a row that exists.
  const AccountRow& r = editor_.Model().Rows().at(row_);
  fields_.code->setText(Q(r.code));
  fields_.name->setText(Q(r.name));
  fields_.classes->ShowOnly(r.class1, r.class2, r.class3);
  fields_.openingBalance->setText(Q(r.balanceText));
  fields_.openingBalance->setEnabled(true);
  // Revenue, expense and tax accounts carry no opening balance: the field is forced to 0 and
  // locked.
  if (r.class1 == kRevenue || r.class1 == kExpenses || r.class1 == kTaxes) {
    fields_.openingBalance->setText(QStringLiteral("0"));
    fields_.openingBalance->setEnabled(false);
  }
}

void AccountChangeDialog::Change() {
  const AccountInput input = fields_.Input();
  // A refusal is shown and the dialog stays open so the user can correct the fields.
  if (auto refusal = CheckAccountChange(editor_.Model().Rows(), row_, input)) {
    editor_.Main().Prompts().Message(Q(*refusal), MessageIcon::None);
    return;
  }
  // The log is passed so a rename here can be carried into the journal on the editor's commit.
  editor_.Model().Change([&](std::vector<AccountRow>& rows) { ApplyAccountChange(rows, row_, input, editor_.Log()); });
  accept();
}

}  // namespace tallimo
