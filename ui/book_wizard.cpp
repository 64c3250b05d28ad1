/*
 * Builds the new-book dialog and the company details dialog, and chains them with the chart of
 * accounts editor into a wizard. BookWizard::Install puts its Show methods into the main window's
 * hooks. In the wizard, NewBookDialog's 次へ shows the details dialog in wizard mode, and that
 * dialog's 次へ shows the editor in wizard mode; each 戻る goes one step back. The wizard's windows
 * are deleted on close and held by QPointer, so a window that was closed is built anew, while a
 * hidden one is shown again with what was typed. The change and menu variants run modally on the
 * stack.
 */
#include "ui/book_wizard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "reports/carry_forward.h"
#include "ui/dialog_parts.h"
#include "ui/main_window.h"
#include "ui/chart_of_accounts_editor.h"
#include "ui/journal_model.h"
#include "ui/text_guard.h"
#include "ui/ui_fonts.h"

namespace tallimo {
using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;
using dialog::U;

CompanyDetailsDialog::CompanyDetailsDialog(MainWindow& main, DetailsMode mode, QWidget* owner) : QDialog(owner, kToolWindow), main_(main) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("基礎情報入力"));
  // The callback handed to each TextGuard: it shows the reason it is given in the main window's
  // message box, with no icon.
  auto refuse = [this](const QString& why) { main_.Prompts().Message(why, MessageIcon::None); };
  // Each edit gets its object name, a maximum length (50 for the company name, 15 for the period
  // and the year), the input font, a minimum width of 260 and a TextGuard.
  auto box = [&](const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(U(name));
    e->setMaxLength(maxLength);
    e->setFont(InputFont());
    e->setMinimumWidth(260);
    // Header fields of the book file hold code page 932 only; the lengths fit their fields.
    new TextGuard(e, 0, refuse);
    return e;
  };
  auto label = [&](const char* name, const char* text) {
    auto* l = new QLabel(U(text), this);
    l->setObjectName(U(name));
    return l;
  };
  text1_ = box("Text1", 50);
  text2_ = box("Text2", 15);
  text3_ = box("Text3", 15);
  auto* grid = new QGridLayout;
  grid->addWidget(label("Label1", "会社名"), 0, 0);
  grid->addWidget(text1_, 0, 1);
  grid->addWidget(label("Label2", "決算期"), 1, 0);
  grid->addWidget(text2_, 1, 1);
  grid->addWidget(label("Label3", "例：3月期末、2月20日"), 1, 2);
  grid->addWidget(label("Label4", "年度"), 2, 0);
  grid->addWidget(text3_, 2, 1);
  grid->addWidget(label("Label5", "例：平成16年度、2004年度"), 2, 2);

  QPushButton* back = Button(this, "Command4", "戻る(&B)");
  QPushButton* change = Button(this, "Command1", "変更(&H)");
  QPushButton* next = Button(this, "Command3", "次へ(&N)");
  QPushButton* cancel = Button(this, "Command2", "キャンセル(&C)");
  // In wizard mode only 戻る, 次へ and キャンセル show, with 次へ as the default; in change mode only 変更 and
  // キャンセル show, with 変更 as the default.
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
  // All four buttons go into the row even when hidden, so the order stays back, change, next,
  // cancel in both modes.
  for (QPushButton* b : {back, change, next, cancel}) buttons->addWidget(b);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
  // The size is taken after the mode has hidden its buttons, so the dialog fits the buttons it
  // shows and cannot be resized.
  setFixedSize(sizeHint());

  // Taken when the dialog loads only: a hidden dialog shown again keeps what was typed.
  const BasicInfo& info = main_.State().book.info;
  text1_->setText(Q(info.companyName));
  text2_->setText(Q(info.fiscalPeriod));
  text3_->setText(Q(info.fiscalYear));
}

// Stores the three texts exactly as typed, with no check, so an empty field clears the stored
// value. It then refreshes the window's basic info, sets the modified flag even when nothing
// changed, and accepts.
void CompanyDetailsDialog::Change() {
  AppState& state = main_.State();
  state.book.info.companyName = text1_->text().toStdString();
  state.book.info.fiscalPeriod = text2_->text().toStdString();
  state.book.info.fiscalYear = text3_->text().toStdString();
  main_.ShowBasicInfo();
  state.run.session.modified = 1;
  accept();
}

// onNext runs first, so in the wizard the editor is already showing when the texts are stored and
// this dialog is accepted.
void CompanyDetailsDialog::Next() {
  if (onNext) onNext();
  Change();
}

// hide rather than close keeps this dialog alive, so the wizard's pointer stays set and the next
// ShowCompanyDetailsForWizard shows this same dialog with its text.
void CompanyDetailsDialog::Back() {
  if (onBack) onBack();
  hide();
}

// The fresh-book option starts checked. The session's file path is cleared as soon as the dialog
// is built, so it is empty whether Next or Cancel follows.
NewBookDialog::NewBookDialog(MainWindow& main, QWidget* owner) : QDialog(owner, kToolWindow), main_(main) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("新規作成"));
  auto* frame = new QGroupBox(QStringLiteral("作成方法選択"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  option2_ = new QRadioButton(QStringLiteral("新規作成(&N)"), frame);
  option2_->setObjectName(QStringLiteral("Option2"));
  option1_ = new QRadioButton(QStringLiteral("以前のファイルから情報を取得(&O)"), frame);
  option1_->setObjectName(QStringLiteral("Option1"));
  option2_->setChecked(true);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(option2_);
  inner->addWidget(option1_);
  QPushButton* next = Button(this, "Command2", "次へ(&N)");
  QPushButton* cancel = Button(this, "Command3", "キャンセル(&C)");
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, &NewBookDialog::Next);
  connect(cancel, &QPushButton::clicked, this, &NewBookDialog::Cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  setFixedSize(sizeHint());
  main_.State().run.session.filePath.clear();
}

// With the earlier-file option checked, cancelling the file dialog closes this dialog without
// going on to the details. Otherwise the chosen file is opened, and whatever the outcome, the
// journal and the session path are emptied before the wizard moves on.
void NewBookDialog::Next() {
  AppState& state = main_.State();
  if (option1_->isChecked()) {
    const std::optional<QString> chosen = main_.Prompts().OpenFileName(QString());
    if (!chosen) {
      close();
      return;
    }
    // Balances are carried forward only when OpenBook reports success; a refused or failed open
    // leaves the book that was there.
    if (main_.OpenBook(chosen->toStdString())) CarryForwardBalances(state.book);
    // The earlier year's entries are not taken over, nor its file name.
    main_.Journal().ResetAround([&] { state.book.journal.clear(); });
    state.run.session.filePath.clear();
  }
  // onNext shows the company details dialog before this dialog closes, so the wizard never drops
  // to having no window of its own.
  main_.SetStatusText({});
  if (onNext) onNext();
  close();
}

// Leaves an empty book and stops the wizard, since onNext is not called. The journal is cleared
// inside the model's reset, the account selectors and the basic info are emptied and shown again,
// and the inquiry result is cleared.
void NewBookDialog::Cancel() {
  AppState& state = main_.State();
  main_.SetStatusText({});
  main_.Journal().ResetAround([&] { state.book.journal.clear(); });
  main_.RefillAccountSelectors({});
  state.book.info = BasicInfo{};
  main_.ShowBasicInfo();
  main_.ClearInquiryResult();
  close();
}

// As a child of the main window, the wizard is deleted with it, which keeps the `this` captured by
// the hooks valid for as long as the window can call them.
BookWizard::BookWizard(MainWindow& main) : QObject(&main), main_(main) {}

// Until this runs, the window's hooks for new book, 基礎情報設定 and 勘定科目設定 stay unset.
void BookWizard::Install() {
  main_.hooks.newBook = [this](MainWindow&) { ShowNewBookDialog(); };
  main_.hooks.companyDetails = [this](MainWindow&) { ShowCompanyDetailsToChange(); };
  main_.hooks.chartOfAccounts = [this](MainWindow&) { ShowEditorFromMenu(); };
}

// An open new-book dialog is closed, and so deleted, before a new one is built. Coming back from
// the details therefore always gives the default option and clears the session path again.
void BookWizard::ShowNewBookDialog() {
  if (newBookDialog_) newBookDialog_->close();
  newBookDialog_ = new NewBookDialog(main_, &main_);
  newBookDialog_->setAttribute(Qt::WA_DeleteOnClose);
  newBookDialog_->onNext = [this] { ShowCompanyDetailsForWizard(); };
  newBookDialog_->show();
}

// A new dialog is built only when the pointer went null; a hidden or visible one is reused, and
// raise brings it in front of the main window.
void BookWizard::ShowCompanyDetailsForWizard() {
  if (!detailsDialog_) {
    detailsDialog_ = new CompanyDetailsDialog(main_, DetailsMode::Wizard, &main_);
    detailsDialog_->setAttribute(Qt::WA_DeleteOnClose);
    detailsDialog_->onNext = [this] { ShowEditorForWizard(); };
    detailsDialog_->onBack = [this] { ShowNewBookDialog(); };
  }
  detailsDialog_->show();
  detailsDialog_->raise();
}

// The wizard's editor gets only onBack; where it goes on from is left to the editor itself.
void BookWizard::ShowEditorForWizard() {
  if (!wizardEditor_) {
    wizardEditor_ = new ChartOfAccountsEditor(main_, EditorMode::Wizard, &main_);
    wizardEditor_->setAttribute(Qt::WA_DeleteOnClose);
    wizardEditor_->onBack = [this] { ShowCompanyDetailsForWizard(); };
  }
  wizardEditor_->show();
  wizardEditor_->raise();
}

// Modal, in change mode and without callbacks, so 戻る and 次へ are hidden and exec returns once 変更 or
// キャンセル closes it.
void BookWizard::ShowCompanyDetailsToChange() {
  CompanyDetailsDialog dialog(main_, DetailsMode::Change, &main_);
  dialog.exec();
}

void BookWizard::ShowEditorFromMenu() {
  ChartOfAccountsEditor dialog(main_, EditorMode::Menu, &main_);
  dialog.exec();
}

}  // namespace tallimo
