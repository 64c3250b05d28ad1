// Starting a book: the new-book dialog "新規作成", the company details dialog "基礎情報入力"
// (also on its own from 基礎情報設定), and the wizard that leads on to the chart of accounts.
#pragma once
#include <functional>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "ui/form2.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tallimo {

class Form1;

namespace msg {
inline constexpr const char* kCompanyTextUnsupported =
    "この文字は使用できません。絵文字など、Shift_JISで表せない文字は入力できません。";
}

enum class DetailsMode { Change, Wizard };

// The company details dialog.
class Form3 : public QDialog {
  Q_OBJECT
 public:
  Form3(Form1& main, DetailsMode mode, QWidget* owner);
  void Change();  // 変更: copy the texts to the book, set the modified flag, close
  void Next();    // 次へ: the chart of accounts, then as 変更
  void Back();    // 戻る: the new-book dialog again; this one only hides

  std::function<void()> onNext;
  std::function<void()> onBack;

 private:
  Form1& main_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLineEdit* text3_;
};

// The new-book dialog.
class Form4 : public QDialog {
  Q_OBJECT
 public:
  Form4(Form1& main, QWidget* owner);
  void Next();
  void Cancel();

  std::function<void()> onNext;  // shows the company details in wizard mode

 private:
  Form1& main_;
  QRadioButton* option1_;
  QRadioButton* option2_;
};

// Wires New, 基礎情報設定 and 勘定科目設定 of the main window to these dialogs and keeps the
// wizard's windows: hidden ones keep what was typed until the wizard shows them again.
class BookWizard : public QObject {
  Q_OBJECT
 public:
  explicit BookWizard(Form1& main);
  void Install();

  void ShowNewBookDialog();
  void ShowCompanyDetailsForWizard();
  void ShowEditorForWizard();
  void ShowCompanyDetailsToChange();
  void ShowEditorFromMenu();

  Form4* NewBookDialog() const { return form4_; }
  Form3* WizardDetails() const { return form3_; }
  Form2* WizardEditor() const { return form2_; }

 private:
  Form1& main_;
  QPointer<Form4> form4_;
  QPointer<Form3> form3_;
  QPointer<Form2> form2_;
};

}  // namespace tallimo
