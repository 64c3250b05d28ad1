// The account change dialog "勘定科目変更": edits one row of the chart-of-accounts editor's
// list with the same fields and rules as adding one.
#pragma once
#include <cstddef>

#include <QDialog>

#include "ui/widgets/account_fields.h"

namespace tallimo {

class ChartOfAccountsEditor;

class AccountChangeDialog : public QDialog {
  Q_OBJECT
 public:
  AccountChangeDialog(ChartOfAccountsEditor& editor, std::size_t row, QWidget* owner);
  void Change();
  const AccountFields& Fields() const { return fields_; }

 private:
  ChartOfAccountsEditor& editor_;
  std::size_t row_;
  AccountFields fields_;
};

}  // namespace tallimo
