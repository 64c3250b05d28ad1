#include "ui/dialogs/company_details_dialog.h"

#include "ui/controllers/journal_commands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/dialog_parts.h"
#include "ui/app/main_window.h"
#include "ui/widgets/text_guard.h"
#include "ui/platform/ui_fonts.h"

namespace tallimo {
using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;
using dialog::U;

CompanyDetailsDialog::CompanyDetailsDialog(MainWindow& main, DetailsMode mode, QWidget* owner)
    : QDialog(owner, kToolWindow), main_(main) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("基礎情報入力"));
  auto box = [&](const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(U(name));
    e->setMaxLength(maxLength);
    e->setFont(InputFont());
    e->setMinimumWidth(260);
    // Header fields of the book file hold code page 932 only; the lengths fit their fields.
    new TextGuard(e, 0);
    return e;
  };
  auto label = [&](const char* name, const char* text) {
    auto* l = new QLabel(U(text), this);
    l->setObjectName(U(name));
    return l;
  };
  companyName_ = box("Text1", 50);
  fiscalPeriod_ = box("Text2", 15);
  fiscalYear_ = box("Text3", 15);
  auto* grid = new QGridLayout;
  grid->addWidget(label("Label1", "会社名"), 0, 0);
  grid->addWidget(companyName_, 0, 1);
  grid->addWidget(label("Label2", "決算期"), 1, 0);
  grid->addWidget(fiscalPeriod_, 1, 1);
  grid->addWidget(label("Label3", "例：3月期末、2月20日"), 1, 2);
  grid->addWidget(label("Label4", "年度"), 2, 0);
  grid->addWidget(fiscalYear_, 2, 1);
  grid->addWidget(label("Label5", "例：平成16年度、2004年度"), 2, 2);

  QPushButton* back = Button(this, "Command4", "戻る(&B)");
  QPushButton* change = Button(this, "Command1", "変更(&H)");
  QPushButton* next = Button(this, "Command3", "次へ(&N)");
  QPushButton* cancel = Button(this, "Command2", "キャンセル(&C)");
  const bool wizard = mode == DetailsMode::Wizard;
  back->setVisible(wizard);
  next->setVisible(wizard);
  change->setVisible(!wizard);
  (wizard ? next : change)->setDefault(true);
  connect(back, &QPushButton::clicked, this, &CompanyDetailsDialog::Back);
  connect(change, &QPushButton::clicked, this, &CompanyDetailsDialog::Change);
  connect(next, &QPushButton::clicked, this, &CompanyDetailsDialog::Next);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {back, change, next, cancel}) buttons->addWidget(b);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
  setFixedSize(sizeHint());

  // Taken when the dialog loads only: a hidden dialog shown again keeps what was typed.
  const BasicInfo& info = main_.State().book.info;
  companyName_->setText(Q(info.companyName));
  fiscalPeriod_->setText(Q(info.fiscalPeriod));
  fiscalYear_->setText(Q(info.fiscalYear));
}

void CompanyDetailsDialog::Change() {
  // Not undoable: no earlier state of the history is the saved book any more.
  main_.History().ChangeDetails(BasicInfo{companyName_->text().toStdString(), fiscalPeriod_->text().toStdString(),
                                          fiscalYear_->text().toStdString()});
  main_.ShowBasicInfo();
  accept();
}

void CompanyDetailsDialog::Next() {
  if (onNext) onNext();
  Change();
}

void CompanyDetailsDialog::Back() {
  if (onBack) onBack();
  hide();
}

}  // namespace tallimo
