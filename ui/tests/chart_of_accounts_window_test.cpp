// The chart-of-accounts editor (ChartOfAccountsEditor), the account change dialog (AccountChangeDialog), the new-book
// wizard (NewBookDialog, CompanyDetailsDialog) and the company details dialog, driven by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "book/book_file.h"
#include "ui/dialogs/account_change_dialog.h"
#include "ui/models/account_rows_model.h"
#include "ui/controllers/book_wizard.h"
#include "ui/dialogs/chart_of_accounts_editor.h"
#include "ui/tests/window_test.h"

namespace tallimo::testing {
namespace {

// Every Japanese literal in this file passes through U, so the UTF-8 bytes of the source are
// decoded as UTF-8 when compared with widget text.
QString U(const char* text) { return QString::fromUtf8(text); }

// Collects the entry texts of a combo box in index order, so a whole class list can be checked
// with one QStringList comparison; an empty box gives an empty list.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Finds the push button by object name anywhere under the window and clicks it with the left mouse
// button; if it is missing, the ASSERT records a fatal failure and returns from Click only, so the
// calling test goes on.
void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(U(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Selects by displayed text; findText gives -1 for text the box lacks, and index -1 leaves the box
// with no current item.
void Choose(QComboBox* box, const char* text) { box->setCurrentIndex(box->findText(U(text))); }

class ChartOfAccountsTest : public WindowOnBookTest {
 protected:
  // The main window starts on the book with four journal entries, and a BookWizard is installed on
  // its form; the wizard tests read the current step from the pointer kept here.
  void SetUp() override {
    StartOn(BookWithEntries());
    wizard = new BookWizard(*driver->form);
    wizard->Install();
  }

  // The editor is parented to the main form and activated before it is returned, so the focus
  // moves made by the helpers land in its boxes. The result of qWaitForWindowActive is ignored, so
  // a window that never activates does not stop the test here.
  std::unique_ptr<ChartOfAccountsEditor> OpenEditor(EditorMode mode = EditorMode::Menu) {
    auto editor = std::make_unique<ChartOfAccountsEditor>(*driver->form, mode, driver->form.get());
    editor->show();
    editor->activateWindow();
    (void)QTest::qWaitForWindowActive(editor.get());
    return editor;
  }

  // Reads the codes from the editor's model in row order, which is the order the sorting checks
  // compare against.
  QStringList Codes(ChartOfAccountsEditor& editor) {
    QStringList codes;
    for (const AccountRow& r : editor.Model().Rows()) codes << QString::fromStdString(r.code);
    return codes;
  }

  // Table row i is taken to be model row i; if no row has the name, nothing is selected, and if
  // several do, the last one stays selected.
  void SelectRowNamed(ChartOfAccountsEditor& editor, const char* name) {
    auto* list = editor.findChild<QTableView*>(QStringLiteral("ListView1"));
    const auto& rows = editor.Model().Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].name == name) list->selectRow(static_cast<int>(i));
  }

  // Acts like a user: each class box gets focus before its choice, because the lists below are
  // refilled when focus arrives. The balance is typed only when the box is enabled, since revenue
  // and expense classes lock it at 0. Focus ends on the code box so the balance box is left and
  // its text gets reformatted.
  void FillAccount(ChartOfAccountsEditor& editor, const char* code, const char* name, const char* class1,
                   const char* class2, const char* class3, const char* balance) {
    const AccountFields& f = editor.Fields();
    TypeInto(f.code, U(code));
    TypeInto(f.name, U(name));
    MoveFocusTo(f.class1);
    Choose(f.class1, class1);
    MoveFocusTo(f.class2);
    Choose(f.class2, class2);
    MoveFocusTo(f.class3);
    Choose(f.class3, class3);
    MoveFocusTo(f.openingBalance);
    if (f.openingBalance->isEnabled()) TypeInto(f.openingBalance, U(balance));
    MoveFocusTo(f.code);
  }

  // Set in SetUp and used only by the wizard tests.
  BookWizard* wizard = nullptr;
};

// A freshly opened editor shows rows sorted by code and the first balance with thousands
// separators. Column 6 is hidden, only class 1 is filled, and the balance box is disabled at 0. In
// Menu mode Command5 is hidden and Command1 is shown; the wizard test checks the reverse.
TEST_F(ChartOfAccountsTest, LoadsTheChartSortedWithTheClassListsReset) {
  auto editor = OpenEditor();
  EXPECT_EQ(Codes(*editor), (QStringList{"101", "102", "301", "401", "501", "601"}));
  EXPECT_EQ(editor->Model().Rows()[0].balanceText, "500,000");
  auto* list = editor->findChild<QTableView*>(QStringLiteral("ListView1"));
  EXPECT_TRUE(list->isColumnHidden(6));
  const AccountFields& f = editor->Fields();
  EXPECT_EQ(Items(f.class1), (QStringList{"資産", "負債", "資本", "収益", "費用"}));
  EXPECT_EQ(f.class1->currentText(), U("資産"));
  EXPECT_EQ(f.class2->count(), 0);
  EXPECT_EQ(f.openingBalance->text(), U("0"));
  EXPECT_FALSE(f.openingBalance->isEnabled());
  EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("Command5"))->isVisible());
  EXPECT_TRUE(editor->findChild<QPushButton*>(QStringLiteral("Command1"))->isVisible());
}

// The lists cascade only on focus: class 2 is filled from class 1 when it gets focus, and class 3
// from class 2. Choosing 負債 enables the opening balance; choosing 収益 disables it and puts it back
// to 0.
TEST_F(ChartOfAccountsTest, ClassListsCascadeOnFocus) {
  auto editor = OpenEditor();
  const AccountFields& f = editor->Fields();
  MoveFocusTo(f.class1);
  Choose(f.class1, "負債");
  MoveFocusTo(f.class2);
  EXPECT_EQ(Items(f.class2), (QStringList{"流動負債", "固定負債"}));
  EXPECT_EQ(f.class2->currentText(), U("流動負債"));
  EXPECT_TRUE(f.openingBalance->isEnabled());
  MoveFocusTo(f.class1);
  Choose(f.class1, "資産");
  MoveFocusTo(f.class2);
  Choose(f.class2, "固定資産");
  MoveFocusTo(f.class3);
  EXPECT_EQ(Items(f.class3), (QStringList{"有形固定資産", "無形固定資産", "投資等"}));
  MoveFocusTo(f.class1);
  Choose(f.class1, "収益");
  MoveFocusTo(f.class2);
  EXPECT_EQ(Items(f.class2), (QStringList{"売上高", "営業外収益", "特別利益"}));
  EXPECT_FALSE(f.openingBalance->isEnabled());
  EXPECT_EQ(f.openingBalance->text(), U("0"));
}

// Each refusal case is checked with a cleared prompter, so exactly one message must appear. The
// cases are an empty code, a non-digit code, a code already used (101), a name already used (現金),
// and a fixed asset with no class 3.
TEST_F(ChartOfAccountsTest, AddRefusesWhatTheChartCannotTakeAndPlacesTheRestByCode) {
  auto editor = OpenEditor();
  struct Case {
    const char* code;
    const char* name;
    const char* c2;
    const char* c3;
    const char* message;
  };
  const Case refusals[] = {
      {"", "建物", "流動資産", "", "未入力があります。すべて入力してください。"},
      {"15A", "建物", "流動資産", "", "コードと金額は半角数字のみを使って入力してください。"},
      {"101", "建物", "流動資産", "", "同じコードならびに勘定科目名は利用できません"},
      {"150", "現金", "流動資産", "", "同じコードならびに勘定科目名は利用できません"},
      // Without its class 3 a fixed asset would be listed nowhere on the balance sheet.
      {"150", "建物", "固定資産", "", "未入力があります。すべて入力してください。"},
  };
  // Cases run one after another in the same editor, so a refused add must not leave a row that
  // would change the next case.
  for (const Case& c : refusals) {
    driver->prompter.Forget();
    FillAccount(*editor, c.code, c.name, "資産", c.c2, c.c3, "0");
    if (std::string(c.c2) == "固定資産") {
      // The class-3 list refills with its first entry; take it back to nothing.
      editor->Fields().class3->setCurrentIndex(-1);
    }
    Click(editor.get(), "Command4");
    EXPECT_EQ(driver->prompter.Texts(), QStringList{U(c.message)}) << c.code << c.name;
  }
  // None of the five refused adds changed the six rows.
  EXPECT_EQ(editor->Model().Rows().size(), 6u);

  driver->prompter.Forget();
  // Code 150 sorts between 102 and 301, so the new account appears at row 2.
  FillAccount(*editor, "150", "建物", "資産", "固定資産", "有形固定資産", "2000000");
  Click(editor.get(), "Command4");
  EXPECT_TRUE(driver->prompter.Texts().isEmpty());
  EXPECT_EQ(Codes(*editor), (QStringList{"101", "102", "150", "301", "401", "501", "601"}));
  const AccountRow& added = editor->Model().Rows()[2];
  EXPECT_EQ(added.class3, "有形固定資産");
  EXPECT_EQ(added.balanceText, "2,000,000");  // reformatted when the box was left
  // Under the largest-plus-one rule, a result of 6 means the largest number among the six accounts
  // is 5.
  EXPECT_EQ(added.number, 6);                 // largest number + 1
  // After a successful add, the boxes are reset and focus returns to the code box for the next
  // account.
  EXPECT_EQ(editor->Fields().openingBalance->text(), U("0"));
  EXPECT_TRUE(editor->Fields().code->text().isEmpty());
  EXPECT_TRUE(editor->Fields().code->hasFocus());
}

// The change dialog records the rename only in the editor's log; the book is changed when Command1
// commits. The queued Yes answers a question the commit may ask. MarkSaved first, so the unsaved
// flag afterwards proves that the commit marked the document.
TEST_F(ChartOfAccountsTest, ARenameReachesEveryJournalEntryOnCommit) {
  auto editor = OpenEditor();
  SelectRowNamed(*editor, "現金");
  bool opened = false;
  WhenModalOpens([&](QWidget* modal) {
    opened = true;
    auto* name = modal->findChild<QLineEdit*>(QStringLiteral("Text4"));
    TypeInto(name, U("小口現金"));
    Click(modal, "Command1");
  });
  Click(editor.get(), "Command3");
  ASSERT_TRUE(opened);
  EXPECT_EQ(editor->Log().size(), 1u);
  driver->prompter.answers = {Answer::Yes};
  driver->state.document.MarkSaved();
  Click(editor.get(), "Command1");
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
  // All four entries use 現金, so exactly four must now name 小口現金 and none the old name; the main
  // list's cell and Combo1 must show the new name too.
  int renamed = 0;
  for (std::size_t i = 0; i < driver->state.book.journal.size(); ++i) {
    const JournalRow e = driver->state.book.journal[i];
    EXPECT_NE(e.debitAccount, "現金");
    EXPECT_NE(e.creditAccount, "現金");
    if (e.creditAccount == "小口現金" || e.debitAccount == "小口現金") ++renamed;
  }
  EXPECT_EQ(renamed, 4);
  EXPECT_EQ(driver->Cell(0, 2), U("小口現金"));
  EXPECT_NE(driver->Combo(QStringLiteral("Combo1"))->findText(U("小口現金")), -1);
}

// The dialog is built directly on model row 4 rather than through the list selection. A revenue
// account opens with its balance disabled at 0.
TEST_F(ChartOfAccountsTest, TheChangeDialogRefusesClashesAndLocksRevenueBalances) {
  auto editor = OpenEditor();
  AccountChangeDialog change(*editor, 4, editor.get());  // 501 売上高, a revenue account
  change.show();
  EXPECT_EQ(change.Fields().class1->currentText(), U("収益"));
  EXPECT_FALSE(change.Fields().openingBalance->isEnabled());
  EXPECT_EQ(change.Fields().openingBalance->text(), U("0"));

  // The first Command1 clashes with an existing name. The second restores the name but uses the
  // non-digit code A10. Neither attempt reaches the log.
  AccountChangeDialog cash(*editor, 0, editor.get());
  cash.show();
  EXPECT_TRUE(cash.Fields().openingBalance->isEnabled());
  EXPECT_EQ(cash.Fields().openingBalance->text(), U("500,000"));
  TypeInto(cash.Fields().name, U("普通預金"));
  Click(&cash, "Command1");
  TypeInto(cash.Fields().name, U("現金"));
  TypeInto(cash.Fields().code, U("A10"));
  Click(&cash, "Command1");
  EXPECT_EQ(driver->prompter.Texts(), (QStringList{U("コードまたは勘定科目名がすでに使用されています。"),
                                                   U("コードは半角数字のみを使って入力してください。")}));
  EXPECT_TRUE(editor->Log().empty());
}

// Deleting asks first. The queued Yes lets the question pass, and then the error refuses 現金
// because entries use it. For 資本金, No keeps the row and Yes removes it from the editor's model
// only.
TEST_F(ChartOfAccountsTest, DeleteAsksAndRefusesAccountsInUse) {
  // 資本金 appears in no entry, 現金 in all four.
  auto editor = OpenEditor();
  SelectRowNamed(*editor, "現金");
  driver->prompter.answers = {Answer::Yes};
  Click(editor.get(), "Command6");
  ASSERT_EQ(driver->prompter.shown.size(), 2u);
  EXPECT_EQ(driver->prompter.shown[0].text, U("現金を削除してもよろしいでしょうか"));
  EXPECT_EQ(driver->prompter.shown[1].text, U("現金は仕訳で使用されているので削除できません"));
  EXPECT_EQ(driver->prompter.shown[1].icon, MessageIcon::Error);
  EXPECT_EQ(editor->Model().Rows().size(), 6u);

  SelectRowNamed(*editor, "資本金");
  driver->prompter.answers = {Answer::No};
  Click(editor.get(), "Command6");
  EXPECT_EQ(editor->Model().Rows().size(), 6u);
  driver->prompter.answers = {Answer::Yes};
  Click(editor.get(), "Command6");
  EXPECT_EQ(editor->Model().Rows().size(), 5u);

  // The deletion was never committed, so both the book and a newly opened editor still have six
  // accounts.
  Click(editor.get(), "Command2");  // キャンセル discards the deletion
  EXPECT_EQ(driver->state.book.accounts.size(), 6u);
  EXPECT_EQ(OpenEditor()->Model().Rows().size(), 6u);
}

// Raising the opening balance of 現金 from 500,000 to 700,000 leaves debits 200,000 above credits,
// so the book balanced before the change. The commit asks about the gap; No keeps the editor open
// and the book unchanged, and Yes writes the new balance.
TEST_F(ChartOfAccountsTest, AMismatchAsksAndNoKeepsEverything) {
  auto editor = OpenEditor();
  SelectRowNamed(*editor, "現金");
  WhenModalOpens([&](QWidget* modal) {
    TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("Text1")), U("700,000"));
    Click(modal, "Command1");
  });
  Click(editor.get(), "Command3");
  driver->prompter.Forget();
  driver->prompter.answers = {Answer::No};
  Click(editor.get(), "Command1");
  ASSERT_EQ(driver->prompter.shown.size(), 1u);
  EXPECT_EQ(driver->prompter.shown[0].text,
            U("借方（資産）が貸方（負債・資本）より200,000円多く貸借が一致していませんが、更新しますか？\r\n"
              "（新規作成時は前期利益が反映されていないので繰越利益等を確認してください。）"));
  EXPECT_TRUE(editor->isVisible());
  // Opening balances are stored in units scaled by kMoneyScale, so yen amounts are multiplied by
  // it before comparing.
  EXPECT_EQ(driver->state.book.accounts[0].openingBalance, 500'000 * kMoneyScale);
  driver->prompter.answers = {Answer::Yes};
  Click(editor.get(), "Command1");
  EXPECT_EQ(driver->state.book.accounts[0].openingBalance, 700'000 * kMoneyScale);
}

// The handler must be set before Trigger, because the modal editor blocks until Command2 closes
// it.
TEST_F(ChartOfAccountsTest, TheMenuOpensTheEditorModally) {
  bool opened = false;
  QString title;
  WhenModalOpens([&](QWidget* modal) {
    opened = true;
    title = modal->windowTitle();
    Click(modal, "Command2");
  });
  driver->Trigger(QStringLiteral("kamoku"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(title, U("勘定科目追加"));
}

// Command2 with nothing changed leaves the document marked saved. Command1 after typing a new
// company name marks it unsaved, stores the name, and shows it in Label14.
TEST_F(ChartOfAccountsTest, CompanyDetailsChangeModeSetsTheFlagOnlyOnChange) {
  driver->state.document.MarkSaved();
  WhenModalOpens([&](QWidget* modal) { Click(modal, "Command2"); });
  driver->Trigger(QStringLiteral("kiso"));
  EXPECT_FALSE(driver->state.document.HasUnsavedChanges());
  WhenModalOpens([&](QWidget* modal) {
    TypeInto(modal->findChild<QLineEdit*>(QStringLiteral("Text1")), U("有限会社ベータ"));
    Click(modal, "Command1");
  });
  driver->Trigger(QStringLiteral("kiso"));
  EXPECT_TRUE(driver->state.document.HasUnsavedChanges());
  EXPECT_EQ(driver->state.book.info.companyName, "有限会社ベータ");
  EXPECT_EQ(driver->Get<QLabel>(QStringLiteral("Label14"))->text(), U("有限会社ベータ"));
}

// Option1 chooses to start from an earlier book, and the file prompter returns the path of the
// book this test opened. The new book keeps the company but has no journal and no path, so it
// counts as unsaved and new.
TEST_F(ChartOfAccountsTest, TheWizardCarriesAnEarlierBookIntoANewYear) {
  driver->prompter.answers = {Answer::Yes};  // discard for New
  driver->Trigger(QStringLiteral("new"));
  NewBookDialog* form4 = wizard->NewBookStep();
  ASSERT_NE(form4, nullptr);
  form4->findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
  driver->prompter.files = {QString::fromStdString(bookPath)};
  Click(form4, "Command2");
  CompanyDetailsDialog* details = wizard->WizardDetails();
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(driver->state.book.journal.empty());
  EXPECT_TRUE(driver->state.document.Path().empty());
  auto* company = details->findChild<QLineEdit*>(QStringLiteral("Text1"));
  EXPECT_EQ(company->text(), U("株式会社テスト"));
  TypeInto(details->findChild<QLineEdit*>(QStringLiteral("Text3")), U("2005年度"));

  // 戻る and 次へ keep what was typed.
  Click(details, "Command4");
  ASSERT_NE(wizard->NewBookStep(), nullptr);
  Click(wizard->NewBookStep(), "Command2");  // 新規作成 is chosen again
  ASSERT_EQ(wizard->WizardDetails(), details);
  EXPECT_EQ(details->findChild<QLineEdit*>(QStringLiteral("Text3"))->text(), U("2005年度"));

  // Command3 moves on to the editor in wizard mode. By then the fiscal year has been written to
  // the book, and the balance-sheet rows start from the earlier year's closing balances.
  Click(details, "Command3");
  ChartOfAccountsEditor* editor = wizard->WizardEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(driver->state.book.info.fiscalYear, "2005年度");
  // Closing balances of the earlier year: 現金 500,000 + 10,000 - 3,000 - 30,000 - 5,000.
  const auto& rows = editor->Model().Rows();
  EXPECT_EQ(rows[0].balanceText, "472,000");
  EXPECT_EQ(rows[2].balanceText, "70,000");  // 買掛金 100,000 - 30,000
  EXPECT_EQ(rows[4].balanceText, "0");       // 売上高 keeps its stored opening balance
  EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("Command1"))->isVisible());
  driver->prompter.answers = {Answer::Yes};  // the earlier profit is not in capital yet
  Click(editor, "Command5");

  // The book is saved as a new file and read back, so the carried balances and the empty journal
  // are checked as stored on disk.
  const QString saved = dir.filePath(QStringLiteral("next.tlmo"));
  driver->prompter.files = {saved};
  driver->form->Files().SaveAs();
  Book reopened;
  ASSERT_TRUE(ReadBookFile(saved.toStdString(), reopened).ok);
  EXPECT_EQ(reopened.info.fiscalYear, "2005年度");
  EXPECT_EQ(reopened.accounts[0].openingBalance, 472'000 * kMoneyScale);
  EXPECT_EQ(reopened.accounts[2].openingBalance, 70'000 * kMoneyScale);
  EXPECT_TRUE(reopened.journal.empty());
}

// Cancelling at the first step leaves a book with one account and no entries, and the main list
// and Combo1 are empty.
TEST_F(ChartOfAccountsTest, CancellingTheNewBookDialogLeavesAnEmptyBook) {
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("new"));
  ASSERT_NE(wizard->NewBookStep(), nullptr);
  Click(wizard->NewBookStep(), "Command3");
  EXPECT_TRUE(driver->state.book.journal.empty());
  EXPECT_EQ(driver->state.book.accounts.size(), 1u);
  EXPECT_EQ(driver->Rows(), 0);
  EXPECT_EQ(driver->Combo(QStringLiteral("Combo1"))->count(), 0);
}

// A nullopt file means the chooser was cancelled; qWait lets queued events run before the test
// confirms that no details step was created.
TEST_F(ChartOfAccountsTest, CancellingTheEarlierBookChooserEndsTheWizard) {
  driver->prompter.answers = {Answer::Yes};
  driver->Trigger(QStringLiteral("new"));
  NewBookDialog* form4 = wizard->NewBookStep();
  form4->findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
  driver->prompter.files = {std::nullopt};
  Click(form4, "Command2");
  QTest::qWait(10);
  EXPECT_EQ(wizard->WizardDetails(), nullptr);
}

}  // namespace
}  // namespace tallimo::testing
