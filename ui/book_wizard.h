// Starting a book: the new-book dialog "新規作成", the company details dialog "基礎情報入力"
// (also on its own from 基礎情報設定), and the wizard that leads on to the chart of accounts.
#pragma once
#include <functional>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "ui/chart_of_accounts_editor.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tallimo {

class MainWindow;

namespace msg {
inline constexpr const char* kCompanyTextUnsupported =
    "この文字は使用できません。絵文字など、Shift_JISで表せない文字は入力できません。";
}

enum class DetailsMode { Change, Wizard };

// The company details dialog.
class CompanyDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  CompanyDetailsDialog(MainWindow& main, DetailsMode mode, QWidget* owner);
  void Change();  // 変更: copy the texts to the book, set the modified flag, close
  void Next();    // 次へ: the chart of accounts, then as 変更
  void Back();    // 戻る: the new-book dialog again; this one only hides

  std::function<void()> onNext;
  std::function<void()> onBack;

 private:
  MainWindow& main_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLineEdit* text3_;
};

// The new-book dialog.
class NewBookDialog : public QDialog {
  Q_OBJECT
 public:
  NewBookDialog(MainWindow& main, QWidget* owner);
  void Next();
  void Cancel();

  std::function<void()> onNext;  // shows the company details in wizard mode

 private:
  MainWindow& main_;
  QRadioButton* option1_;
  QRadioButton* option2_;
};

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
