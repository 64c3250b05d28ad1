// The print settings dialog "印刷設定": the printer among the installed devices and the table
// layout of the program's own printing (line widths, margins, font), stored in "POption".
#pragma once
#include <array>

#include <QDialog>

#include "core/session.h"
#include "print/print_devices.h"
#include "ui/platform/prompter.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tallimo {

// A text the settings take as a number: half-width digits with an optional sign and decimal
// point, blanks around allowed.
bool IsHalfWidthNumber(const QString& text);

class PrintSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // fontChooser: what the font chooser opens on; a choice made here is kept there.
  PrintSettingsDialog(RunState& run, PrintDevices& devices, Prompter& prompter, FontChoice& fontChooser,
                      QWidget* owner);

  void ChooseFont();       // 選択
  void RestoreDefaults();  // 初期値に戻す
  void Confirm();          // 設定(&O): check, apply, store, close

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* FontPointsBox() const;

  RunState& run_;
  PrintDevices& devices_;
  Prompter& prompter_;
  FontChoice& fontChooser_;
  QComboBox* printerList_ = nullptr;         // Combo1
  std::array<QLineEdit*, 7> numberBoxes_{};  // Text(0) .. Text(6): line widths, margins, font size
  QLabel* fontNameLabel_ = nullptr;          // Label19
};

}  // namespace tallimo
