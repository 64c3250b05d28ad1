/*
 * Edits the book's company name, fiscal period, fiscal year and consumption-tax settings, all
 * loaded once from main_.State().book when the dialog is built. In Change mode only 変更 shows. In
 * Wizard mode 戻る and 次へ show instead: 次へ runs onNext and then Change, and 戻る runs onBack and hides
 * the dialog. Change refuses the simplified method without a 事業区分, then writes the details and the
 * tax settings through main_.History(), refreshes the main window and accepts.
 */
#include "ui/dialogs/company_details_dialog.h"

#include "ui/controllers/journal_commands.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/consumption_tax.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/ui_messages.h"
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
  // Each text field gets the input font, a fixed maximum length and a TextGuard created with the
  // field as its parent.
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

  // The consumption tax: how the return is worked out and how lines are kept.
  auto* tax = new QGroupBox(U("消費税"), this);
  tax->setObjectName(QStringLiteral("TaxGroup"));
  auto combo = [&](const char* name) {
    auto* c = new QComboBox(tax);
    c->setObjectName(U(name));
    return c;
  };
  taxMethod_ = combo("TaxMethodCombo");
  // Each item carries its TaxMethod as an int, so loading and Settings go through findData and
  // currentData, and the list order need not follow the enum's values.
  for (TaxMethod method : {TaxMethod::Exempt, TaxMethod::General, TaxMethod::Simplified, TaxMethod::TwentyPercent,
                           TaxMethod::ThirtyPercent})
    taxMethod_->addItem(U(TaxMethodName(method)), static_cast<int>(method));
  taxAccounting_ = combo("TaxAccountingCombo");
  taxAccounting_->addItems({U("税込経理"), U("税抜経理")});
  category_ = combo("BusinessCategoryCombo");
  // Items carry 1 to kBusinessCategories. No item carries 0, so a stored 0 finds no item and the
  // box shows no choice.
  for (int c = 1; c <= kBusinessCategories; ++c) category_->addItem(U("第") + QString::number(c) + U("種"), c);
  auto* taxGrid = new QGridLayout(tax);
  taxGrid->addWidget(label("TaxMethodLabel", "課税方式"), 0, 0);
  taxGrid->addWidget(taxMethod_, 0, 1);
  taxGrid->addWidget(label("TaxAccountingLabel", "経理方式"), 1, 0);
  taxGrid->addWidget(taxAccounting_, 1, 1);
  taxGrid->addWidget(label("BusinessCategoryLabel", "事業区分"), 2, 0);
  taxGrid->addWidget(category_, 2, 1);
  taxGrid->addWidget(label("BusinessCategoryNote", "簡易課税の売上の事業区分（伝票の行ごとにも選べます）"), 2, 2);
  taxGrid->setColumnStretch(2, 1);
  // The 事業区分 counts for the simplified method only.
  connect(taxMethod_, &QComboBox::currentIndexChanged, this, [this] {
    category_->setEnabled(taxMethod_->currentData().toInt() == static_cast<int>(TaxMethod::Simplified));
  });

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
  top->addWidget(tax);
  top->addLayout(buttons);
  setFixedSize(sizeHint());

  // Taken when the dialog loads only: a hidden dialog shown again keeps what was typed.
  const BasicInfo& info = main_.State().book.info;
  companyName_->setText(Q(info.companyName));
  fiscalPeriod_->setText(Q(info.fiscalPeriod));
  fiscalYear_->setText(Q(info.fiscalYear));
  const TaxSettings& settings = main_.State().book.extension.tax;
  taxMethod_->setCurrentIndex(taxMethod_->findData(static_cast<int>(settings.method)));
  // Index 1 is 税抜経理. Settings reads the same index back.
  taxAccounting_->setCurrentIndex(settings.excludingTax ? 1 : 0);
  // A book that never chose a 事業区分 shows none until the user picks one.
  category_->setCurrentIndex(category_->findData(static_cast<int>(settings.category)));
  category_->setEnabled(settings.method == TaxMethod::Simplified);
}

TaxSettings CompanyDetailsDialog::Settings() const {
  TaxSettings settings;
  settings.method = static_cast<TaxMethod>(taxMethod_->currentData().toInt());
  settings.excludingTax = taxAccounting_->currentIndex() == 1;
  // With no 事業区分 chosen the category is 0, which Change refuses under the simplified method.
  settings.category = category_->currentIndex() < 0 ? 0 : static_cast<std::uint8_t>(category_->currentData().toInt());
  return settings;
}

void CompanyDetailsDialog::Change() {
  const TaxSettings settings = Settings();
  // The simplified method's deduction is worked out from the 事業区分: without one it is nothing.
  if (settings.method == TaxMethod::Simplified && settings.category == 0) {
    main_.Prompts().Message(U(msg::kChooseBusinessCategory), MessageIcon::None);
    category_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Not undoable: no earlier state of the history is the saved book any more.
  main_.History().ChangeDetails(BasicInfo{companyName_->text().toStdString(), fiscalPeriod_->text().toStdString(),
                                          fiscalYear_->text().toStdString()});
  // Unlike the details, the tax settings are a step undo takes back.
  main_.History().ChangeTaxSettings(settings);
  // The main window shows the new details before the dialog closes.
  main_.ShowBasicInfo();
  accept();
}

void CompanyDetailsDialog::Next() {
  // onNext runs before Change, even when Change then refuses and leaves the dialog open.
  if (onNext) onNext();
  Change();
}

void CompanyDetailsDialog::Back() {
  if (onBack) onBack();
  // The dialog hides rather than rejects, so it can be shown again with what was typed.
  hide();
}

}  // namespace tallimo
