/*
 * Lets the user begin a new book either empty or from an earlier book's file, then hands over to
 * the next wizard step through onNext. Both choices act on the book the main window holds: Next
 * may open an earlier file, carry its balances forward and empty its journal, while Cancel empties
 * the journal and resets the basic details. Both buttons clear the saved book path before closing,
 * except when the file choice is abandoned.
 */
#include "ui/dialogs/new_book_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "reports/carry_forward.h"
#include "ui/platform/dialog_parts.h"
#include "ui/models/journal_model.h"
#include "ui/controllers/journal_commands.h"
#include "ui/app/main_window.h"
#include "ui/platform/window_state.h"

namespace tallimo {
using dialog::Button;
using dialog::kToolWindow;
using dialog::Q;

NewBookDialog::NewBookDialog(MainWindow& main, QWidget* owner) : QDialog(owner, kToolWindow), main_(main) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("新規作成"));
  auto* frame = new QGroupBox(QStringLiteral("作成方法選択"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  emptyBookOption_ = new QRadioButton(QStringLiteral("新規作成(&N)"), frame);
  emptyBookOption_->setObjectName(QStringLiteral("Option2"));
  fromEarlierBookOption_ = new QRadioButton(QStringLiteral("以前のファイルから情報を取得(&O)"), frame);
  fromEarlierBookOption_->setObjectName(QStringLiteral("Option1"));
  emptyBookOption_->setChecked(true);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(emptyBookOption_);
  inner->addWidget(fromEarlierBookOption_);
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
  main_.State().document.SetPath({});
}

void NewBookDialog::Next() {
  AppState& state = main_.State();
  if (fromEarlierBookOption_->isChecked()) {
    const std::optional<QString> chosen = main_.Prompts().OpenFileName(QString());
    // An abandoned file choice closes the dialog at once, without running onNext and without
    // clearing the saved book path.
    if (!chosen) {
      close();
      return;
    }
    const bool opened = main_.Files().OpenBook(chosen->toStdString());
    std::optional<std::string> error;
    // The earlier year's entries are not taken over, nor its file name (nor its lock).
    main_.History().ChangeForGood([&](Book& book) {
      // Balances are carried forward only when the file opened, yet the journal is emptied either
      // way; only a carry-forward error is reported to the user.
      if (opened) error = CarryForwardBalances(book);
      ClearJournal(book);
    });
    if (error) main_.Prompts().Message(Q(*error), MessageIcon::Error);
    state.document.SetPath({});
    state.document.File().Forget();
    main_.Files().ShowTitle();
  }
  // Reached by both choices; onNext runs before close, so the next step is shown while this dialog
  // still exists.
  main_.SavedState().SetBookPath({});
  if (onNext) onNext();
  close();
}

void NewBookDialog::Cancel() {
  main_.SavedState().SetBookPath({});
  // Cancel leaves a blank book with no entries and default BasicInfo, then refreshes the account
  // selectors, the basic details and the inquiry result to match it.
  main_.History().ChangeForGood([](Book& book) {
    ClearJournal(book);
    book.info = BasicInfo{};
  });
  main_.RefillAccountSelectors({});
  main_.ShowBasicInfo();
  main_.ClearInquiryResult();
  close();
}

}  // namespace tallimo
