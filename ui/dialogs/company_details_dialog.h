// The company details dialog "基礎情報入力": company name, fiscal period and fiscal year, on its
// own from 基礎情報設定 or as the second step of the new-book wizard; with the book's consumption-tax
// settings (課税方式, 経理方式 and the 事業区分 of the simplified method).
#pragma once
#include <functional>

#include <QDialog>

#include "core/tax_class.h"

class QComboBox;
class QLineEdit;

namespace tallimo {

class MainWindow;

enum class DetailsMode { Change, Wizard };

class CompanyDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  CompanyDetailsDialog(MainWindow& main, DetailsMode mode, QWidget* owner);
  void Change();  // 変更: copy the texts to the book, set the modified flag, close
  void Next();    // 次へ: the chart of accounts, then as 変更
  void Back();    // 戻る: the new-book dialog again; this one only hides

  // The tax settings as the dialog shows them.
  TaxSettings Settings() const;

  std::function<void()> onNext;
  std::function<void()> onBack;

 private:
  MainWindow& main_;
  QLineEdit* companyName_;   // Text1
  QLineEdit* fiscalPeriod_;  // Text2
  QLineEdit* fiscalYear_;    // Text3
  QComboBox* taxMethod_;     // TaxMethodCombo
  QComboBox* taxAccounting_; // TaxAccountingCombo: 税込経理, 税抜経理
  QComboBox* category_;      // BusinessCategoryCombo: 第1種 … 第6種, for 簡易 only
};

}  // namespace tallimo
