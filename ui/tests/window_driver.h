// Drives the real windows the way a user does, by object name: typing, clicking, answering
// dialogs. Each test owns a driver with its own book, settings file and temporary folder.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "ui/app/app_state.h"
#include "ui/app/main_window.h"
#include "ui/tests/scripted_prompter.h"

namespace tallimo::testing {

// 2004/01/10, the day the windows think it is.
Date TestToday();

// A book with a company name, the fiscal year 2003年度 closing in March, six accounts over the
// classes and no entries:
// 現金 101, 普通預金 102, 買掛金 301, 資本金 401, 売上高 501, 仕入高 601.
Book SmallBook();

// SmallBook with four entries, added as the entry window adds them:
// 2004/01/05 現金 10,000 / 売上高 "売上"; 2004/01/06 仕入高 3,000 / 現金 "仕入";
// 2004/01/07 買掛金 30,000 / 現金 "支払"; 2004/01/08 普通預金 5,000 / 現金 "預入".
Book BookWithEntries();

// Writes the book into the folder under name and returns its path.
std::string WriteBook(const QTemporaryDir& dir, const QString& name, const Book& book);

class WindowDriver {
 public:
  // Builds the main window and runs its start-up with the given settings file and command line.
  explicit WindowDriver(const std::string& iniFile, const std::string& commandLine = {});
  ~WindowDriver();

  // Shows the window and waits until it has the focus, so focus changes send their events.
  void ShowAndActivate();

  template <class T>
  T* Get(const QString& name) const {
    return form->findChild<T*>(name);
  }
  QLineEdit* Box(const QString& name) const { return Get<QLineEdit>(name); }
  QComboBox* Combo(const QString& name) const { return Get<QComboBox>(name); }

  void Click(const QString& buttonName);
  void Trigger(const QString& actionName);

  int Rows() const;
  QString Cell(int row, int column) const;  // 0-based row, 1-based column as in the journal
  void SelectRow(int row);

  AppState state;
  ScriptedPrompter prompter;
  std::unique_ptr<MainWindow> form;
};

// Replaces a box's text the way typing does (so the box sees an edit), any script included.
void TypeInto(QWidget* box, const QString& text);
// Moves the focus from wherever it is to another widget, as Tab does.
void MoveFocusTo(QWidget* widget);
// Types the six texts of an entry into the panel of a window (main window or CorrectionDialog).
void FillEntry(QWidget* window, const QString& date, const QString& debit, const QString& debitAmount,
               const QString& credit, const QString& creditAmount, const QString& description);

// Runs action once on the next modal dialog that opens; assert only after exec() returns.
void WhenModalOpens(std::function<void(QWidget*)> action);

}  // namespace tallimo::testing
