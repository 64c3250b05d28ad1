// The new-book wizard: the new-book dialog, the company details and the chart of accounts in
// turn, and the menu items that show the latter two on their own.
#pragma once
#include <QObject>
#include <QPointer>

#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/dialogs/company_details_dialog.h"
#include "ui/dialogs/new_book_dialog.h"

namespace tallimo {

class MainWindow;

// Wires New, 基礎情報設定 and 勘定科目設定 of the main window to these dialogs and keeps the
// wizard's windows: hidden ones keep what was typed until the wizard shows them again.
class BookWizard : public QObject {
  Q_OBJECT
 public:
  explicit BookWizard(MainWindow& main);
  void Install();

  void ShowNewBookDialog();
  void ShowCompanyDetailsForWizard();
  void ShowEditorForWizard();
  void ShowCompanyDetailsToChange();
  void ShowEditorFromMenu();

  NewBookDialog* NewBookStep() const { return newBookDialog_; }
  CompanyDetailsDialog* WizardDetails() const { return detailsDialog_; }
  ChartOfAccountsEditor* WizardEditor() const { return wizardEditor_; }

 private:
  MainWindow& main_;
  QPointer<NewBookDialog> newBookDialog_;
  QPointer<CompanyDetailsDialog> detailsDialog_;
  QPointer<ChartOfAccountsEditor> wizardEditor_;
};

}  // namespace tallimo
