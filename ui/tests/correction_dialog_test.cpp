// Correcting and deleting journal entries through CorrectionDialog, opened from the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ui/controllers/journal_commands.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class CorrectionDialogTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(BookWithEntries()); }

  // Opens CorrectionDialog on a row with 選択項目編集, runs action inside it, and returns once it has closed.
  void EditRow(int row, std::function<void(QDialog*)> action) {
    driver->SelectRow(row);
    bool opened = false;
    WhenModalOpens([&opened, action = std::move(action)](QWidget* modal) {
      opened = true;
      action(qobject_cast<QDialog*>(modal));
    });
    driver->Click(QStringLiteral("Command6"));
    ASSERT_TRUE(opened);
  }

  // Collects column 6 of every row, top to bottom. The tests compare it with expected orders to
  // see where an entry went after a change or a delete.
  QStringList Descriptions() const {
    QStringList texts;
    for (int row = 0; row < driver->Rows(); ++row) texts << driver->Cell(row, 6);
    return texts;
  }
};

// The chart is listed once (issue 23: the entry's own account used to stand first and again in the chart).
TEST_F(CorrectionDialogTest, OpensOnTheSelectedEntryWithItsAccountsChosenFromTheChart) {
  // Values are copied out inside the handler because the dialog is gone once EditRow returns. The
  // handler closes it with Command3, so opening alone must leave the book unchanged.
  QString caption, date, debitAmount, creditAmount, description, debit, credit;
  QStringList debitItems;
  EditRow(1, [&](QDialog* dialog) {
    caption = dialog->windowTitle();
    date = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
    debitAmount = dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->text();
    creditAmount = dialog->findChild<QLineEdit*>(QStringLiteral("Text3"))->text();
    description = dialog->findChild<QLineEdit*>(QStringLiteral("Text4"))->text();
    auto* combo1 = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    debit = combo1->currentText();
    for (int i = 0; i < combo1->count(); ++i) debitItems << combo1->itemText(i);
    credit = dialog->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText();
    dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  });
  EXPECT_EQ(caption, U("仕訳訂正"));
  EXPECT_EQ(date, QStringLiteral("2004/01/06"));
  EXPECT_EQ(debitAmount, QStringLiteral("3,000"));
  EXPECT_EQ(creditAmount, QStringLiteral("3,000"));
  EXPECT_EQ(description, U("仕入"));
  EXPECT_EQ(debit, U("仕入高"));
  EXPECT_EQ(credit, U("現金"));
  // 売上高 stands fifth in this list, index 4. The account test at the end renames accounts[4] to
  // take 売上高 out of the chart.
  EXPECT_EQ(debitItems, (QStringList{U("現金"), U("普通預金"), U("買掛金"), U("資本金"), U("売上高"), U("仕入高")}));
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
}

TEST_F(CorrectionDialogTest, ChangeMovesTheEntryToItsNewPlace) {
  struct Case {
    const char* name;
    int row;
    const char* date;
    const char* debit;
    QStringList order;
    const char* key;
  };
  // The expected keys start with the new date's digits. Case three keeps 2004/01/06 but, with 現金
  // as debit, lands before 仕入, whose debit is 仕入高. Within a day the order follows the key, not the
  // order of entry.
  const Case cases[] = {
      {"a later date moves it down",
       0,
       "2004/01/07",
       "現金",
       {U("仕入"), U("売上"), U("支払"), U("預入")},
       "20040107101"},
      {"an unchanged entry is added again in place",
       1,
       "2004/01/06",
       "仕入高",
       {U("売上"), U("仕入"), U("支払"), U("預入")},
       "20040106601"},
      {"a debit code that sorts first moves it up within the day",
       2,
       "2004/01/06",
       "現金",
       {U("売上"), U("支払"), U("仕入"), U("預入")},
       "20040106101"},
  };
  for (const Case& c : cases) {
    // SetUp runs again so every case starts from the four entries of BookWithEntries and not from
    // the previous case's change.
    SetUp();
    int result = -1;
    const QString description = driver->Cell(c.row, 6);
    EditRow(c.row, [&](QDialog* dialog) {
      TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text1")), U(c.date));
      TypeInto(dialog->findChild<QComboBox*>(QStringLiteral("Combo1")), U(c.debit));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
      // If the dialog is still visible, the change was refused and -1 stays, so the Accepted check
      // below fails with the case name.
      result = dialog->isVisible() ? -1 : dialog->result();
    });
    EXPECT_EQ(result, QDialog::Accepted) << c.name;
    EXPECT_EQ(Descriptions(), c.order) << c.name;
    // The edited entry is found again by its unchanged description, because its row number may
    // have moved.
    const int moved = static_cast<int>(Descriptions().indexOf(description));
    EXPECT_EQ(driver->Cell(moved, 7), QString::fromUtf8(c.key)) << c.name;
    EXPECT_TRUE(driver->state.document.HasUnsavedChanges()) << c.name;
  }
}

TEST_F(CorrectionDialogTest, EnterInTheDialogPressesChange) {
  EditRow(3, [](QDialog* dialog) {
    // Enter is pressed in the description box, not on a button. The changed description in row 3
    // shows that Enter acted as Command1.
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("Text4"));
    TypeInto(amount, U("普通預金へ預入"));
    QTest::keyClick(amount, Qt::Key_Return);
  });
  EXPECT_EQ(driver->Cell(3, 6), U("普通預金へ預入"));
}

TEST_F(CorrectionDialogTest, InvalidChangeKeepsTheDialogOpenAndTheEntryAsItWas) {
  bool stayedOpen = false;
  QString typedDate;
  EditRow(0, [&](QDialog* dialog) {
    auto* date = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // February 2004 has 29 days, so 2004/02/30 is refused. The dialog must keep both itself and
    // the typed text so the user can fix it. Command3 then cancels, closing it.
    TypeInto(date, QStringLiteral("2004/02/30"));
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    stayedOpen = dialog->isVisible();
    typedDate = date->text();
    dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(typedDate, QStringLiteral("2004/02/30"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("正しい日付が入力されていません。")});
  EXPECT_EQ(driver->Cell(0, 1), QStringLiteral("2004/01/05"));
  EXPECT_EQ(driver->Rows(), 4);
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges()) << "a refused correction changes nothing";
}

TEST_F(CorrectionDialogTest, DeleteAsksFirstAndRemovesOnlyOnYes) {
  bool openAfterNo = false;
  bool closedAfterYes = false;
  // Answers are consumed in order: the first Delete click gets No, the second gets Yes.
  driver->prompter.answers = {Answer::No, Answer::Yes};
  EditRow(2, [&](QDialog* dialog) {
    auto* remove = dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
    remove->click();
    openAfterNo = dialog->isVisible();
    remove->click();
    closedAfterYes = !dialog->isVisible();
  });
  EXPECT_TRUE(openAfterNo);
  EXPECT_TRUE(closedAfterYes);
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  for (const PromptRecord& question : driver->prompter.shown) {
    EXPECT_EQ(question.text, U("選択項目を削除してもよろしいでしょうか"));
    EXPECT_EQ(question.kind, PromptRecord::Kind::Question);
    EXPECT_EQ(question.buttons, QuestionButtons::YesNo);
    EXPECT_EQ(question.defaultButton, Answer::Yes);
  }
  // Row 2, 支払, is the one removed; the other three keep their order.
  EXPECT_EQ(Descriptions(), (QStringList{U("売上"), U("仕入"), U("預入")}));
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
}

TEST_F(CorrectionDialogTest, CancelAndEscapeChangeNothing) {
  // The same edit is tried twice, once cancelled by button and once by Escape. Neither may reach
  // the book or mark it as changed.
  EditRow(0, [](QDialog* dialog) {
    TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text4")), U("書き換え"));
    dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  });
  EditRow(0, [](QDialog* dialog) {
    TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text4")), U("書き換え"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(Descriptions(), (QStringList{U("売上"), U("仕入"), U("支払"), U("預入")}));
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
}

TEST_F(CorrectionDialogTest, DoubleClickOnAnEntryOpensTheDialog) {
  auto* list = driver->Get<QTableView>(QStringLiteral("ListView1"));
  const QRect cell = list->visualRect(list->model()->index(1, 0));
  QString date;
  WhenModalOpens([&date](QWidget* modal) {
    date = modal->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
    qobject_cast<QDialog*>(modal)->reject();
  });
  // The click puts the selection on row 1 before the double click. That row's date, 2004/01/06, is
  // what the dialog is expected to show.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(date, QStringLiteral("2004/01/06"));
}

TEST_F(CorrectionDialogTest, AnEntryWhoseAccountLeftTheChartKeepsItsNameButCannotBeChangedAsIs) {
  // 売上高 is gone from the chart
  driver->form->History().ChangeForGood([](Book& book) { book.accounts[4].name = "売上高（旧）"; });
  QString shown;
  EditRow(0, [&shown](QDialog* dialog) {
    shown = dialog->findChild<QComboBox*>(QStringLiteral("Combo2"))->currentText();
    // Command1 is pressed with the entry left as it is. The only message expected is the refusal
    // naming 売上高; Command3 then closes the dialog.
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  });
  EXPECT_EQ(shown, U("売上高"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("「売上高」は勘定科目のリストにありません。")});
}

}  // namespace
}  // namespace tallimo::testing
