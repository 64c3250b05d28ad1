// Issue 11 in the chart editor: names are stored as a reopened book reads them back, the 991st
// account is refused when added, and passing through 所属１ keeps the opening balance.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "book/book_file.h"
#include "ui/models/account_rows_model.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

void Press(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(U(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

class ChartSafetyTest : public WindowOnBookTest {
 protected:
  std::unique_ptr<ChartOfAccountsEditor> OpenEditor() {
    auto editor = std::make_unique<ChartOfAccountsEditor>(*driver->form, EditorMode::Menu, driver->form.get());
    editor->show();
    editor->activateWindow();
    (void)QTest::qWaitForWindowActive(editor.get());
    return editor;
  }

  // Types a new account into the editor's boxes and presses 追加.
  void Add(ChartOfAccountsEditor& editor, const QString& code, const QString& name) {
    const AccountFields& f = editor.Fields();
    TypeInto(f.code, code);
    TypeInto(f.name, name);
    MoveFocusTo(f.class1);
    f.class1->setCurrentIndex(f.class1->findText(U("資産")));
    MoveFocusTo(f.class2);
    f.class2->setCurrentIndex(f.class2->findText(U("流動資産")));
    MoveFocusTo(f.code);
    Press(&editor, "Command4");
  }

  QString Balance(ChartOfAccountsEditor& editor, int row) {
    return QString::fromStdString(editor.Model().Rows().at(static_cast<std::size_t>(row)).balanceText);
  }
};

// Issue 11: tabbing through 所属１ in the change dialog reset 期首残高 to 0, and 変更 stored it.
TEST_F(ChartSafetyTest, PassingThroughTheFirstClassKeepsTheOpeningBalance) {
  StartOn(BookWithEntries());
  auto editor = OpenEditor();
  ASSERT_EQ(editor->Model().Rows()[0].name, "現金");
  ASSERT_EQ(Balance(*editor, 0), U("500,000"));
  editor->findChild<QTableView*>(QStringLiteral("ListView1"))->selectRow(0);
  QString seenWhileIn;
  WhenModalOpens([&seenWhileIn](QWidget* change) {
    auto* combo1 = change->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* balance = change->findChild<QLineEdit*>(QStringLiteral("Text1"));
    MoveFocusTo(combo1);
    seenWhileIn = balance->text();
    MoveFocusTo(change->findChild<QComboBox*>(QStringLiteral("Combo2")));
    MoveFocusTo(change->findChild<QLineEdit*>(QStringLiteral("Text4")));
    Press(change, "Command1");
  });
  Press(editor.get(), "Command3");
  EXPECT_EQ(seenWhileIn, U("500,000"));
  EXPECT_EQ(Balance(*editor, 0), U("500,000"));
  EXPECT_TRUE(driver->prompter.shown.empty()) << driver->prompter.Texts().join('\n').toStdString();
}

// A real change of class still applies the class rule: revenue carries no opening balance.
TEST_F(ChartSafetyTest, ChoosingAnotherClassStillAppliesTheBalanceRule) {
  StartOn(BookWithEntries());
  auto editor = OpenEditor();
  editor->findChild<QTableView*>(QStringLiteral("ListView1"))->selectRow(0);
  WhenModalOpens([](QWidget* change) {
    auto* combo1 = change->findChild<QComboBox*>(QStringLiteral("Combo1"));
    MoveFocusTo(combo1);
    combo1->setCurrentIndex(combo1->findText(U("収益")));
    MoveFocusTo(change->findChild<QComboBox*>(QStringLiteral("Combo2")));
    EXPECT_EQ(change->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), U("0"));
    EXPECT_FALSE(change->findChild<QLineEdit*>(QStringLiteral("Text1"))->isEnabled());
    Press(change, "Command2");
  });
  Press(editor.get(), "Command3");
}

// Issue 11: "普通預金 " was accepted beside 普通預金; after a save and reopen there were two.
TEST_F(ChartSafetyTest, BlanksAroundANameAreTrimmedOrRefused) {
  StartOn(BookWithEntries());
  auto editor = OpenEditor();
  Add(*editor, QStringLiteral("103"), U("普通預金 "));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("同じコードならびに勘定科目名は利用できません")});
  driver->prompter.Forget();
  Add(*editor, QStringLiteral(" 104 "), U(" 定期預金 "));
  EXPECT_TRUE(driver->prompter.shown.empty());
  Press(editor.get(), "Command1");
  const AccountTable& accounts = driver->state.book.accounts;
  EXPECT_NE(FindAccountIndex(accounts, "定期預金"), -1);
  EXPECT_EQ(accounts[static_cast<std::size_t>(FindAccountIndex(accounts, "定期預金"))].code, "104");
}

// Issue 11: the 991st account was accepted and only the save failed.
TEST_F(ChartSafetyTest, The991stAccountIsRefusedWhenAdded) {
  Book book = SmallBook();
  while (book.accounts.size() < kMaxAccounts) {
    const std::size_t n = book.accounts.size();
    book.accounts.push_back({"科目" + std::to_string(n), "資産", "流動資産", "", std::to_string(2000 + n), 0,
                             static_cast<std::int16_t>(n)});
  }
  StartOn(book);
  auto editor = OpenEditor();
  ASSERT_EQ(editor->Model().Rows().size(), kMaxAccounts);
  Add(*editor, QStringLiteral("9999"), U("余分な科目"));
  EXPECT_EQ(driver->prompter.Texts(), QStringList{U("勘定科目数が多いので削除してから保存してください。")});
  EXPECT_EQ(editor->Model().Rows().size(), kMaxAccounts);
}

}  // namespace
}  // namespace tallimo::testing
