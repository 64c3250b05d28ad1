/*
 * Connects the main window's new-book, company-details and chart-of-accounts hooks to their
 * dialogs. The wizard's three steps are modeless windows that are deleted when closed and are
 * tracked by QPointer, which becomes null on deletion. Details and editor are therefore created
 * again only after they close, and a hidden one keeps what was typed. The two menu dialogs are
 * modal and live on the stack for the length of exec.
 */
#include "ui/controllers/book_wizard.h"

#include "ui/app/main_window.h"

namespace tallimo {

BookWizard::BookWizard(MainWindow& main) : QObject(&main), main_(main) {}

void BookWizard::Install() {
  main_.hooks.newBook = [this](MainWindow&) { ShowNewBookDialog(); };
  main_.hooks.companyDetails = [this](MainWindow&) { ShowCompanyDetailsToChange(); };
  main_.hooks.chartOfAccounts = [this](MainWindow&) { ShowEditorFromMenu(); };
}

void BookWizard::ShowNewBookDialog() {
  // Unlike the other two steps, the new-book step is built anew each time, also on Back from the
  // details; the old window is closed and, through WA_DeleteOnClose, deleted.
  if (newBookDialog_) newBookDialog_->close();
  newBookDialog_ = new NewBookDialog(main_, &main_);
  newBookDialog_->setAttribute(Qt::WA_DeleteOnClose);
  newBookDialog_->onNext = [this] { ShowCompanyDetailsForWizard(); };
  newBookDialog_->show();
}

void BookWizard::ShowCompanyDetailsForWizard() {
  // Reused while it still exists, so Back and Next return to the same window with its input; raise
  // brings it in front of the main window.
  if (!detailsDialog_) {
    detailsDialog_ = new CompanyDetailsDialog(main_, DetailsMode::Wizard, &main_);
    detailsDialog_->setAttribute(Qt::WA_DeleteOnClose);
    detailsDialog_->onNext = [this] { ShowEditorForWizard(); };
    detailsDialog_->onBack = [this] { ShowNewBookDialog(); };
  }
  detailsDialog_->show();
  detailsDialog_->raise();
}

void BookWizard::ShowEditorForWizard() {
  if (!wizardEditor_) {
    wizardEditor_ = new ChartOfAccountsEditor(main_, EditorMode::Wizard, &main_);
    wizardEditor_->setAttribute(Qt::WA_DeleteOnClose);
    wizardEditor_->onBack = [this] { ShowCompanyDetailsForWizard(); };
  }
  wizardEditor_->show();
  wizardEditor_->raise();
}

void BookWizard::ShowCompanyDetailsToChange() {
  // DetailsMode::Change and the stack object keep this dialog apart from the wizard's own details
  // window.
  CompanyDetailsDialog dialog(main_, DetailsMode::Change, &main_);
  dialog.exec();
}

void BookWizard::ShowEditorFromMenu() {
  ChartOfAccountsEditor dialog(main_, EditorMode::Menu, &main_);
  dialog.exec();
}

}  // namespace tallimo
