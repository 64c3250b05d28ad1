// The report dialog ReportDialog: its opening state, the enabling rules of its options, its messages,
// the requests it records, and its outputs (list, printer, spreadsheet) with their failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "ui/controllers/journal_commands.h"
#include "ui/dialogs/progress_window.h"
#include "reports/balance_sheet.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/models/report_view_model.h"
#include "ui/controllers/report_windows.h"
#include "ui/widgets/simple_combo.h"
#include "ui/tests/window_driver.h"
#include "ui/platform/twips.h"
#include "ui/widgets/up_down.h"
#include "testsupport/run_command.h"
#include "testsupport/missing_tool.h"
#include "testsupport/spreadsheet_fake.h"

namespace tallimo::testing {
namespace {

// Exercises the report dialog through a WindowDriver over a temporary book, with a FakeOffice that
// records sessions, opened templates, saves and prints, and a scripted prompter that records every
// message, question and file dialog and hands out queued answers and file names. The fixture
// writes the book into a temporary directory, installs ReportWindows over the driver's form, then
// opens the dialog from the menu, so each test starts with the dialog open and the accounts as
// target. Helpers find controls by object name and read the two requests kept in the driver's
// state. ReportPrintTest first selects the PDF device, and ReportPreviewTest adds page counting
// and text extraction with poppler tools. The last test uses the program's own spreadsheet setup
// and checks the saved file's first bytes.
QString U(const char* text) { return QString::fromUtf8(text); }

// The spreadsheet application of the tests: every template opens, the three failures the
// dialog shows say what the office says, and a save writes its file.
std::shared_ptr<FakeOffice> MakeOffice() {
  auto office = std::make_shared<FakeOffice>();
  office->AddEveryTemplate();
  // These are the messages the dialog is expected to show; the failure test checks that each shown
  // message starts with the text mapped to the failing step.
  office->failureTexts = {{"OpenTemplate", "ひな形ファイルを開けませんでした。"},
                          {"SaveAs", "ファイルを保存できませんでした。"},
                          {"PrintSheet", "印刷できませんでした。"}};
  office->writesSavedFile = true;
  return office;
}

// TALLIMO_TEMPLATE_DIR is a build-time constant; the paths the office records are compared against
// this directory joined with each template's file name.
std::string TemplateDir() { return TALLIMO_TEMPLATE_DIR; }

class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the temporary directory could not be made, the ini and book would have no place; a failed
    // ASSERT in SetUp keeps the test body from running.
    ASSERT_TRUE(dir.isValid());
    // The ini file lives inside the temporary directory, so whatever the dialog writes there goes
    // away with the directory.
    ini = dir.filePath(QStringLiteral("iniFile.ini")).toStdString();
    const std::string bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
    driver = std::make_unique<WindowDriver>(ini, bookPath);
    // The counts used below, such as four journal rows over all dates and three from 2004/01/05 to
    // 2004/01/07, depend on the book that BookWithEntries gives.
    ASSERT_EQ(driver->Rows(), 4);
    // ReportWindows is built on the driver's form, so it must be made after the driver and
    // destroyed before it, which TearDown does.
    windows = std::make_unique<ReportWindows>(*driver->form,
                                              SpreadsheetSetup{RecordingSessionFactory(office), TemplateDir()});
    // Open depends on this step: after the menu trigger, it takes the dialog from
    // windows->CurrentDialog().
    windows->Install();
    driver->ShowAndActivate();
    Open();
  }
  void TearDown() override {
    // Reverse order of construction: the report windows were built on the driver's form, so they
    // go first.
    windows.reset();
    driver.reset();
  }

  // 表示・印刷・Excel保存 from the menu.
  void Open() {
    // The dialog must exist right after the trigger; an ASSERT in a helper returns only from the
    // helper, so the caller goes on and fails at its first lookup.
    driver->Trigger(QStringLiteral("hyouji"));
    dialog = windows->CurrentDialog();
    // After this check, it waits for the dialog to become active so that keyboard input such as
    // Alt keys, Esc and Return reaches it; a timeout does not fail the test.
    ASSERT_NE(dialog, nullptr);
    (void)QTest::qWaitForWindowActive(dialog);
  }
  void Reopen() {
    dialog->close();
    // Delivering the deferred deletions destroys the closed dialog now, so Open gets a new dialog
    // that reads the changed book rather than the old one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Open();
  }

  template <class T>
  T* Get(const char* name) const {
    // Searches all descendants by object name; a name that is not found gives nullptr, which the
    // tests check with ASSERT_NE where it matters.
    return dialog->findChild<T*>(U(name));
  }
  // The number is the suffix of the object name, not a position: Option(3) is 表示, Option(5)
  // Excel保存, Option(10) 総勘定元帳, as the opening test lists them.
  QRadioButton* Option(int number) const { return Get<QRadioButton>(("Option" + std::to_string(number)).c_str()); }
  // Text(2) is the start date and Text(1) the end date, as the run tests fill them.
  QLineEdit* Text(int number) const { return Get<QLineEdit>(("Text" + std::to_string(number)).c_str()); }
  SimpleCombo* ItemBox() const { return Get<SimpleCombo>("Combo4"); }
  QStringList Items() const {
    QStringList items;
    // Reads the entries from the combo's list widget row by row, so the result keeps the order the
    // dialog filled them in, including empty names.
    for (int row = 0; row < ItemBox()->Count(); ++row) items << ItemBox()->List()->item(row)->text();
    return items;
  }
  // A real mouse click emits clicked, which refills the item box; the keyboard test shows that a
  // change made without a click leaves the box as it was.
  void ClickTarget(int number) { QTest::mouseClick(Option(number), Qt::LeftButton); }
  // Types into the combo's edit instead of calling SetText, so the item reaches the dialog as a
  // user's typing would.
  void SetItem(const char* text) { TypeInto(ItemBox()->Edit(), U(text)); }
  void Click(const char* name) { QTest::mouseClick(Get<QPushButton>(name), Qt::LeftButton); }
  // Command2 is the 実行 button.
  void Run() { Click("Command2"); }
  // Runs the item in a mode with every date.
  void RunItem(const char* item, int modeOption) {
    SetItem(item);
    // The mode is set without a click, and the period option is left untouched, so "every date"
    // holds only while Option8, checked on opening, stays checked.
    Option(modeOption)->setChecked(true);
    Run();
  }
  const ReportView& View() const { return dialog->View(); }
  QString Header(int column) const {
    auto* list = Get<QTableView>("ListView1");
    return list->model()->headerData(column, Qt::Horizontal).toString();
  }
  // LastRequest is the last request 実行 accepted, whatever its output; ShownRequest is the one
  // whose report the list shows. After a run of 全勘定科目 they differ: the first changes and the
  // second stays.
  const ReportRequest& Last() const { return driver->state.reports.LastRequest; }
  const ReportRequest& Shown() const { return driver->state.reports.ShownRequest; }
  QString TempFile(const char* name) const { return dir.filePath(U(name)); }
  // Every message box, question and file dialog goes through this prompter: tests queue answers
  // and file names beforehand and read what was shown afterwards.
  ScriptedPrompter& Prompts() { return driver->prompter; }

  QTemporaryDir dir;
  std::string ini;
  // Initialized before SetUp runs, so SetUp can pass it to RecordingSessionFactory; each test gets
  // its own office with nothing recorded.
  std::shared_ptr<FakeOffice> office = MakeOffice();
  std::unique_ptr<WindowDriver> driver;
  std::unique_ptr<ReportWindows> windows;
  // Not owned: the dialog belongs to ReportWindows, and Open replaces it after a close.
  ReportDialog* dialog = nullptr;
};

// ---- opening ----

TEST_F(ReportDialogTest, OpensWithTheDesignedControlsAndChoices) {
  // Qt::Tool with no parent widget makes the dialog a top-level tool window rather than a child of
  // the main form.
  EXPECT_EQ(dialog->windowTitle(), U("表示・印刷設定"));
  EXPECT_TRUE(dialog->windowFlags() & Qt::Tool);
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  struct Control {
    const char* name;
    const char* caption;
    bool checked;
  };
  // Three options start checked: Option1 for the accounts target, Option8 for all dates and
  // Option3 for display.
  const Control options[] = {
      {"Option1", "勘定科目(&K)", true},
      {"Option2", "財務諸表(&Z)", false},
      {"Option6", "仕訳帳(&B)", false},
      {"Option10", "総勘定元帳", false},
      {"Option8", "すべて(&A)", true},
      {"Option7", "任意の期間(&N)", false},
      {"Option9", "期首から任意の日まで", false},
      {"Option3", "表示(&H)", true},
      {"Option11", "印刷(Bata版)", false},
      {"Option4", "Excel印刷(&P)", false},
      {"Option5", "Excel保存(&S)", false},
  };
  // Every option starts enabled, including Option3, which choosing 全勘定科目 as target later disables.
  for (const Control& c : options) {
    auto* option = Get<QRadioButton>(c.name);
    ASSERT_NE(option, nullptr) << c.name;
    EXPECT_EQ(option->text(), U(c.caption)) << c.name;
    EXPECT_EQ(option->isChecked(), c.checked) << c.name;
    EXPECT_TRUE(option->isEnabled()) << c.name;
  }
  const Control buttons[] = {
      {"Command5", "印刷設定を確認・変更", false},
      {"Command2", "実行(&E)", false},
      {"Command6", "印刷", false},
      {"Command3", "Excel保存", false},
      {"Command4", "Excel印刷", false},
      {"Command1", "閉じる(&C)", false},
  };
  for (const Control& c : buttons) {
    auto* button = Get<QPushButton>(c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), U(c.caption)) << c.name;
  }
  // 実行 is the default button, which fits the later test where Return in the item box runs the
  // report.
  EXPECT_TRUE(Get<QPushButton>("Command2")->isDefault());
  EXPECT_EQ(Get<QCheckBox>("Check1")->text(), U("次期繰越処理を行う（勘定科目・総勘定元帳）"));
  EXPECT_EQ(Get<QCheckBox>("Check2")->text(), U("期間中に繰越と仕訳がない科目も印刷する（総勘定元帳）"));
  EXPECT_FALSE(Get<QCheckBox>("Check1")->isChecked());
  EXPECT_FALSE(Get<QCheckBox>("Check2")->isChecked());
  QStringList frames;
  // Frame2 is the group around the list; its title later changes to a statement's caption.
  for (const char* name : {"Frame1", "Frame3", "Frame4", "Frame5", "Frame6", "Frame2"}) {
    frames << Get<QGroupBox>(name)->title();
  }
  EXPECT_EQ(frames, (QStringList{U("表示・印刷対象"), U("期間設定"), U("表示・印刷設定"), U("オプション"),
                                 U("プリンタ設定"), U("表示内容")}));
  QStringList labels;
  for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
  // Only presence is checked; the order of the labels does not matter.
  for (const char* text :
       {"項目選択", "から", "まで", "（印刷・保存のみ）", "注意：この財務諸表では経過勘定の計算は一切行いません！",
        "厳密に計算を行いたい場合は仕訳を起こしてください。"}) {
    EXPECT_TRUE(labels.contains(U(text))) << text;
  }
  // Today in both date boxes, both disabled; the step buttons are not.
  EXPECT_EQ(Text(1)->text(), QStringLiteral("2004/01/10"));
  EXPECT_EQ(Text(2)->text(), QStringLiteral("2004/01/10"));
  EXPECT_FALSE(Text(1)->isEnabled());
  EXPECT_FALSE(Text(2)->isEnabled());
  EXPECT_TRUE(Get<UpDown>("UpDown1")->isEnabled());
  EXPECT_TRUE(Get<UpDown>("UpDown2")->isEnabled());
  // Only accounts with both a name and a code are listed on opening; these six come from
  // BookWithEntries.
  EXPECT_EQ(Items(), (QStringList{U("現金"), U("普通預金"), U("買掛金"), U("資本金"), U("売上高"), U("仕入高")}));
  EXPECT_EQ(ItemBox()->Text(), U("現金"));
}

TEST_F(ReportDialogTest, ThereIsOnlyOneDialogAndClosingUnloadsIt) {
  // Opening again while the dialog exists brings back the same dialog rather than a second one.
  ReportDialog* first = dialog;
  Open();
  EXPECT_EQ(dialog, first);

  // Moves far from the opening state: the journal target, the any-period option, and a shown
  // journal.
  ClickTarget(6);
  Option(7)->setChecked(true);
  RunItem("仕訳帳", 3);
  // A copy, because Shown() returns a reference into the driver's state, which later runs change.
  const ReportRequest shown = Shown();
  // Esc closes; the next showing is a fresh dialog while the requests stay.
  QTest::keyClick(dialog, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows->CurrentDialog(), nullptr);
  Open();
  // Options, item, list rows and the list's caption are all back to their opening values.
  EXPECT_TRUE(Option(1)->isChecked());
  EXPECT_TRUE(Option(8)->isChecked());
  EXPECT_EQ(ItemBox()->Text(), U("現金"));
  EXPECT_EQ(View().RowCount(), 0u);
  EXPECT_EQ(Get<QGroupBox>("Frame2")->title(), U("表示内容"));
  // The requests are kept in driver->state, not in the dialog, so they outlive it.
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Last(), shown);
}

TEST_F(ReportDialogTest, OpeningListsOnlyNamedAccountsWithCodesButTheTargetListsEvery) {
  // Changes the book through the form's history; the dialog read the book when it opened, so
  // Reopen is needed before the change shows.
  driver->form->History().ChangeForGood([](Book& book) {
    // Two accounts that fail the opening filter: this one has an empty field where the next has
    // 799, and the next has no name.
    book.accounts.push_back(AccountRecord{"雑収入", "収益", "営業外収益", "", "", 0, 0});
    book.accounts.push_back(AccountRecord{"", "費用", "販売費及び一般管理費", "", "799", 0, 0});
  });
  Reopen();
  // Still six, because neither new account passes the opening filter.
  EXPECT_EQ(Items().size(), 6);
  // A click on the accounts target refills the box with every account in book order, so 雑収入 and an
  // empty entry for the nameless account come last.
  ClickTarget(1);
  EXPECT_EQ(Items(), (QStringList{U("現金"), U("普通預金"), U("買掛金"), U("資本金"), U("売上高"), U("仕入高"),
                                  U("雑収入"), QString()}));
}

// ---- the target options and the item box ----

TEST_F(ReportDialogTest, MouseOnATargetFillsTheItemBox) {
  struct Case {
    const char* name;
    int option;
    QStringList items;
    bool displayEnabled;
  };
  // The cases run in order on one dialog and end on the accounts, so every click changes the
  // target.
  const Case cases[] = {
      {"statements",
       2,
       {U("損益計算書"), U("貸借対照表"), U("合計残高試算表"), U("月次推移表"), U("消費税集計表"), U("消費税の計算")},
       true},
      {"journal", 6, {U("仕訳帳")}, true},
      {"all ledgers: display disabled", 10, {U("全勘定科目")}, false},
      {"accounts", 1, {U("現金"), U("普通預金"), U("買掛金"), U("資本金"), U("売上高"), U("仕入高")}, true},
  };
  for (const Case& c : cases) {
    ClickTarget(c.option);
    EXPECT_TRUE(Option(c.option)->isChecked()) << c.name;
    EXPECT_EQ(Items(), c.items) << c.name;
    EXPECT_EQ(ItemBox()->Text(), c.items.front()) << c.name;
    // Of these targets only 全勘定科目 (Option10) disables 表示.
    EXPECT_EQ(Option(3)->isEnabled(), c.displayEnabled) << c.name;
  }
}

TEST_F(ReportDialogTest, AllLedgersMovesDisplayToExcelSaveAndAnotherTargetLeavesTheMode) {
  // Display was checked on opening, so choosing all ledgers moves the mode to Excel保存.
  ClickTarget(10);
  EXPECT_FALSE(Option(3)->isEnabled());
  EXPECT_TRUE(Option(5)->isChecked());
  // Leaving that target enables 表示 again but does not move the mode back.
  ClickTarget(6);
  EXPECT_TRUE(Option(3)->isEnabled());
  EXPECT_TRUE(Option(5)->isChecked());

  // With a mode other than 表示 the mode stays.
  Option(11)->setChecked(true);
  // Option11 is 印刷; because the mode is not 表示 when all ledgers is chosen again, nothing moves.
  ClickTarget(10);
  EXPECT_TRUE(Option(11)->isChecked());
}

TEST_F(ReportDialogTest, ChoosingATargetFromTheKeyboardLeavesTheItemBox) {
  Option(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Option(1), Qt::Key_Right);  // walks the group: 財務諸表 becomes the target
  // Space checks the focused option without a mouse click, and the box keeps the accounts with 現金
  // shown.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(Option(1)->isChecked());
  EXPECT_EQ(Items().size(), 6);
  EXPECT_EQ(ItemBox()->Text(), U("現金"));
}

// Issue 23 item 9: Alt+Z checked 財務諸表 but left the accounts in the item box, and 実行 then
// showed the 現金 ledger; Alt+K did the opposite.
TEST_F(ReportDialogTest, ATargetsAltKeyDoesWhatItsClickDoes) {
  struct Case {
    Qt::Key key;
    int option;
    const char* firstItem;
    ReportKind shown;
  };
  const Case cases[] = {
      {Qt::Key_Z, 2, "損益計算書", ReportKind::IncomeStatement},
      {Qt::Key_K, 1, "現金", ReportKind::AccountLedger},
      {Qt::Key_B, 6, "仕訳帳", ReportKind::Journal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstItem);
    QWidget* focus = QApplication::focusWidget();
    // The Alt key goes to whichever widget has the focus, or to the dialog if none does, the same
    // way a user's key press would.
    QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget*>(dialog), c.key, Qt::AltModifier);
    EXPECT_TRUE(Option(c.option)->isChecked());
    ASSERT_FALSE(Items().isEmpty());
    EXPECT_EQ(Items().front(), U(c.firstItem));
    EXPECT_EQ(ItemBox()->Text(), U(c.firstItem));
    // Running shows that the target and the item box agree: the shown kind follows the first item.
    Run();
    EXPECT_EQ(Shown().kind, c.shown);
  }
}

TEST_F(ReportDialogTest, PeriodOptionsEnableTheirDateBoxes) {
  struct Case {
    int option;
    bool text2;
    bool text1;
  };
  // Option7 (任意の期間) enables both boxes, Option9 (期首から) only Text1, the end date, and Option8
  // neither; the last case checks that Option7 enables both again after Option8.
  for (const Case& c : {Case{7, true, true}, Case{9, false, true}, Case{8, false, false}, Case{7, true, true}}) {
    Option(c.option)->click();
    EXPECT_EQ(Text(2)->isEnabled(), c.text2) << c.option;
    EXPECT_EQ(Text(1)->isEnabled(), c.text1) << c.option;
  }
}

TEST_F(ReportDialogTest, StepButtonsMoveTheDateEvenWhileTheBoxIsDisabled) {
  auto* upDown1 = Get<UpDown>("UpDown1");
  auto* upDown2 = Get<UpDown>("UpDown2");
  // The step buttons change the dates even though both boxes are disabled under すべて: one day up
  // from 2004/01/10 gives 2004/01/11.
  upDown1->stepUp();
  EXPECT_EQ(Text(1)->text(), QStringLiteral("2004/01/11"));
  // Two days down from 2004/01/10 gives 2004/01/08.
  upDown2->stepDown();
  upDown2->stepDown();
  EXPECT_EQ(Text(2)->text(), QStringLiteral("2004/01/08"));
  // Text that is not a date is left as it is by a step.
  Text(1)->setText(QStringLiteral("いつか"));
  upDown1->stepUp();
  EXPECT_EQ(Text(1)->text(), U("いつか"));
}

TEST_F(ReportDialogTest, ADateBoxLeftWithoutADateSaysSoAndTakesTheFocusBack) {
  Option(7)->click();
  // February 30 is not a date, so leaving the box shows one message and gives the focus back to
  // the box.
  TypeInto(Text(2), QStringLiteral("2004/02/30"));
  MoveFocusTo(Text(1));
  EXPECT_EQ(Prompts().Texts(), QStringList{U("正しい日付を入力してください。")});
  EXPECT_EQ(QApplication::focusWidget(), Text(2));

  // Clears what was recorded so the next checks see only what follows.
  Prompts().Forget();
  // A month and day without leading zeros are accepted: no message, and the focus moves on.
  TypeInto(Text(2), QStringLiteral("2004/2/3"));
  MoveFocusTo(Text(1));
  EXPECT_TRUE(Prompts().shown.empty());
  EXPECT_EQ(QApplication::focusWidget(), Text(1));
}

TEST_F(ReportDialogTest, BalanceSheetInTheItemBoxDisablesAnyPeriodWhenTheBoxLosesTheFocus) {
  Option(7)->click();
  ClickTarget(2);
  // Select(1) picks the second entry, 貸借対照表, as the assertion confirms.
  ItemBox()->Select(1);
  ASSERT_EQ(ItemBox()->Text(), U("貸借対照表"));
  // Not before the box loses the focus.
  ItemBox()->Edit()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Option(7)->isEnabled());
  // The balance-sheet rule is applied when the focus leaves the item box, not when the entry is
  // selected.
  MoveFocusTo(Get<QPushButton>("Command2"));
  EXPECT_FALSE(Option(7)->isEnabled());
  EXPECT_TRUE(Option(8)->isChecked());
  EXPECT_FALSE(Text(1)->isEnabled());
  EXPECT_FALSE(Text(2)->isEnabled());

  // With another statement in the box, the next loss of focus enables the period option again, but
  // the check stays on すべて.
  MoveFocusTo(ItemBox());
  SetItem("損益計算書");
  MoveFocusTo(Get<QPushButton>("Command2"));
  EXPECT_TRUE(Option(7)->isEnabled());
  EXPECT_TRUE(Option(8)->isChecked());
}

TEST_F(ReportDialogTest, EnterRightAfterChoosingTheBalanceSheetRunsWithThePeriodAsItIs) {
  Option(7)->click();
  // Any period starting 2004/01/01; the end box keeps the opening 2004/01/10.
  TypeInto(Text(2), QStringLiteral("2004/01/01"));
  ClickTarget(2);
  ItemBox()->Edit()->setFocus(Qt::TabFocusReason);
  ItemBox()->Select(1);
  // Return runs before the box has lost the focus, so the balance-sheet rule has not yet applied:
  // the request keeps the any-period choice and its start date.
  QTest::keyClick(ItemBox()->Edit(), Qt::Key_Return);
  EXPECT_EQ(Last().kind, ReportKind::BalanceSheet);
  EXPECT_EQ(Last().periodKind, PeriodKind::AnyPeriod);
  EXPECT_EQ(Last().fromDate, *Date::FromYmd(2004, 1, 1));
  EXPECT_TRUE(Option(7)->isEnabled());
}

// ---- 実行: messages ----

TEST_F(ReportDialogTest, RunRefusesBadPeriodsAndUnknownItemsWithoutRunning) {
  struct Case {
    const char* name;
    int period;
    const char* from;
    const char* to;
    const char* item;
    const char* message;
    MessageIcon icon;
  };
  // Each case fills Text2 as the start and Text1 as the end; 2004/13/01 has no month 13 and an
  // empty end counts as not a date. Unknown items are echoed in quotes exactly as typed, trailing
  // space or empty, with the error icon the date messages lack.
  const Case cases[] = {
      {"any period, from not a date", 7, "2004/13/01", "2004/01/31", "現金", "適切な日付を入力してください。",
       MessageIcon::None},
      {"any period, to not a date", 7, "2004/01/01", "", "現金", "適切な日付を入力してください。", MessageIcon::None},
      {"from the start, to not a date", 9, "2004/13/01", "x", "現金", "適切な日付を入力してください。",
       MessageIcon::None},
      {"any period, ending before it starts", 7, "2004/01/31", "2004/01/01", "現金",
       "適切な日付を入力してください。\n終わりの日付が始まりの日付より前になっています。", MessageIcon::None},
      {"not an account", 8, "", "", "現金 ", "「現金 」は登録勘定科目ではありません。", MessageIcon::Error},
      {"empty item", 8, "", "", "", "「」は登録勘定科目ではありません。", MessageIcon::Error},
  };
  // A journal is shown first so the test can see that a refused run leaves the list's rows and
  // both requests as they were.
  RunItem("仕訳帳", 3);
  const std::size_t rows = View().RowCount();
  // A copy of both requests, taken before the refused runs.
  const ReportRequests before = driver->state.reports;
  for (const Case& c : cases) {
    Prompts().Forget();
    Option(c.period)->click();
    Text(2)->setText(U(c.from));
    Text(1)->setText(U(c.to));
    ItemBox()->SetText(U(c.item));
    Run();
    ASSERT_EQ(Prompts().shown.size(), 1u) << c.name;
    EXPECT_EQ(Prompts().shown[0].text, U(c.message)) << c.name;
    EXPECT_EQ(Prompts().shown[0].icon, c.icon) << c.name;
    EXPECT_EQ(View().RowCount(), rows) << c.name;
    EXPECT_EQ(driver->state.reports.LastRequest, before.LastRequest) << c.name;
    EXPECT_EQ(driver->state.reports.ShownRequest, before.ShownRequest) << c.name;
  }
}

TEST_F(ReportDialogTest, AllLedgersOnPaperAsksFirstAndNoRunsNothing) {
  // Both paper modes ask before printing all ledgers: 4 is Excel印刷 and 11 is 印刷.
  for (int mode : {4, 11}) {
    Prompts().Forget();
    // One No answer is queued for the question.
    Prompts().answers = {Answer::No};
    RunItem("全勘定科目", mode);
    ASSERT_EQ(Prompts().shown.size(), 1u) << mode;
    const PromptRecord& question = Prompts().shown[0];
    EXPECT_EQ(question.kind, PromptRecord::Kind::Question);
    EXPECT_EQ(question.text, U("大量に上を印刷しますが実行しますか？"));
    EXPECT_EQ(question.icon, MessageIcon::Information);
    EXPECT_EQ(question.buttons, QuestionButtons::YesNo);
    // A refusal records nothing, so the last request still equals a default-built one; no office
    // session starts either.
    EXPECT_EQ(Last(), ReportRequest{}) << mode;
    EXPECT_EQ(office->sessions, 0);
  }
}

// ---- 実行: the requests ----

TEST_F(ReportDialogTest, EachKindOfRunRecordsItsRequestAndShowsItsReport) {
  struct Case {
    const char* name;
    const char* item;
    int period;
    const char* from;
    const char* to;
    bool carryForward;
    bool printEmpty;
    ReportKind kind;
    PeriodKind periodKind;
    Date fromDate;
    Date toDate;
    const char* firstHeader;
    std::size_t rows;
  };
  const Date d0105 = *Date::FromYmd(2004, 1, 5);
  const Date d0107 = *Date::FromYmd(2004, 1, 7);
  // For すべて the expected dates are the open bounds, and for 期首から an open start with the typed end;
  // the start box counts only under any period.
  const Case cases[] = {
      {"journal, any period", "仕訳帳", 7, "2004/01/05", "2004/1/7", false, false, ReportKind::Journal,
       PeriodKind::AnyPeriod, d0105, d0107, "日付", 3},
      {"ledger of one account, all dates", "現金", 8, "", "", true, true, ReportKind::AccountLedger,
       PeriodKind::AllDates, OpenStartDate(), OpenEndDate(), "日付", 0},
      {"income statement from the start", "損益計算書", 9, "", "2004/01/07", false, true, ReportKind::IncomeStatement,
       PeriodKind::FromFiscalStart, OpenStartDate(), d0107, "項目", 0},
      {"balance sheet", "貸借対照表", 8, "", "", false, false, ReportKind::BalanceSheet, PeriodKind::AllDates,
       OpenStartDate(), OpenEndDate(), "項目1", 0},
      {"trial balance, any period", "合計残高試算表", 7, "2004/01/05", "2004/1/7", false, false,
       ReportKind::TrialBalance, PeriodKind::AnyPeriod, d0105, d0107, "コード", 7},
      {"monthly trend from the start", "月次推移表", 9, "", "2004/01/07", false, false, ReportKind::MonthlyTrend,
       PeriodKind::FromFiscalStart, OpenStartDate(), d0107, "コード", 0},
      // From after to is refused now (RunRefusesBadPeriodsAndUnknownItemsWithoutRunning).
  };
  for (const Case& c : cases) {
    Option(c.period)->click();
    Text(2)->setText(U(c.from));
    Text(1)->setText(U(c.to));
    Get<QCheckBox>("Check1")->setChecked(c.carryForward);
    Get<QCheckBox>("Check2")->setChecked(c.printEmpty);
    ItemBox()->SetText(U(c.item));
    Run();
    EXPECT_TRUE(Prompts().shown.empty()) << c.name;
    // Every run here is in display mode, and the item is recorded as typed.
    const ReportRequest wanted{c.kind,   OutputMode::Display, c.item,      c.periodKind, c.fromDate,
                               c.toDate, c.carryForward,      c.printEmpty};
    EXPECT_EQ(Last(), wanted) << c.name;
    EXPECT_EQ(Shown(), wanted) << c.name;
    EXPECT_EQ(Header(0), U(c.firstHeader)) << c.name;
    // A rows value of 0 leaves the count open: reports other than the journal must only have some
    // rows, and the journal must have none.
    if (c.rows > 0) {
      EXPECT_EQ(View().RowCount(), c.rows) << c.name;
    } else if (c.kind != ReportKind::Journal) {
      EXPECT_GT(View().RowCount(), 0u) << c.name;
    } else {
      EXPECT_EQ(View().RowCount(), 0u) << c.name;
    }
    // Whichever branch ran, the table's model must report exactly the view's rows.
    EXPECT_EQ(Get<QTableView>("ListView1")->model()->rowCount(), static_cast<int>(View().RowCount())) << c.name;
  }
}

TEST_F(ReportDialogTest, ListShowsTheViewsColumnsWithTheirAlignmentsWidthsAndCaption) {
  RunItem("損益計算書", 3);
  auto* list = Get<QTableView>("ListView1");
  ASSERT_EQ(list->model()->columnCount(), 4);
  EXPECT_EQ(Header(0), U("項目"));
  EXPECT_EQ(list->columnWidth(0), 200);  // 3000 twips
  EXPECT_EQ(list->columnWidth(1), 96);   // the list's default, one inch
  const QModelIndex amount = list->model()->index(0, 2);
  // Column 2, the amount, is right-aligned; only the horizontal bits are compared, since the role
  // can also carry a vertical alignment.
  EXPECT_EQ(list->model()->data(amount, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  // The statement's period heads the list.
  EXPECT_EQ(Get<QGroupBox>("Frame2")->title().toStdString(), View().Caption());
  EXPECT_NE(View().Caption(), "表示内容");
  // The model's row 0 matches the view's row 1, so the view's first row is not listed as data.
  EXPECT_EQ(list->model()->data(list->model()->index(0, 0)).toString().toStdString(), View().Cell(1, 0));

  // The journal keeps the caption the list had.
  const QString caption = Get<QGroupBox>("Frame2")->title();
  RunItem("仕訳帳", 3);
  EXPECT_EQ(Get<QGroupBox>("Frame2")->title(), caption);
  // The journal's column 1 is centred.
  EXPECT_EQ(list->model()->data(list->model()->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
}

TEST_F(ReportDialogTest, TypedReportNamesCountWhateverTheTarget) {
  // The target is still the accounts; typing 仕訳帳 is enough to run the journal, with its four rows
  // over all dates.
  ASSERT_TRUE(Option(1)->isChecked());
  RunItem("仕訳帳", 3);
  EXPECT_EQ(Last().kind, ReportKind::Journal);
  EXPECT_EQ(View().RowCount(), 4u);
}

TEST_F(ReportDialogTest, AllLedgersOnTheScreenShowsNothingAndKeepsTheShownRequest) {
  RunItem("現金", 3);
  const ReportRequest shown = Shown();
  ASSERT_GT(View().RowCount(), 0u);
  Option(3)->setChecked(true);
  // All ledgers run in display mode records the request, but the list empties to no rows or
  // columns and the shown request stays the cash ledger.
  RunItem("全勘定科目", 3);
  EXPECT_EQ(Last().kind, ReportKind::AllLedgers);
  EXPECT_EQ(Last().outputMode, OutputMode::Display);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(View().RowCount(), 0u);
  EXPECT_EQ(View().ColumnCount(), 0u);
  EXPECT_EQ(Get<QTableView>("ListView1")->model()->columnCount(), 0);
  EXPECT_TRUE(Prompts().shown.empty());
}

TEST_F(ReportDialogTest, DoubleClickInTheItemListRuns) {
  ClickTarget(6);
  QListWidget* list = ItemBox()->List();
  const QRect place = list->visualItemRect(list->item(0));
  // The second press of a double click lands on the entry the first one chose.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
  // The double click runs the chosen 仕訳帳 with all dates, giving four rows.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
  EXPECT_EQ(Last().kind, ReportKind::Journal);
  EXPECT_EQ(View().RowCount(), 4u);
}

TEST_F(ReportDialogTest, ProfitMismatchIsShownOnceAndTheBalanceSheetStillComes) {
  driver->form->History().ChangeForGood([](Book& book) {
    // Raises the opening balance of 資本金 so that the balance sheet's figures no longer agree.
    book.accounts[FindAccountIndex(book.accounts, "資本金")].openingBalance =
        1'300'000 * kMoneyScale;  // off by 100,000
  });
  RunItem("貸借対照表", 3);
  // Exactly one message, with no icon, and the balance sheet is still shown.
  EXPECT_EQ(Prompts().Texts(), QStringList{U(msg::kProfitMismatch)});
  EXPECT_EQ(Prompts().shown[0].icon, MessageIcon::None);
  EXPECT_GT(View().RowCount(), 0u);
  EXPECT_EQ(Shown().kind, ReportKind::BalanceSheet);
}

TEST_F(ReportDialogTest, ListModelPassesTheModelTester) {
  RunItem("仕訳帳", 3);
  auto* model = qobject_cast<ReportViewModel*>(Get<QTableView>("ListView1")->model());
  ASSERT_NE(model, nullptr);
  // From here on the tester watches the model in Fatal mode, so any inconsistent change during the
  // rebuilds that follow, a statement and then the empty all-ledgers view, ends the test.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  RunItem("貸借対照表", 3);
  RunItem("全勘定科目", 3);
  // Reaching this line means the tester found nothing wrong.
  SUCCEED();
}

// ---- printing ----

class ReportPrintTest : public ReportDialogTest {
 protected:
  void SetUp() override {
    ReportDialogTest::SetUp();
    // Every print in these tests goes to the PDF device, so the file dialog asks for a PDF path
    // and the output can be measured.
    ASSERT_TRUE(driver->form->Devices().SelectPrinterByName(kPdfDeviceName));
  }
  // QFileInfo gives 0 for a file that does not exist, so a size above 0 means the file was written
  // and is not empty.
  static qint64 Size(const QString& path) { return QFileInfo(path).size(); }
};

TEST_F(ReportPrintTest, PrintModeAsksForThePdfAndPrintsTheReport) {
  const QString pdf = TempFile("journal.pdf");
  // The path the save dialog will answer with.
  Prompts().files = {pdf};
  RunItem("仕訳帳", 11);
  ASSERT_EQ(Prompts().shown.size(), 1u);
  EXPECT_EQ(Prompts().shown[0].kind, PromptRecord::Kind::SaveFile);
  EXPECT_EQ(Prompts().shown[0].filter, U("PDFファイル(*.pdf)|*.pdf"));
  // The suggested file name is the report's name with .pdf.
  EXPECT_EQ(Prompts().shown[0].text, U("仕訳帳.pdf"));
  EXPECT_GT(Size(pdf), 0);
  EXPECT_EQ(Last().outputMode, OutputMode::DirectPrint);
  // Printing also makes it the shown report, with its rows in the list.
  EXPECT_EQ(Shown(), Last());
  EXPECT_EQ(View().RowCount(), 4u);
}

TEST_F(ReportPrintTest, TheNewStatementsPrintUnderTheirOwnNames) {
  struct Case {
    const char* item;
    ReportKind kind;
  };
  for (const Case& c :
       {Case{"合計残高試算表", ReportKind::TrialBalance}, Case{"月次推移表", ReportKind::MonthlyTrend},
        Case{"消費税集計表", ReportKind::TaxSummary}, Case{"消費税の計算", ReportKind::ConsumptionTax}}) {
    Prompts().Forget();
    // Each statement gets its own file, so output from one case cannot satisfy the next.
    const QString pdf = TempFile((std::string(c.item) + ".pdf").c_str());
    Prompts().files = {pdf};
    RunItem(c.item, 11);
    ASSERT_EQ(Prompts().shown.size(), 1u) << c.item;
    EXPECT_EQ(Prompts().shown[0].text, U(c.item) + QStringLiteral(".pdf"));
    EXPECT_GT(Size(pdf), 0) << c.item;
    EXPECT_EQ(Shown().kind, c.kind);
    EXPECT_GT(View().RowCount(), 0u) << c.item;
  }
}

TEST_F(ReportPrintTest, CancellingThePdfDialogPrintsNothingAndSaysNothing) {
  // nullopt answers the file dialog as cancelled.
  Prompts().files = {std::nullopt};
  RunItem("損益計算書", 11);
  // A cancel shows no message and writes no file, yet the run still set the shown report.
  EXPECT_EQ(Prompts().Texts(), QStringList{});
  EXPECT_FALSE(QFile::exists(TempFile("損益計算書.pdf")));
  EXPECT_EQ(Shown().kind, ReportKind::IncomeStatement);
}

TEST_F(ReportPrintTest, APrintThatFailsSaysWhyInOneBox) {
  // A folder that does not exist under the temporary directory makes the write fail.
  Prompts().files = {dir.filePath(QStringLiteral("no/such/folder/x.pdf"))};
  RunItem("仕訳帳", 11);
  ASSERT_EQ(Prompts().Texts().size(), 1);
  EXPECT_EQ(Prompts().shown.back().icon, MessageIcon::Error);
  EXPECT_FALSE(Prompts().shown.back().text.isEmpty());
  // The dialog stays usable.
  RunItem("現金", 3);
  EXPECT_EQ(Shown().item, "現金");
}

// The places a file cannot be written, with the reason the window gives on the line below
// the message.
struct UnwritablePlace {
  const char* name;
  QString file;
  const char* reason;
};

// Creates a folder named taken plus the suffix so the third case finds a folder where the file
// should go; the 300-letter name is longer than the 255-byte name limit of common file systems.
std::vector<UnwritablePlace> UnwritablePlaces(const QTemporaryDir& dir, const QString& suffix) {
  QDir(dir.path()).mkdir(QStringLiteral("taken") + suffix);
  return {
      {"a missing folder", dir.filePath(QStringLiteral("no/such/folder/x") + suffix), "フォルダーがありません。"},
      {"a name too long", dir.filePath(QString(300, u'a') + suffix), "ファイル名が長すぎます。"},
      {"a folder in the file's place", dir.filePath(QStringLiteral("taken") + suffix),
       "同じ名前のフォルダーがあります。"},
  };
}

TEST_F(ReportPrintTest, AFailedPdfShowsWhyOnTheLineBelowTheMessage) {
  for (const UnwritablePlace& c : UnwritablePlaces(dir, QStringLiteral(".pdf"))) {
    Prompts().Forget();
    Prompts().files = {c.file};
    RunItem("仕訳帳", 11);
    const QStringList texts = Prompts().Texts();
    ASSERT_EQ(texts.size(), 1) << c.name;
    // The PDF message names the file in brackets, and the reason follows after the line break.
    EXPECT_EQ(texts[0],
              U("PDFファイル「") + c.file + U("」に書き込めませんでした。保存先を確かめてください。\n") + U(c.reason))
        << c.name;
    EXPECT_EQ(Prompts().shown.back().icon, MessageIcon::Error) << c.name;
  }
}

TEST_F(ReportPrintTest, PrintButtonPrintsTheShownReportNotTheItemBox) {
  RunItem("現金", 3);
  // Changes the item box after the run; the print button ignores it and prints the shown cash
  // ledger under the name 総勘定元帳_現金.
  SetItem("売上高");
  const QString pdf = TempFile("cash.pdf");
  Prompts().files = {pdf};
  Click("Command6");
  ASSERT_EQ(Prompts().shown.size(), 1u);
  EXPECT_EQ(Prompts().shown[0].text, U("総勘定元帳_現金.pdf"));
  EXPECT_GT(Size(pdf), 0);
  EXPECT_EQ(Shown().item, "現金");
  EXPECT_GT(View().RowCount(), 0u);  // nothing rebuilt, nothing cleared
}

TEST_F(ReportPrintTest, PrintButtonBeforeAnyRunActsOnTheEmptyRequest) {
  Prompts().files = {TempFile("nothing.pdf")};
  Click("Command6");
  // The all-zero request names no account: one box, and no document.
  EXPECT_FALSE(QFile::exists(TempFile("nothing.pdf")));
  EXPECT_EQ(Prompts().Texts(), QStringList{U("勘定科目がありませんでした。")});
}

// Issue 12: before any report had run, 印刷 said the account was missing while Excel保存 saved
// an empty ledger workbook and reported success. The three buttons now answer alike.
TEST_F(ReportPrintTest, SpreadsheetButtonsBeforeAnyRunAnswerAsPrintDoes) {
  // Command3 is Excel保存 and Command4 Excel印刷; the recorded prompts are cleared before each.
  for (const char* button : {"Command3", "Command4"}) {
    Prompts().shown.clear();
    Prompts().files = {TempFile("nothing.xls")};
    Click(button);
    EXPECT_EQ(Prompts().Texts(), QStringList{U("勘定科目がありませんでした。")}) << button;
    EXPECT_FALSE(QFile::exists(TempFile("nothing.xls"))) << button;
  }
  // Neither button started an office session.
  EXPECT_EQ(office->sessions, 0);
}

TEST_F(ReportPrintTest, AllLedgersOnPaperShowsTheProgressWindowAndLeavesTheListEmpty) {
  RunItem("仕訳帳", 3);
  const ReportRequest shown = Shown();
  const QString pdf = TempFile("ledgers.pdf");
  // Yes to the question about printing a large amount, then the PDF path for the file dialog.
  Prompts().answers = {Answer::Yes};
  Prompts().files = {pdf};
  ClickTarget(10);
  // Set after the target click, because that click moved the mode from 表示 to Excel保存.
  Option(11)->setChecked(true);
  Run();
  EXPECT_GT(Size(pdf), 0);
  EXPECT_EQ(Last().kind, ReportKind::AllLedgers);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(View().ColumnCount(), 0u);
  // PrintProgress keeps the finished window so its state can be read; the test closes it with OK
  // at the end.
  ProgressWindow* progress = dialog->PrintProgress().Window();
  ASSERT_NE(progress, nullptr);
  // Issue 12: it had no owner and ended up behind the main window.
  EXPECT_EQ(progress->parentWidget(), driver->form.get());
  EXPECT_TRUE(progress->okButton->isEnabled());
  EXPECT_EQ(progress->headline->text(), U("処理が完了しました。"));
  EXPECT_EQ(progress->detailText->text(), U("印刷データをプリンタに送信しました。"));
  progress->okButton->click();
}

// ---- print preview ----

class ReportPreviewTest : public ReportPrintTest {
 protected:
  // Found by object name under the dialog; once the preview has closed and deferred deletions are
  // delivered, this gives nullptr.
  QPrintPreviewDialog* Preview() const {
    return dialog->findChild<QPrintPreviewDialog*>(QStringLiteral("previewDialog"));
  }
  // Reads the number after the "Pages:" field in pdfinfo's output, skipping its 6 characters; -1
  // when the field is missing, as when the tool produced nothing.
  static int PdfPages(const QString& pdf) {
    const std::string info = RunCommand("pdfinfo '" + pdf.toStdString() + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  // With -layout the columns keep their positions, and "-" as output sends the text to standard
  // output.
  static std::string PdfText(const QString& pdf) {
    return RunCommand("pdftotext -layout -enc UTF-8 '" + pdf.toStdString() + "' - 2>/dev/null");
  }
};

TEST_F(ReportPreviewTest, PreviewShowsThePagesThatPrintingFromItSends) {
  // Skipped when either poppler tool is missing, since the page count and the text comparison need
  // both.
  if (!HaveProgram("pdfinfo") || !HaveProgram("pdftotext"))
    TALLIMO_SKIP_MISSING_TOOL() << "poppler-utils is not installed";
  RunItem("仕訳帳", 3);
  Click("previewButton");
  QPrintPreviewDialog* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
  EXPECT_EQ(preview->windowTitle(), U("印刷プレビュー"));
  EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
  // The preview's printer takes the PDF device chosen in SetUp.
  EXPECT_EQ(preview->printer()->outputFormat(), QPrinter::PdfFormat);  // the chosen device
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pages, nullptr);
  const int shownPages = pages->pageCount();
  EXPECT_GE(shownPages, 1);
  // Something is drawn: the page is not one plain colour.
  const QImage image = pages->grab().toImage();
  EXPECT_GT(image.width(), 0);
  bool dark = false;
  // Samples every second pixel in both directions and stops at the first one whose gray level is
  // below 64 of 255.
  for (int y = 0; y < image.height() && !dark; y += 2) {
    for (int x = 0; x < image.width() && !dark; x += 2) dark = qGray(image.pixel(x, y)) < 64;
  }
  EXPECT_TRUE(dark);

  // Printing from the preview closes it and prints the shown report on the chosen device.
  QAction* print = preview->findChild<QAction*>(QStringLiteral("previewPrintAction"));
  ASSERT_NE(print, nullptr);
  const QString fromPreview = TempFile("from_preview.pdf");
  Prompts().files = {fromPreview};
  print->trigger();
  // The preview deletes itself later; delivering deferred deletions makes Preview() see that.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Preview(), nullptr);
  ASSERT_EQ(Prompts().shown.size(), 1u);
  EXPECT_EQ(Prompts().shown[0].text, U("仕訳帳.pdf"));
  // The PDF printed from the preview has as many pages as the preview showed.
  EXPECT_EQ(PdfPages(fromPreview), shownPages);

  // The same as the print button gives.
  const QString fromButton = TempFile("from_button.pdf");
  Prompts().files = {fromButton};
  Click("Command6");
  // Both routes give the same text, compared with the layout preserved.
  EXPECT_EQ(PdfText(fromPreview), PdfText(fromButton));
  EXPECT_NE(PdfText(fromPreview).find("10,000"), std::string::npos);  // the first entry's amount
}

TEST_F(ReportPreviewTest, PagesCannotBeTurnedOrSetUpInThePreview) {
  RunItem("現金", 3);
  Click("previewButton");
  QPrintPreviewDialog* preview = Preview();
  ASSERT_NE(preview, nullptr);
  int found = 0;
  for (const char* qtText : {"Page setup", "Portrait", "Landscape"}) {
    // Qt's own action texts are translated in the context QPrintPreviewDialog uses, so the lookup
    // matches whatever Qt translation is installed.
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", qtText);
    for (QAction* action : preview->findChildren<QAction*>()) {
      if (action->text() != text) continue;
      ++found;
      EXPECT_FALSE(action->isVisible()) << qtText;
    }
  }
  // All three actions must have been found, so a hidden check cannot pass just because no action
  // matched.
  EXPECT_EQ(found, 3);
  preview->close();
}

TEST_F(ReportPreviewTest, ClosingThePreviewPrintsNothing) {
  RunItem("損益計算書", 3);
  Click("previewButton");
  ASSERT_NE(Preview(), nullptr);
  // reject() closes the preview without printing.
  Preview()->reject();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_TRUE(Prompts().shown.empty());
}

TEST_F(ReportPreviewTest, APreviewWithNothingToDrawSaysWhyAndDoesNotStayOpen) {
  Click("previewButton");  // before any run: the empty request names no account
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_EQ(Prompts().Texts(), QStringList{U("勘定科目がありませんでした。")});
}

// ---- spreadsheets ----

TEST_F(ReportDialogTest, ExcelSaveAsksForTheFileThenSavesTheFilledTemplate) {
  const QString file = TempFile("journal.xls");
  Prompts().files = {file};
  RunItem("仕訳帳", 5);
  ASSERT_EQ(Prompts().shown.size(), 1u);
  EXPECT_EQ(Prompts().shown[0].kind, PromptRecord::Kind::SaveFile);
  // Each choice is a label and a pattern separated by |, four choices in all.
  EXPECT_EQ(Prompts().shown[0].filter, U("Excelファイル(*.xls)|*.xls|Excelファイル 2007以降(*.xlsx)|*.xlsx|"
                                         "OpenDocumentスプレッドシート(*.ods)|*.ods|すべてのファイル(*.*)|*.*"));
  // For a save the suggested name is the report's name without an extension.
  EXPECT_EQ(Prompts().shown[0].text, U("仕訳帳"));
  // The journal fills siwake.xls from the template directory.
  EXPECT_EQ(office->openedPath, (std::filesystem::path(TemplateDir()) / "siwake.xls").string());
  EXPECT_EQ(office->savedAs, file.toStdString());
  // The office quits after the save.
  EXPECT_TRUE(office->quit);
  EXPECT_EQ(Last().outputMode, OutputMode::ExcelSave);
  EXPECT_EQ(Shown(), Last());
  EXPECT_EQ(View().RowCount(), 4u);
  ProgressWindow* progress = dialog->ExcelProgress().Window();
  ASSERT_NE(progress, nullptr);
  // This progress window belongs to the dialog, while the print progress belongs to the main form.
  EXPECT_EQ(progress->parentWidget(), dialog);
  EXPECT_TRUE(progress->okButton->isEnabled());
  EXPECT_EQ(progress->headline->text(), U("処理が完了しました。"));
  EXPECT_EQ(progress->detailText->text(), U("ファイルの保存完了しました。"));
}

// Issue 23 item 10: the progress window did not take the focus after Excel保存, so Enter went to
// the dialog behind it and once asked for the file again.
TEST_F(ReportDialogTest, TheFinishedProgressWindowTakesTheFocusAndEnterClosesIt) {
  Prompts().files = {TempFile("journal.xls")};
  RunItem("仕訳帳", 5);
  // QPointer becomes null when the window is deleted, which is how the test sees that Enter closed
  // it.
  QPointer<ProgressWindow> progress = dialog->ExcelProgress().Window();
  ASSERT_NE(progress, nullptr);
  // Waits up to 2000 ms for the progress window to become the active window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == progress.data(); }, 2000));
  EXPECT_EQ(QApplication::focusWidget(), progress->okButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(progress.isNull()) << "Enter pressed OK";
  // Only the save dialog from the run was shown: Enter did not reach 実行 behind the progress
  // window.
  EXPECT_EQ(Prompts().shown.size(), 1u) << "nothing else was asked";
}

TEST_F(ReportDialogTest, TheNewStatementsFillTheirOwnTemplates) {
  struct Case {
    const char* item;
    const char* templateFile;
  };
  // Each statement fills its own template file from the template directory.
  for (const Case& c : {Case{"合計残高試算表", "tbfile.xls"}, Case{"月次推移表", "mtfile.xls"},
                        Case{"消費税集計表", "taxsummary.xls"}, Case{"消費税の計算", "taxreturn.xls"}}) {
    const QString file = TempFile((std::string(c.item) + ".xls").c_str());
    Prompts().files = {file};
    RunItem(c.item, 5);
    EXPECT_EQ(office->openedPath, (std::filesystem::path(TemplateDir()) / c.templateFile).string()) << c.item;
    EXPECT_EQ(office->savedAs, file.toStdString()) << c.item;
    EXPECT_TRUE(office->quit) << c.item;
    EXPECT_EQ(Prompts().Texts(), QStringList{}) << c.item;
  }
}

TEST_F(ReportDialogTest, TheChosenFilesExtensionChoosesTheWorkbookFormat) {
  // The extension is matched without regard to case, so .ODS gives Ods, and an unknown extension
  // such as .txt falls back to Xls.
  const std::vector<std::pair<const char*, WorkbookFormat>> cases = {
      {"journal.xls", WorkbookFormat::Xls},
      {"journal.xlsx", WorkbookFormat::Xlsx},
      {"journal.ODS", WorkbookFormat::Ods},
      {"journal.txt", WorkbookFormat::Xls},
  };
  for (const auto& [name, format] : cases) {
    // Preset to a format the case does not expect, Xls for the Ods case and Ods for the rest, so a
    // match shows this run wrote the format.
    office->savedFormat =
        format == WorkbookFormat::Ods ? WorkbookFormat::Xls : WorkbookFormat::Ods;  // to be overwritten
    Prompts().files = {TempFile(name)};
    RunItem("仕訳帳", 5);
    EXPECT_EQ(office->savedAs, TempFile(name).toStdString()) << name;
    EXPECT_EQ(office->savedFormat, format) << name;
    // Deletes the finished progress window before the next case runs.
    delete dialog->ExcelProgress().Window();
  }
}

TEST_F(ReportDialogTest, CancellingTheExcelSaveDialogRunsNothing) {
  Prompts().files = {std::nullopt};
  RunItem("仕訳帳", 5);
  EXPECT_EQ(office->sessions, 0);
  // A cancel before anything starts leaves the request default-built and opens no progress window.
  EXPECT_EQ(Last(), ReportRequest{});
  EXPECT_EQ(dialog->ExcelProgress().Window(), nullptr);
}

TEST_F(ReportDialogTest, ExcelPrintPrintsTheFilledSheetOnTheChosenPrinter) {
  RunItem("現金", 4);
  // Excel印刷 fills tlmoprintfile.xls and prints its 元帳 sheet.
  EXPECT_EQ(office->openedPath, (std::filesystem::path(TemplateDir()) / "tlmoprintfile.xls").string());
  ASSERT_EQ(office->printed.size(), 1u);
  EXPECT_EQ(office->printed[0].sheet, "元帳");
  // The PDF device is the program's own; the spreadsheet application prints on its default.
  const std::string current = driver->form->Devices().CurrentName();
  EXPECT_EQ(office->printed[0].printer, current == kPdfDeviceName ? std::string() : current);
  EXPECT_EQ(Last().outputMode, OutputMode::ExcelPrint);
  EXPECT_TRUE(dialog->ExcelProgress().Window()->okButton->isEnabled());
  EXPECT_EQ(dialog->ExcelProgress().Window()->detailText->text(), U("印刷データをプリンタに送信しました。"));
}

TEST_F(ReportDialogTest, AllLedgersToASpreadsheetLeavesTheListEmptyAndTheShownRequest) {
  RunItem("損益計算書", 3);
  const ReportRequest shown = Shown();
  Prompts().files = {TempFile("ledgers.xls")};
  ClickTarget(10);
  // Choosing all ledgers moved the mode from 表示 to Excel保存, so Run saves.
  ASSERT_TRUE(Option(5)->isChecked());
  Run();
  EXPECT_EQ(Prompts().shown.size(), 1u);  // the save dialog only: no question for a save
  EXPECT_EQ(office->savedAs, TempFile("ledgers.xls").toStdString());
  EXPECT_EQ(Last().kind, ReportKind::AllLedgers);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(View().ColumnCount(), 0u);
}

TEST_F(ReportDialogTest, ButtonsUnderTheListExportTheShownReport) {
  RunItem("仕訳帳", 3);
  // The box now says 現金, but the buttons act on the shown journal.
  SetItem("現金");
  const ReportRequest shown = Shown();

  Click("Command4");  // Excel印刷
  EXPECT_EQ(office->openedPath, (std::filesystem::path(TemplateDir()) / "siwake.xls").string());
  EXPECT_EQ(office->printed.size(), 1u);
  EXPECT_EQ(View().RowCount(), 4u);  // rebuilt from the shown request

  const QString file = TempFile("shown.xls");
  Prompts().files = {file};
  Click("Command3");  // Excel保存
  ASSERT_EQ(Prompts().shown.size(), 1u);
  EXPECT_EQ(Prompts().shown[0].text, U("仕訳帳"));
  EXPECT_EQ(Prompts().shown[0].filter, U(kExcelFileFilter));
  EXPECT_EQ(office->savedAs, file.toStdString());
  // One session for the print and one for the save.
  EXPECT_EQ(office->sessions, 2);

  // A cancelled save starts no third session and leaves both requests on the journal.
  Prompts().files = {std::nullopt};
  Click("Command3");
  EXPECT_EQ(office->sessions, 2);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Last(), shown);
}

TEST_F(ReportDialogTest, AFailedWorkbookSaveShowsWhyOnTheLineBelowTheMessage) {
  for (const UnwritablePlace& c : UnwritablePlaces(dir, QStringLiteral(".xls"))) {
    office->Restart();
    Prompts().Forget();
    Prompts().files = {c.file};
    RunItem("仕訳帳", 5);
    const QStringList texts = Prompts().Texts();
    ASSERT_EQ(texts.size(), 1) << c.name;
    // The workbook message puts the path and then the reason on separate lines after the office's
    // failure text.
    EXPECT_EQ(texts[0], U("ファイルを保存できませんでした。\n") + c.file + QStringLiteral("\n") + U(c.reason))
        << c.name;
    EXPECT_EQ(Prompts().shown.back().icon, MessageIcon::Error) << c.name;
    EXPECT_EQ(dialog->ExcelProgress().Window(), nullptr) << c.name;
  }
}

TEST_F(ReportDialogTest, ASpreadsheetFailureClosesTheProgressWindowAndSaysWhatFailed) {
  struct Case {
    const char* name;
    const char* failOn;
    int mode;
    const char* message;
  };
  const Case cases[] = {
      {"save", "SaveAs", 5, "ファイルを保存できませんでした。"},
      {"print", "PrintSheet", 4, "印刷できませんでした。"},
      {"open", "OpenTemplate", 4, "ひな形ファイルを開けませんでした。"},
  };
  for (const Case& c : cases) {
    // Only the step named by failOn fails in this run; the open failure uses Excel印刷, which opens
    // the template before it prints.
    office->Restart(c.failOn);
    Prompts().Forget();
    Prompts().files = {TempFile("failed.xls")};
    RunItem("仕訳帳", c.mode);
    const QStringList texts = Prompts().Texts();
    ASSERT_EQ(texts.size(), 1) << c.name;
    // startsWith, because the shown message can add lines after the office's text, as the save
    // failure does with the path and reason.
    EXPECT_TRUE(texts[0].startsWith(U(c.message))) << c.name << " " << texts[0].toStdString();
    EXPECT_EQ(Prompts().shown.back().icon, MessageIcon::Error) << c.name;
    // The office quits even when a step fails.
    EXPECT_TRUE(office->quit) << c.name;
    EXPECT_EQ(dialog->ExcelProgress().Window(), nullptr) << c.name;
  }
  // Usable afterwards.
  office->Restart();
  Prompts().Forget();
  RunItem("仕訳帳", 4);
  EXPECT_TRUE(Prompts().shown.empty());
  EXPECT_EQ(office->printed.size(), 1u);
}

TEST_F(ReportDialogTest, AMissingTemplateStartsNoApplication) {
  QTemporaryDir empty;
  // The old ReportWindows goes first; the new one reads templates from an empty directory.
  windows.reset();
  windows = std::make_unique<ReportWindows>(
      *driver->form, SpreadsheetSetup{RecordingSessionFactory(office), empty.path().toStdString()});
  windows->Install();
  // Opened again so that the dialog comes from the new windows.
  Open();
  RunItem("仕訳帳", 4);
  EXPECT_EQ(office->sessions, 0);
  ASSERT_EQ(Prompts().Texts().size(), 1);
  // The message names the template file that could not be found.
  EXPECT_TRUE(Prompts().Texts()[0].contains(QStringLiteral("siwake.xls")));
  EXPECT_EQ(dialog->ExcelProgress().Window(), nullptr);
}

// ---- the print settings button and the layout ----

TEST_F(ReportDialogTest, PrintSettingsButtonOpensTheSettingsOwnedByTheDialog) {
  QWidget* owner = nullptr;
  QString title;
  // Runs when a modal window shows: it records the owner and the title and closes the window so
  // that Click can return.
  WhenModalOpens([&](QWidget* modal) {
    owner = modal->parentWidget();
    title = modal->windowTitle();
    modal->close();
  });
  Click("Command5");
  EXPECT_EQ(owner, dialog);
  EXPECT_EQ(title, U("印刷設定"));
}

TEST_F(ReportDialogTest, ResizingMovesTheListAndTheButtonsBelowIt) {
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{800, 500}, Case{1200, 700}}) {
    dialog->resize(c.width, c.height);
    // Frame pixels times 15 give twips, the unit of the layout rules, as the 3000-twip column of
    // 200 px shows. A frame 800 px wide would give w = 12000 and a Frame2 width of
    // TwipsToPixels(12000 - 4770), 482 px.
    const int w = dialog->frameGeometry().width() * 15;
    const int h = dialog->frameGeometry().height() * 15;
    EXPECT_EQ(Get<QGroupBox>("Frame2")->size(), QSize(TwipsToPixels(w - 4770), TwipsToPixels(h - 1065)));
    EXPECT_EQ(Get<QTableView>("ListView1")->size(), QSize(TwipsToPixels(w - 5010), TwipsToPixels(h - 1425)));
    // The bottom row of buttons sits 840 twips above the frame's lower edge, each button 1200
    // twips left of the one before: Command1, 4, 3, then 6.
    const int top = TwipsToPixels(h - 840);
    EXPECT_EQ(Get<QPushButton>("Command1")->pos(), QPoint(TwipsToPixels(w - 1305), top));
    EXPECT_EQ(Get<QPushButton>("Command4")->pos(), QPoint(TwipsToPixels(w - 2505), top));
    EXPECT_EQ(Get<QPushButton>("Command3")->pos(), QPoint(TwipsToPixels(w - 3705), top));
    EXPECT_EQ(Get<QPushButton>("Command6")->pos(), QPoint(TwipsToPixels(w - 4905), top));
    // The left column stays.
    EXPECT_EQ(Get<QPushButton>("Command2")->pos(), QPoint(TwipsToPixels(2640), TwipsToPixels(6840)));
  }
}

}  // namespace
}  // namespace tallimo::testing

namespace tallimo::testing {
namespace {

// The whole road once with the real spreadsheet application: Excel保存 of the journal through
// a headless LibreOffice into an Excel 97 workbook.
TEST(ReportDialogOffice, ExcelSaveWritesAWorkbookThroughTheOffice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string bookPath = WriteBook(dir, QStringLiteral("book.tlmo"), BookWithEntries());
  WindowDriver driver(dir.filePath(QStringLiteral("iniFile.ini")).toStdString(), bookPath);
  // ProgramSpreadsheetSetup replaces the recording factory, so the save runs through the real
  // application.
  ReportWindows windows(*driver.form, ProgramSpreadsheetSetup(TemplateDir()));
  windows.Install();
  driver.Trigger(QStringLiteral("hyouji"));
  ReportDialog* dialog = windows.CurrentDialog();
  ASSERT_NE(dialog, nullptr);
  const QString file = dir.filePath(QStringLiteral("仕訳帳.xls"));
  // The save dialog is answered with a path in the temporary directory.
  driver.prompter.files = {file};
  dialog->findChild<SimpleCombo*>(QStringLiteral("Combo4"))->SetText(QString::fromUtf8("仕訳帳"));
  dialog->findChild<QRadioButton*>(QStringLiteral("Option5"))->setChecked(true);
  // RunReport is called directly rather than through the 実行 button, so the dialog need not be
  // shown or active.
  dialog->RunReport();
  // No message means the save succeeded.
  EXPECT_EQ(driver.prompter.Texts(), QStringList{});
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // An Excel 97 workbook is an OLE2 compound file.
  EXPECT_EQ(saved.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1"));
  // The finished progress window remains after the save and reports completion.
  ASSERT_NE(dialog->ExcelProgress().Window(), nullptr);
  EXPECT_EQ(dialog->ExcelProgress().Window()->detailText->text(), QString::fromUtf8("ファイルの保存完了しました。"));
}

}  // namespace
}  // namespace tallimo::testing
