/*
 * Builds fixture books and drives a MainWindow in tests by finding its widgets by object name.
 * WindowDriver owns the AppState, the ScriptedPrompter and the window, and pins the state's date
 * to TestToday before the window exists. The free helpers work on any window: FillEntry feeds six
 * named boxes through TypeInto, which sends real key events so the boxes react as to typing.
 * WhenModalOpens must be called before the code that opens a dialog, because exec() blocks the
 * caller until the dialog closes.
 */
#include "ui/tests/window_driver.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "book/book_file.h"
#include "core/journal_entry.h"

namespace tallimo::testing {

Date TestToday() { return *Date::FromYmd(2004, 1, 10); }

Book SmallBook() {
  Book book;
  // The fiscal year 2003/04/01 to 2004/03/31, around TestToday and the entries below.
  book.info = BasicInfo{"株式会社テスト", "3月期末", "2003年度"};
  auto account = [](const char* name, const char* class1, const char* class2, const char* code, Money opening) {
    // Whole amounts are scaled to the stored unit, so 500'000 is stored as 500'000 * kMoneyScale.
    return AccountRecord{name, class1, class2, "", code, opening * kMoneyScale, 0};
  };
  // Opening balances agree: assets 500,000 + 1,000,000 = 1,500,000, and liabilities plus capital
  // 100,000 + 1,400,000 = 1,500,000.
  book.accounts = {
      account("現金", "資産", "流動資産", "101", 500'000),   account("普通預金", "資産", "流動資産", "102", 1'000'000),
      account("買掛金", "負債", "流動負債", "301", 100'000), account("資本金", "資本", "資本金", "401", 1'400'000),
      account("売上高", "収益", "売上高", "501", 0),         account("仕入高", "費用", "売上原価", "601", 0),
  };
  RenumberAccounts(book.accounts);
  return book;
}

Book BookWithEntries() {
  Book book = SmallBook();
  const EntryTexts entries[] = {
      {"2004/01/05", "現金", "10,000", "売上高", "10,000", "売上"},
      {"2004/01/06", "仕入高", "3,000", "現金", "3,000", "仕入"},
      {"2004/01/07", "買掛金", "30,000", "現金", "30,000", "支払"},
      {"2004/01/08", "普通預金", "5,000", "現金", "5,000", "預入"},
  };
  for (const EntryTexts& texts : entries) {
    // Texts are given as typed, with comma amounts, and are validated against book.accounts, so
    // every account name must be one of SmallBook's six.
    InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, texts));
  }
  return book;
}

std::string WriteBook(const QTemporaryDir& dir, const QString& name, const Book& book) {
  const std::string path = dir.filePath(name).toStdString();
  const SaveOutcome outcome = WriteBookFile(book, path);
  // Any outcome other than Saved yields an empty string, so callers can test the path with
  // empty().
  if (outcome.result != SaveResult::Saved) return {};
  return path;
}

WindowDriver::WindowDriver(const std::string& iniFile, const std::string& commandLine) {
  // Set before MainWindow is built from state, so start-up and everything after it see TestToday
  // instead of the clock.
  state.today = [] { return TestToday(); };
  form = std::make_unique<MainWindow>(state, prompter);
  form->RunStartup({iniFile, commandLine});
}

WindowDriver::~WindowDriver() = default;

void WindowDriver::ShowAndActivate() {
  form->show();
  // The wait's result is ignored, so a test carries on even if activation times out.
  form->activateWindow();
  (void)QTest::qWaitForWindowActive(form.get());
}

void WindowDriver::Click(const QString& buttonName) {
  auto* button = Get<QPushButton>(buttonName);
  // A name with no matching button does nothing.
  if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
}

void WindowDriver::Trigger(const QString& actionName) {
  // A name with no matching action does nothing.
  if (auto* action = form->findChild<QAction*>(actionName)) action->trigger();
}

int WindowDriver::Rows() const { return Get<QTableView>(QStringLiteral("ListView1"))->model()->rowCount(); }

QString WindowDriver::Cell(int row, int column) const {
  const QAbstractItemModel* model = Get<QTableView>(QStringLiteral("ListView1"))->model();
  // The column is shifted to the model's 0-based index, so Cell(0, 1) reads index(0, 0).
  return model->data(model->index(row, column - 1)).toString();
}

void WindowDriver::SelectRow(int row) {
  auto* view = Get<QTableView>(QStringLiteral("ListView1"));
  // ClearAndSelect with Rows drops any earlier selection and selects every column of the row.
  view->selectionModel()->select(view->model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TypeInto(QWidget* box, const QString& text) {
  QWidget* target = box;
  // An editable combo takes text through its line edit; a non-editable one has none, so the cast
  // below yields null and nothing is typed.
  if (auto* combo = qobject_cast<QComboBox*>(box)) target = combo->lineEdit();
  auto* edit = qobject_cast<QLineEdit*>(target);
  if (edit == nullptr) return;
  edit->setFocus(Qt::OtherFocusReason);
  // Selecting everything first makes the typed text replace the old content instead of being added
  // to it.
  edit->selectAll();
  if (text.isEmpty()) {
    // Delete removes the selected text, leaving the box empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    return;
  }
  // keyClicks refuses text outside Latin-1; one key event carrying the text does not.
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

void MoveFocusTo(QWidget* widget) {
  QWidget* target = widget;
  // Only an editable combo passes the focus to its line edit; any other widget is focused itself.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr) {
    target = combo->lineEdit();
  }
  target->setFocus(Qt::TabFocusReason);
  // Processing events lets the focus-out and focus-in handlers run before the caller checks their
  // effects.
  QApplication::processEvents();
}

void FillEntry(QWidget* window, const QString& date, const QString& debit, const QString& debitAmount,
               const QString& credit, const QString& creditAmount, const QString& description) {
  // A missing child gives null, and TypeInto then returns without typing.
  auto find = [window](const char* name) { return window->findChild<QWidget*>(QString::fromUtf8(name)); };
  TypeInto(find("Text1"), date);
  TypeInto(find("Combo1"), debit);
  TypeInto(find("Text2"), debitAmount);
  TypeInto(find("Combo2"), credit);
  TypeInto(find("Text3"), creditAmount);
  TypeInto(find("Text4"), description);
}

void WhenModalOpens(std::function<void(QWidget*)> action) {
  // The timer has no parent and is freed by deleteLater once it has found a dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    // Keeps polling every 10 ms, with no time limit, until a visible modal widget is active.
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before action runs, so the action runs once even if it opens another modal loop.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

}  // namespace tallimo::testing
