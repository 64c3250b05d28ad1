// The chart-of-accounts editor "勘定科目追加": adds, changes and deletes accounts on its own
// copy of the chart and writes it back, with renames carried into the journal, on commit.
#pragma once
#include <functional>
#include <optional>

#include <QDialog>

#include "core/chart_of_accounts.h"
#include "ui/widgets/account_fields.h"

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

  // 戻る in the wizard: the wizard shows the company details again.
  std::function<void()> onBack;

 private:
  void Load();
  void Refuse(const char* text);

  MainWindow& main_;
  AccountRowsModel* model_;
  QTableView* list_;
  AccountFields fields_;
  RenameLog log_;
};

}  // namespace tallimo
