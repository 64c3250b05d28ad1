// The correction dialog "仕訳訂正": changes or deletes one journal entry, by its position,
// through the same validation and placement as a new entry.
#pragma once
#include <cstddef>

#include <QDialog>

#include "ui/app/app_state.h"
#include "ui/widgets/entry_panel.h"
#include "ui/platform/prompter.h"

class QPushButton;

namespace tallimo {

class BookHistory;

class CorrectionDialog : public QDialog {
  Q_OBJECT
 public:
  // position: the 1-based journal position of the entry to correct; it stays valid
  // because the dialog is modal.
  // Changes and deletions go through history, so they can be undone.
  CorrectionDialog(AppState& state, BookHistory& history, Prompter& prompter, std::size_t position, QWidget* owner);

  void Change();
  void Delete();

 private:
  AppState& state_;
  BookHistory& history_;
  Prompter& prompter_;
  std::size_t position_;
  EntryPanel entry_;
};

}  // namespace tallimo
