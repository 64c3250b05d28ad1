// The 振替伝票 window typed by keyboard, with its running difference and its refusal of an
// unbalanced voucher; correction and deletion of whole vouchers through the history; the 取引先
// master window; the entry panel's full descriptions and the journal list's 伝票番号.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/voucher_rows.h"
#include "ui/controllers/journal_commands.h"
#include "ui/dialogs/counterparty_editor.h"
#include "ui/dialogs/voucher_window.h"
#include "ui/models/counterparty_rows_model.h"
#include "ui/models/journal_model.h"
#include "ui/models/voucher_lines_model.h"
#include "ui/platform/ui_messages.h"
#include "ui/tests/window_test.h"
#include "ui/widgets/refusal_note.h"

namespace tallimo::testing {
namespace {

// Turns a UTF-8 literal into a QString for comparison with the window's texts.
QString U(const char* text) { return QString::fromUtf8(text); }

// BookWithEntries with the accounts a payroll and a receipt net of a fee need.
Book PayrollBook() {
  // Starts from the book with entries and appends four accounts; RenumberAccounts then runs over
  // the whole list.
  Book book = BookWithEntries();
  auto account = [](const char* name, const char* class1, const char* class2, const char* code) {
    // Fields in order: name, two classes, an empty field, the code, then two zeros.
    return AccountRecord{name, class1, class2, "", code, 0, 0};
  };
  book.accounts.push_back(account("売掛金", "資産", "流動資産", "103"));
  book.accounts.push_back(account("預り金", "負債", "流動負債", "302"));
  book.accounts.push_back(account("給料手当", "費用", "販売費および一般管理費", "701"));
  book.accounts.push_back(account("支払手数料", "費用", "販売費および一般管理費", "702"));
  RenumberAccounts(book.accounts);
  return book;
}

// Two counterparties, the first with a registration number and the second without; tests install
// them through the history before using them.
const std::vector<Counterparty> kCounterparties = {
    {"C001", "株式会社山田商事", "ヤマダショウジ", "T1234567890123"},
    {"C002", "佐藤工業", "サトウコウギョウ", ""},
};

// The salary of the examples, as the grid's check makes it: 給料手当 300,000 / 預り金 30,000 + 普通預金 270,000.
Voucher SalaryVoucher(const Book& book, const char* counterparty = "") {
  VoucherTexts texts;
  texts.date = "2004/01/25";
  texts.debit = {{"給料手当", "300,000", "1月分給料", counterparty}};
  texts.credit = {{"預り金", "30,000", "源泉所得税", counterparty}, {"普通預金", "270,000", "1月分給料", counterparty}};
  // The texts balance, 300,000 against 30,000 plus 270,000, so the check yields a voucher.
  return *ValidateVoucher(book.accounts, book.extension, texts).voucher;
}

// The key a user presses goes to the popup while one is open, else to the widget with the focus.
QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  return QApplication::focusWidget();
}

void Type(const QString& text) {
  // The key code is Key_unknown and the text carries the characters, so any text, Japanese
  // included, arrives at the key target as one press and release.
  QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, text, Qt::NoModifier);
}
void Press(Qt::Key key) { QTest::keyClick(KeyTarget(), key); }
// Types into the current cell and leaves it with Tab; an empty text only leaves it.
void Cell(const char* text) {
  // Tab commits the cell and moves on; an empty text leaves the cell as it was.
  if (*text != '\0') Type(U(text));
  Press(Qt::Key_Tab);
}

class VoucherWindowTest : public WindowOnBookTest {
 protected:
  // Each test starts on the payroll book, which is the entries book plus the four accounts the
  // vouchers need.
  void SetUp() override { StartOn(PayrollBook()); }

  const Book& Contents() const { return driver->state.book; }
  BookHistory& History() { return driver->form->History(); }

  // row names a journal row to open on; without one, the window starts on a new, empty voucher.
  std::unique_ptr<VoucherWindow> OpenWindow(std::optional<std::size_t> row = std::nullopt) {
    auto window = std::make_unique<VoucherWindow>(driver->state, History(), driver->prompter, row, driver->form.get());
    window->show();
    window->activateWindow();
    // A second top-level window beside the active main window is made active by hand, as a
    // click on it would, so focus changes send their events.
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    return window;
  }

  static QTableView* Grid(QWidget* window) { return window->findChild<QTableView*>(QStringLiteral("VoucherGrid")); }
  // Focus goes to the grid before the current cell is set, so the keys typed next reach that cell.
  static void StartAt(QWidget* window, int row, int column) {
    QTableView* grid = Grid(window);
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(grid->model()->index(row, column));
  }
  // The six typed cells of each row; the 税区分 and tax cells are the tax tests' business.
  static QString GridText(QWidget* window) {
    QStringList rows;
    const QAbstractItemModel* model = Grid(window)->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      // The columns run from the first through the counterparty column; an empty row reads as five
      // bars between six empty cells, "|||||".
      for (int c = 0; c <= kCounterpartyColumn; ++c) cells << model->data(model->index(r, c)).toString();
      rows << cells.join(u'|');
    }
    return rows.join(u'\n');
  }
  // The journal rows of a number: date, debit, debit amount, credit, description.
  QStringList RowsOf(VoucherNumber number) const {
    QStringList rows;
    for (int r = 0; r < driver->Rows(); ++r) {
      // A row belongs to the voucher when its number cell, read at kVoucherNumberColumn + 1 of the
      // driver, shows that number in decimal.
      if (driver->Cell(r, kVoucherNumberColumn + 1) != QString::number(number)) continue;
      rows << driver->Cell(r, 1) + " " + driver->Cell(r, 2) + " " + driver->Cell(r, 3) + " " + driver->Cell(r, 4) +
                  " " + driver->Cell(r, 6);
    }
    return rows;
  }
  int RowOf(VoucherNumber number) const {
    // The first row of the voucher, or -1 when the list has none.
    for (int r = 0; r < driver->Rows(); ++r)
      if (driver->Cell(r, kVoucherNumberColumn + 1) == QString::number(number)) return r;
    return -1;
  }
};

TEST_F(VoucherWindowTest, TheSalaryIsTypedByKeyboardRefusedUntilItBalancesAndUndoneWhole) {
  auto window = OpenWindow();
  EXPECT_EQ(window->windowTitle(), U("振替伝票"));
  EXPECT_EQ(window->objectName(), QStringLiteral("VoucherWindow"));
  // "1/25" is completed to a full date in the book's year, as checked below.
  TypeInto(window->findChild<QLineEdit*>(QStringLiteral("VoucherDate")), QStringLiteral("1/25"));
  StartAt(window.get(), 0, kDebitAccountColumn);
  // 給料手当 by its code, 預り金 by its name.
  for (const char* text : {"701", "300000", "預り金", "30000", "1月分給料", ""}) Cell(text);
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("VoucherDate"))->text(), QStringLiteral("2004/01/25"));
  auto* totals = window->findChild<QLabel*>(QStringLiteral("VoucherTotals"));
  // Debits of 300,000 against the one credit of 30,000 leave a difference of 270,000; the figures
  // are grouped by thousands.
  EXPECT_EQ(totals->text(), U("借方合計 300,000　貸方合計 30,000　差額 270,000"));

  const int rowsBefore = driver->Rows();
  // The unbalanced voucher is refused with the difference in the message, and the journal gains no
  // row.
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AddVoucher")), Qt::LeftButton);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("貸借が一致しません（差額 270,000 円）。")});
  EXPECT_EQ(driver->Rows(), rowsBefore);

  // The second line: the credit side only, its account by part of its name.
  StartAt(window.get(), 1, kCreditAccountColumn);
  // "普通" is only part of the account name; the cell resolves it to 普通預金, and 270,000 balances the
  // voucher.
  for (const char* text : {"普通", "270000"}) Cell(text);
  EXPECT_EQ(totals->text(), U("借方合計 300,000　貸方合計 300,000　差額 0"));
  EXPECT_EQ(GridText(window.get()), U("給料手当|300,000|預り金|30,000|1月分給料|\n||普通預金|270,000||\n|||||"));
  // Earlier messages are forgotten, so the next check sees only what the second Add shows.
  driver->prompter.Forget();
  // The number the added voucher will get, read before it is added.
  const VoucherNumber number = Contents().extension.nextVoucher;
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AddVoucher")), Qt::LeftButton);
  EXPECT_TRUE(driver->prompter.Texts().isEmpty()) << driver->prompter.Texts().join(u'\n').toStdString();
  // Two rows for one voucher: the list shows one row per credit line, each against the debit
  // account, carrying 30,000 and 270,000.
  EXPECT_EQ(driver->Rows(), rowsBefore + 2);
  EXPECT_EQ(RowsOf(number), (QStringList{U("2004/01/25 給料手当 30,000 預り金 1月分給料"),
                                         U("2004/01/25 給料手当 270,000 普通預金 1月分給料")}));
  // The grid is ready for the next voucher of the day.
  EXPECT_EQ(GridText(window.get()), QStringLiteral("|||||"));
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("VoucherDate"))->text(), QStringLiteral("2004/01/25"));
  window->close();

  // One undo removes both rows, and redo brings both back.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(driver->Rows(), rowsBefore);
  EXPECT_TRUE(RowsOf(number).isEmpty());
  driver->Trigger(QStringLiteral("redo"));
  EXPECT_EQ(RowsOf(number).size(), 2);
}

TEST_F(VoucherWindowTest, TheMenuItemOpensTheWindowWithItsKey) {
  QAction* item = driver->form->MenuAction("voucherEntry");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), U("振替伝票..."));
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  QString opened;
  // Opened from the menu, the window is modal, so the hook closes it with CloseVoucher and trigger
  // returns.
  WhenModalOpens([&opened](QWidget* modal) {
    opened = modal->objectName();
    modal->findChild<QPushButton*>(QStringLiteral("CloseVoucher"))->click();
  });
  item->trigger();
  EXPECT_EQ(opened, QStringLiteral("VoucherWindow"));
}

TEST_F(VoucherWindowTest, ClosingOnLinesNotAddedAsksFirst) {
  auto window = OpenWindow();
  StartAt(window.get(), 0, kDebitAccountColumn);
  Cell("現金");
  // Escape is sent to the grid itself, with a line typed and not yet added.
  Grid(window.get())->setFocus(Qt::OtherFocusReason);
  driver->prompter.Forget();
  // No keeps the window and its line; Yes, further on, lets CloseVoucher close it.
  driver->prompter.answers = {Answer::No};
  QTest::keyClick(Grid(window.get()), Qt::Key_Escape);
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U(msg::kDiscardVoucherLines)});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Lines().Rows()[0][kDebitAccountColumn], U("現金"));
  driver->prompter.answers = {Answer::Yes};
  window->findChild<QPushButton*>(QStringLiteral("CloseVoucher"))->click();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(VoucherWindowTest, CorrectionAndDeletionActOnTheWholeVoucher) {
  // AddVoucher returns the journal row where the voucher starts, and the voucher's number is read
  // from that row.
  const std::size_t at = History().AddVoucher(SalaryVoucher(Contents()));
  const VoucherNumber number = Contents().journal.Voucher(at);
  const int rows = driver->Rows();

  // Either row of the voucher opens the whole of it in the grid, from the entry panel's 選択項目編集.
  driver->SelectRow(RowOf(number) + 1);
  QString loaded, caption;
  WhenModalOpens([&](QWidget* modal) {
    loaded = GridText(modal);
    caption = modal->findChild<QLabel*>(QStringLiteral("VoucherNumber"))->text();
    // Keys go to the focused widget of the active window: the grid's, once the window is active.
    QApplication::setActiveWindow(modal);
    (void)QTest::qWaitForWindowActive(modal);
    // The debit goes from 300,000 to 310,000 and the 預り金 credit from 30,000 to 40,000, so 40,000
    // plus 270,000 still balances.
    StartAt(modal, 0, kDebitAmountColumn);
    Cell("310000");
    StartAt(modal, 1, kCreditAmountColumn);
    Cell("40000");
    modal->findChild<QPushButton*>(QStringLiteral("CorrectVoucher"))->click();
  });
  // Command6 opens the grid modally; the hook above edits it and clicks CorrectVoucher.
  driver->Click(QStringLiteral("Command6"));
  // Lines of different 摘要 take rows of their own.
  EXPECT_EQ(loaded, U("給料手当|300,000|||1月分給料|\n||預り金|30,000|源泉所得税|\n"
                      "||普通預金|270,000|1月分給料|\n|||||"));
  EXPECT_EQ(caption, U("伝票番号 ") + QString::number(number));
  // A correction replaces the voucher in place, so the row count is unchanged.
  EXPECT_EQ(driver->Rows(), rows);
  EXPECT_EQ(RowsOf(number), (QStringList{U("2004/01/25 給料手当 40,000 預り金 1月分給料"),
                                         U("2004/01/25 給料手当 270,000 普通預金 1月分給料")}));

  // Deleting one row deletes the voucher; undo brings all of it back.
  driver->SelectRow(RowOf(number));
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("deleteEntry"));
  EXPECT_EQ(driver->prompter.Texts(),
            QStringList{U("伝票番号 ") + QString::number(number) + U(" の2行をすべて削除してもよろしいでしょうか")});
  EXPECT_EQ(driver->Rows(), rows - 2);
  EXPECT_TRUE(RowsOf(number).isEmpty());
  // The first undo restores the deleted voucher as corrected; the second undoes the correction,
  // back to 30,000.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(RowsOf(number).size(), 2);
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_EQ(RowsOf(number), (QStringList{U("2004/01/25 給料手当 30,000 預り金 1月分給料"),
                                         U("2004/01/25 給料手当 270,000 普通預金 1月分給料")}));
}

TEST_F(VoucherWindowTest, TheWindowDeletesTheVoucherItWasOpenedOn) {
  const std::size_t at = History().AddVoucher(SalaryVoucher(Contents()));
  const VoucherNumber number = Contents().journal.Voucher(at);
  const int rows = driver->Rows();
  // Opened on the voucher's second row, at + 1; DeleteVoucher still removes both rows.
  auto window = OpenWindow(at + 1);
  driver->prompter.answers = {Answer::Yes};
  window->findChild<QPushButton*>(QStringLiteral("DeleteVoucher"))->click();
  EXPECT_EQ(driver->prompter.Texts(),
            QStringList{U("伝票番号 ") + QString::number(number) + U(" の2行をすべて削除してもよろしいでしょうか")});
  EXPECT_EQ(driver->Rows(), rows - 2);
  EXPECT_TRUE(RowsOf(number).isEmpty());
}

TEST_F(VoucherWindowTest, ASimpleEntryStillOpensTheEntryPanelsCorrectionAndTheListOffersTheGrid) {
  // Row 0 is a plain entry with one line a side, so Command6 opens the entry panel's correction
  // dialog, Form7, and not the grid.
  driver->SelectRow(0);
  QString opened;
  WhenModalOpens([&opened](QWidget* modal) {
    opened = modal->objectName();
    modal->close();
  });
  driver->Click(QStringLiteral("Command6"));
  EXPECT_EQ(opened, QStringLiteral("Form7"));

  QString grid;
  WhenModalOpens([&](QWidget* modal) {
    opened = modal->objectName();
    grid = GridText(modal);
    modal->close();
  });
  // The correctVoucher action opens the grid on the same entry: one row with both sides, then the
  // empty row.
  driver->Trigger(QStringLiteral("correctVoucher"));
  EXPECT_EQ(opened, QStringLiteral("VoucherWindow"));
  EXPECT_EQ(grid, U("現金|10,000|売上高|10,000|売上|\n|||||"));
}

TEST_F(VoucherWindowTest, CounterpartyCellsCompleteByCodeNameOrKana) {
  History().ChangeCounterparties(kCounterparties);
  struct Case {
    const char* name;
    const char* typed;
    const char* code;
  };
  // A code is taken as typed, part of a name finds its counterparty, and hiragana matches a
  // reading kept in katakana.
  const Case cases[] = {
      {"a code as it is", "C002", "C002"},
      {"part of the name", "山田", "C001"},
      {"the kana typed in hiragana", "さとう", "C002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own window, destroyed at the end of its pass.
    auto window = OpenWindow();
    StartAt(window.get(), 0, kCounterpartyColumn);
    Cell(c.typed);
    EXPECT_EQ(window->Lines().Rows()[0][kCounterpartyColumn], U(c.code));
  }
  // The grid says whom a code means.
  auto window = OpenWindow();
  StartAt(window.get(), 0, kCounterpartyColumn);
  Cell("C001");
  // A known code is shown in the grid with two spaces and the counterparty's name after it, while
  // the stored cell keeps the code alone.
  EXPECT_EQ(Grid(window.get())->model()->index(0, kCounterpartyColumn).data().toString(), U("C001  株式会社山田商事"));
}

TEST_F(VoucherWindowTest, DescriptionCellsOfferTheBooksDescriptions) {
  auto window = OpenWindow();
  StartAt(window.get(), 0, kLineDescriptionColumn);
  // The first character typed opens the description cell's editor, whose completer draws on the
  // descriptions already in the book.
  Type(U("支"));
  auto* cell = window->findChild<QLineEdit*>(QStringLiteral("DescriptionCell"));
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->completer(), nullptr);
  EXPECT_EQ(cell->completer()->currentCompletion(), U("支払"));
  // Down chooses the completion in the popup, and Tab commits it to the line.
  Press(Qt::Key_Down);
  Press(Qt::Key_Tab);
  EXPECT_EQ(window->Lines().Rows()[0][kLineDescriptionColumn], U("支払"));
}

TEST_F(VoucherWindowTest, TheMasterRefusesABadRegistrationNumberAndADuplicateCode) {
  CounterpartyEditor editor(Contents(), History(), driver->prompter, driver->form.get());
  editor.show();
  auto box = [&editor](const char* name) { return editor.findChild<QLineEdit*>(U(name)); };
  struct Case {
    const char* name;
    const char* code;
    const char* counterparty;
    const char* registration;
    const char* message;  // null: added
  };
  // A registration number passes as T followed by 13 digits, or empty; 12 digits, no T, or a
  // letter among the digits are refused. The cases run in order, and the last reuses C003, which
  // the fifth added.
  const Case cases[] = {
      {"T and 12 digits", "C003", "鈴木商店", "T123456789012", msg::kBadRegistrationNumber},
      {"no T", "C003", "鈴木商店", "1234567890123", msg::kBadRegistrationNumber},
      {"a letter among the digits", "C003", "鈴木商店", "T12345678901a3", msg::kBadRegistrationNumber},
      {"no code", "", "鈴木商店", "", msg::kCounterpartyCodeAndName},
      {"T and 13 digits", "C003", "鈴木商店", "T9876543210987", nullptr},
      {"no number at all", "C004", "高橋商会", "", nullptr},
      {"a code taken", "C003", "別の店", "", msg::kCounterpartyCodeTaken},
  };
  // Counts the rows the list should hold; only accepted cases add one, so it ends at 2.
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver->prompter.Forget();
    TypeInto(box("CounterpartyCode"), U(c.code));
    TypeInto(box("CounterpartyName"), U(c.counterparty));
    TypeInto(box("CounterpartyRegistration"), U(c.registration));
    // Each case types all three boxes anew and adds; a refused add leaves the list as it was.
    editor.findChild<QPushButton*>(QStringLiteral("AddCounterparty"))->click();
    if (c.message == nullptr) {
      EXPECT_TRUE(driver->prompter.Texts().isEmpty());
      ++expected;
    } else {
      EXPECT_EQ(driver->prompter.Texts(), QStringList{U(c.message)});
    }
    EXPECT_EQ(editor.Model().Rows().size(), expected);
  }
  // Nothing reaches the book until CommitCounterparties; then both added rows arrive, C003 first
  // with its number.
  editor.findChild<QPushButton*>(QStringLiteral("CommitCounterparties"))->click();
  ASSERT_EQ(Contents().extension.counterparties.size(), 2u);
  EXPECT_EQ(Contents().extension.counterparties[0].registration, "T9876543210987");
  // 更新 is one step of the history.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_TRUE(Contents().extension.counterparties.empty());
}

TEST_F(VoucherWindowTest, AUsedCounterpartyIsNotDeletedAndTheMessageSaysWhere) {
  History().ChangeCounterparties(kCounterparties);
  // The salary voucher names the first counterparty on each of its lines.
  const std::size_t at = History().AddVoucher(SalaryVoucher(Contents(), "C001"));
  const VoucherNumber number = Contents().journal.Voucher(at);

  CounterpartyEditor editor(Contents(), History(), driver->prompter, driver->form.get());
  editor.show();
  auto* list = editor.findChild<QTableView*>(QStringLiteral("CounterpartyList"));
  driver->prompter.Forget();
  // Row 0 is the counterparty in use; deleting it is refused with the voucher's number and date.
  list->selectRow(0);
  editor.findChild<QPushButton*>(QStringLiteral("DeleteCounterparty"))->click();
  EXPECT_EQ(driver->prompter.Texts(),
            QStringList{U("取引先「C001 株式会社山田商事」は伝票で使用されているので削除できません（伝票番号 ") +
                        QString::number(number) + U("（2004/01/25））。")});
  EXPECT_EQ(editor.Model().Rows().size(), 2u);
  // Nor does its code change under the lines that name it.
  TypeInto(editor.findChild<QLineEdit*>(QStringLiteral("CounterpartyCode")), QStringLiteral("C009"));
  driver->prompter.Forget();
  editor.findChild<QPushButton*>(QStringLiteral("ChangeCounterparty"))->click();
  ASSERT_EQ(driver->prompter.Texts().size(), 1);
  EXPECT_TRUE(driver->prompter.Texts()[0].contains(U("コードを変更できません")));

  // One not in use goes, after the question.
  list->selectRow(1);
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::Yes};
  editor.findChild<QPushButton*>(QStringLiteral("DeleteCounterparty"))->click();
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("佐藤工業を削除してもよろしいでしょうか")});
  ASSERT_EQ(editor.Model().Rows().size(), 1u);
  // Committing leaves only the counterparty in use in the book.
  editor.findChild<QPushButton*>(QStringLiteral("CommitCounterparties"))->click();
  ASSERT_EQ(Contents().extension.counterparties.size(), 1u);
  EXPECT_EQ(Contents().extension.counterparties[0].code, "C001");
}

TEST_F(VoucherWindowTest, TheUsesNameTheFirstNumbersAndCountTheRest) {
  History().ChangeCounterparties(kCounterparties);
  std::vector<VoucherNumber> numbers;
  // Four salary vouchers naming the second counterparty.
  for (int i = 0; i < 4; ++i)
    numbers.push_back(Contents().journal.Voucher(History().AddVoucher(SalaryVoucher(Contents(), "C002"))));
  // With four uses, the first three numbers each get their date in brackets, joined by 、, and ほか
  // stands for the fourth; a code that no voucher names gives no value.
  const std::optional<std::string> uses = CounterpartyUses(Contents(), "C002");
  ASSERT_TRUE(uses.has_value());
  const std::string date = "（2004/01/25）";
  EXPECT_EQ(*uses, std::to_string(numbers[0]) + date + "、" + std::to_string(numbers[1]) + date + "、" +
                       std::to_string(numbers[2]) + date + " ほか");
  EXPECT_FALSE(CounterpartyUses(Contents(), "C001").has_value());
}

class JournalListVoucherTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(BookWithEntries()); }
  // The main window's journal list, where the voucher number column is hidden on a plain book.
  QTableView* List() const { return driver->Get<QTableView>(QStringLiteral("ListView1")); }
};

TEST_F(JournalListVoucherTest, APlainBookShowsNoNumberColumnAndAFullDescriptionBringsIt) {
  EXPECT_TRUE(List()->isColumnHidden(kVoucherNumberColumn));
  // 64 characters, some of them beyond code page 932 and one beyond the basic plane.
  QString full = U("株式会社山田商事より１月分売上代金の振込（手数料当方負担）𠮷野家①😀");
  // toStdU32String counts code points, so the emoji and the character outside the basic plane
  // count once each, though each takes two UTF-16 units; あ fills the rest up to 64.
  full += QString(64 - static_cast<int>(full.toStdU32String().size()), QChar(u'あ'));
  ASSERT_EQ(full.toStdU32String().size(), 64u);
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("普通預金"), QStringLiteral("1,000"), U("売上高"),
            QStringLiteral("1,000"), full);
  // The entry box keeps all 64 characters.
  EXPECT_EQ(driver->Box(QStringLiteral("Text4"))->text(), full);
  driver->Click(QStringLiteral("Command5"));
  EXPECT_TRUE(driver->prompter.Texts().isEmpty());
  int added = -1;
  for (int r = 0; r < driver->Rows(); ++r)
    if (driver->Cell(r, 1) == QStringLiteral("2004/01/09")) added = r;
  ASSERT_GE(added, 0);
  EXPECT_EQ(driver->Cell(added, 6), full);
  // A full description brings the number column into view, moved to second place on screen while
  // the model keeps its own index for it.
  EXPECT_FALSE(List()->isColumnHidden(kVoucherNumberColumn));
  EXPECT_EQ(List()->horizontalHeader()->visualIndex(kVoucherNumberColumn), 1);
  EXPECT_EQ(driver->Cell(added, kVoucherNumberColumn + 1),
            QString::number(driver->state.book.journal.Voucher(static_cast<std::size_t>(added))));
  // The correction dialog opens on the full text.
  driver->SelectRow(added);
  QString corrected;
  WhenModalOpens([&corrected](QWidget* modal) {
    corrected = modal->findChild<QLineEdit*>(QStringLiteral("Text4"))->text();
    modal->close();
  });
  driver->Click(QStringLiteral("Command6"));
  EXPECT_EQ(corrected, full);
  // Undone, the book is plain again and so is the list.
  driver->Trigger(QStringLiteral("undo"));
  EXPECT_TRUE(List()->isColumnHidden(kVoucherNumberColumn));
}

TEST_F(JournalListVoucherTest, TheDescriptionBoxTakesSixtyFourCharactersOfAnyKind) {
  QLineEdit* description = driver->Box(QStringLiteral("Text4"));
  // 63 of あ and one emoji make 64 characters, or 65 UTF-16 units.
  const QString sixtyFour = QString(63, QChar(u'あ')) + U("😀");
  TypeInto(description, sixtyFour);
  EXPECT_EQ(description->text(), sixtyFour);
  // A 65th character is refused: the text stays the same, and a refusal note appears in the window
  // instead of a message box.
  QTest::sendKeyEvent(QTest::Click, description, Qt::Key_unknown, U("い"), Qt::NoModifier);
  EXPECT_EQ(description->text(), sixtyFour);
  QLabel* note = RefusalNoteOf(driver->form.get());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), U(msg::kDescriptionOver64));
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(JournalListVoucherTest, ASaveGivesEveryRowItsNumber) {
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("uwagaki"));
  EXPECT_EQ(driver->prompter.Texts().back(), U(msg::kSaveSucceeded));
  const JournalList& journal = driver->state.book.journal;
  // A set keeps each number once, so a size equal to the row count means no two rows share a
  // number; none may be 0.
  std::set<VoucherNumber> numbers;
  for (std::size_t i = 0; i < journal.size(); ++i) {
    EXPECT_NE(journal.Voucher(i), 0u) << i;
    numbers.insert(journal.Voucher(i));
  }
  EXPECT_EQ(numbers.size(), journal.size());
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
}

TEST_F(JournalListVoucherTest, TheRecoveryCopyHoldsTheNumbersASaveWouldGive) {
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("500"), U("売上高"),
            QStringLiteral("500"), U("復元用"));
  driver->Click(QStringLiteral("Command5"));
  ASSERT_TRUE(driver->state.document.HasUnsavedChanges());
  // The document's recovery store, used to check the copy and then remove it.
  RecoveryStore& recovery = driver->state.document.File().Recovery();
  EXPECT_TRUE(driver->form->Files().CommitDataAtLogout(false));  // writes the copy, asks nothing
  EXPECT_TRUE(recovery.HasOwn());
  const JournalList& journal = driver->state.book.journal;
  for (std::size_t i = 0; i < journal.size(); ++i) EXPECT_NE(journal.Voucher(i), 0u) << i;
  // Numbering is the file's bookkeeping: the book is as unsaved as it was.
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
  // Removes the copy this test wrote, so it does not outlast the test.
  recovery.RemoveOwn();
}

// Globals, because a Qt message handler is a plain function that cannot capture; the test resets
// the count to 0.
int modelWarnings = 0;
QtMessageHandler previousHandler = nullptr;

// Counts every non-debug message in a category starting with qt.modeltest, the tester's own
// reports, and hands each message on to the previous handler so the output still shows it.
void CountModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtDebugMsg && context.category != nullptr && QByteArray(context.category).startsWith("qt.modeltest"))
    ++modelWarnings;
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

TEST(VoucherModels, PassQtsModelCheckerThroughEveryKindOfChange) {
  modelWarnings = 0;
  // The previous handler is kept, to be called through and restored.
  previousHandler = qInstallMessageHandler(CountModelWarnings);
  {
    VoucherLinesModel lines([](const QString&) { return QString(); });
    // Warning mode makes the tester log a broken rule instead of stopping the run, so the handler
    // can count it.
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Setting cells in rows 0 and 1 grows the grid, emptying the row 1 cell shrinks it, and Load,
    // RemoveRow and Clear replace, cut and empty it; the tester checks the signals of each.
    lines.setData(lines.index(0, kDebitAccountColumn), U("給料手当"), Qt::EditRole);
    lines.setData(lines.index(1, kCreditAccountColumn), U("預り金"), Qt::EditRole);
    lines.setData(lines.index(1, kCreditAccountColumn), QString(), Qt::EditRole);
    lines.Load(SalaryVoucher(PayrollBook()).lines);
    lines.RemoveRow(1);
    lines.Clear();
    CounterpartyRowsModel counterparties;
    QAbstractItemModelTester master(&counterparties, QAbstractItemModelTester::FailureReportingMode::Warning);
    counterparties.Change([](std::vector<Counterparty>& rows) { rows = kCounterparties; });
    counterparties.Change([](std::vector<Counterparty>& rows) { rows.pop_back(); });
  }
  // Restored after the block, so both testers and models are gone before the count is read.
  qInstallMessageHandler(previousHandler);
  EXPECT_EQ(modelWarnings, 0);
}

TEST(VoucherModels, OnlyAVoucherThePanelShowsWholeIsCorrectedInThePanel) {
  // Amounts are scaled by kMoneyScale; each line holds the account, the amount, the description
  // and the counterparty code, in that order.
  const VoucherLine cash{"現金", 1000 * kMoneyScale, "売上", ""};
  const VoucherLine sales{"売上高", 1000 * kMoneyScale, "売上", ""};
  VoucherLine salesOfYamada = sales;
  salesOfYamada.counterparty = "C001";
  VoucherLine salesSaidOtherwise = sales;
  salesSaidOtherwise.description = "売上（現金）";
  const VoucherLine half{"現金", 500 * kMoneyScale, "売上", ""};
  struct Case {
    const char* name;
    VoucherDetail lines;
    bool fits;
  };
  // Only one line a side with no counterparty and a single description fits the panel; two lines
  // on a side, a counterparty, or two descriptions do not.
  const Case cases[] = {
      {"one line a side", {{cash}, {sales}}, true},
      {"two debit lines", {{half, half}, {sales}}, false},
      {"a counterparty", {{cash}, {salesOfYamada}}, false},
      {"two descriptions", {{cash}, {salesSaidOtherwise}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(FitsEntryPanel(Voucher{"2004/01/05", c.lines, {}}), c.fits) << c.name;
}

TEST(VoucherModels, TheGridKeepsOneEmptyRowAtTheEndAndReadsRowsAsLines) {
  VoucherLinesModel lines([](const QString&) { return QString(); });
  auto put = [&lines](int row, int column, const char* text) {
    lines.setData(lines.index(row, column), U(text), Qt::EditRole);
  };
  // Row 0 takes in 109,340 against 110,000 from the receivable, and row 1 adds the 660 fee.
  put(0, kDebitAccountColumn, "普通預金");
  put(0, kDebitAmountColumn, "109340");
  put(0, kCreditAccountColumn, "売掛金");
  put(0, kCreditAmountColumn, "110,000");
  put(0, kLineDescriptionColumn, "山田商事 入金");
  put(1, kDebitAccountColumn, "支払手数料");
  put(1, kDebitAmountColumn, "660");
  put(2, kLineDescriptionColumn, "摘要だけの行");
  // Three rows hold text, and one empty row is always kept after them, so four.
  EXPECT_EQ(lines.rowCount(), 4);
  // An amount typed as 109340 is shown grouped, as 109,340.
  EXPECT_EQ(lines.Rows()[0][kDebitAmountColumn], QStringLiteral("109,340"));
  const VoucherTotals totals = lines.Totals();
  // Debits of 109,340 plus 660 make 110,000, equal to the one credit.
  EXPECT_EQ(totals.debit, 110'000 * kMoneyScale);
  EXPECT_EQ(totals.credit, 110'000 * kMoneyScale);
  const VoucherTexts texts = lines.Texts("2004/01/20");
  // Rows 0, 1 and 2 each give a debit line, and only row 0 gives a credit line.
  ASSERT_EQ(texts.debit.size(), 3u);
  ASSERT_EQ(texts.credit.size(), 1u);
  EXPECT_EQ(texts.debit[1].account, "支払手数料");
  // The fee row had no description of its own, and its line keeps that empty text.
  EXPECT_EQ(texts.debit[1].description, "");
  EXPECT_EQ(texts.credit[0].description, "山田商事 入金");
  // The row with a 摘要 alone is named by the check, not dropped.
  EXPECT_EQ(texts.debit[2].description, "摘要だけの行");
  // Emptied rows at the end go, but one.
  put(2, kLineDescriptionColumn, "");
  put(1, kDebitAccountColumn, "");
  put(1, kDebitAmountColumn, "");
  // Emptying rows 1 and 2 leaves row 0 and the one trailing empty row.
  EXPECT_EQ(lines.rowCount(), 2);
  // An amount that cannot be read clears allRead in the totals.
  put(0, kDebitAmountColumn, "1,0x");
  EXPECT_FALSE(lines.Totals().allRead);
}

}  // namespace
}  // namespace tallimo::testing
