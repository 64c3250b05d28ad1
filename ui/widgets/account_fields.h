// The frame "勘定科目追加・変更" that the chart-of-accounts editor and the account change
// dialog share: code, name, the three class lists and the opening balance, with their rules.
#pragma once
#include <functional>

#include <QString>

#include "core/chart_of_accounts.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace tallimo {

class ClassCombos;

struct AccountFields {
  QGroupBox* frame = nullptr;
  QLineEdit* code = nullptr;            // Text3
  QLineEdit* name = nullptr;            // Text4
  QComboBox* class1 = nullptr;          // Combo1: 所属1
  QComboBox* class2 = nullptr;          // Combo2: 所属2
  QComboBox* class3 = nullptr;          // Combo3: 所属3
  QLineEdit* openingBalance = nullptr;  // Text1
  ClassCombos* classes = nullptr;

  AccountInput Input() const;
};

// A typed character the book file cannot hold is taken back with a note beside its box.
AccountFields BuildAccountFields(QWidget* parent);

}  // namespace tallimo
