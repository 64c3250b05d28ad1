// Issue 23, daily entry that never trips: account completion in 仕訳訂正 as in the panel, amounts
// compared by value, unique account matches taken with Tab or Enter, the editing keys in text
// boxes, dates outside the fiscal year, and a typical entry in few keys. Keys go where the
// application sends them: to an open popup first, else to the focus widget.
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// SmallBook with 未払金 310 and 旅費交通費 720, and two entries: a sale and a taxi fare.
Book QuickBook() {
  Book book = SmallBook();
  book.accounts.insert(book.accounts.begin() + 3, AccountRecord{"未払金", "負債", "流動負債", "", "310", 0, 0});
  book.accounts.push_back(AccountRecord{"旅費交通費", "費用", "販売費および一般管理費", "", "720", 0, 0});
  RenumberAccounts(book.accounts);
  const EntryTexts entries[] = {
      {"2004/01/05", "現金", "10,000", "売上高", "10,000", "売上"},
      {"2004/01/07", "旅費交通費", "1,200", "現金", "1,200", "タクシー代"},
  };
  for (const EntryTexts& texts : entries) {
    InsertJournalEntry(book, 0, ValidateJournalEntry(book.accounts, texts));
  }
  return book;
}

// Presses keys as a user does and counts them. A popup left open by typing into a box from the
// test is closed first, as a click into the window would; the offscreen platform forgets which
// window is active when a popup closes, so the window is made active again before each key.
class Keyboard {
 public:
  explicit Keyboard(QWidget* window) : window_(window) {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QTest::qWait(10);  // the window system's answer to the closing comes back first
    Activate();
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ++count;
    if (QWidget* target = Target()) QTest::keyClick(target, key, modifiers);
  }
  // Each character is one key (a Japanese one stands for its input method's commit).
  void Type(const QString& text) {
    for (const QChar c : text) {
      ++count;
      QWidget* target = Target();
      if (target == nullptr) continue;
      if (c.unicode() < 0x80) {
        QTest::keyClick(target, static_cast<char>(c.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  int count = 0;

 private:
  void Activate() {
    if (QApplication::activeWindow() != window_) {
      window_->activateWindow();
      (void)QTest::qWaitForWindowActive(window_);
    }
  }
  QWidget* Target() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    Activate();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr);
    return focus;
  }

  QWidget* window_;
};

class QuickEntryTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(QuickBook()); }

  QComboBox* Combo(const char* name) const { return driver->Combo(U(name)); }
  QLineEdit* Box(const char* name) const { return driver->Box(U(name)); }
  QStringList Row(int row) const {
    QStringList cells;
    for (int column = 1; column <= 6; ++column) cells << driver->Cell(row, column);
    return cells;
  }
  // Opens 仕訳訂正 on a row with 選択項目編集 and runs action inside it.
  void EditRow(int row, const std::function<void(QDialog*)>& action) {
    driver->SelectRow(row);
    bool opened = false;
    WhenModalOpens([&opened, action](QWidget* modal) {
      opened = true;
      action(qobject_cast<QDialog*>(modal));
    });
    driver->Click(QStringLiteral("Command6"));
    ASSERT_TRUE(opened);
  }
};

// What an account box's completer offers now.
QStringList Offered(QComboBox* combo) {
  QStringList offered;
  QAbstractItemModel* model = combo->lineEdit()->completer()->completionModel();
  for (int r = 0; r < model->rowCount(); ++r) offered << model->index(r, 0).data().toString();
  return offered;
}

// ---- 1: 仕訳訂正 completes accounts as the entry panel does ----

// Issue 23 item 1: "310" and Down in 仕訳訂正 silently saved 現金, and 現金 stood twice in the list.
TEST_F(QuickEntryTest, CorrectionCompletesAccountsAndACodeNeverBecomesAnotherAccount) {
  QStringList items;
  QStringList offered;
  EditRow(1, [&](QDialog* dialog) {
    auto* credit = dialog->findChild<QComboBox*>(QStringLiteral("Combo2"));
    for (int i = 0; i < credit->count(); ++i) items << credit->itemText(i);
    MoveFocusTo(credit);
    credit->lineEdit()->selectAll();
    Keyboard keys(dialog);
    keys.Type(QStringLiteral("10"));
    offered = Offered(credit);
    keys.Press(Qt::Key_Backspace);
    keys.Press(Qt::Key_Backspace);
    keys.Type(QStringLiteral("310"));
    keys.Press(Qt::Key_Down);
    keys.Press(Qt::Key_Return);
    if (dialog->isVisible()) keys.Press(Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  EXPECT_EQ(items, (QStringList{U("現金"), U("普通預金"), U("買掛金"), U("未払金"), U("資本金"), U("売上高"),
                                U("仕入高"), U("旅費交通費")}))
      << "the chart once, the entry's own account among it";
  EXPECT_EQ(offered, (QStringList{U("101  現金"), U("102  普通預金")}));
  EXPECT_EQ(Row(1), (QStringList{QStringLiteral("2004/01/07"), U("旅費交通費"), QStringLiteral("1,200"), U("未払金"),
                                 QStringLiteral("1,200"), U("タクシー代")}));
}

TEST_F(QuickEntryTest, DownOnATextThatIsNoAccountNeverStepsToOne) {
  struct Case {
    const char* name;
    const char* window;  // "panel" or "correction"
  };
  for (const Case& c : {Case{"entry panel", "panel"}, Case{"correction", "correction"}}) {
    SCOPED_TRACE(c.name);
    driver->prompter.Forget();
    QString shown;
    auto run = [&shown](QWidget* window) {
      auto* debit = window->findChild<QComboBox*>(QStringLiteral("Combo1"));
      Keyboard keys(window);
      MoveFocusTo(debit);
      debit->lineEdit()->selectAll();
      keys.Type(QStringLiteral("999"));
      keys.Press(Qt::Key_Down);
      keys.Press(Qt::Key_Down);
      shown = debit->currentText();
    };
    if (QString(c.window) == QStringLiteral("panel")) {
      run(driver->form.get());
    } else {
      EditRow(0, [&run](QDialog* dialog) {
        run(dialog);
        dialog->reject();
      });
    }
    EXPECT_EQ(shown, QStringLiteral("999"));
  }
}

// ---- 2: amounts compared by value ----

// Issue 23 item 2: 1000 against 1,000 said 「貸借の金額が異なります。」 until the box was left.
TEST_F(QuickEntryTest, AmountsAreComparedByValueWhateverTheirGrouping) {
  struct Case {
    const char* name;
    const char* debit;
    const char* credit;
    bool added;
  };
  const Case cases[] = {
      {"both plain", "1000", "1000", true},
      {"grouped against plain", "1,000", "1000", true},
      {"plain against grouped", "9680", "9,680", true},
      {"different values still differ", "1,000", "1001", false},
  };
  int rows = driver->Rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver->prompter.Forget();
    FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("現金"), U(c.debit), U("売上高"), U(c.credit),
              U("売上"));
    // Enter with the cursor still in 貸方金額.
    QTest::keyClick(Box("Text3"), Qt::Key_Return);
    if (c.added) {
      EXPECT_TRUE(driver->prompter.shown.empty());
      ASSERT_EQ(driver->Rows(), ++rows);
      for (std::size_t i = 0; i < driver->state.book.journal.size(); ++i) {
        EXPECT_EQ(driver->state.book.journal[i].debitAmount, driver->state.book.journal[i].creditAmount);
      }
    } else {
      EXPECT_EQ(driver->prompter.Texts(), QStringList{U("貸借の金額が異なります。")});
      EXPECT_EQ(driver->Rows(), rows);
    }
  }
  // And in 仕訳訂正: 9,680 against 9680.
  EditRow(0, [](QDialog* dialog) {
    TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text2")), QStringLiteral("9,680"));
    TypeInto(dialog->findChild<QLineEdit*>(QStringLiteral("Text3")), QStringLiteral("9680"));
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Text3")), Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  EXPECT_EQ(driver->Cell(0, 3), QStringLiteral("9,680"));
  EXPECT_EQ(driver->Cell(0, 5), QStringLiteral("9,680"));
}

// ---- 3: a unique match is taken with Tab or Enter ----

// Issue 23 item 3: "120" + Tab left the raw code and 追加 refused it.
TEST_F(QuickEntryTest, AUniqueMatchIsTakenWithTabOrEnter) {
  struct Case {
    const char* name;
    const char* typed;
    Qt::Key key;
    const char* shown;
  };
  const Case cases[] = {
      {"a full code", "301", Qt::Key_Tab, "買掛金"},
      {"a full code that starts no other", "720", Qt::Key_Tab, "旅費交通費"},
      {"a code start only one has", "30", Qt::Key_Tab, "買掛金"},
      {"a name part only one has", "普通", Qt::Key_Tab, "普通預金"},
      {"a name part with Enter", "旅費", Qt::Key_Return, "旅費交通費"},
      {"a full code with Enter", "310", Qt::Key_Return, "未払金"},
      {"a code start several share stays", "3", Qt::Key_Tab, "3"},
      {"a name part several share stays", "金", Qt::Key_Tab, "金"},
      {"no match stays", "999", Qt::Key_Tab, "999"},
      {"a name stays", "現金", Qt::Key_Tab, "現金"},
  };
  for (const char* box : {"Combo1", "Combo2"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(box) + ": " + c.name);
      QComboBox* combo = Combo(box);
      Keyboard keys(driver->form.get());
      MoveFocusTo(combo);
      ASSERT_TRUE(combo->hasFocus());
      combo->lineEdit()->selectAll();
      keys.Type(U(c.typed));
      keys.Press(c.key);
      EXPECT_EQ(combo->currentText(), U(c.shown));
      if (c.key == Qt::Key_Tab) {
        EXPECT_FALSE(combo->hasFocus()) << "Tab moved on";
      }
    }
  }
}

// ---- 5: editing keys in text boxes, menu keys elsewhere ----

// Issue 23 item 5: Ctrl+X in a text box asked to quit; Ctrl+A opened the save dialog.
TEST_F(QuickEntryTest, EditingKeysActOnTheTextInBoxesAndTheMenuElsewhere) {
  QLineEdit* date = Box("Text1");
  MoveFocusTo(date);
  date->setText(QStringLiteral("2004/01/09"));
  date->setCursorPosition(0);
  QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(date->selectedText(), QStringLiteral("2004/01/09")) << "Ctrl+A selects all";

  QComboBox* debit = Combo("Combo1");
  TypeInto(debit, U("現金"));
  debit->lineEdit()->selectAll();
  QTest::keyClick(debit->lineEdit(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(driver->form->isVisible()) << "Ctrl+X does not quit";
  EXPECT_EQ(debit->currentText(), QString()) << "Ctrl+X cuts";
  EXPECT_EQ(QApplication::clipboard()->text(), U("現金"));

  QLineEdit* description = Box("Text4");
  TypeInto(description, QString());
  QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(description->text(), U("現金")) << "Ctrl+V pastes";
  description->selectAll();
  QTest::keyClick(description, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), U("現金"));

  // Ctrl+Z in the box takes back the typing, not the last entry.
  const int rows = driver->Rows();
  QTest::keyClicks(description, QStringLiteral("abc"));
  QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(description->text(), U("現金abc"));
  EXPECT_EQ(driver->Rows(), rows);
  EXPECT_TRUE(driver->prompter.shown.empty());

  // In the journal list the menu keys are the menu's: 名前をつけて保存, then 終了.
  auto* list = driver->Get<QTableView>(QStringLiteral("ListView1"));
  list->setFocus(Qt::OtherFocusReason);
  driver->prompter.files = {std::nullopt};
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::SaveFile);
  driver->state.run.options.askToSaveAtExit = false;
  QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(driver->form->isVisible());
}

// ---- 7: dates outside the fiscal year ----

// Issue 23 item 7: an entry a year past the book's year went in without a word.
TEST_F(QuickEntryTest, ADateOutsideTheFiscalYearIsNotedAndAskedAbout) {
  // SmallBook is "2003年度" closing "3月期末": 2003/04/01 to 2004/03/31.
  const QString outside = U("日付が会計年度（2003/04/01～2004/03/31）の外です。");
  QLineEdit* date = Box("Text1");
  auto* note = driver->Get<QLabel>(QStringLiteral("DateNote"));
  ASSERT_NE(note, nullptr);
  struct Case {
    const char* typed;
    bool noted;
  };
  for (const Case& c : {Case{"2005/01/09", true}, Case{"2004/03/31", false}, Case{"2003/04/01", false},
                        Case{"2003/03/31", true}, Case{"0401", false}, Case{"not a date", false}}) {
    TypeInto(date, U(c.typed));
    EXPECT_EQ(note->isVisible(), c.noted) << c.typed;
    if (c.noted) {
      EXPECT_EQ(note->text(), outside) << c.typed;
    }
  }

  const int rows = driver->Rows();
  const QString question = outside + QStringLiteral("\r\n") + U("この仕訳を追加しますか？");
  FillEntry(driver->form.get(), QStringLiteral("2005/01/09"), U("現金"), QStringLiteral("100"), U("売上高"),
            QStringLiteral("100"), U("来年"));
  driver->Click(QStringLiteral("Command5"));
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].text, question);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::Question);
  EXPECT_EQ(driver->prompter.shown[0].defaultButton, Answer::No);
  EXPECT_EQ(driver->Rows(), rows) << "not added by default";
  EXPECT_EQ(Box("Text4")->text(), U("来年")) << "the inputs stay for a correction";
  driver->prompter.answers = {Answer::Yes};
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->Rows(), rows + 1) << "added when the user says so";
}

TEST_F(QuickEntryTest, WithoutAReadableFiscalYearTheEntriesGiveIt) {
  Book book = QuickBook();
  book.info.fiscalYear = "第5期";
  StartOn(book);
  // From the first entry, 2004/01/05, a year on.
  TypeInto(Box("Text1"), QStringLiteral("2005/01/05"));
  auto* note = driver->Get<QLabel>(QStringLiteral("DateNote"));
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), U("日付が会計年度（2004/01/05～2005/01/04）の外です。"));
  TypeInto(Box("Text1"), QStringLiteral("2005/01/04"));
  EXPECT_FALSE(note->isVisible());
}

// ---- speed of entry ----

TEST_F(QuickEntryTest, ShortDatesAreReadInTheFiscalYearAndATypedDateReplacesTheShownOne) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"3/15", "2004/03/15"}, Case{"0415", "2003/04/15"}, Case{"12/1", "2003/12/01"},
                        Case{"0230", "0230"}, Case{"2004/1/9", "2004/1/9"}}) {
    QLineEdit* date = Box("Text1");
    date->setText(QStringLiteral("2004/01/10"));
    MoveFocusTo(Combo("Combo1"));
    MoveFocusTo(date);
    EXPECT_EQ(date->selectedText(), date->text()) << "entering selects it all";
    QTest::keyClicks(date, QString::fromLatin1(c.typed));
    EXPECT_EQ(date->text(), QString::fromLatin1(c.typed));
    MoveFocusTo(Combo("Combo1"));
    EXPECT_EQ(date->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // After 追加 the kept date is selected, so the next date typed replaces it.
  FillEntry(driver->form.get(), QStringLiteral("0108"), U("現金"), QStringLiteral("100"), U("売上高"),
            QStringLiteral("100"), U("売上"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->Cell(2, 1), QStringLiteral("2004/01/08")) << "a short date at 追加 too";
  ASSERT_TRUE(Box("Text1")->hasFocus());
  QTest::keyClicks(Box("Text1"), QStringLiteral("0109"));
  EXPECT_EQ(Box("Text1")->text(), QStringLiteral("0109"));
}

TEST_F(QuickEntryTest, TheCreditAmountStartsAsTheDebitAmountWhileEmpty) {
  TypeInto(Box("Text2"), QStringLiteral("3480"));
  Box("Text3")->clear();
  MoveFocusTo(Combo("Combo2"));
  MoveFocusTo(Box("Text3"));
  EXPECT_EQ(Box("Text3")->text(), QStringLiteral("3,480"));
  EXPECT_EQ(Box("Text3")->selectedText(), QStringLiteral("3,480")) << "typing replaces it";
  TypeInto(Box("Text3"), QStringLiteral("100"));
  MoveFocusTo(Box("Text2"));
  MoveFocusTo(Box("Text3"));
  EXPECT_EQ(Box("Text3")->text(), QStringLiteral("100")) << "a typed amount stays";
}

TEST_F(QuickEntryTest, OneEnterAddsWithTheDescriptionPopupOpen) {
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("旅費交通費"), QStringLiteral("500"), U("現金"),
            QStringLiteral("500"), QString());
  const int rows = driver->Rows();
  Keyboard keys(driver->form.get());
  MoveFocusTo(Box("Text4"));
  ASSERT_TRUE(Box("Text4")->hasFocus());
  keys.Type(U("タ"));
  QCompleter* completer = Box("Text4")->completer();
  ASSERT_TRUE(completer->popup()->isVisible());
  keys.Press(Qt::Key_Down);
  EXPECT_EQ(Box("Text4")->text(), U("タクシー代"));
  keys.Press(Qt::Key_Return);
  EXPECT_FALSE(completer->popup()->isVisible());
  ASSERT_EQ(driver->Rows(), rows + 1);
  EXPECT_EQ(driver->Cell(2, 6), U("タクシー代"));
  EXPECT_TRUE(driver->prompter.shown.empty());
}

// Issue 23, speed of entry: a typical entry took about 30 keys.
TEST_F(QuickEntryTest, ATypicalEntryTakesAtMostSixteenKeys) {
  // The entry before: a purchase paid in cash, the date and both accounts kept by default.
  FillEntry(driver->form.get(), QStringLiteral("2004/01/08"), U("仕入高"), QStringLiteral("3,000"), U("現金"),
            QStringLiteral("3,000"), U("仕入"));
  Keyboard keys(driver->form.get());
  driver->Click(QStringLiteral("Command5"));
  ASSERT_EQ(driver->Rows(), 3);
  ASSERT_TRUE(Box("Text1")->hasFocus());

  // 旅費交通費 / 現金 3,480 the next day, "タクシー代" completed.
  keys.Press(Qt::Key_Up);  // the next day
  keys.Press(Qt::Key_Tab);
  keys.Type(QStringLiteral("7"));  // 720 旅費交通費, the only code starting so
  keys.Press(Qt::Key_Tab);
  keys.Type(QStringLiteral("3480"));
  keys.Press(Qt::Key_Tab);
  keys.Press(Qt::Key_Tab);  // 現金 kept
  keys.Press(Qt::Key_Tab);  // 3,480 taken from 借方金額
  keys.Type(U("タ"));
  keys.Press(Qt::Key_Down);
  keys.Press(Qt::Key_Return);

  ASSERT_EQ(driver->Rows(), 4) << "added";
  EXPECT_EQ(Row(3), (QStringList{QStringLiteral("2004/01/09"), U("旅費交通費"), QStringLiteral("3,480"), U("現金"),
                                 QStringLiteral("3,480"), U("タクシー代")}));
  EXPECT_TRUE(driver->prompter.shown.empty());
  EXPECT_LE(keys.count, 16);
  RecordProperty("keys", keys.count);
}

TEST_F(QuickEntryTest, AnEntryTheSearchHidesIsSaidInTheStatusBar) {
  driver->Trigger(QStringLiteral("find"));
  TypeInto(Box("SearchText"), U("タクシー"));
  ASSERT_EQ(driver->Rows(), 1);
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("現金"), QStringLiteral("100"), U("売上高"),
            QStringLiteral("100"), U("売上"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->state.book.journal.size(), 3u);
  EXPECT_EQ(driver->form->statusBar()->currentMessage(), U("追加しました（検索条件に合わないため表示されていません）"));

  driver->form->statusBar()->clearMessage();
  FillEntry(driver->form.get(), QStringLiteral("2004/01/09"), U("旅費交通費"), QStringLiteral("100"), U("現金"),
            QStringLiteral("100"), U("タクシー代"));
  driver->Click(QStringLiteral("Command5"));
  EXPECT_EQ(driver->Rows(), 2);
  EXPECT_EQ(driver->form->statusBar()->currentMessage(), QString()) << "a shown entry needs no word";
}

}  // namespace
}  // namespace tallimo::testing
