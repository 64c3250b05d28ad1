// Adding journal entries through the main window's entry panel, as a user types them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "ui/tests/window_test.h"
#include "ui/widgets/refusal_note.h"
#include "ui/widgets/text_guard.h"
#include "ui/widgets/up_down.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Every test starts on SmallBook, whose journal is empty and whose account selector lists six
// names.
class EntryPanelTest : public WindowOnBookTest {
 protected:
  void SetUp() override { StartOn(SmallBook()); }
};

// Each case is refused by Add (Command5) with all its messages joined by newlines in one box, adds
// no row and leaves the typed inputs as they were.
TEST_F(EntryPanelTest, RefusedEntryShowsEveryMessageInOneBoxAndKeepsTheInputs) {
  struct Case {
    const char* name;
    const char* texts[6];
    const char* messages;
  };
  const Case cases[] = {
      {"empty description alone",
       {"2004/01/05", "現金", "1,000", "売上高", "1,000", ""},
       "すべての項目を入力してください。"},
      {"account typed with a trailing blank",
       {"2004/01/05", "現金 ", "1,000", "売上高", "1,000", "x"},
       "「現金 」は勘定科目のリストにありません。"},
      {"empty debit account",
       {"2004/01/05", "", "1,000", "売上高", "1,000", "x"},
       "すべての項目を入力してください。\n「」は勘定科目のリストにありません。"},
      {"impossible date", {"2004/02/30", "現金", "1,000", "売上高", "1,000", "x"}, "正しい日付が入力されていません。"},
      {"full-width digits",
       {"2004/01/05", "現金", "１０００", "売上高", "１０００", "x"},
       "金額は半角数字で入力してください。"},
      {"everything wrong, in check order",
       {"1月", "未登録", "abc", "", "1,000", "x"},
       "すべての項目を入力してください。\n正しい日付が入力されていません。\n「未登録」は勘定科目のリストにありません。\n"
       "「」は勘定科目のリストにありません。\n金額は半角数字で入力してください。\n貸借の金額が異なります。"},
  };
  for (const Case& c : cases) {
    // Forget clears earlier cases' prompts, so exactly one box is expected per case.
    driver->prompter.Forget();
    // The six texts go in this order: date, debit account, debit amount, credit account, credit
    // amount, description.
    FillEntry(driver->form.get(), U(c.texts[0]), U(c.texts[1]), U(c.texts[2]), U(c.texts[3]), U(c.texts[4]),
              U(c.texts[5]));
    driver->Click(QStringLiteral("Command5"));
    ASSERT_EQ(driver->prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(driver->prompter.shown[0].text, U(c.messages)) << c.name;
    EXPECT_EQ(driver->prompter.shown[0].icon, MessageIcon::None) << c.name;
    EXPECT_EQ(driver->Rows(), 0) << c.name;
    EXPECT_EQ(driver->Box(QStringLiteral("Text1"))->text(), U(c.texts[0])) << c.name;
    EXPECT_EQ(driver->Box(QStringLiteral("Text4"))->text(), U(c.texts[5])) << c.name;
    // A refused attempt changes nothing, so there is nothing to save at exit.
    EXPECT_FALSE(driver->state.document.HasUnsavedChanges()) << c.name;
  }
}

TEST_F(EntryPanelTest, AmountsAreComparedByValueAndStoredAsTheBoxesShowThem) {
  // 1,000 against 1000 with the cursor still in the credit amount: Enter reformats both and adds
  // (issue 23; they used to differ until the box was left).
  FillEntry(driver->form.get(), QStringLiteral("2004/01/05"), U("現金"), QStringLiteral("1,000"), U("売上高"),
            QStringLiteral("1000"), U("売上"));
  // The credit amount is retyped as unformatted 1000 and Enter is pressed while the cursor is
  // still in the box, before any reformat on leaving.
  TypeInto(driver->Box(QStringLiteral("Text3")), QStringLiteral("1000"));
  QTest::keyClick(driver->Box(QStringLiteral("Text3")), Qt::Key_Return);
  EXPECT_TRUE(driver->prompter.shown.empty());
  ASSERT_EQ(driver->Rows(), 1);
  // Columns 3 and 5 hold the debit and credit amounts, both stored in the formatted form.
  EXPECT_EQ(driver->Cell(0, 3), QStringLiteral("1,000"));
  EXPECT_EQ(driver->Cell(0, 5), QStringLiteral("1,000"));
}

TEST_F(EntryPanelTest, EntriesStandInKeyOrderWithTheirNumbers) {
  struct Step {
    const char* date;
    const char* debit;
    const char* credit;
    const char* description;
  };
  const Step steps[] = {
      {"2004/01/05", "仕入高", "現金", "a"},    // key 20040105601
      {"2004/01/05", "現金", "売上高", "b"},    // 20040105101: before a
      {"2004/01/04", "普通預金", "現金", "c"},  // the day before: first
      {"2004/1/5", "現金", "売上高", "d"},      // same key as b: after b
  };
  // The same 500 is entered on both sides each time, so only the date and accounts decide the
  // order.
  for (const Step& step : steps) {
    FillEntry(driver->form.get(), U(step.date), U(step.debit), QStringLiteral("500"), U(step.credit),
              QStringLiteral("500"), U(step.description));
    driver->Click(QStringLiteral("Command5"));
  }
  // The failure text joins any prompts with | so a refused step shows why.
  ASSERT_TRUE(driver->prompter.shown.empty()) << driver->prompter.Texts().join(u'|').toStdString();
  ASSERT_EQ(driver->Rows(), 4);
  const QStringList expected[] = {
      {"2004/01/04", "普通預金", "500", "現金", "500", "c", "20040104102", "1", "0"},
      {"2004/01/05", "現金", "500", "売上高", "500", "b", "20040105101", "0", "4"},
      {"2004/01/05", "現金", "500", "売上高", "500", "d", "20040105101", "0", "4"},
      {"2004/01/05", "仕入高", "500", "現金", "500", "a", "20040105601", "5", "0"},
  };
  // Columns 1 to 9 are checked against expected[row][column - 1]; column 0 is not compared.
  for (int row = 0; row < 4; ++row) {
    for (int column = 1; column <= 9; ++column) {
      EXPECT_EQ(driver->Cell(row, column), expected[row][column - 1]) << "row " << row << " column " << column;
    }
  }
}

TEST_F(EntryPanelTest, AfterAnEntryInputsAreKeptOrClearedByTheOptionsAndFocusReturnsToTheDate) {
  // The flag that keeps each input, in the order of the inputs below.
  bool OptionFlags::*const keeps[6] = {&OptionFlags::keepDate,         &OptionFlags::keepDebitAccount,
                                       &OptionFlags::keepDebitAmount,  &OptionFlags::keepCreditAccount,
                                       &OptionFlags::keepCreditAmount, &OptionFlags::keepDescription};
  // Builds flags with all six keep flags off, then turns on only those at the given input
  // positions, for example {2, 4} keeps just the two amounts.
  auto keeping = [&keeps](std::initializer_list<int> kept) {
    OptionFlags flags;
    for (bool OptionFlags::*keep : keeps) flags.*keep = false;
    for (int input : kept) flags.*keeps[input] = true;
    return flags;
  };
  struct Case {
    const char* name;
    OptionFlags flags;
  };
  const Case cases[] = {
      {"defaults keep date and accounts", OptionFlags{}},
      {"nothing kept", keeping({})},
      {"everything kept", keeping({0, 1, 2, 3, 4, 5})},
      {"only the amounts kept", keeping({2, 4})},
  };
  const char* names[6] = {"Text1", "Combo1", "Text2", "Combo2", "Text3", "Text4"};
  const char* typed[6] = {"2004/01/05", "現金", "2,000", "売上高", "2,000", "店頭売上"};
  for (const Case& c : cases) {
    // The options take effect on the next Add, so they are set before each fill.
    driver->state.run.options = c.flags;
    FillEntry(driver->form.get(), U(typed[0]), U(typed[1]), U(typed[2]), U(typed[3]), U(typed[4]), U(typed[5]));
    const int before = driver->Rows();
    driver->Click(QStringLiteral("Command5"));
    EXPECT_EQ(driver->Rows(), before + 1) << c.name;
    for (int i = 0; i < 6; ++i) {
      QWidget* input = driver->Get<QWidget>(QString::fromUtf8(names[i]));
      // Inputs 1 and 3 are account selectors, read through currentText; the rest are line edits.
      const QString text =
          i == 1 || i == 3 ? static_cast<QComboBox*>(input)->currentText() : static_cast<QLineEdit*>(input)->text();
      EXPECT_EQ(text, c.flags.*keeps[i] ? U(typed[i]) : QString()) << c.name << ": " << names[i];
    }
    // After Add, focus goes back to the date box in every case.
    EXPECT_EQ(QApplication::focusWidget(), driver->Box(QStringLiteral("Text1"))) << c.name;
  }
}

TEST_F(EntryPanelTest, EnterInAnyEntryBoxPressesAdd) {
  const char* boxes[] = {"Text1", "Combo1", "Text2", "Combo2", "Text3", "Text4"};
  int rows = 0;
  for (const char* name : boxes) {
    FillEntry(driver->form.get(), QStringLiteral("2004/01/05"), U("現金"), QStringLiteral("700"), U("売上高"),
              QStringLiteral("700"), U("売上"));
    QWidget* box = driver->Get<QWidget>(QString::fromUtf8(name));
    QWidget* target = box;
    // A selector's line edit is what receives typed keys, so Enter is sent there.
    if (auto* combo = qobject_cast<QComboBox*>(box)) target = combo->lineEdit();
    target->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(target, Qt::Key_Return);
    // Each of the six boxes adds exactly one row, so the count rises by one per box.
    EXPECT_EQ(driver->Rows(), ++rows) << name;
  }
  // Enter in a selector never adds the typed name to its list.
  EXPECT_EQ(driver->Combo(QStringLiteral("Combo1"))->count(), 6);
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(EntryPanelTest, AmountBoxesReformatWhenLeft) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Only plain numbers are reformatted: 1234567.89 rounds to 1,234,568 and -2500 becomes -2,500,
  // while malformed, full-width or empty text stays as typed.
  const Case cases[] = {
      {"1000", "1,000"},
      {"1234567.89", "1,234,568"},
      {"-2500", "-2,500"},
      {"1.2.3", "1.2.3"},
      {"abc", "abc"},
      {"１０００", "１０００"},
      {"", ""},
  };
  for (const char* name : {"Text2", "Text3"}) {
    QLineEdit* box = driver->Box(QString::fromUtf8(name));
    for (const Case& c : cases) {
      TypeInto(box, U(c.typed));
      // While the box has focus, the text is never touched; reformatting waits until focus moves
      // to Text4.
      EXPECT_EQ(box->text(), U(c.typed)) << name << " while typing " << c.typed;
      MoveFocusTo(driver->Box(QStringLiteral("Text4")));
      EXPECT_EQ(box->text(), U(c.shown)) << name << " after leaving " << c.typed;
    }
  }
}

TEST_F(EntryPanelTest, DateSpinnersStepByOneDayEachTheirWay) {
  struct Case {
    const char* spinner;
    const char* box;
    bool up;
    const char* before;
    const char* after;
  };
  // UpDown1 moves Text1 forward on up, while UpDown2 moves Text5 the other way; 2004 is a leap
  // year, so 03/01 steps down to 02/29.
  const Case cases[] = {
      {"UpDown1", "Text1", true, "2004/01/31", "2004/02/01"},
      {"UpDown1", "Text1", false, "2004/03/01", "2004/02/29"},
      {"UpDown1", "Text1", true, "2004/1/5", "2004/01/06"},
      {"UpDown1", "Text1", true, "not a date", "not a date"},
      {"UpDown2", "Text5", true, "2004/01/01", "2003/12/31"},
      {"UpDown2", "Text5", false, "2004/12/31", "2005/01/01"},
      {"UpDown2", "Text5", false, "", ""},
  };
  for (const Case& c : cases) {
    QLineEdit* box = driver->Box(QString::fromUtf8(c.box));
    box->setText(U(c.before));
    auto* spinner = driver->Get<UpDown>(QString::fromUtf8(c.spinner));
    ASSERT_NE(spinner, nullptr);
    QTest::mouseClick(c.up ? spinner->upButton() : spinner->downButton(), Qt::LeftButton);
    EXPECT_EQ(box->text(), U(c.after)) << c.spinner << " " << (c.up ? "up" : "down") << " from " << c.before;
  }
}

TEST_F(EntryPanelTest, BoxesRefuseWhatTheBookFileCannotHold) {
  // Refusals are a note beside the box, never a message box that would take the next keys.
  auto note = [this] {
    QLabel* label = RefusalNoteOf(driver->form.get());
    return label != nullptr && label->isVisible() ? label->text() : QString();
  };
  // The description is kept in full: beyond 15 full-width characters and beyond code page 932.
  QLineEdit* description = driver->Box(QStringLiteral("Text4"));
  TypeInto(description, U("十五文字までの全角文字を入れる"));
  // A sixteenth full-width character is accepted, and so is a character outside code page 932.
  QTest::sendKeyEvent(QTest::Click, description, Qt::Key_unknown, U("用"), Qt::NoModifier);
  EXPECT_EQ(description->text(), U("十五文字までの全角文字を入れる用"));
  TypeInto(description, U("売上🎉"));
  EXPECT_EQ(description->text(), U("売上🎉"));
  EXPECT_EQ(note(), QString());
  // ... up to 64 characters.
  const QString sixtyFour(64, QChar(u'字'));
  TypeInto(description, sixtyFour);
  // The 65th character is refused: the text keeps its 64 and the note names the limit.
  QTest::sendKeyEvent(QTest::Click, description, Qt::Key_unknown, U("用"), Qt::NoModifier);
  EXPECT_EQ(description->text(), sixtyFour);
  EXPECT_EQ(note(), U(msg::kDescriptionOver64));

  // An account goes into the plain field as it is.
  TypeInto(driver->Combo(QStringLiteral("Combo1")), U("現金"));
  // The emoji is sent to the selector's line edit; it is dropped, the note appears, and no message
  // box is shown.
  QTest::sendKeyEvent(QTest::Click, driver->Combo(QStringLiteral("Combo1"))->lineEdit(), Qt::Key_unknown, U("😀"),
                      Qt::NoModifier);
  EXPECT_EQ(driver->Combo(QStringLiteral("Combo1"))->currentText(), U("現金"));
  EXPECT_EQ(note(), U(msg::kUnsupportedCharacter));
  EXPECT_TRUE(driver->prompter.shown.empty());
}

TEST_F(EntryPanelTest, MenuShortcutsReachTheMenuFromInsideTextBoxes) {
  // Ctrl+O is ファイルを開く from inside a box: the open dialog is asked for.
  QLineEdit* date = driver->Box(QStringLiteral("Text1"));
  date->setFocus(Qt::OtherFocusReason);
  // The single nullopt answer stands for a cancelled open dialog, so nothing is opened.
  driver->prompter.files = {std::nullopt};
  QTest::keyClick(date, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].kind, PromptRecord::Kind::OpenFile);

  // Ctrl+A and Ctrl+X edit the text there (issue 23); in the journal list they are the menu's.
  QComboBox* debit = driver->Combo(QStringLiteral("Combo1"));
  TypeInto(debit, U("現金"));
  QTest::keyClick(debit->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A only selects the text in the box, so no new prompt follows.
  EXPECT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(debit->lineEdit()->selectedText(), U("現金"));
  // Save-at-exit is turned off so that Ctrl+X in the list closes the window without a save prompt;
  // the debit box keeps its text.
  driver->state.run.options.askToSaveAtExit = false;
  auto* list = driver->Get<QWidget>(QStringLiteral("ListView1"));
  list->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(driver->form->isVisible());
  EXPECT_EQ(debit->currentText(), U("現金"));
}

TEST_F(EntryPanelTest, EditingWithoutASelectedEntrySaysSo) {
  // Edit (Command6) with no entry selected in the list shows a plain message and changes nothing.
  driver->Click(QStringLiteral("Command6"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("リストから変更したいアイテムを選択してください。")});
  EXPECT_EQ(driver->prompter.shown[0].icon, MessageIcon::None);
}

}  // namespace
}  // namespace tallimo::testing
