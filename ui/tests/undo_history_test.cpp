// Undo and redo in the main window: adding, correcting and deleting entries and committing the
// chart, each backwards and forwards through 編集, with the modified flag and the selected row.
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ui/models/account_rows_model.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/tests/window_test.h"
#include "ui/platform/ui_messages.h"

namespace tallimo::testing {
namespace {

// Turns a UTF-8 literal into a QString for comparison with the window's texts.
QString U(const char* text) { return QString::fromUtf8(text); }

// The journal as the list shows it: date, debit, amount and description of each row.
QStringList Journal(const WindowDriver& d) {
  // Joins the date, debit, amount and description cells of each row, so comparing two lists
  // catches any change of content or order.
  QStringList rows;
  for (int r = 0; r < d.Rows(); ++r)
    rows << d.Cell(r, 1) + " " + d.Cell(r, 2) + " " + d.Cell(r, 3) + " " + d.Cell(r, 6);
  return rows;
}

// The selected row's description, or "" when nothing is selected.
QString Selected(const WindowDriver& d) {
  const QModelIndexList rows = d.Get<QTableView>(QStringLiteral("ListView1"))->selectionModel()->selectedRows();
  // Only fully selected rows count; the first one's description is returned, or an empty string
  // when none, which the cases' "" expects.
  return rows.isEmpty() ? QString() : d.Cell(rows.front().row(), 6);
}

class UndoTest : public WindowOnBookTest {
 protected:
  // Each test starts on the book with four entries; the row counts below rely on that.
  void SetUp() override { StartOn(BookWithEntries()); }

 public:
  // The table of changes below drives the window through these.
  using WindowOnBookTest::driver;

  // Enters a balanced 1,000 cash sale on the given date and clicks Command5, which adds one row.
  void Add(const char* date, const char* description) {
    FillEntry(driver->form.get(), U(date), U("現金"), QStringLiteral("1,000"), U("売上高"), QStringLiteral("1,000"),
              U(description));
    driver->Click(QStringLiteral("Command5"));
  }
  // Opens the correction dialog on a row and lets change run inside it.
  void Correct(int row, const std::function<void(QWidget*)>& change) {
    // The row is selected and the hook is set before the click, because the dialog is modal and
    // the click returns only after change has closed it.
    driver->SelectRow(row);
    WhenModalOpens(change);
    driver->Click(QStringLiteral("Command6"));
  }
  void Undo() { driver->Trigger(QStringLiteral("undo")); }
  void Redo() { driver->Trigger(QStringLiteral("redo")); }
  // Returned as 1 or 0, so a failed expectation prints a number.
  int Modified() const { return driver->state.document.HasUnsavedChanges() ? 1 : 0; }
};

TEST_F(UndoTest, TheEditMenuSitsBetweenFileAndReportsWithItsKeys) {
  QStringList menus;
  for (QAction* action : driver->form->menuBar()->actions()) menus << action->text();
  // Only the first three menus are checked, in their order.
  EXPECT_EQ(menus.mid(0, 3), (QStringList{U("ファイル(&F)"), U("編集(&E)"), U("表示・印刷・Excel保存(&P)")}));
  struct Item {
    const char* name;
    const char* text;
    QKeySequence keys;
  };
  const Item items[] = {{"undo", "元に戻す", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                        {"redo", "やり直し", QKeySequence(Qt::CTRL | Qt::Key_Y)},
                        {"find", "検索", QKeySequence(Qt::CTRL | Qt::Key_F)}};
  for (const Item& item : items) {
    // Each action is looked up by object name; a missing one stops the test and names it.
    auto* action = driver->form->findChild<QAction*>(U(item.name));
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), U(item.text));
    EXPECT_EQ(action->shortcut(), item.keys) << item.name;
  }
  // Nothing to undo on a book just opened.
  EXPECT_FALSE(driver->form->findChild<QAction*>(QStringLiteral("undo"))->isEnabled());
  EXPECT_FALSE(driver->form->findChild<QAction*>(QStringLiteral("redo"))->isEnabled());
}

TEST_F(UndoTest, EachKindOfChangeGoesBackAndForwardAndSelectsItsRow) {
  struct Case {
    const char* name;
    std::function<void(UndoTest&)> change;
    const char* selectedAfter;  // the description selected after the change and after redo
    // The description selected after undo, empty when nothing is.
    const char* selectedAfterUndo;
  };
  // Adding selects the new row, and undoing leaves none; correcting row 0 to a new date selects
  // it, and undoing selects the original 売上 row; deleting row 1 selects none, and undoing selects
  // the restored 仕入 row.
  const std::vector<Case> cases = {
      {"add", [](UndoTest& t) { t.Add("2004/01/06", "追加した仕訳"); }, "追加した仕訳", ""},
      {"correct moving the entry",
       [](UndoTest& t) {
         t.Correct(0, [](QWidget* dialog) {
           TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("2004/01/09"));
           TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text4")), QString::fromUtf8("訂正後"));
           QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
         });
       },
       "訂正後", "売上"},
      {"delete",
       [](UndoTest& t) {
         // Yes is queued before the dialog opens, for the question that deleting asks.
         t.driver->prompter.answers = {Answer::Yes};
         t.Correct(1, [](QWidget* dialog) {
           QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
         });
       },
       "", "仕入"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reopens a fresh book, so one case's changes and history never reach the next, and
    // the modified flag starts at 0.
    StartOn(BookWithEntries());
    const QStringList before = Journal(*driver);
    ASSERT_EQ(Modified(), 0);
    c.change(*this);
    const QStringList after = Journal(*driver);
    ASSERT_NE(after, before);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(Selected(*driver), U(c.selectedAfter));

    Undo();
    EXPECT_EQ(Journal(*driver), before);
    EXPECT_EQ(Modified(), 0) << "back at the opened state";
    EXPECT_EQ(Selected(*driver), U(c.selectedAfterUndo));

    Redo();
    EXPECT_EQ(Journal(*driver), after);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(Selected(*driver), U(c.selectedAfter));
  }
}

TEST_F(UndoTest, TheKeysReachTheMenuFromTheEntryPanel) {
  Add("2004/01/06", "キーで戻す");
  // The four entries of the book plus the one just added.
  ASSERT_EQ(driver->Rows(), 5);
  // Undo is pressed in the date box and redo in the description box; both keys still reach the
  // menu actions.
  QTest::keyClick(driver->Box(QStringLiteral("Text1")), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(driver->Rows(), 4);
  QTest::keyClick(driver->Box(QStringLiteral("Text4")), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(driver->Rows(), 5);
}

TEST_F(UndoTest, TheSavedStateIsTheCleanOne) {
  Add("2004/01/06", "保存前");
  driver->prompter.answers = {Answer::Yes};
  // The uwagaki action saves once Yes answers its question, and the saved state becomes the clean
  // point of the history.
  driver->Trigger(QStringLiteral("uwagaki"));
  ASSERT_EQ(driver->prompter.Texts().last(), U(msg::kSaveSucceeded));
  Add("2004/01/07", "保存後");
  auto unsaved = [&] { return driver->state.document.HasUnsavedChanges(); };
  EXPECT_TRUE(unsaved());
  Undo();
  EXPECT_EQ(Modified(), 0) << "back at the saved state";
  EXPECT_FALSE(unsaved()) << "nothing left to ask about at exit";
  // Undoing past the save reaches the book as opened, which differs from the saved file, so the
  // flag comes back on.
  Undo();
  EXPECT_EQ(Modified(), 1) << "before the saved state is a change too";
  EXPECT_TRUE(unsaved());
  // Redo steps forward to the saved state, clean again, and then past it.
  Redo();
  EXPECT_EQ(Modified(), 0);
  Redo();
  EXPECT_EQ(Modified(), 1);
  EXPECT_TRUE(unsaved());
}

TEST_F(UndoTest, ARefusedEntryLeavesNothingToUndo) {
  FillEntry(driver->form.get(), QStringLiteral("2004/01/06"), U("現金"), QStringLiteral("1,000"), U("売上高"),
            QStringLiteral("2,000"), U("x"));
  // Debit 1,000 against credit 2,000 is refused with a message, and a refused entry makes no
  // history step.
  driver->Click(QStringLiteral("Command5"));
  ASSERT_EQ(driver->prompter.Texts(), QStringList{U("貸借の金額が異なります。")});
  EXPECT_FALSE(driver->form->findChild<QAction*>(QStringLiteral("undo"))->isEnabled());
}

TEST_F(UndoTest, HistoryEndsWhenABookIsOpened) {
  Add("2004/01/06", "開く前");
  ASSERT_TRUE(driver->form->findChild<QAction*>(QStringLiteral("undo"))->isEnabled());
  driver->prompter.answers = {Answer::Yes};
  // Yes is queued for the question that opening asks; reopening the file drops the whole history.
  ASSERT_TRUE(driver->form->Files().OpenBook(bookPath));
  EXPECT_FALSE(driver->form->findChild<QAction*>(QStringLiteral("undo"))->isEnabled());
  Undo();
  // Undo then changes nothing: the four entries of the opened file remain.
  EXPECT_EQ(driver->Rows(), 4);
}

TEST_F(UndoTest, AChartCommitIsOneStepWithItsRenames) {
  // A copy of the book before the commit, to compare with after undo.
  const Book opened = driver->state.book;
  ChartOfAccountsEditor editor(*driver->form, EditorMode::Menu, driver->form.get());
  editor.show();
  auto* list = editor.findChild<QTableView*>(QStringLiteral("ListView1"));
  const auto& rows = editor.Model().Rows();
  // Selects the row named 現金; if there were several, the last would stay selected.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == "現金") list->selectRow(static_cast<int>(i));
  // Command3 opens the rename dialog modally, so the hook that types the new name and confirms it
  // is set first.
  WhenModalOpens([](QWidget* modal) {
    TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("Text4")), QString::fromUtf8("小口現金"));
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  });
  QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
  // Yes answers the question that committing the chart with Command1 asks.
  driver->prompter.answers = {Answer::Yes};
  QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  // The rename reaches the journal: its first row's debit now reads the new name.
  ASSERT_EQ(driver->Cell(0, 2), U("小口現金"));
  const Book committed = driver->state.book;

  // One undo takes back the chart and the renamed journal rows together.
  Undo();
  EXPECT_EQ(driver->state.book.accounts, opened.accounts);
  EXPECT_TRUE(driver->state.book.journal == opened.journal);
  EXPECT_EQ(driver->Cell(0, 2), U("現金"));
  EXPECT_NE(driver->Combo(QStringLiteral("Combo1"))->findText(U("現金")), -1) << "the selectors follow the chart";
  EXPECT_EQ(Modified(), 0);

  Redo();
  EXPECT_EQ(driver->state.book.accounts, committed.accounts);
  EXPECT_TRUE(driver->state.book.journal == committed.journal);
  EXPECT_NE(driver->Combo(QStringLiteral("Combo1"))->findText(U("小口現金")), -1);
  EXPECT_EQ(Modified(), 1);
}

}  // namespace
}  // namespace tallimo::testing
