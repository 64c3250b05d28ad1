// The six entry inputs shared by the main window's "仕訳入力" frame and the correction dialog:
// same names, limits, fonts, amount reformatting, date spinner and code-page guards.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/fiscal_year.h"
#include "core/journal_entry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tallimo {

class AccountCompletion;
class UpDown;

struct EntryPanel {
  QLineEdit* date = nullptr;           // Text1
  UpDown* dateSpinner = nullptr;       // UpDown1
  QComboBox* debitAccount = nullptr;   // Combo1
  QLineEdit* debitAmount = nullptr;    // Text2
  QComboBox* creditAccount = nullptr;  // Combo2
  QLineEdit* creditAmount = nullptr;   // Text3
  QLineEdit* description = nullptr;    // Text4
  AccountCompletion* debitCompletion = nullptr;
  AccountCompletion* creditCompletion = nullptr;
  QLabel* dateNote = nullptr;  // DateNote: the date lies outside the fiscal year

  // The six texts in the order validation takes them.
  EntryTexts Texts() const;
  // Writes what the boxes mean in the form the book keeps, as leaving them would: a short date
  // ("3/15", "0315") as the full date in the fiscal year, and amounts as "#,##0", so 1000 and
  // 1,000 are one amount.
  void Settle(const std::optional<FiscalYear>& year, Date today) const;
};

// Where the panel's date checks look: the book's fiscal year, read when asked, and today.
struct EntryDates {
  std::function<std::optional<FiscalYear>()> fiscalYear;
  std::function<Date()> today;
};

// The panel's helps for quick entry: the date box's text is selected whenever the keyboard
// enters it; a short date becomes the full one when it is left; a note under it says when the
// date lies outside the fiscal year; an empty 貸方金額 takes 借方金額 when entered.
void InstallEntryHelps(const EntryPanel& panel, EntryDates dates);

// The date the box's text names: a short date in the fiscal year, or any date the parser reads.
std::optional<Date> ReadEntryDate(const QString& text, const std::optional<FiscalYear>& year, Date today);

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
