// The six entry inputs shared by the main window's "仕訳入力" frame and the correction dialog:
// same names, limits, fonts, amount reformatting, date spinner and code-page guards.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "core/journal_entry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tallimo {

class UpDown;

struct EntryPanel {
  QLineEdit* date = nullptr;           // Text1
  UpDown* dateSpinner = nullptr;       // UpDown1
  QComboBox* debitAccount = nullptr;   // Combo1
  QLineEdit* debitAmount = nullptr;    // Text2
  QComboBox* creditAccount = nullptr;  // Combo2
  QLineEdit* creditAmount = nullptr;   // Text3
  QLineEdit* description = nullptr;    // Text4

  // The six texts in the order validation takes them.
  EntryTexts Texts() const;
};

// Builds Label1..Label7 and the inputs inside frame.
EntryPanel BuildEntryPanel(QWidget* frame);

// An account selector: editable, never adding what was typed to its list.
QComboBox* MakeAccountSelector(QWidget* parent, const QString& name);

// The entry checks' messages as one box shows them: one per line.
QString CheckMessagesText(const std::vector<std::string>& messages);

// Each click of the spinner steps the box's date: the up arrow by upDays, the down arrow back.
void StepDateOnClicks(UpDown* spinner, QLineEdit* box, int upDays);

// A label at a twips position with the given caption.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                  int height = 255);

}  // namespace tallimo
