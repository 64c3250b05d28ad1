// The chart-of-accounts editor "勘定科目追加": adds, changes and deletes accounts on its own
// copy of the chart and writes it back, with renames carried into the journal, on commit; each
// account shows the 税区分 its lines take unless they name their own, which the user may change.
#pragma once
#include <functional>
#include <map>
#include <optional>

#include <QDialog>

#include "core/chart_of_accounts.h"
#include "core/tax_class.h"
#include "ui/widgets/account_fields.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace tallimo {

class MainWindow;
class AccountRowsModel;

enum class EditorMode { Menu, Wizard };

class ChartOfAccountsEditor : public QDialog {
  Q_OBJECT
 public:
  ChartOfAccountsEditor(MainWindow& main, EditorMode mode, QWidget* owner);

  void Add();
  void ChangeSelected();
  void DeleteSelected();
  // The agreement question, then the rebuild; false when the user declined.
  bool Commit();
  void Back();

  AccountRowsModel& Model() { return *model_; }
  RenameLog& Log() { return log_; }
  MainWindow& Main() { return main_; }
  std::optional<std::size_t> SelectedRow() const;
  const AccountFields& Fields() const { return fields_; }
  // The 税区分 of a row as the editor holds it: the user's choice, else its class and name's default.
  TaxClass TaxClassOf(const AccountRow& row) const;
  // The selected account takes the class (the 税区分 box's choice).
  void SetSelectedTaxClass(TaxClass taxClass);
  // The accounts' own 税区分 as a commit would store them: by code, where they differ from the default.
  std::map<std::string, TaxClass> AccountTaxToStore() const;

  // 戻る in the wizard: the wizard shows the company details again.
  std::function<void()> onBack;

 private:
  void Load();
  void ShowSelectedTaxClass();
  void Refuse(const char* text);

  MainWindow& main_;
  AccountRowsModel* model_;
  QTableView* list_;
  QComboBox* taxClass_;  // TaxClassCombo: the selected account's 税区分
  // The user's 税区分 by the rows' numbers, which stay with a row through renames and recodes.
  std::map<std::int16_t, TaxClass> taxClasses_;
  AccountFields fields_;
  RenameLog log_;
};

}  // namespace tallimo
