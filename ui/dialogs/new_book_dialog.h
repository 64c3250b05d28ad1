// The new-book dialog "新規作成": start from an empty chart, or take the accounts and closing
// balances of an earlier year's book; the first step of the new-book wizard.
#pragma once
#include <functional>

#include <QDialog>

class QRadioButton;

namespace tallimo {

class MainWindow;

class NewBookDialog : public QDialog {
  Q_OBJECT
 public:
  NewBookDialog(MainWindow& main, QWidget* owner);
  void Next();
  void Cancel();

  std::function<void()> onNext;  // shows the company details in wizard mode

 private:
  MainWindow& main_;
  QRadioButton* fromEarlierBookOption_;  // Option1
  QRadioButton* emptyBookOption_;        // Option2
};

}  // namespace tallimo
