// The options dialog "動作設定": ten check boxes for the ten option flags, written to the
// settings file when confirmed and in force at once.
#pragma once
#include <array>

#include <QDialog>

#include "core/session.h"

class QCheckBox;

namespace tallimo {

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(RunState& run, QWidget* owner);

  // "設定": flags from the boxes, all ten written, dialog closed.
  void Confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  RunState& run_;
  std::array<QCheckBox*, 10> check_{};  // Check(0) .. Check(9), one per option flag
};

}  // namespace tallimo
