// The four controls the classification rules act on (所属1-3 and the opening balance box),
// wired to the engine's cascading lists: entering a list refills it, leaving one fills the next.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QObject>

#include "core/classification.h"

class QComboBox;
class QLineEdit;

namespace tallimo {

class ClassCombos : public QObject {
 public:
  ClassCombos(QComboBox* class1, QComboBox* class2, QComboBox* class3, QLineEdit* openingBalance, QObject* parent);

  // Runs the refill of one level, as the focus events do.
  void Refill(ClassLevel level);
  // Puts given texts in as the only entries of each list (the change dialog's start).
  void ShowOnly(const std::string& class1, const std::string& class2, const std::string& class3);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ClassChoice Read() const;
  void Write(const ClassChoice& choice);

  QComboBox* class1_;
  QComboBox* class2_;
  QComboBox* class3_;
  QLineEdit* openingBalance_;

  // 所属1 and the opening balance as they were when the focus entered 所属1: passing through
  // without choosing another class keeps that balance.
  struct OnEntry {
    std::string class1;
    std::string openingText;
    bool openingEnabled = true;
  };
  std::optional<OnEntry> onEntry_;
};

}  // namespace tallimo
